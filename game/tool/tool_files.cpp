// Folder scans, screenshots and the file dialog's filters.
#include "game/tool/tool.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "engine/core/log.h"
#include "engine/io/paths.h"
#include "engine/render/image.h"
#include "engine/render/image_codec.h"
#include "engine/ui/widgets/file_dialog.h"
#include "engine/ui/widgets/option_button.h"
#include "game/save/frame_source.h"

namespace game {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view IMPORT_SUFFIX = ".import";

// The file's extension arrives lower-cased while the list is compared as given: "A.PNG" matches
// "png", but an entry "PNG" never matches anything. A name without a dot has an empty extension
// and matches only a list that holds an empty entry.
bool has_extension(std::string_view name, std::vector<std::string> const& extensions) {
    auto ext = Tool::file_extension(name);
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

// "assets/cg" + "a.png" and "assets/cg/" + "a.png" both give "assets/cg/a.png".
std::string join_path(std::string_view dir, std::string_view name) {
    std::string out(dir);
    // An empty dir gives the bare name; adding the slash there would turn "a.png" into the
    // absolute path "/a.png".
    if (!out.empty() && out.back() != '/')
        out += '/';
    out += name;
    return out;
}

// One out vector is shared by all levels, which keeps the images in the order they are visited.
// dir stays the path the caller gave, and only the listing uses the resolved one, so the results
// begin with the caller's own folder path.
void scan_recursive(std::string const& dir, std::vector<std::string> const& extensions, std::vector<std::string>& out) {
    for (auto const& entry : engine::paths::list_dir(engine::paths::resource(dir))) {
        if (entry.is_dir) {
            // Descend by the folder's real name: only file names carry the
            // ".import" listing suffix.
            if (!entry.name.starts_with('.'))
                scan_recursive(join_path(dir, entry.name), extensions, out);
            continue;
        }
        // The name must be normalised before the extension test: in a packaged build
        // "a.png.import" would otherwise count as an "import" file and be skipped.
        auto name = Tool::normalize_scanned_file_name(entry.name);
        if (has_extension(name, extensions))
            out.push_back(join_path(dir, name));
    }
}

} // namespace

// ---- Scans

bool Tool::is_packaged_build() { return engine::paths::is_installed_run(); }

std::string Tool::normalize_scanned_file_name(std::string_view file_name) {
    // Only the local view is shortened, and one suffix at most; the text the caller passed in
    // stays untouched.
    if (is_packaged_build() && file_name.ends_with(IMPORT_SUFFIX))
        file_name.remove_suffix(IMPORT_SUFFIX.size());
    return std::string(file_name);
}

std::string Tool::file_extension(std::string_view file_name) {
    auto dot = file_name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    // "photo.final.PNG" gives "png", ".png" gives "png" and "name." gives the empty text. Only A
    // to Z are lowered, so the result does not depend on the locale and UTF-8 bytes pass through
    // unchanged.
    std::string ext(file_name.substr(dot + 1));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

std::vector<std::string> Tool::scan_dir_images(std::string_view dir_path, std::vector<std::string> const& extensions) {
    std::vector<std::string> out;
    for (auto const& entry : engine::paths::list_dir(engine::paths::resource(dir_path))) {
        if (entry.is_dir)
            continue;
        auto name = normalize_scanned_file_name(entry.name);
        if (has_extension(name, extensions))
            out.push_back(std::move(name));
    }
    return out;
}

std::vector<std::string> Tool::scan_sub_dirs(std::string_view dir_path, bool skip_hidden) {
    std::vector<std::string> out;
    for (auto const& entry : engine::paths::list_dir(engine::paths::resource(dir_path))) {
        if (!entry.is_dir || (skip_hidden && entry.name.starts_with('.')))
            continue;
        out.push_back(entry.name);
    }
    return out;
}

std::vector<std::string> Tool::scan_dir_images_recursive(std::string_view dir_path, std::vector<std::string> const& extensions) {
    std::vector<std::string> out;
    scan_recursive(std::string(dir_path), extensions, out);
    return out;
}

// ---- Screenshots

std::string Tool::screenshot_file_name(std::tm const& t) {
    char buffer[64];
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 2 are written as 2025 and 03. The
    // zero padding makes the names sort by time.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d_%02d-%02d-%02d.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

std::string Tool::save_viewport_screenshot(engine::Image const& frame, std::string_view sub_dir, std::time_t when) {
    if (frame.is_empty())
        return {};
    // With std::filesystem's "/" an absolute sub_dir replaces the executable's folder instead of
    // being appended to it.
    fs::path dir = engine::paths::executable_dir() / fs::path(std::string(sub_dir));
    std::error_code ec;
    fs::create_directories(dir, ec); // a failure shows in the write below

    // localtime_r fills this local struct, unlike localtime, which returns a shared buffer that
    // another call may overwrite.
    std::tm local {};
    localtime_r(&when, &local);
    std::string name = screenshot_file_name(local);
    fs::path file = dir / name;
    // Captures within one second must not replace each other.
    std::string stem = name.substr(0, name.size() - 4);
    // The stem is the name without its four characters ".png". If both "x.png" and "x_2.png"
    // exist, n reaches 3 and the file becomes "x_3.png". The error_code form of exists gives false
    // on an error, which ends the loop without an exception.
    for (int n = 2; fs::exists(file, ec); ++n)
        file = dir / (stem + "_" + std::to_string(n) + ".png");

    if (!engine::save_png(frame, file))
        return {};
    return file.string();
}

std::string Tool::save_viewport_screenshot(FrameSource* view, std::string_view sub_dir) {
    if (!view)
        return {};
    // No time is passed, so the file is named after the moment of this call, not the moment the
    // frame was drawn.
    return save_viewport_screenshot(view->last_frame(), sub_dir);
}

// ---- Dialogs and lists

void Tool::setup_image_filters(engine::FileDialog* dialog) {
    if (!dialog)
        return;
    dialog->add_filter("*.png ; PNG");
    dialog->add_filter("*.jpg,*.jpeg ; JPEG");
    dialog->add_filter("*.webp ; WebP");
}

void Tool::setup_dropdown(engine::OptionButton* dropdown, engine::List const& items) {
    if (!dropdown)
        return;
    // Cleared first, so filling the same list twice does not double its entries; an empty items
    // list leaves it empty.
    dropdown->clear();
    for (auto const& item : items)
        dropdown->add_item(item.to_display());
}

} // namespace game
