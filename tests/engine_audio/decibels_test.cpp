/*
 * Checks the conversions between decibels and linear gain in both directions, including the silent
 * end, where the two must agree on zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/decibels.h"

using namespace engine;

namespace {
constexpr float inf = std::numeric_limits<float>::infinity();
}

TEST(Decibels, ToLinear) {
    struct Row {
        float db;
        float linear;
    };
    Row const rows[] = {
        { 0.0f, 1.0f },
        { -6.0206f, 0.5f },
        { -20.0f, 0.1f },
        { -1.9382f, 0.8f },
        { 6.0206f, 2.0f },
        { -79.9f, 1.0116e-4f },
        { -80.0f, 0.0f },
        { -120.0f, 0.0f },
        { -inf, 0.0f },
        { std::nanf(""), 0.0f },
    };
    // The tolerance scales with the expected gain, so rows that expect 0 allow no error. The -79.9
    // and -80 rows pin the cut-off: 10^(-80/20) would be 1e-4, but silence is required from -80
    // down.
    for (auto const& row : rows) {
        SCOPED_TRACE(row.db);
        EXPECT_NEAR(db_to_linear(row.db), row.linear, row.linear * 1e-3f);
    }
}

TEST(Decibels, ToDecibelsFromVolumePercent) {
    // The settings' volume sliders: percent / 100 to decibels.
    struct Row {
        int percent;
        float db;
    };
    Row const rows[] = { { 100, 0.0f }, { 80, -1.9382f }, { 50, -6.0206f }, { 10, -20.0f }, { 1, -40.0f } };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.percent);
        float db = linear_to_db(float(row.percent) / 100.0f);
        EXPECT_NEAR(db, row.db, 1e-3f);
        // Converting back must restore the percentage, so a slider at 80 reads 0.8 again.
        EXPECT_NEAR(db_to_linear(db), float(row.percent) / 100.0f, 1e-5f);
    }
    EXPECT_EQ(linear_to_db(0.0f), -inf);
    EXPECT_EQ(linear_to_db(-0.5f), -inf);
    EXPECT_EQ(db_to_linear(linear_to_db(0.0f)), 0.0f);
}
