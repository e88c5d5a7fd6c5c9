/*
 * Keeps one shared table of classes and answers questions about it by walking from a class to its
 * parent by name. Property access starts from the object's own class name, finds the nearest
 * matching entry and calls its getter or setter. A name with a colon, such as "position:x", reads
 * the whole value and then picks or replaces one part. register_core_classes has to run before
 * Node and Timer can be looked up.
 */
#include "engine/core/class_registry.h"

#include "engine/core/log.h"
#include "engine/core/timer.h"

namespace engine {

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

ClassInfo& ClassRegistry::add_info(std::string name, std::string parent) {
    for (auto& c : m_classes) {
        // Registering a name again overwrites the entry in place, so ClassInfo pointers stay valid
        // while pointers to its old properties do not. The property list starts empty, so
        // repeating the builder calls adds no duplicates.
        if (c->name == name) {
            *c = ClassInfo { std::move(name), std::move(parent), {}, {} };
            return *c;
        }
    }
    // Each entry has its own allocation, so the reference held by a ClassBuilder survives growth
    // of the vector.
    m_classes.push_back(std::make_unique<ClassInfo>(ClassInfo { std::move(name), std::move(parent), {}, {} }));
    return *m_classes.back();
}

ClassInfo const* ClassRegistry::find(std::string_view name) const {
    for (auto const& c : m_classes)
        if (c->name == name)
            return c.get();
    return nullptr;
}

bool ClassRegistry::is_a(std::string_view name, std::string_view base) const {
    // The bound of 64 ends the walk if parent names form a loop. Names are compared before the
    // lookup, so even an unregistered name counts as itself.
    for (int depth = 0; depth < 64 && !name.empty(); ++depth) {
        if (name == base)
            return true;
        auto const* info = find(name);
        if (!info)
            return false;
        name = info->parent;
    }
    return false;
}

std::unique_ptr<Node> ClassRegistry::create(std::string_view name) const {
    auto const* info = find(name);
    // An unknown class and one registered without a factory both give null.
    if (!info || !info->create)
        return nullptr;
    return info->create();
}

PropertyInfo const* ClassRegistry::find_property(std::string_view class_name, std::string_view property) const {
    for (int depth = 0; depth < 64 && !class_name.empty(); ++depth) {
        auto const* info = find(class_name);
        if (!info)
            return nullptr;
        // A class's own list is searched before its parent's, so a redeclared property hides the
        // inherited one. The returned pointer lasts until that class gains a property or is
        // registered again.
        for (auto const& p : info->properties)
            if (p.name == property)
                return &p;
        class_name = info->parent;
    }
    return nullptr;
}

std::vector<PropertyInfo const*> ClassRegistry::properties_of(std::string_view class_name) const {
    std::vector<ClassInfo const*> chain;
    for (int depth = 0; depth < 64 && !class_name.empty(); ++depth) {
        auto const* info = find(class_name);
        if (!info)
            break;
        chain.push_back(info);
        class_name = info->parent;
    }
    std::vector<PropertyInfo const*> out;
    // The chain starts at the class itself, so reading it backwards puts Node's properties ahead
    // of Timer's. A redeclared property is listed twice.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto const& p : (*it)->properties)
            out.push_back(&p);
    return out;
}

std::vector<std::string> ClassRegistry::class_names() const {
    std::vector<std::string> out;
    for (auto const& c : m_classes)
        out.push_back(c->name);
    return out;
}

namespace {

std::optional<Value> component(Value const& whole, std::string_view sub) {
    if (whole.is_color()) {
        Color c = whole.as_color();
        if (sub == "r") return Value(double(c.r));
        if (sub == "g") return Value(double(c.g));
        if (sub == "b") return Value(double(c.b));
        if (sub == "a") return Value(double(c.a));
    }
    if (whole.is_vec2()) {
        Vec2 v = whole.as_vec2();
        if (sub == "x") return Value(double(v.x));
        if (sub == "y") return Value(double(v.y));
    }
    return std::nullopt;
}

std::optional<Value> with_component(Value const& whole, std::string_view sub, Value const& part) {
    if (!part.is_number())
        return std::nullopt;
    float f = float(part.as_real());
    if (whole.is_color()) {
        Color c = whole.as_color();
        if (sub == "r") c.r = f;
        else if (sub == "g") c.g = f;
        else if (sub == "b") c.b = f;
        else if (sub == "a") c.a = f;
        else return std::nullopt;
        return Value(c);
    }
    if (whole.is_vec2()) {
        Vec2 v = whole.as_vec2();
        if (sub == "x") v.x = f;
        else if (sub == "y") v.y = f;
        else return std::nullopt;
        return Value(v);
    }
    return std::nullopt;
}

} // namespace

std::optional<Value> get_property(Object const& object, std::string_view name) {
    auto colon = name.find(':');
    // Without a colon, npos makes substr take the whole name. For "modulate:a" the colon is at 8,
    // giving "modulate" here and "a" below.
    auto const* info = ClassRegistry::instance().find_property(object.class_name(), name.substr(0, colon));
    if (!info || !info->get)
        return std::nullopt;
    Value whole = info->get(object);
    if (colon == std::string_view::npos)
        return whole;
    return component(whole, name.substr(colon + 1));
}

bool set_property(Object& object, std::string_view name, Value const& value) {
    auto colon = name.find(':');
    auto const* info = ClassRegistry::instance().find_property(object.class_name(), name.substr(0, colon));
    if (!info || !info->set)
        return false;
    if (colon == std::string_view::npos)
        return info->set(object, value);
    // Setters take complete values, so one part is changed by reading, patching and writing back
    // the whole. An unknown part or a non-number stops before the setter runs.
    auto whole = with_component(info->get(object), name.substr(colon + 1), value);
    return whole && info->set(object, *whole);
}

void register_core_classes() {
    auto& r = ClassRegistry::instance();
    r.add<Node>("Node", "")
        .property("name", &Node::name, &Node::set_name)
        .property("unique_name", &Node::is_unique_name, &Node::set_unique_name)
        .property("process_mode", &Node::process_mode, &Node::set_process_mode)
        .read_only("child_count", &Node::child_count);
    // default_value attaches to the property declared just before it, so the order of these calls
    // matters.
    r.add<Timer>("Timer", "Node")
        .property("wait_time", &Timer::wait_time, &Timer::set_wait_time, "Timer").default_value(1.0)
        .property("one_shot", &Timer::one_shot, &Timer::set_one_shot, "Timer").default_value(false)
        .property("autostart", &Timer::autostart, &Timer::set_autostart, "Timer").default_value(false)
        .read_only("time_left", &Timer::time_left);
}

} // namespace engine
