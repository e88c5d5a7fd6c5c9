#include <gtest/gtest.h>

#include "engine/ui/widgets/range_model.h"
#include "engine/ui/widgets/scroll_axis.h"

using namespace engine;

TEST(RangeModel, ConstrainTable) {
    struct Row { double min, max, step, in, expected; };
    Row const rows[] = {
        { 0, 100, 1, 50.4, 50 },
        { 0, 100, 1, 50.5, 51 },
        { 0, 100, 1, -3, 0 },
        { 0, 100, 1, 130, 100 },
        { 0, 100, 0, 33.333, 33.333 },  // no step: continuous
        { 0, 100, 25, 60, 50 },
        { 0, 100, 25, 63, 75 },
        { 10, 20, 3, 14, 13 },          // steps count from min
        { 10, 20, 3, 19.4, 19 },
        { 10, 20, 3, 19.6, 20 },        // max stays reachable off the step grid
        { 0, 1, 0.1, 0.34, 0.3 },
        { -50, 50, 10, -44, -40 },
    };
    for (auto const& row : rows) {
        RangeModel model(row.min, row.max, row.step);
        EXPECT_NEAR(model.constrain(row.in), row.expected, 1e-9)
            << "[" << row.min << ", " << row.max << "] step " << row.step << " in " << row.in;
    }
}

TEST(RangeModel, SetValueReportsChangesAndBoundsFollow) {
    RangeModel model(0, 100, 1, 40);
    EXPECT_FALSE(model.set_value(40.2));
    EXPECT_TRUE(model.set_value(41));
    EXPECT_TRUE(model.set_max(30)); // the value follows the new bound
    EXPECT_EQ(model.value(), 30);
    EXPECT_TRUE(model.set_min(50)); // max below min is raised to it
    EXPECT_EQ(model.max(), 50);
    EXPECT_EQ(model.value(), 50);
    EXPECT_EQ(model.ratio(), 0);
}

TEST(RangeModel, StepsAndRatio) {
    RangeModel model(0, 200, 5, 100);
    EXPECT_TRUE(model.step_by(1));
    EXPECT_EQ(model.value(), 105);
    model.step_by(-100);
    EXPECT_EQ(model.value(), 0);
    model.set_ratio(0.26);
    EXPECT_EQ(model.value(), 50);
    EXPECT_DOUBLE_EQ(model.ratio(), 0.25);
    RangeModel continuous(0, 1, 0, 0);
    continuous.step_by(3);
    EXPECT_NEAR(continuous.value(), 0.03, 1e-12);
}

TEST(ScrollAxis, ClampAndShowTable) {
    ScrollAxis axis(1000, 300);
    struct Row { double in, expected; };
    for (auto row : { Row { -10, 0 }, Row { 350, 350 }, Row { 900, 700 } })
        EXPECT_EQ(axis.clamp(row.in), row.expected) << row.in;
    EXPECT_EQ(ScrollAxis(200, 300).clamp(50), 0); // content shorter than the view

    struct Show { double offset, start, end, expected; };
    Show const shows[] = {
        { 100, 150, 200, 100 }, // already in view
        { 100, 50, 80, 50 },    // above: its top comes to the top
        { 100, 420, 480, 180 }, // below: its bottom comes to the bottom
        { 100, 500, 900, 500 }, // longer than the view: its start
        { 600, 980, 1000, 700 },
    };
    for (auto const& s : shows)
        EXPECT_EQ(axis.offset_to_show(s.offset, s.start, s.end), s.expected) << s.start << ".." << s.end;
}

TEST(ScrollAxis, GrabberIsProportionalAndInvertible) {
    ScrollAxis axis(1000, 250);
    auto top = axis.grabber(0, 400);
    EXPECT_FLOAT_EQ(top.start, 0);
    EXPECT_FLOAT_EQ(top.length, 100);
    auto bottom = axis.grabber(750, 400);
    EXPECT_FLOAT_EQ(bottom.start + bottom.length, 400);
    EXPECT_NEAR(axis.offset_for_grabber(150, 400), 375, 1e-6);
    EXPECT_EQ(axis.offset_for_grabber(1000, 400), 750);
    // A very long content keeps the grabber grabbable.
    EXPECT_FLOAT_EQ(ScrollAxis(1e6, 100).grabber(0, 400).length, 24);
    EXPECT_FLOAT_EQ(ScrollAxis(100, 400).grabber(0, 400).length, 400);
}
