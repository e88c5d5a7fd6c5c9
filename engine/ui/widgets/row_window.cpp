/*
 * Works out which rows of a list are in view and keeps each row in its slot while it stays there.
 * visible_rows() yields the range; RowWindow::update() takes a range and returns just the slots
 * whose row changed, so only those need filling again. One vector, indexed by slot with -1 for a
 * free one, holds the bindings.
 */
#include "engine/ui/widgets/row_window.h"

#include <algorithm>
#include <cmath>

namespace engine {

RowRange visible_rows(double scroll_offset, double viewport_height, double row_height, int row_count, int overscan) {
    if (row_count <= 0 || row_height <= 0 || viewport_height <= 0)
        return {};
    int first = int(std::floor(scroll_offset / row_height));
    // A row whose top sits exactly at the bottom edge is not in view.
    int end = int(std::ceil((scroll_offset + viewport_height) / row_height));
    // With rows of 20, an offset of 50, a viewport of 100 and an overscan of 1, rows 2 to 7 become
    // [1, 9).
    first = std::clamp(first - std::max(0, overscan), 0, row_count);
    end = std::clamp(end + std::max(0, overscan), first, row_count);
    return { first, end };
}

std::vector<RowWindow::Binding> RowWindow::update(RowRange range) {
    std::vector<int> free_slots;
    for (int slot = 0; slot < int(m_slot_rows.size()); ++slot) {
        int& row = m_slot_rows[size_t(slot)];
        if (row >= 0 && !range.contains(row))
            row = -1;
        if (row < 0)
            free_slots.push_back(slot);
    }
    std::vector<Binding> changed;
    size_t next_free = 0;
    for (int row = range.first; row < range.end; ++row) {
        if (slot_of_row(row) >= 0)
            continue;
        int slot;
        if (next_free < free_slots.size()) {
            slot = free_slots[next_free++];
        } else {
            slot = int(m_slot_rows.size());
            m_slot_rows.push_back(-1);
        }
        m_slot_rows[size_t(slot)] = row;
        changed.push_back({ slot, row });
    }
    m_range = range;
    return changed;
}

void RowWindow::unbind_all() {
    std::fill(m_slot_rows.begin(), m_slot_rows.end(), -1);
    m_range = {};
}

int RowWindow::row_of_slot(int slot) const {
    return slot >= 0 && slot < int(m_slot_rows.size()) ? m_slot_rows[size_t(slot)] : -1;
}

int RowWindow::slot_of_row(int row) const {
    auto it = std::find(m_slot_rows.begin(), m_slot_rows.end(), row);
    // Free slots hold -1, so a negative row would match one; the row >= 0 test prevents that.
    return row >= 0 && it != m_slot_rows.end() ? int(it - m_slot_rows.begin()) : -1;
}

} // namespace engine
