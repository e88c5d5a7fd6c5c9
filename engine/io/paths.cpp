/*
 * Works out where the program finds its resources and where it keeps the player's files, and adds
 * helpers for listing folders and reading files. Each location is determined on first use and then
 * kept in one shared state, which the setters overwrite. Looking up resources may in turn look up
 * the executable's folder, so an override of that folder has to come first.
 */
#include "engine/io/paths.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "engine/core/log.h"

namespace engine::paths {

namespace {

// An empty path means not determined yet; installed has a meaning only once resources is filled.
struct PathState {
    fs::path resources;
    bool installed { false };
    fs::path user;
    fs::path executable;
};

PathState& state() {
    static PathState s;
    return s;
}

fs::path detect_executable_dir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

} // namespace

fs::path executable_dir() {
    auto& s = state();
    if (s.executable.empty())
        s.executable = detect_executable_dir();
    return s.executable;
}

// Has no effect on a resources root that is already cached.
void set_executable_dir(fs::path dir) { state().executable = std::move(dir); }

fs::path resources_root() {
    auto& s = state();
    if (s.resources.empty()) {
        std::error_code ec;
        auto exe = executable_dir();
        // With the executable in /opt/app/bin, this tries /opt/app/bin/resources, then
        // /opt/app/share/xingye/resources. A folder without the .installed marker is passed over.
        for (auto candidate : { exe / "resources", exe.parent_path() / "share" / "xingye" / "resources" }) {
            if (fs::is_directory(candidate, ec) && fs::exists(candidate / ".installed", ec)) {
                s.resources = candidate;
                s.installed = true;
                return s.resources;
            }
        }
        s.resources = XINGYE_SOURCE_RESOURCES;
        s.installed = false;
    }
    return s.resources;
}

void set_resources_root(fs::path root) {
    auto& s = state();
    std::error_code ec;
    // The marker is checked before root is moved from below.
    s.installed = fs::exists(root / ".installed", ec);
    s.resources = std::move(root);
}

bool is_installed_run() {
    // Called for its side effect: it settles the installed flag if nothing has yet.
    resources_root();
    return state().installed;
}

fs::path resource(std::string_view resource_path) { return resources_root() / fs::path(std::string(resource_path)); }

std::optional<fs::path> find_resource(std::string_view resource_path, std::initializer_list<std::string_view> extensions) {
    std::error_code ec;
    auto base = resource(resource_path);
    // The order of extensions is their priority, and the bare path comes last. Each is appended,
    // not substituted: "a.b" with ".png" gives "a.b.png".
    for (auto ext : extensions) {
        auto candidate = base;
        candidate += std::string(ext);
        if (fs::is_regular_file(candidate, ec))
            return candidate;
    }
    if (fs::is_regular_file(base, ec))
        return base;
    return std::nullopt;
}

fs::path user_dir() {
    auto& s = state();
    if (s.user.empty()) {
        // A variable set to an empty string counts as unset, so the search moves on to the next
        // one.
        if (char const* env = std::getenv("XINGYE_USER_DIR"); env && *env)
            s.user = env;
        else if (char const* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            s.user = fs::path(xdg) / "xingye";
        else if (char const* home = std::getenv("HOME"); home && *home)
            s.user = fs::path(home) / ".local" / "share" / "xingye";
        else
            s.user = fs::temp_directory_path() / "xingye";
        std::error_code ec;
        fs::create_directories(s.user, ec);
        // Failure is only logged; the path stays cached and is returned, so callers may get a
        // folder that does not exist.
        if (ec)
            log::error("paths: cannot create the user data folder " + s.user.string() + ": " + ec.message());
    }
    return s.user;
}

void set_user_dir(fs::path dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    state().user = std::move(dir);
}

fs::path user_file(std::string_view relative) { return user_dir() / fs::path(std::string(relative)); }

// Gives an empty list when dir cannot be opened. Entries come in no particular order, so a caller
// that needs one must sort.
std::vector<DirEntry> list_dir(fs::path const& dir) {
    std::vector<DirEntry> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec)
        return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        auto name = it->path().filename().string();
        if (name.empty() || name.front() == '.')
            continue;
        std::error_code type_ec;
        // An entry whose type cannot be read is still listed, as not a directory.
        out.push_back({ name, it->is_directory(type_ec) });
    }
    return out;
}

std::optional<std::string> read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file gives an empty string, not nullopt: copying no characters sets the fail bit on
    // buffer, and only the bad bit of in is tested.
    if (in.bad())
        return std::nullopt;
    return buffer.str();
}

} // namespace engine::paths
