// Which rows of a long list exist right now. A list of fixed-height rows
// builds controls only for the rows in view and hands the controls of rows
// that scrolled out to the rows that scrolled in, so a list of thousands of
// entries keeps a screenful of row controls.
#pragma once

#include <vector>

namespace engine {

// Rows [first, end).
struct RowRange {
    int first { 0 };
    int end { 0 };

    int count() const { return end > first ? end - first : 0; }
    bool contains(int row) const { return row >= first && row < end; }
    bool operator==(RowRange const&) const = default;
};

// The rows that a viewport of that height at that scroll offset shows, at
// least partly, plus `overscan` rows on each side; clamped to the list.
RowRange visible_rows(double scroll_offset, double viewport_height, double row_height, int row_count, int overscan = 0);

// Slots are the reusable row objects; each shows one row or none.
class RowWindow {
public:
    struct Binding {
        int slot;
        int row;
    };

    // Frees the slots of rows outside the range and gives every row of the
    // range without a slot a free one, making new slots only when none is
    // free. Returns the slots that now show another row, in row order.
    std::vector<Binding> update(RowRange range);
    // Forgets every binding (the rows changed); the slots stay for reuse.
    void unbind_all();

    int slot_count() const { return int(m_slot_rows.size()); }
    // The row a slot shows, -1 when none.
    int row_of_slot(int slot) const;
    // The slot that shows a row, -1 when none.
    int slot_of_row(int row) const;
    RowRange range() const { return m_range; }

private:
    std::vector<int> m_slot_rows;
    RowRange m_range;
};

} // namespace engine
