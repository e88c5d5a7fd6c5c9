/*
 * Keeps one growable vector of flags per timeline, where position i tells whether event i was
 * seen. Marking and clearing raise a shared dirty flag, which lets save() skip the write when
 * nothing changed. On disk the flags become JSON lists of the set indices, and load() replaces the
 * whole record by marking each listed index again.
 */
#include "narrova/runtime/read_tracker.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/value.h"
#include "engine/io/atomic_file.h"
#include "engine/io/paths.h"

namespace narrova {

namespace {

// Event indices are bounded by what a timeline can hold; a hostile file must
// not make us allocate gigabytes of flags.
constexpr int64_t MAX_INDEX = 1 << 20;

} // namespace

void ReadTracker::mark(std::string_view timeline, int event_index) {
    if (event_index < 0 || event_index >= MAX_INDEX)
        return;
    auto& flags = m_read[std::string(timeline)];
    // Grows just far enough for this index: marking 5 in an empty vector gives six flags, the
    // first five false.
    if (size_t(event_index) >= flags.size())
        flags.resize(size_t(event_index) + 1, false);
    // Marking a seen line again changes nothing, so replayed text does not cause a write.
    if (!flags[size_t(event_index)]) {
        flags[size_t(event_index)] = true;
        m_dirty = true;
    }
}

bool ReadTracker::is_read(std::string_view timeline, int event_index) const {
    auto it = m_read.find(std::string(timeline));
    // An index past the vector's end was never marked and counts as unread.
    return it != m_read.end() && event_index >= 0 && size_t(event_index) < it->second.size() && it->second[size_t(event_index)];
}

size_t ReadTracker::count() const {
    size_t n = 0;
    for (auto const& [path, flags] : m_read)
        for (bool f : flags)
            n += f;
    return n;
}

void ReadTracker::clear() {
    m_dirty = m_dirty || !m_read.empty();
    m_read.clear();
}

std::filesystem::path ReadTracker::default_file() { return engine::paths::user_file(DEFAULT_FILE); }

bool ReadTracker::load(std::filesystem::path const& file) {
    // Emptied before the file is looked at, so unsaved marks are dropped even when the file is
    // missing or broken.
    m_read.clear();
    m_dirty = false;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        return true;
    auto text = engine::paths::read_file(file);
    auto parsed = text ? engine::parse_json(*text) : std::nullopt;
    if (!parsed || !(*parsed)["read"].is_dict()) {
        engine::log::error("narrova: the read-text file " + file.string() + " is broken; starting with nothing read");
        return false;
    }
    for (auto const& [timeline, indices] : (*parsed)["read"].as_dict())
        for (auto const& index : indices.as_list())
            if (index.is_int() && index.as_int() >= 0 && index.as_int() < MAX_INDEX)
                mark(timeline, int(index.as_int()));
    // mark() raised the flag while copying in what the file already holds.
    m_dirty = false;
    return true;
}

bool ReadTracker::save(std::filesystem::path const& file) {
    if (!m_dirty)
        return true;
    // Sorted timelines keep the file stable between runs.
    std::map<std::string, std::vector<bool> const*> sorted;
    // Borrows the vectors instead of copying them; m_read must not change until the loop below is
    // done.
    for (auto const& [path, flags] : m_read)
        sorted[path] = &flags;
    engine::Dict read;
    for (auto const& [path, flags] : sorted) {
        engine::List indices;
        for (size_t i = 0; i < flags->size(); ++i)
            if ((*flags)[i])
                indices.emplace_back(int64_t(i));
        read.set(path, std::move(indices));
    }
    engine::Dict root { { "version", 1 }, { "read", std::move(read) } };
    // A failed write leaves the dirty flag up, so the next save() tries again.
    if (!engine::write_file_atomic(file, engine::dump_json(root)))
        return false;
    m_dirty = false;
    return true;
}

} // namespace narrova
