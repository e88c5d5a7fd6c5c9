#include "game/save_load_menu/save_thumbnail.h"

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/image_codec.h"
#include "game/save/save_files.h"

namespace game {

namespace fs = std::filesystem;

namespace {

struct Stamp {
    uintmax_t size { 0 };
    fs::file_time_type mtime {};
    bool operator==(Stamp const&) const = default;
};

struct Entry {
    Stamp stamp;
    std::shared_ptr<engine::Texture> texture; // null when the file did not decode
};

// Ten slots and a preview at a time; the bound only keeps a long session of
// page flipping from holding every thumbnail it ever saw.
constexpr size_t MAX_CACHED = 48;

std::unordered_map<std::string, Entry>& cache() {
    static std::unordered_map<std::string, Entry> entries;
    return entries;
}

bool inside_saves_folder(fs::path const& file) {
    std::error_code ec;
    fs::path const dir = fs::weakly_canonical(save_files::save_dir(), ec);
    if (ec)
        return false;
    fs::path const resolved = fs::weakly_canonical(file, ec);
    if (ec)
        return false;
    fs::path const relative = resolved.lexically_relative(dir);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// A refused path is reported once, not on every redraw of its slot.
void report_refused(std::string const& path) {
    static std::set<std::string> reported;
    if (reported.size() < 256 && reported.insert(path).second)
        engine::log::warning("存档菜单: 缩略图不在存档目录中，不予读取: " + path);
}

} // namespace

std::shared_ptr<engine::Texture> load_save_thumbnail(std::string_view screenshot_path) {
    if (screenshot_path.empty())
        return nullptr;
    std::string const key(screenshot_path);
    fs::path const file(key);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        return nullptr;
    if (!inside_saves_folder(file)) {
        report_refused(key);
        return nullptr;
    }
    Stamp stamp { fs::file_size(file, ec), fs::last_write_time(file, ec) };
    if (ec)
        return nullptr;
    auto& entries = cache();
    if (auto it = entries.find(key); it != entries.end() && it->second.stamp == stamp)
        return it->second.texture;
    engine::Image image = engine::load_image(file);
    std::shared_ptr<engine::Texture> texture;
    if (!image.is_empty())
        texture = std::make_shared<engine::Texture>(std::move(image), key);
    if (entries.size() >= MAX_CACHED)
        entries.clear();
    entries[key] = Entry { stamp, texture };
    return texture;
}

void clear_save_thumbnail_cache() { cache().clear(); }

} // namespace game
