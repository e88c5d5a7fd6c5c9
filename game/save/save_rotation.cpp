/*
 * Keeps one offset, that of the slot to write next, and derives both the slot given out and the
 * search order from it.
 */
#include "game/save/save_rotation.h"

#include "game/save/save_files.h"

namespace game {

void SaveRotation::load(std::filesystem::path index_file) {
    m_index_file = std::move(index_file);
    m_index = save_files::read_index(m_index_file, m_count);
}

int SaveRotation::take() {
    int const slot = m_start + m_index;
    m_index = (m_index + 1) % m_count;
    if (!m_index_file.empty())
        save_files::write_index(m_index_file, m_index);
    return slot;
}

int SaveRotation::latest(std::function<bool(int)> const& has_save) const {
    for (int i = 0; i < m_count; ++i) {
        // Adding m_count keeps the remainder from going negative: with start 100, count 10 and
        // index 0, the search runs 109, 108, down to 100.
        int const candidate = m_start + (m_index - 1 - i + m_count) % m_count;
        if (has_save(candidate))
            return candidate;
    }
    return -1;
}

bool SaveRotation::any(std::function<bool(int)> const& has_save) const {
    for (int i = 0; i < m_count; ++i)
        if (has_save(m_start + i))
            return true;
    return false;
}

} // namespace game
