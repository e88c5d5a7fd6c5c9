/*
 * Checks the arithmetic that lets a long list get by with a few row controls. visible_rows turns
 * an offset, a view height and a row height into a half-open range of rows. RowWindow binds such a
 * range to a pool of slots and returns just the bindings that changed. Its tests feed several
 * ranges to one window, so each result depends on the updates before it.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/widgets/row_window.h"

using namespace engine;

TEST(VisibleRows, Table) {
    // Overscan adds rows on both sides: offset 190 with a view of 95 shows row 2 alone, and an
    // overscan of 1 widens that to [1, 4).
    struct Row { double offset, viewport, row_height; int count, overscan; RowRange expected; };
    Row const rows[] = {
        { 0, 300, 95, 100, 0, { 0, 4 } },     // 3.16 rows: the fourth is partly shown
        { 95, 285, 95, 100, 0, { 1, 4 } },    // exactly three rows, the next top on the edge
        { 100, 300, 95, 100, 0, { 1, 5 } },
        { 0, 300, 95, 2, 0, { 0, 2 } },       // fewer rows than fit
        { 9000, 300, 95, 100, 0, { 94, 98 } },
        { 9200, 300, 95, 100, 0, { 96, 100 } }, // scrolled to the end
        { 20000, 300, 95, 100, 0, { 100, 100 } }, // past the end: nothing
        { 190, 95, 95, 100, 1, { 1, 4 } },
        { 0, 300, 95, 0, 0, { 0, 0 } },
        { 0, 0, 95, 10, 0, { 0, 0 } },
        { 0, 300, 0, 10, 0, { 0, 0 } },
    };
    for (auto const& row : rows) {
        RowRange got = visible_rows(row.offset, row.viewport, row.row_height, row.count, row.overscan);
        EXPECT_EQ(got, row.expected) << "offset " << row.offset << " viewport " << row.viewport << " count " << row.count
                                     << " -> [" << got.first << ", " << got.end << ")";
    }
}

TEST(RowWindow, ScrollingReusesTheSlotOfTheRowThatLeft) {
    RowWindow window;
    auto first = window.update({ 0, 4 });
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(window.slot_count(), 4);
    // Read before the next update, which unbinds row 0 and makes this lookup give -1.
    int slot_of_row0 = window.slot_of_row(0);

    auto changed = window.update({ 1, 5 });
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].row, 4);
    EXPECT_EQ(changed[0].slot, slot_of_row0);
    EXPECT_EQ(window.slot_count(), 4);
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(window.slot_of_row(row), first[size_t(row)].slot) << "row " << row << " moved slot";
    EXPECT_EQ(window.slot_of_row(0), -1);
}

TEST(RowWindow, AJumpRebindsEverySlotWithoutGrowing) {
    RowWindow window;
    window.update({ 0, 4 });
    auto changed = window.update({ 500, 504 });
    EXPECT_EQ(changed.size(), 4u);
    EXPECT_EQ(window.slot_count(), 4);
    std::set<int> slots;
    for (auto const& b : changed)
        slots.insert(b.slot);
    // Four distinct slots show that no slot was handed to two rows.
    EXPECT_EQ(slots.size(), 4u);
    // A longer viewport grows the pool; a shorter one leaves slots free.
    window.update({ 500, 506 });
    EXPECT_EQ(window.slot_count(), 6);
    window.update({ 500, 502 });
    EXPECT_EQ(window.slot_count(), 6);
    int bound = 0;
    for (int s = 0; s < window.slot_count(); ++s)
        bound += window.row_of_slot(s) >= 0;
    // A free slot reports a negative row, so just the two bound ones are counted.
    EXPECT_EQ(bound, 2);
}

TEST(RowWindow, UnbindAllMakesTheSameRangeRebind) {
    RowWindow window;
    window.update({ 0, 3 });
    EXPECT_TRUE(window.update({ 0, 3 }).empty());
    // Repeating a range yields no bindings, so rows whose data changed under the same range need
    // this call first. The slots themselves are kept.
    window.unbind_all();
    EXPECT_EQ(window.update({ 0, 3 }).size(), 3u);
    EXPECT_EQ(window.slot_count(), 3);
}
