/*
 * Paints the game's wide backdrops: a title landscape, a street and a rooftop, the last two by
 * night or at dusk. The sky goes down first and everything else covers it from far to near. The
 * title is built from flat silhouettes, while the street and the rooftop cast a ray per sample
 * into simple planes and then draw thin things such as poles, wires and railings as paths through
 * the same camera. Both ray-cast scenes return zero alpha where nothing is hit, which leaves the
 * sky showing. Random choices come from fixed seeds or from hashed house and window numbers, so
 * neighbouring samples agree about what they see.
 */
#include "scenes.h"

#include "sky.h"

#include <algorithm>

namespace paint {

namespace {

// Many positions below are plain pixel numbers chosen for this size, such as the title's
// observatory at x 1500, so they do not follow if it changes.
constexpr int W = 1920, H = 1080;

// The bump is 1 at c and falls to 1/e, about 0.37, at a distance of w. There is no factor 2 in the
// exponent, so w is not a standard deviation.
double gauss(double x, double c, double w) { return std::exp(-((x - c) * (x - c)) / (w * w)); }

} // namespace

// Returns one closed outline: up the left edge from the foot, over the tip and down the right.
// base is the foot of the trunk, and since y grows downwards, height is subtracted from it.
Path conifer(Vec base, double height, double width, uint32_t seed) {
    Rng rng(seed);
    std::vector<Vec> pts;
    int const tiers = 7;
    // Left side going up in jagged tiers, then the right side down.
    std::vector<Vec> left, right;
    for (int i = 0; i <= tiers; ++i) {
        double f = double(i) / tiers;
        double y = base.y - height * 0.12 - f * height * 0.88;
        // The half width shrinks evenly to zero at the top, with a random factor from 0.85 to 1.15
        // so that the tiers do not line up.
        double half = width * 0.5 * (1.0 - f) * (0.85 + 0.3 * rng.uniform());
        left.push_back({ base.x - half, y });
        // The second point of each tier lies further in and 5% of the height higher. The next tier
        // starts about 12.6% higher and swings out again, which gives the jagged edge.
        left.push_back({ base.x - half * 0.45, y - height * 0.05 });
        right.push_back({ base.x + half * (0.9 + 0.2 * rng.uniform()), y });
        right.push_back({ base.x + half * 0.45, y - height * 0.05 });
    }
    pts.push_back({ base.x - width * 0.04, base.y });
    pts.push_back({ base.x - width * 0.04, base.y - height * 0.12 });
    for (auto p : left) pts.push_back(p);
    pts.push_back({ base.x, base.y - height });
    // The right side was collected from the bottom up, so it is walked backwards to keep the
    // outline in order. Testing before the decrement lets the unsigned index stop at 0 without
    // wrapping.
    for (size_t i = right.size(); i-- > 0;) pts.push_back(right[i]);
    pts.push_back({ base.x + width * 0.04, base.y - height * 0.12 });
    pts.push_back({ base.x + width * 0.04, base.y });
    Path p;
    p.polygon(pts);
    return p;
}

// Trunk, boughs and leaf clumps all go into one path, so the caller fills the whole tree in a
// single colour.
Path broadleaf_tree(Vec base, double height, uint32_t seed) {
    Rng rng(seed);
    Path p;
    double trunk_w = height * 0.05;
    p.polygon({ { base.x - trunk_w, base.y }, { base.x - trunk_w * 0.6, base.y - height * 0.45 },
        { base.x + trunk_w * 0.5, base.y - height * 0.45 }, { base.x + trunk_w, base.y } });
    // Boughs from the top of the trunk, then a crown of many small leaf clumps
    // around them, so its edge is ragged rather than round.
    std::vector<Vec> tips;
    for (int i = 0; i < 5; ++i) {
        // Negative angles point up on the screen. The five boughs fan from about -27 degrees over
        // straight up at i = 2 to about -153 degrees, each moved by up to 0.1 radians.
        double a = -3.14159265 * (0.15 + 0.7 * i / 4.0) + rng.range(-0.1, 0.1);
        Vec from { base.x, base.y - height * 0.42 };
        Vec to { base.x + std::cos(a) * height * 0.36, base.y - height * 0.5 + std::sin(a) * height * 0.3 };
        // The middle point is lifted by 4% of the tree's height, so the bough bows upwards instead
        // of running straight.
        p.append(stroke({ from, (from + to) * 0.5 + Vec { 0, -height * 0.04 }, to }, trunk_w * 0.9, trunk_w * 0.3));
        tips.push_back(to);
    }
    for (int i = 0; i < 90; ++i) {
        // Taking the tips in turn gives each of the five boughs 18 of the 90 clumps.
        Vec t = tips[size_t(i) % tips.size()];
        // The square root spreads the clumps evenly over the disc; a plain uniform radius would
        // crowd them around the tip.
        double a = rng.uniform() * 6.2831853, r = std::sqrt(rng.uniform()) * height * 0.2;
        Vec c { t.x + std::cos(a) * r, t.y + std::sin(a) * r * 0.8 - height * 0.03 };
        double s = height * (0.035 + 0.045 * rng.uniform());
        p.ellipse(c, s, s * 0.8, rng.uniform() * 3.0);
    }
    return p;
}

Canvas paint_title_night() {
    Canvas canvas(W, H, hex("#000000"));
    SkyStyle sky;
    sky.zenith = hex("#02040f");
    sky.middle = hex("#081033");
    sky.horizon = hex("#1d2a5e");
    sky.haze = hex("#5d5790");
    sky.haze_strength = 0.42;
    sky.haze_height = 130;
    sky.horizon_y = 890;
    sky.stars = 5200;
    sky.quiet_centre = { 600, 470 };
    sky.quiet_radius = 560;
    sky.band_from = { 1700, 1010 };
    sky.band_to = { 1040, -220 };
    sky.band_bend = 70;
    sky.band_width = 165;
    sky.seed = 3;
    paint_sky(canvas, sky);

    // Far hills in the haze, with a scatter of village lights at their feet.
    auto far = [](double x) {
        // The result is a screen row, so subtracting raises the land. The two bumps lift it by 26
        // pixels at x 420 and 18 at x 1180, and the noise roughens the line.
        return 868 - 38 * fbm(x / 260.0, 0.3, 4, 41) - 26 * gauss(x, 420, 260) - 18 * gauss(x, 1180, 200);
    };
    canvas.fill(ridge(W, H, far), [&](double, double y) {
        return mix(hex("#182149"), hex("#0c1230"), smoothstep(830, 930, y));
    });
    Rng rng(8);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(120, 1250);
        // Reusing far() keeps each light 14 to 40 pixels below the ridge line, on the hill and not
        // in the sky, even if the hill's shape is changed.
        double y = far(x) + rng.range(14, 40);
        Rgba c = rng.uniform() < 0.8 ? hex("#ffcf8a") : hex("#cfe0ff");
        // Each light is a tiny bright core plus a wide, faint halo at the same spot.
        canvas.glow({ x, y }, 0.8, c, 0.8 * rng.uniform() + 0.2);
        canvas.glow({ x, y }, 5, c, 0.05);
    }

    // The near hill rises to the right and carries the observatory.
    auto near = [](double x) {
        // The main rise is centred on x 1500, the same x as the observatory's ox, so the two have
        // to be moved together.
        return 985 - 95 * gauss(x, 1500, 430) - 30 * gauss(x, 250, 300) + 10 * (fbm(x / 60.0, 2.0, 3, 43) - 0.5);
    };
    Path hill = ridge(W, H, near, 3);
    // The height is read from the hill itself, and the extra 4 pixels sink the building's foot
    // into the ground so that no gap shows under it.
    double const ox = 1500, oy = near(1500) + 4;
    Path dome;
    dome.rect(ox - 46, oy - 52, 92, 56);
    std::vector<Vec> arc;
    for (int i = 0; i <= 40; ++i) {
        double a = 3.14159265 * i / 40;
        // Half an ellipse, from the right end over the top to the left. It starts at oy - 50, two
        // pixels below the wall's top at oy - 52, so wall and dome overlap, and it overhangs the
        // wall by 6 pixels on each side.
        arc.push_back({ ox + 52 * std::cos(a), oy - 50 - 48 * std::sin(a) });
    }
    dome.polygon(arc);
    Path trees;
    for (int i = 0; i < 14; ++i) {
        double x = 1160 + i * 36 + rng.range(-8, 8);
        // Keeps trees clear of the observatory. The position has already used a random number here
        // but the height has not, so changing this distance also changes the trees that come
        // after.
        if (std::abs(x - ox) < 80) continue;
        double h = rng.range(40, 80);
        // A seed of its own gives each tree a different shape without drawing from the shared
        // generator.
        trees.append(conifer({ x, near(x) + 6 }, h, h * 0.45, 100 + i));
    }
    Path oak = broadleaf_tree({ 270, near(270) + 6 }, 190, 7);
    Rgba const land = hex("#04060f");
    // Hill, trees and oak share one colour, so their overlapping feet melt into a single
    // silhouette.
    canvas.fill(hill, land);
    canvas.fill(trees, land);
    canvas.fill(oak, land);
    canvas.fill(dome, hex("#05070f"));
    // The dome's slit shows a little warm light from inside.
    Path slit;
    slit.polygon({ { ox - 6, oy - 96 }, { ox + 6, oy - 96 }, { ox + 7, oy - 52 }, { ox - 7, oy - 52 } });
    canvas.fill(slit, hex("#e0a870", 0.28));
    canvas.glow({ ox, oy - 70 }, 26, hex("#ffb070"), 0.10);
    Path door;
    door.rect(ox + 16, oy - 30, 12, 30);
    canvas.fill(door, hex("#ffd9a0", 0.7));
    canvas.glow({ ox + 22, oy - 14 }, 14, hex("#ffb070"), 0.12);

    // Starlight on the rim of the land.
    Mask rim = rasterize(hill, W, H);
    Mask below = rim.shifted(0, 3);
    rim.subtract(below);
    canvas.fill_mask(rim, hex("#3a4a88", 0.5));
    return canvas;
}

} // namespace paint

namespace paint {

namespace {

// A camera looking down +z from eye height, for the street and the rooftop.
struct Camera {
    // f is the focal length in pixels, cx and cy are where lines running straight ahead meet, and
    // eye is the viewer's height in scene units.
    double f, cx, cy, eye;
    // Scene y points up and screen y points down, hence the minus. z must be above zero. In the
    // street, ground at z 10 lands on row 600 + 1150 * 1.6 / 10 = 784.
    Vec project(double x, double y, double z) const { return { cx + f * x / z, cy - f * (y - eye) / z }; }
};

// A point light in scene coordinates. The street and the rooftop both divide power by the squared
// distance plus a constant, so it is a relative strength for their own formulas.
struct Light {
    double x, y, z;
    Rgba colour;
    double power;
};

// Gives the same number for the same three integers without keeping any state, so each sample that
// hits a window gets the same answer for it. The order of the arguments matters: swapping them
// gives another number.
double hash01(int a, int b, int c) {
    Rng r(uint64_t(a) * 73856093ull ^ uint64_t(b) * 19349663ull ^ uint64_t(c) * 83492791ull);
    r.next();
    return r.uniform();
}

// Soft highlight roll-off instead of hard clipping of bright lamps.
Rgba tone(double r, double g, double b) {
    // Up to 0.8 a value passes unchanged; above that it bends towards 1 without a visible kink, as
    // both parts have slope 1 where they meet. An input of 1.0 gives about 0.93, and 2.0 almost
    // exactly 1.
    auto t = [](double v) { return float(v < 0.8 ? v : 0.8 + 0.2 * (1.0 - std::exp(-(v - 0.8) / 0.2))); };
    return { t(r), t(g), t(b), 1 };
}

// One house front. It covers depths from z0 up to but not including z1, and id feeds the hashes
// that choose its windows, shops and signs.
struct Building {
    double z0, z1, height;
    Rgba wall;
    int id;
};

// Lines up fronts from z 1 until 260 is passed. Each starts at or behind the end of the one
// before, so the list is sorted and free of overlaps, which the wall search in paint_street relies
// on.
std::vector<Building> street_side(uint32_t seed) {
    Rng rng(seed);
    std::vector<Building> side;
    double z = 1.0;
    int id = 0;
    while (z < 260) {
        double len = rng.range(7, 16);
        double h = rng.range(7, 22);
        // About one house in five is replaced by a low one, which breaks up the roof line.
        if (rng.uniform() < 0.2) h = rng.range(4, 7);
        Rgba base = mix(hex("#2a2e3c"), hex("#3b3430"), rng.uniform());
        base = scale_rgb(base, rng.range(0.75, 1.15));
        // The seed sets the id range: 5 starts at 500 and 9 at 900. With fronts at least 7 long
        // there are at most 37 on a side, so the two sides never share an id.
        side.push_back({ z, z + len, h, base, int(seed * 100) + id++ });
        // A quarter of the houses are followed by a gap of 1 to 2 units, through which the back
        // row can be seen.
        z += len + (rng.uniform() < 0.25 ? rng.range(1.0, 2.0) : 0.0);
    }
    return side;
}

} // namespace

// Shades the ground and houses first, then paints lamps and wires over them. Those later strokes
// are not tested for depth, so the order of drawing alone decides what covers what.
Canvas paint_street(TimeOfDay time) {
    bool const dusk = time == TimeOfDay::Dusk;
    Canvas canvas(W, H, hex("#000000"));
    Camera cam { 1150, 960, 600, 1.6 };

    SkyStyle sky;
    // The sky's horizon has to sit on the camera's centre row, where the street vanishes;
    // otherwise the two would drift apart.
    sky.horizon_y = cam.cy;
    sky.milky_way = false;
    sky.stars = dusk ? 250 : 1600;
    sky.star_gain = dusk ? 0.5 : 0.9;
    sky.seed = 21;
    if (dusk) {
        sky.zenith = hex("#1b2258");
        sky.middle = hex("#5a4a8a");
        sky.horizon = hex("#e89a78");
        sky.haze = hex("#ffb489");
        sky.middle_at = 0.5;
        sky.haze_strength = 0.5;
    } else {
        sky.zenith = hex("#040819");
        sky.middle = hex("#0d1638");
        sky.horizon = hex("#283259");
        sky.haze = hex("#5a4c6e");
        sky.haze_strength = 0.45;
        sky.haze_height = 200;
    }
    paint_sky(canvas, sky);
    if (!dusk) paint_moon(canvas, { 1055, 118 }, 30, 0.42, hex("#f6f0da"));

    // Distances from the middle of the street: the carriageway ends at 4.0, the pavement at 6.2
    // where the house walls stand, and the lamp poles are at 4.5.
    double const road = 4.0, walk = 6.2, lamp_x = 4.5, lamp_y = 5.3;
    auto left = street_side(5), right = street_side(9);
    std::vector<Light> lamps;
    for (int i = 0; i < 12; ++i) {
        double z = 12 + i * 13.0;
        bool on_left = i % 2 == 0;
        // The lamps alternate sides 13 units apart, and each head hangs 0.9 inwards from its pole,
        // at 3.6 over the road. Depth grows with the index, which the drawing loop further down
        // uses.
        lamps.push_back({ on_left ? -(lamp_x - 0.9) : (lamp_x - 0.9), lamp_y, z, hex("#ffc680"), 38.0 });
    }
    Rgba const ambient = dusk ? hex("#6a6a96") : hex("#222a4a");
    double const ambient_k = dusk ? 0.55 : 0.35;
    Rgba const fog = dusk ? hex("#8a7490") : hex("#1c2142");

    // Adds the ambient light and all lamps for a point with the given unit normal, and returns the
    // sum through lr, lg and lb. Houses cast no shadows here.
    auto lit = [&](double px, double py, double pz, double nx, double ny, double nz, double& lr, double& lg, double& lb) {
        lr = ambient.r * ambient_k;
        lg = ambient.g * ambient_k;
        lb = ambient.b * ambient_k;
        for (auto const& l : lamps) {
            double dx = l.x - px, dy = l.y - py, dz = l.z - pz;
            double d2 = dx * dx + dy * dy + dz * dz;
            double d = std::sqrt(d2);
            // Surfaces facing away from the lamp get zero rather than negative light. d cannot be
            // zero, since the heads hang 5.3 above the ground and 2.6 from the nearer wall.
            double cosn = std::max(0.0, (dx * nx + dy * ny + dz * nz) / d);
            // The lamp shade throws its light downwards.
            double cone = 0.25 + 0.75 * smoothstep(-0.4, 0.5, dy / d);
            // The 3.0 keeps light close to a lamp from growing without limit. Straight below a
            // head it gives 38 / (28.09 + 3), about 1.22.
            double k = l.power * cosn * cone / (d2 + 3.0);
            lr += l.colour.r * k;
            lg += l.colour.g * k;
            lb += l.colour.b * k;
        }
    };

    // Decides whether an upper window is lit and in which colour. The caller tests glow: zero
    // means a dark pane, and a lit one gets 0.55 to 1.
    auto window_colour = [&](int building, int col, int floor, double& glow) -> Rgba {
        double h = hash01(building, col, floor);
        double lit_share = dusk ? 0.3 : 0.45;
        glow = 0;
        if (h > lit_share) return { 0, 0, 0, 0 };
        // The colour needs a second hash. Lit windows already have h of at most 0.45, so reusing h
        // would put them all below 0.6 and give them the first colour.
        double k = hash01(building, col * 7 + 3, floor * 5 + 1);
        glow = 0.55 + 0.45 * hash01(floor, building, col);
        if (k < 0.6) return hex("#ffc77f");
        if (k < 0.85) return hex("#ffe2b0");
        return hex("#b8ccff");
    };

    // Follows the view ray through one screen point and returns the colour of the nearest surface.
    // The ray's direction has z = 1, so the distance t is also the depth of the point it reaches.
    auto shade_street = [&](double sx, double sy) -> Rgba {
        double dx = (sx - cam.cx) / cam.f, dy = (cam.cy - sy) / cam.f;
        // Only rays below the horizon meet the ground. Row 784 gives dy = -0.16 and so t = 1.6 /
        // 0.16 = 10, the reverse of Camera::project.
        double t_ground = dy < 0 ? cam.eye / -dy : 1e9;
        double best = t_ground;
        int hit = dy < 0 ? 0 : -1; // 0 ground, 1 wall
        Building const* wall = nullptr;
        double wall_sign = 0;
        if (dx != 0) {
            double sign = dx < 0 ? -1 : 1;
            // Both house rows are flat planes at x = -6.2 and 6.2, and a ray can only meet the one
            // on its own side.
            double t = walk / std::abs(dx);
            if (t < best) {
                double y = cam.eye + dy * t;
                for (auto const& b : (sign < 0 ? left : right))
                    if (t >= b.z0 && t < b.z1) {
                        if (y < b.height && y >= 0) {
                            best = t;
                            hit = 1;
                            wall = &b;
                            wall_sign = sign;
                        }
                        // Fronts do not overlap, so once the right depth range is found the search
                        // ends, even if the ray passes over that roof.
                        break;
                    }
            }
        }
        // Reached when the ray went over the roofs or through a gap between houses. The 0.01 keeps
        // ground right at the wall line from counting as beyond it through rounding.
        if (hit < 0 || (hit == 0 && std::abs(dx * t_ground) > walk + 0.01)) {
            // Behind the street front stands a second, unlit row of taller houses.
            if (dx == 0) return hit < 0 ? Rgba { 0, 0, 0, 0 } : Rgba { 0, 0, 0, 1 };
            double t = 20.0 / std::abs(dx);
            if (t < t_ground || hit < 0) {
                double y = cam.eye + dy * t;
                // The back row is cut into blocks 11 units long. Adding 1000 on the left gives the
                // two sides different heights and windows.
                int block = int(std::floor(t / 11.0)) + (dx < 0 ? 1000 : 0);
                double h = 9 + 26 * hash01(block, 3, 3);
                // A ray above the back row's roofs leaves the scene, so the sky stays.
                if (y >= h || y < 0) {
                    if (hit < 0) return { 0, 0, 0, 0 };
                } else {
                    // The haze on the back row stops at 0.6, so even distant blocks keep some of
                    // their own dark colour.
                    double fogk = 0.6 * (1.0 - std::exp(-t / 60.0));
                    Rgba back = mix(hex("#0b0c13"), fog, fogk);
                    double u = std::fmod(t, 11.0);
                    int col = int(u / 1.8), floor = int(y / 3.0);
                    bool pane = std::fmod(u, 1.8) > 0.6 && std::fmod(y, 3.0) > 1.0 && std::fmod(y, 3.0) < 2.2 && y < h - 1;
                    if (pane && hash01(block, col, floor) < 0.3) back = mix(back, hex("#ffcf8a"), 0.55 * (1 - fogk));
                    return back;
                }
            }
        }
        double px = dx * best, py = cam.eye + dy * best, pz = best;
        double r, g, b;
        Rgba colour;
        double emit_r = 0, emit_g = 0, emit_b = 0;
        if (hit == 0) {
            double ax = std::abs(px);
            double lr, lg, lb;
            lit(px, 0, pz, 0, 1, 0, lr, lg, lb);
            if (ax < road) {
                double grain = fbm(px * 9.0, pz * 9.0, 2, 7);
                colour = scale_rgb(hex("#3e4049"), 0.92 + 0.16 * grain);
                // Lane markings: the centre dashes, the edge lines and a crossing near the eye.
                bool dash = std::abs(px) < 0.08 && std::fmod(pz, 6.0) < 3.0;
                bool edge = std::abs(ax - (road - 0.25)) < 0.07;
                // The 10 keeps the argument positive. fmod keeps the sign of its input, so without
                // it everything left of the centre would be below 0.5 and turn into one solid bar.
                bool zebra = pz > 6.0 && pz < 9.0 && std::fmod(px + 10.0, 1.0) < 0.5;
                if (dash || edge || zebra) colour = mix(colour, hex("#a9a69c"), 0.7);
                // A damp road gives the lamps a faint reflection.
                for (auto const& l : lamps) {
                    double ddx = px - l.x, ddz = pz - l.z;
                    // The reflection runs from the lamp's foot towards the eye.
                    double width = 0.25 + 0.02 * std::abs(ddz);
                    // Negative ddz means the point is nearer to the eye than the lamp. That side
                    // gets the full streak, the far side only 15% of it, and both fade to 1/e
                    // after 7 units.
                    double streak = std::exp(-(ddx * ddx) / width) * std::exp(-std::abs(ddz) / 7.0) * (ddz < 0 ? 1.0 : 0.15);
                    emit_r += 0.22 * streak * l.colour.r;
                    emit_g += 0.22 * streak * l.colour.g;
                    emit_b += 0.22 * streak * l.colour.b;
                }
            } else if (ax < walk) {
                double tile = (std::fmod(pz, 0.6) < 0.03 || std::fmod(ax, 0.6) < 0.03) ? 0.82 : 1.0;
                colour = scale_rgb(hex("#4a4a52"), tile);
                // The kerb comes after the paving and replaces its colour, so no tile joints cross
                // it.
                if (ax < road + 0.18) colour = hex("#6a6a70");
                // Light falling out of lit shop windows onto the pavement.
                for (auto const& bld : (px < 0 ? left : right)) {
                    // Houses more than 2 units away along the street add too little light to
                    // matter and are skipped.
                    if (pz < bld.z0 - 2 || pz > bld.z1 + 2) continue;
                    double span = bld.z1 - bld.z0;
                    int panes = std::max(1, int(span / 4.0));
                    double pw = span / panes;
                    for (int pane = 0; pane < panes; ++pane) {
                        // The pane count, the hash key and the limit repeat those of the shop
                        // fronts below. They have to change together, or light would fall from a
                        // dark window.
                        if (hash01(bld.id, pane, 99) >= (dusk ? 0.6 : 0.5)) continue;
                        double zc = bld.z0 + (pane + 0.5) * pw;
                        // Zero along the glass and growing only past its edge, so the patch is
                        // even in front of the pane and fades at the sides. The 0.4 matches the
                        // frame around the glass.
                        double along = std::max(0.0, std::abs(pz - zc) - (pw * 0.5 - 0.4));
                        double k = std::exp(-(walk - ax) / 1.1) * std::exp(-along * along / 0.5) * 0.35;
                        lr += 1.0 * k;
                        lg += 0.9 * k;
                        lb += 0.75 * k;
                    }
                }
            } else {
                // Open ground between the wall line and the back row, seen through the gaps
                // between houses.
                colour = hex("#26262c");
            }
            r = colour.r * lr;
            g = colour.g * lg;
            b = colour.b * lb;
        } else {
            // u runs along the front from the house's near end and v is the height above the
            // ground; the pattern of the wall is laid out in these two.
            double u = pz - wall->z0, v = py;
            double lr, lg, lb;
            // The wall's normal points across the street, so it is opposite to the side on which
            // the wall stands.
            lit(px, py, pz, -wall_sign, 0, 0, lr, lg, lb);
            colour = wall->wall;
            double const floor_h = 3.2;
            int floor = int(v / floor_h);
            double fv = std::fmod(v, floor_h);
            // Ledges between floors.
            if (fv < 0.18 && floor > 0) colour = scale_rgb(colour, 0.7);
            if (v > wall->height - 0.35) colour = scale_rgb(colour, 1.25);
            if (floor == 0) {
                // Shop fronts: wide glass panes, some of them lit, with a sign band above.
                double span = wall->z1 - wall->z0;
                // Panes are at least 4 units wide and share the front evenly: a front of 15 gets 3
                // panes of 5.
                int panes = std::max(1, int(span / 4.0));
                double pw = span / panes;
                int pane = int(u / pw);
                double pu = std::fmod(u, pw);
                bool glass = pu > 0.4 && pu < pw - 0.4 && v > 0.3 && v < 2.4;
                bool sign = pu > 0.3 && pu < pw - 0.3 && v > 2.55 && v < 3.0;
                double on = hash01(wall->id, pane, 99);
                if (glass) {
                    if (on < (dusk ? 0.6 : 0.5)) {
                        Rgba shop = on < 0.25 ? hex("#ffc889") : hex("#ffe4bb");
                        // Ceiling lights inside, shelves and goods in front of them.
                        double k = (dusk ? 0.45 : 0.62) * (0.55 + 0.45 * smoothstep(0.3, 2.4, v));
                        double shelf = std::fmod(v - 0.3, 0.55) < 0.08 && v < 1.9 ? 0.55 : 1.0;
                        // The house id serves as the noise seed, so each shop has its own goods.
                        double goods = 0.9 + 0.1 * fbm(u * 6.0, v * 6.0, 2, uint32_t(wall->id));
                        double post = std::fmod(pu, 1.3) < 0.06 ? 0.4 : 1.0;
                        k *= shelf * goods * post;
                        emit_r += shop.r * k;
                        emit_g += shop.g * k;
                        emit_b += shop.b * k;
                        // The wall colour is nearly black here because the shop's own light is
                        // added on top and should not be tinted by the street lamps.
                        colour = hex("#101014");
                    } else {
                        colour = hex("#15171e");
                    }
                } else if (sign && on < 0.7) {
                    Rgba tints[] = { hex("#ff8fa3"), hex("#7fb2ff"), hex("#ffd37a"), hex("#c9a0ff") };
                    // The same hash value also decides whether the shop is lit. Multiplying by 40
                    // cuts it into slices of 0.025 that run through the four tints in turn, so lit
                    // and dark shops both get all of them.
                    Rgba t = tints[int(on * 40) % 4];
                    emit_r += t.r * 0.45;
                    emit_g += t.g * 0.45;
                    emit_b += t.b * 0.45;
                }
            } else {
                double const col_w = 2.2;
                int col = int(u / col_w);
                double cu = std::fmod(u, col_w);
                // The margin of 0.6 at both ends and the 0.8 below the roof keep windows away from
                // the corners and the cornice.
                bool pane = cu > 0.55 && cu < 1.65 && fv > 0.9 && fv < 2.4 && u > 0.6 && u < (wall->z1 - wall->z0) - 0.6
                    && v < wall->height - 0.8;
                if (pane) {
                    double glow;
                    Rgba wc = window_colour(wall->id, col, floor, glow);
                    if (glow > 0) {
                        // Curtains: the lower part is brighter than the top.
                        double k = glow * (0.55 + 0.45 * smoothstep(2.4, 1.2, fv)) * (dusk ? 0.6 : 0.85);
                        emit_r += wc.r * k;
                        emit_g += wc.g * k;
                        emit_b += wc.b * k;
                        colour = hex("#000000");
                    } else {
                        colour = hex("#11131b");
                    }
                }
            }
            r = colour.r * lr;
            g = colour.g * lg;
            b = colour.b * lb;
        }
        r += emit_r;
        g += emit_g;
        b += emit_b;
        // Haze grows with depth and reaches 63% at 85 units by night or 70 at dusk. It is mixed in
        // after the emitted light, so distant windows fade too, and before tone(), which must see
        // the final sum.
        double fogk = 1.0 - std::exp(-best / (dusk ? 70.0 : 85.0));
        r = lerp(r, fog.r, fogk);
        g = lerp(g, fog.g, fogk);
        b = lerp(b, fog.b, fogk);
        return tone(r, g, b);
    };
    canvas.shade(shade_street, 3);

    // Poles, arms, lamp heads and their glow, far to near.
    Canvas glow(W, H);
    // Walking the list backwards draws the farthest lamp first, so nearer poles cover it. The
    // halos collect on a canvas of their own and are laid over all the poles at the end.
    for (size_t i = lamps.size(); i-- > 0;) {
        auto const& l = lamps[i];
        double side = l.x < 0 ? -1 : 1;
        double pole_x = side * lamp_x;
        double const pw = 0.09;
        Vec b0 = cam.project(pole_x - pw, 0, l.z), b1 = cam.project(pole_x + pw, 0, l.z);
        Vec t0 = cam.project(pole_x - pw, lamp_y + 0.3, l.z), t1 = cam.project(pole_x + pw, lamp_y + 0.3, l.z);
        Path pole;
        pole.polygon({ b0, b1, t1, t0 });
        double fogk = 1.0 - std::exp(-l.z / 85.0);
        Rgba pole_c = mix(hex("#0b0c12"), fog, fogk * 0.9);
        canvas.fill(pole, pole_c);
        Vec a0 = cam.project(pole_x, lamp_y + 0.3, l.z), a1 = cam.project(l.x, lamp_y + 0.05, l.z);
        // The arm is 0.08 units thick, scaled by depth: about 7.7 pixels at z 12. The farthest, at
        // z 155, would be 0.6 and is held at 1 so that it does not vanish.
        double arm_w = std::max(1.0, cam.f * 0.08 / l.z);
        // Both control points lie three arm widths above the ends, which makes the arm arch over
        // the road.
        canvas.fill(stroke(cubic_points(a0, a0 + Vec { 0, -arm_w * 3 }, a1 + Vec { 0, -arm_w * 3 }, a1, 12), arm_w, arm_w), pole_c);
        Vec head = cam.project(l.x, lamp_y, l.z);
        double hw = cam.f * 0.35 / l.z, hh = cam.f * 0.1 / l.z;
        Path shade;
        shade.polygon({ { head.x - hw, head.y }, { head.x + hw, head.y }, { head.x + hw * 0.6, head.y - hh }, { head.x - hw * 0.6, head.y - hh } });
        canvas.fill(shade, pole_c);
        Path bulb;
        bulb.ellipse({ head.x, head.y + hh * 0.25 }, hw * 0.75, hh * 0.45);
        canvas.fill(bulb, hex("#fff4dc"));
        double scale = cam.f / l.z;
        // The radii are scene sizes turned into pixels by f / z, so halos shrink with distance
        // just as the lamps do.
        glow.glow(head, scale * 0.35, l.colour, 0.9);
        glow.glow(head, scale * 1.3, l.colour, 0.22);
        glow.glow({ head.x, head.y + scale * 0.4 }, scale * 3.0, l.colour, 0.06);
    }
    // Screen only brightens and cannot pass full white, so overlapping halos do not clip.
    canvas.draw(glow, dusk ? 0.8 : 1.0, Blend::Screen);

    // Wires sag between the tops of the poles on each side.
    for (int s = 0; s < 2; ++s) {
        double side = s == 0 ? -1 : 1;
        for (int k = 0; k < 2; ++k) {
            double wy = lamp_y + 1.0 + k * 0.5;
            std::vector<Vec> pts;
            // The wires start at 1.5 and not at 0 because project() divides by z.
            for (double z = 1.5; z < 170; z += 0.5) {
                double seg = std::fmod(z, 26.0) / 26.0;
                // A parabola that is 0 at both ends of a span and 0.9 units deep in the middle,
                // where 4 * 0.5 * 0.5 is 1.
                double sag = 0.9 * 4 * seg * (1 - seg);
                pts.push_back(cam.project(side * (lamp_x + 0.3 * k), wy - sag, z));
            }
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                // Recovers the depth of a point from its index, so the start and step must equal
                // those of the loop above. Short separate strokes let width and haze change along
                // the wire.
                double z = 1.5 + i * 0.5;
                double w = std::clamp(cam.f * 0.025 / z, 0.7, 4.0);
                Rgba c = mix(hex("#07080d"), fog, (1.0 - std::exp(-z / 85.0)) * 0.9);
                canvas.fill(stroke({ pts[i], pts[i + 1] }, w, w), c);
            }
        }
    }
    return canvas;
}

} // namespace paint

namespace paint {

// Works from back to front: sky, city towers, the ray-cast roof, then railing and water tank as
// strokes and the glow of the door lamp over everything.
Canvas paint_rooftop(TimeOfDay time) {
    bool const dusk = time == TimeOfDay::Dusk;
    Canvas canvas(W, H, hex("#000000"));
    Camera cam { 1150, 960, 690, 1.6 };

    SkyStyle sky;
    sky.horizon_y = cam.cy;
    sky.seed = 12;
    sky.band_from = { 1500, 760 };
    sky.band_to = { 420, -180 };
    sky.band_bend = -60;
    sky.band_width = 150;
    if (dusk) {
        sky.zenith = hex("#141a4a");
        sky.middle = hex("#4a3f80");
        sky.horizon = hex("#f0a27a");
        sky.haze = hex("#ffc08a");
        sky.middle_at = 0.45;
        sky.haze_strength = 0.55;
        sky.haze_height = 120;
        sky.stars = 300;
        sky.star_gain = 0.45;
        sky.milky_way = false;
    } else {
        sky.zenith = hex("#02041a");
        sky.middle = hex("#0a1442");
        sky.horizon = hex("#26306a");
        sky.haze = hex("#7a5a78"); // the city's own glow on the horizon
        sky.haze_strength = 0.5;
        sky.haze_height = 110;
        sky.stars = 6500;
        sky.band_strength = 1.1;
    }
    paint_sky(canvas, sky);
    if (dusk) paint_moon(canvas, { 1480, 170 }, 26, 0.62, hex("#fff3dd"));

    // The city far below and away: rows of towers whose windows are lit.
    double const hy = cam.cy;
    Rng rng(31);
    for (int layer = 0; layer < 3; ++layer) {
        // Layer 0 is the farthest. Haze drops from 1 to 0.67 and 0.34, while the towers get wider
        // and taller with each layer.
        double haze = 1.0 - layer * 0.33;
        Rgba body = mix(dusk ? hex("#2a2448") : hex("#0a0c1a"), dusk ? hex("#8a6a88") : hex("#3a3558"), haze * 0.55);
        double x = -20;
        while (x < W + 20) {
            double bw = rng.range(26, 80) * (1.0 + layer * 0.25);
            double bh = rng.range(8, 44) * (1.0 + layer * 0.5);
            if (rng.uniform() < 0.08) bh += rng.range(40, 90);
            double top = hy + 60 - layer * 14 - bh;
            Path b;
            // Towers reach the bottom of the picture, so no sky can show beneath them; the roof
            // later covers their lower parts.
            b.rect(x, top, bw, H - top);
            canvas.fill(b, body);
            // Windows: a fine grid of dots, many lit.
            double lit_share = dusk ? 0.2 : 0.35 + 0.1 * layer;
            for (double wy = top + 4; wy < hy + 80; wy += 5 + layer)
                for (double wx = x + 3; wx < x + bw - 3; wx += 4 + layer) {
                    // A dark window uses one random number and a lit one three, so a change to the
                    // lit share also rearranges the towers that follow.
                    if (rng.uniform() > lit_share) continue;
                    Rgba c = rng.uniform() < 0.75 ? hex("#ffcf8a") : hex("#dfe8ff");
                    double k = (0.35 + 0.5 * rng.uniform()) * (0.5 + 0.5 * (1.0 - haze) + 0.3);
                    canvas.blend_pixel(int(wx), int(wy), c, std::min(1.0, k * 0.8));
                    canvas.blend_pixel(int(wx) + 1, int(wy), c, std::min(1.0, k * 0.4));
                }
            if (bh > 70 && !dusk) canvas.glow({ x + bw * 0.5, top - 2 }, 1.6, hex("#ff4a4a"), 0.9);
            // A negative step lets neighbours overlap and a positive one leaves a gap. A tower is
            // at least 26 wide, so x still advances by 20 or more and the loop ends.
            x += bw + rng.range(-6, 10);
        }
    }
    // A warm haze over the streets between the towers.
    canvas.shade([&](double, double y) {
        // The haze is strongest 40 pixels below the horizon and drops to 1/e another 45 pixels
        // above or below that.
        double k = std::exp(-std::abs(y - (hy + 40)) / 45.0) * (dusk ? 0.18 : 0.22);
        return with_alpha(hex("#ffb27a"), k);
    }, 1, Blend::Screen);

    // The roof: floor, a parapet in front and at the sides, a stairwell on the right.
    double const edge_z = 12.0, parapet = 0.95, side_l = -9.0, side_r = 10.0;
    double const st_x0 = 4.2, st_x1 = 9.0, st_z0 = 5.5, st_z1 = 9.0, st_h = 2.8;
    // The lamp hangs 0.2 in front of the stairwell's west wall and, at z 6.8, over the middle of
    // the door, which spans 6.3 to 7.3.
    Light door_lamp { st_x0 - 0.2, 2.35, 6.8, hex("#ffd29a"), dusk ? 3.0 : 5.0 };
    Rgba const sky_light = dusk ? hex("#8a7aa8") : hex("#28325e");
    double const sky_k = dusk ? 0.7 : 0.55;
    // Sky light plus the door lamp for a point and its unit normal. An upward face gets the full
    // sky light and an upright one 60%. The stairwell's south face gets nothing from the lamp,
    // which lies behind its plane.
    auto light_at = [&](double px, double py, double pz, double nx, double ny, double nz) {
        double dx = door_lamp.x - px, dy = door_lamp.y - py, dz = door_lamp.z - pz;
        double d2 = dx * dx + dy * dy + dz * dz, d = std::sqrt(d2);
        double cosn = std::max(0.0, (dx * nx + dy * ny + dz * nz) / d);
        double k = door_lamp.power * cosn / (d2 + 1.2);
        double up = 0.6 + 0.4 * ny;
        return Rgba { float(sky_light.r * sky_k * up + door_lamp.colour.r * k),
            float(sky_light.g * sky_k * up + door_lamp.colour.g * k),
            float(sky_light.b * sky_k * up + door_lamp.colour.b * k), 1 };
    };
    canvas.shade([&](double sx, double sy) -> Rgba {
        double dx = (sx - cam.cx) / cam.f, dy = (cam.cy - sy) / cam.f;
        double best = 1e9;
        // Records what was hit: 0 floor, 1 parapet face, 2 parapet top, 3 the stairwell's west
        // face with the door, 4 its south face, and -1 nothing.
        int hit = -1;
        double nx = 0, ny = 0, nz = 0;
        // Keeps the nearest surface along with its normal, so the tests below can come in any
        // order.
        auto consider = [&](double t, int what, double ax, double ay, double az) {
            if (t > 0.01 && t < best) {
                best = t;
                hit = what;
                nx = ax;
                ny = ay;
                nz = az;
            }
        };
        // Floor up to the parapets.
        if (dy < 0) {
            double t = cam.eye / -dy;
            double x = dx * t;
            if (t < edge_z && x > side_l && x < side_r) consider(t, 0, 0, 1, 0);
        }
        // Front parapet face, and its top.
        {
            double t = edge_z, y = cam.eye + dy * t, x = dx * t;
            // No lower limit on y is needed: a ray that would meet this plane below the floor has
            // already hit the floor at a smaller t, and consider() keeps that one.
            if (y < parapet && x > side_l && x < side_r) consider(t, 1, 0, 0, -1);
        }
        if (dy < 0) {
            double t = (cam.eye - parapet) / -dy;
            if (t > edge_z && t < edge_z + 0.3) consider(t, 2, 0, 1, 0);
        }
        // Side parapets.
        if (dx != 0) {
            double side = dx < 0 ? side_l : side_r;
            // side and dx have the same sign, so t is positive and gives the depth at which the
            // ray reaches that side.
            double t = side / dx;
            double y = cam.eye + dy * t;
            if (t > 0 && t < edge_z && y < parapet) consider(t, 1, dx < 0 ? 1 : -1, 0, 0);
        }
        // The stairwell: its west face and its south face.
        if (dx > 0) {
            // The stairwell stands to the right of the eye, so only rays going right can reach its
            // west face.
            double t = st_x0 / dx, y = cam.eye + dy * t;
            if (t > st_z0 && t < st_z1 && y < st_h && y > 0) consider(t, 3, -1, 0, 0);
        }
        {
            double t = st_z0, x = dx * t, y = cam.eye + dy * t;
            if (x > st_x0 && x < st_x1 && y < st_h && y > 0) consider(t, 4, 0, 0, -1);
        }
        // Nothing of the roof was hit, so the sky and the city painted earlier stay visible.
        if (hit < 0) return { 0, 0, 0, 0 };
        double px = dx * best, py = cam.eye + dy * best, pz = best;
        Rgba l = light_at(px, py, pz, nx, ny, nz);
        Rgba albedo;
        double er = 0, eg = 0, eb = 0;
        if (hit == 0) {
            // The 50 shifts the pattern: 50 leaves 0.8 over 1.2, so the seams nearest the middle
            // lie at 0.4 to either side instead of straight ahead of the eye.
            double seam = (std::fmod(std::abs(px) + 50.0, 1.2) < 0.03 || std::fmod(pz, 1.2) < 0.03) ? 0.75 : 1.0;
            double stain = 0.9 + 0.18 * fbm(px * 0.8, pz * 0.8, 4, 17);
            albedo = scale_rgb(hex("#6a6870"), seam * stain);
        } else if (hit == 1 || hit == 2) {
            albedo = scale_rgb(hex("#5a5860"), 0.9 + 0.2 * fbm(px * 2, py * 2, 3, 5));
            // Joints between the parapet's panels, and its lighter coping.
            if (hit == 1 && std::fmod(std::abs(px) + 60.0, 3.0) < 0.04) albedo = scale_rgb(albedo, 0.7);
            // Set after the joints, so the lighter coping runs unbroken across them.
            if (hit == 1 && py > parapet - 0.08) albedo = hex("#8a8890");
            if (hit == 2) albedo = hex("#8a8890");
        } else {
            albedo = hex("#5e5a62");
            if (hit == 3) {
                // A steel door with a lit window, under the lamp.
                double u = pz;
                if (u > 6.3 && u < 7.3 && py < 2.05) {
                    albedo = hex("#3a4250");
                    if (u > 6.6 && u < 7.0 && py > 1.3 && py < 1.8) {
                        er += 0.55;
                        eg += 0.46;
                        eb += 0.32;
                    }
                }
                double lu = (u - door_lamp.z) / 0.1, lv = (py - 2.38) / 0.06;
                // An ellipse around the lamp's position on the wall, 0.1 by 0.06 units in half
                // size. Its light is above 1 on purpose, as tone() brings it down to near white.
                if (lu * lu + lv * lv < 1.0) {
                    er += 1.2;
                    eg += 1.1;
                    eb += 0.9;
                }
            }
        }
        double r = albedo.r * l.r + er, g = albedo.g * l.g + eg, b = albedo.b * l.b + eb;
        return tone(r, g, b);
    }, 3);

    // Railing on the parapets, and the water tank on the left.
    Rgba const iron = dusk ? hex("#1a1624") : hex("#0b0c14");
    auto rail = [&](Vec a, Vec b, double w) { canvas.fill(stroke({ a, b }, w, w), iron); };
    for (double x = side_l; x <= side_r + 0.01; x += 1.5) {
        Vec a = cam.project(x, parapet, edge_z + 0.1), b = cam.project(x, parapet + 1.15, edge_z + 0.1);
        rail(a, b, 3.2);
    }
    for (double y : { parapet + 0.55, parapet + 1.15 })
        rail(cam.project(side_l, y, edge_z + 0.1), cam.project(side_r, y, edge_z + 0.1), y > parapet + 1 ? 5.0 : 3.0);
    for (double side : { side_l, side_r }) {
        for (double z = 1.5; z <= edge_z; z += 1.5) {
            // These strokes have no depth test, so the posts beside the stairwell, on the right
            // between z 5 and 9.5, are left out.
            if (side > 0 && z > st_z0 - 0.5 && z < st_z1 + 0.5) continue;
            double w = std::clamp(cam.f * 0.05 / z, 2.0, 12.0);
            rail(cam.project(side, parapet, z), cam.project(side, parapet + 1.15, z), w);
        }
        for (double y : { parapet + 0.55, parapet + 1.15 }) {
            std::vector<Vec> pts;
            // Starts at 0.8 to keep the division by z in range. The rail is cut into pieces of 0.1
            // so that each can have its own width.
            for (double z = 0.8; z <= edge_z + 0.1; z += 0.1) pts.push_back(cam.project(side, y, z));
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                double z = 0.8 + i * 0.1;
                // Thickness follows depth within limits: at z 0.8 it would be 72 pixels and is cut
                // to 40.
                double w = std::clamp(cam.f * 0.05 / z, 2.5, 40.0);
                rail(pts[i], pts[i + 1], w);
            }
        }
    }
    {
        double tz = 11.0, tx = -7.0;
        // Both corners are projected at the same depth, so the tank's body is an upright rectangle
        // on the screen and needs no further perspective.
        Vec top_l = cam.project(tx - 1.1, 4.3, tz), bottom_r = cam.project(tx + 1.1, 2.3, tz);
        Path tank;
        double rx = (bottom_r.x - top_l.x) * 0.5, ry = rx * 0.16;
        tank.rect(top_l.x, top_l.y, bottom_r.x - top_l.x, bottom_r.y - top_l.y);
        // Flat ellipses at the top and bottom round off the rectangle, which makes it read as a
        // cylinder.
        tank.ellipse({ top_l.x + rx, top_l.y }, rx, ry);
        tank.ellipse({ top_l.x + rx, bottom_r.y }, rx, ry);
        Path legs;
        for (double lx : { tx - 0.9, tx + 0.9 }) {
            Vec a = cam.project(lx, 2.3, tz), b = cam.project(lx, 0, tz);
            legs.append(stroke({ a, b }, 6, 6));
        }
        Vec cross0 = cam.project(tx - 0.9, 2.2, tz), cross1 = cam.project(tx + 0.9, 0.2, tz);
        legs.append(stroke({ cross0, cross1 }, 3, 3));
        // The legs go first, so the tank covers their upper ends.
        canvas.fill(legs, iron);
        Rgba tank_c = dusk ? hex("#2a2436") : hex("#10121c");
        canvas.fill(tank, [&](double x, double) {
            // f runs from 0 at the left edge to 1 at the right. The right part, towards the door
            // lamp, brightens from 0.55 on, up to 1.48 times the base colour at the edge.
            double f = (x - top_l.x) / (2 * rx);
            return mix(tank_c, scale_rgb(tank_c, 1.8), smoothstep(0.55, 1.0, f) * 0.6);
        });
    }
    canvas.glow(cam.project(door_lamp.x, door_lamp.y, door_lamp.z), 30, hex("#ffcf8a"), 0.25, Blend::Screen);
    canvas.glow(cam.project(door_lamp.x, door_lamp.y, door_lamp.z), 8, hex("#fff0d0"), 0.6, Blend::Screen);
    return canvas;
}

} // namespace paint
