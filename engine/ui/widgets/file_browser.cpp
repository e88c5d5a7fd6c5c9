/*
 * Keeps a sorted listing of one folder and moves between folders, optionally confined to a root.
 * Every change of folder goes through set_folder, which normalizes the path, falls back to the
 * root if the path lies outside it, and calls refresh. Filter changes end in refresh too, because
 * filtering happens while the listing is built. Each refresh replaces the entries, so references
 * into entries() do not outlive it.
 */
#include "engine/ui/widgets/file_browser.h"

#include <algorithm>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

bool name_less(std::string const& a, std::string const& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) < lower(y);
    });
}

fs::path normalized(fs::path const& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    fs::path out = (ec ? path : absolute).lexically_normal();
    // "a/b/" and "a/b" name one folder; keep the form whose parent is "a".
    if (!out.has_filename() && out.has_relative_path())
        out = out.parent_path();
    return out;
}

} // namespace

void FileBrowser::set_folder(fs::path folder) {
    folder = normalized(folder);
    if (!m_root.empty() && !inside_root(folder))
        folder = m_root;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        log::warning("FileBrowser: not a folder: " + folder.string());
    m_folder = std::move(folder);
    refresh();
}

bool FileBrowser::enter(std::string const& name) {
    // The name must be a single step down; "..", or a name with a slash, could lead somewhere
    // other than a direct sub-folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    std::error_code ec;
    fs::path target = m_folder / name;
    if (!fs::is_directory(target, ec))
        return false;
    set_folder(target);
    return true;
}

bool FileBrowser::can_go_up() const {
    // Comparing with == works because both paths went through normalized, so one folder has one
    // spelling.
    if (!m_root.empty() && m_folder == m_root)
        return false;
    return m_folder.has_relative_path() && m_folder.parent_path() != m_folder;
}

bool FileBrowser::go_up() {
    if (!can_go_up())
        return false;
    set_folder(m_folder.parent_path());
    return true;
}

void FileBrowser::set_root(fs::path root) {
    m_root = root.empty() ? fs::path() : normalized(root);
    if (!m_root.empty() && !inside_root(m_folder))
        set_folder(m_root);
}

void FileBrowser::refresh() {
    std::vector<paths::DirEntry> folders, files;
    for (auto& entry : paths::list_dir(m_folder)) {
        if (entry.is_dir)
            folders.push_back(std::move(entry));
        else if (accepts(entry.name))
            files.push_back(std::move(entry));
    }
    auto by_name = [](paths::DirEntry const& a, paths::DirEntry const& b) { return name_less(a.name, b.name); };
    std::sort(folders.begin(), folders.end(), by_name);
    std::sort(files.begin(), files.end(), by_name);
    m_entries = std::move(folders);
    m_entries.insert(m_entries.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
}

void FileBrowser::add_filter(FileFilter filter) {
    m_filters.push_back(std::move(filter));
    // With no filter in use the first of the list takes effect, so adding one to an unfiltered
    // browser narrows the listing at once.
    if (m_filter_index < 0)
        m_filter_index = 0;
    refresh();
}

bool FileBrowser::add_filter(std::string_view text) {
    auto filter = FileFilter::parse(text);
    if (!filter) {
        log::warning("FileBrowser: a filter without patterns: \"" + std::string(text) + "\"");
        return false;
    }
    add_filter(std::move(*filter));
    return true;
}

void FileBrowser::clear_filters() {
    m_filters.clear();
    m_filter_index = -1;
    refresh();
}

void FileBrowser::set_filter_index(int index) {
    m_filter_index = index >= 0 && index < int(m_filters.size()) ? index : -1;
    refresh();
}

bool FileBrowser::accepts(std::string_view file_name) const {
    if (m_filter_index < 0 || m_filter_index >= int(m_filters.size()))
        return true;
    return m_filters[size_t(m_filter_index)].matches(file_name);
}

bool FileBrowser::inside_root(fs::path const& folder) const {
    if (m_root.empty())
        return true;
    // Compares whole path components, not characters. With the root /a/b, the folder /a/b/c gives
    // "c" and the root itself gives ".", both inside; /a/bc gives "../bc" and is outside. An empty
    // result means no relative path exists, which also counts as outside.
    auto rel = folder.lexically_relative(m_root);
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace engine
