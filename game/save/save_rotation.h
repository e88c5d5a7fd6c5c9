// A ring of ten save slots written in turn (auto saves 100-109, quick saves
// 110-119). The offset of the slot written next survives restarts in its
// index file.
#pragma once

#include <filesystem>
#include <functional>

namespace game {

class SaveRotation {
public:
    SaveRotation(int start, int count) : m_start(start), m_count(count) { }

    // Reads the index file; a missing or damaged one gives 0, an index out
    // of range wraps into it.
    void load(std::filesystem::path index_file);

    int start() const { return m_start; }
    int count() const { return m_count; }
    int index() const { return m_index; }
    bool contains(int slot_id) const { return slot_id >= m_start && slot_id < m_start + m_count; }
    // The slot the next take() gives, without advancing.
    int next_slot() const { return m_start + m_index; }

    // Gives the next slot and advances, writing the index file at once, so
    // the rotation moves on whether or not the save that follows succeeds.
    int take();

    // The slot taken most recently that holds a save, walking backwards; -1 when none does.
    int latest(std::function<bool(int)> const& has_save) const;
    bool any(std::function<bool(int)> const& has_save) const;

private:
    int m_start;
    int m_count;
    int m_index { 0 };
    std::filesystem::path m_index_file;
};

} // namespace game
