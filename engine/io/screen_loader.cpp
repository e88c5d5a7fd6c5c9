/*
 * Turns JSON screen entries into trees of nodes. A load gets the parsed file from a process-wide
 * cache or reads it, then a Builder walks the entry recursively: it creates a node by class name,
 * or builds another screen through a nested Builder, then applies name, flag and properties and
 * attaches the children. Problems are logged with the screen and node path. A failed child is left
 * out while its siblings stay, and a failed root entry gives null.
 */
#include "engine/io/screen_loader.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/class_registry.h"
#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/io/paths.h"

namespace engine::screen_loader {

namespace {

// Counts nested instances, not nested children: build() hands depth to children unchanged and adds
// one per instance. The top screen is at depth 0, so an instance entry at depth 15 still builds
// and one at depth 16 is refused.
constexpr int MAX_INSTANCE_DEPTH = 16;

// Keyed by screen path without extension. The function-local static is created on first use, so
// callers do not depend on the order of static initialisation.
std::unordered_map<std::string, Value>& cache() {
    static std::unordered_map<std::string, Value> files;
    return files;
}

// Only successfully parsed objects enter the cache. A missing or broken file is therefore tried
// again, and logged again, on the next call.
std::optional<Value> read_screen_file(std::string const& path) {
    if (auto it = cache().find(path); it != cache().end())
        return it->second;
    auto file = paths::resource(path + ".json");
    auto text = paths::read_file(file);
    if (!text) {
        log::error("screen " + path + ": cannot read " + file.string());
        return std::nullopt;
    }
    auto parsed = parse_json(*text);
    if (!parsed || !parsed->is_dict()) {
        log::error("screen " + path + ": " + file.string() + " is not a JSON object");
        return std::nullopt;
    }
    cache()[path] = *parsed;
    return parsed;
}

class Builder {
public:
    // chain: the screen files being built around this one, outermost first.
    Builder(std::string source, std::vector<std::string> chain) : m_source(std::move(source)), m_chain(std::move(chain)) {
        // Adding the own source here lets build() catch an entry that instances the very screen it
        // belongs to.
        m_chain.push_back(m_source);
    }

    // where is the parent's path and is empty for a root entry; it serves error lines only. A root
    // "Menu" with a child "Start" is reported as "Menu/Start". Null tells the caller to drop this
    // entry.
    std::unique_ptr<Node> build(Value const& entry, std::string const& where, int depth) {
        if (!entry.is_dict()) {
            error(where, "entry is not an object");
            return nullptr;
        }
        std::unique_ptr<Node> node;
        auto const& instance = entry["instance"];
        std::string name = entry["name"].as_text();
        std::string here = where.empty() ? (name.empty() ? std::string("<root>") : name) : where + "/" + name;
        if (instance.is_text()) {
            if (depth >= MAX_INSTANCE_DEPTH) {
                error(here, "instances nest deeper than " + std::to_string(MAX_INSTANCE_DEPTH) + " (a screen instancing itself?)");
                return nullptr;
            }
            // A screen that instances itself, directly or through others, is
            // cut at once: each level may instance it more than once, so the
            // depth limit alone would let it grow exponentially first.
            std::string const& sub_path = instance.as_text();
            if (std::find(m_chain.begin(), m_chain.end(), sub_path) != m_chain.end()) {
                error(here, "instances " + sub_path + ", which is already being built (a screen instancing itself)");
                return nullptr;
            }
            auto sub = read_screen_file(sub_path);
            if (!sub) {
                error(here, "cannot instance " + sub_path);
                return nullptr;
            }
            // The inner Builder gets a copy of the chain, so siblings do not see each other. If
            // "a" instances "b" twice, both inner chains are a, b and both builds pass; only an
            // ancestor counts as a cycle.
            Builder inner(sub_path, m_chain);
            node = inner.build(*sub, "", depth + 1);
            if (!node)
                return nullptr;
            node->set_screen_file(instance.as_text());
        } else {
            std::string type = entry["type"].as_text("Node");
            node = ClassRegistry::instance().create(type);
            if (!node) {
                error(here, "unknown type \"" + type + "\"; using a plain Node");
                node = std::make_unique<Node>();
            }
        }
        // From here on the entry works on top of an instanced root: a name replaces the one from
        // the sub-screen's file, and without a name that one stays.
        if (!name.empty())
            node->set_name(name);
        // The flag is only ever switched on, so "unique": false does not undo a flag set by the
        // instanced screen.
        if (entry["unique"].as_bool(false))
            node->set_unique_name(true);
        // Runs before this entry's children are attached, so a setter cannot count on finding
        // them. Children from an instanced screen are already in place.
        apply_properties(*node, entry["properties"], here);
        for (auto const& child : entry["children"].as_list())
            if (auto built = build(child, here, depth))
                node->add_child(std::move(built));
        return node;
    }

private:
    void apply_properties(Node& node, Value const& properties, std::string const& here) {
        if (properties.is_null())
            return;
        if (!properties.is_dict()) {
            error(here, "\"properties\" is not an object");
            return;
        }
        for (auto const& [key, value] : properties.as_dict()) {
            // The lookup uses the class of the node actually built. For an instance that is the
            // sub-screen's root class, and for an unknown type it is the plain Node's.
            auto const* info = ClassRegistry::instance().find_property(node.class_name(), key);
            if (!info || !info->set) {
                error(here, "type " + std::string(node.class_name()) + " has no settable property \"" + key + "\"");
                continue;
            }
            if (!info->set(node, value))
                error(here, "property \"" + key + "\" expects " + std::string(value_type_name(info->type)) + ", got " +
                    std::string(value_type_name(value.type())) + " " + value.to_display());
        }
    }

    void error(std::string const& where, std::string const& what) {
        log::error("screen " + m_source + ": node " + (where.empty() ? std::string("<root>") : where) + ": " + what);
    }

    std::string m_source;
    std::vector<std::string> m_chain;
};

} // namespace

// The source also starts the cycle check, so an entry built under the source "a" cannot instance
// screen "a".
std::unique_ptr<Node> build(Value const& entry, std::string const& source) { return Builder(source, {}).build(entry, "", 0); }

std::unique_ptr<Node> load(std::string const& path) {
    auto entry = read_screen_file(path);
    if (!entry)
        return nullptr;
    auto node = build(*entry, path);
    if (node)
        node->set_screen_file(path);
    return node;
}

// The text itself bypasses the cache, but screens it instances are read through it.
std::unique_ptr<Node> load_from_text(std::string_view json, std::string const& source) {
    auto parsed = parse_json(json);
    if (!parsed || !parsed->is_dict()) {
        log::error("screen " + source + ": not a JSON object");
        return nullptr;
    }
    return build(*parsed, source);
}

// A cached path counts even if its file has since gone. Otherwise only the file's presence is
// tested, not its content, and the error_code overload keeps file system errors from throwing.
bool exists(std::string const& path) {
    std::error_code ec;
    return cache().contains(path) || std::filesystem::is_regular_file(paths::resource(path + ".json"), ec);
}

void install(SceneTree& tree) { tree.set_screen_factory([](std::string const& path) { return load(path); }); }

void clear_cache() { cache().clear(); }

} // namespace engine::screen_loader
