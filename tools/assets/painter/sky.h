// Night skies shared by the backgrounds and the CG images: a graded sky, a
// soft milky way band, stars, a moon and horizon silhouettes.
#pragma once

#include "canvas.h"

namespace paint {

struct SkyStyle {
    Rgba zenith = hex("#03061a");
    Rgba middle = hex("#0b1440");
    Rgba horizon = hex("#2a3572");
    double middle_at = 0.55; // fraction of the way from the top to the horizon
    Rgba haze = hex("#6b5a8e"); // the glow that sits on the horizon
    double haze_height = 160;
    double haze_strength = 0.35;
    double horizon_y = 900;

    int stars = 5000;
    double star_gain = 1.0;
    // Stars thin out where the picture should stay calm (x, y, radius).
    Vec quiet_centre { -1e9, -1e9 };
    double quiet_radius = 0;

    bool milky_way = true;
    Vec band_from { 1700, 1000 }; // where the band rises from the horizon
    Vec band_to { 1150, -150 };
    double band_bend = 90;
    double band_width = 170;
    double band_strength = 1.0;
    uint32_t seed = 1;
};

void paint_sky(Canvas& canvas, SkyStyle const& style);
void paint_moon(Canvas& canvas, Vec centre, double radius, double phase, Rgba tint);

// A silhouette whose top edge is y(x); everything below it is filled.
Path ridge(int width, int height, std::function<double(double)> const& top, double step = 4);

} // namespace paint
