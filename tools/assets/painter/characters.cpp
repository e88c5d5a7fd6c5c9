/*
 * Paints a character as layered curves on a transparent canvas, from a look, a costume and an
 * expression name. paint_character turns the name into an Expression, wraps the canvas and scale
 * in a Figure, and runs Painter::paint once, which lays the parts down from back to front.
 * Painter's methods share state through the canvas itself and the neck mask, so their order is
 * part of the picture. Hair style picks the shapes as well as the accessories and the kind of
 * smile, while the outfit picks the clothes. The table of looks at the end supplies the colours
 * and the names that callers ask for.
 */
#include "characters.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace paint {

namespace {

using BaseShader = std::function<Rgba(double, double)>;

// Paths are drawn in the portrait's own 480 × 720 frame and scaled on the way
// to the canvas, so one drawing serves the portraits and the CG images.
struct Figure {
    // Held by reference, so copies of a Figure still paint on the same canvas, and that canvas
    // must outlive them.
    Canvas& canvas;
    double s;

    Path px(Path const& p) const { return p.transformed(Affine::scale(s, s)); }
    // Masks are as large as the whole canvas, not cropped to the shape, so two masks from the same
    // Figure line up pixel for pixel and can be multiplied, subtracted or used as a clip directly.
    Mask mask(Path const& p) const { return rasterize(px(p), canvas.width(), canvas.height()); }
    void fill(Path const& p, Rgba c, Mask const* clip = nullptr, Blend mode = Blend::Normal) {
        canvas.fill(px(p), c, clip, mode);
    }
    // The canvas calls the shader with canvas coordinates; dividing by s turns them back into
    // portrait ones. At scale 1.5 canvas row 450 reaches f as y = 300, so a gradient stays on the
    // same part of the drawing at every size.
    void fill(Path const& p, BaseShader const& f, Mask const* clip = nullptr) {
        canvas.fill(px(p), [&](double x, double y) { return f(x / s, y / s); }, clip);
    }
    // A mask is already in canvas pixels, so unlike a path it is not scaled here; passing one made
    // for another scale would put the shape in the wrong place.
    void fill_mask(Mask const& m, Rgba c, Mask const* clip = nullptr, Blend mode = Blend::Normal) {
        canvas.fill_mask(m, c, clip, mode);
    }
    void fill_mask(Mask const& m, BaseShader const& f, Mask const* clip = nullptr) {
        canvas.fill_mask(m, [&](double x, double y) { return f(x / s, y / s); }, clip);
    }
    // A soft shape: the path's coverage blurred by a radius in portrait pixels.
    Mask soft(Path const& p, double radius) const {
        Mask m = mask(p);
        // The radius grows with the scale, so a soft edge keeps its proportion to the drawing: 4
        // becomes 6.2 canvas pixels at scale 1.55.
        m.blur(radius * s);
        return m;
    }
    // Widths are in portrait pixels too, since the stroke becomes an outline first and is scaled
    // with it. A w_mid of -1 is passed on as stroke's own default.
    void line(std::vector<Vec> const& pts, double w0, double w1, Rgba c, double w_mid = -1, Mask const* clip = nullptr) {
        fill(stroke(pts, w0, w1, w_mid), c, clip);
    }
};

// A fringe of hair locks: the edge runs from tip to notch to tip; the locks'
// tips are sharp and the notches between them round.
void fringe_edge(Path& p, std::vector<Vec> const& points) {
    // Starts at 1 because points[0] must already be the path's current point; it only serves as
    // the start of the first curve. A caller whose path ends elsewhere gets a bent first lock.
    for (size_t i = 1; i < points.size(); ++i) {
        Vec a = points[i - 1], b = points[i];
        bool to_notch = b.y < a.y;
        // Both controls sit 15% of the width away from the tip, so the two curves meet there
        // steeply and make a point. From notch (336, 232) to tip (324, 254) the control is (325.8,
        // 244.1); from that tip on to notch (308, 218) it is (321.6, 234.2).
        Vec c = to_notch ? Vec { a.x + (b.x - a.x) * 0.15, b.y + (a.y - b.y) * 0.45 }
                         : Vec { a.x + (b.x - a.x) * 0.85, a.y + (b.y - a.y) * 0.55 };
        p.quad_to(c, b);
    }
}

enum class Mouth { SmallSmile, OpenSmile, BigGrin, SmallOpen, Wavy, Pout };

// The defaults are the neutral face, and expression_of changes only what differs from it. Lengths
// such as the gaze and the lid tilt are portrait pixels; open and lower are factors on the lid
// curves.
struct Expression {
    double open = 1.0;  // how far the upper lids are open
    double lower = 0.0; // how far the lower lids rise (a smiling squint)
    // Takes precedence over the other eye settings: eye() draws the arc and returns before it
    // reads open, lower, the gaze or the tilt.
    bool closed = false; // happy closed eyes, drawn as arcs
    double gaze_x = 0, gaze_y = 0;
    double brow = 0; // > 0 worried (inner ends up), < 0 cross (inner ends down)
    double lid_tilt = 0; // > 0 lowers the inner end of the upper lid: a glare
    Mouth mouth = Mouth::SmallSmile;
    double blush = 0.15;
    bool hatch = false;
    bool anger = false;
    bool sweat = false;
};

// Names without a branch, "normal" among them, give the neutral face and raise no error, so a
// misspelt name goes unnoticed. Only "smile" depends on the character, and it tells them apart by
// hair style rather than by id.
Expression expression_of(CharacterLook const& look, std::string const& name) {
    Expression e;
    if (name == "smile") {
        e.blush = 0.3;
        if (look.hair == HairStyle::SidePonytail) {
            e.closed = true;
            e.mouth = Mouth::BigGrin;
            e.blush = 0.38;
        } else if (look.hair == HairStyle::Bob) {
            e.open = 0.8;
            e.lower = 0.35;
            e.mouth = Mouth::SmallOpen;
            e.brow = 0.25;
        } else {
            e.open = 0.85;
            e.lower = 0.3;
            e.mouth = Mouth::OpenSmile;
        }
    } else if (name == "shy") {
        e.open = 0.82;
        e.gaze_x = -5;
        e.gaze_y = 3;
        e.brow = 0.8;
        e.mouth = Mouth::Wavy;
        e.blush = 0.8;
        e.hatch = true;
        e.sweat = true;
    } else if (name == "angry") {
        e.open = 0.92;
        e.lid_tilt = 9;
        e.brow = -1.0;
        e.mouth = Mouth::Pout;
        e.blush = 0.32;
        e.anger = true;
    }
    return e;
}

Rgba const SKIN = hex("#fde8dc");
Rgba const SKIN_SHADE = hex("#f1c4b3");
Rgba const SKIN_LINE = hex("#c4846f");

class Painter {
public:
    // The look and the costume are kept as references and must live until paint() is done; the
    // figure and the expression are copied.
    Painter(Figure f, CharacterLook const& look, Costume const& costume, Expression const& e)
        : m_f(f), m_look(look), m_costume(costume), m_e(e) { }

    // Each step covers part of the one before. The ponytail follows the body so that it falls over
    // the shoulder, the fringe's shadow comes before the eyes so that it does not dim them, and
    // the brows come after the front hair so that they show over the fringe. The rim light reads
    // the finished outline and has to be last.
    void paint() {
        back_hair();
        neck();
        body();
        if (m_look.hair == HairStyle::SidePonytail) ponytail();
        face();
        Mask face_clip = m_f.mask(face_path());
        hair_shadow(face_clip);
        cheeks(face_clip);
        eyes();
        nose_and_mouth();
        front_hair();
        brows();
        accessories();
        extras();
        rim_light();
    }

private:
    Figure m_f;
    CharacterLook const& m_look;
    Costume const& m_costume;
    Expression m_e;
    // Written by neck() and read by face() to keep the jaw's shadow on the neck. Until neck() has
    // run it is an empty 0 × 0 mask.
    Mask m_neck;

    // The colour depends only on the position in the portrait, so separately filled pieces of hair
    // join without a seam. The returned function captures this and must not outlive the Painter.
    BaseShader hair_shader() const {
        return [this](double x, double y) {
            Rgba c = mix(m_look.hair_light, m_look.hair_base, smoothstep(95, 250, y));
            c = mix(c, m_look.hair_dark, smoothstep(260, 640, y) * 0.85);
            // A faint sideways shading: the light comes from the upper right.
            c = scale_rgb(c, 0.92 + 0.12 * smoothstep(120, 380, x));
            return c;
        };
    }

    void hair_fill(Path const& p) {
        // The mask is used twice, to paint the hair and then to trim the shine. The shine is
        // blurred first and multiplied afterwards, because the blur spreads it beyond the hair's
        // outline.
        Mask m = m_f.mask(p);
        m_f.fill_mask(m, hair_shader());
        // The glossy ring across the crown.
        Mask shine = m_f.soft(stroke(cubic_points({ 138, 178 }, { 190, 146 }, { 290, 146 }, { 342, 178 }), 5, 5, 16), 4);
        shine.multiply(m);
        m_f.fill_mask(shine, with_alpha(mix(m_look.hair_light, hex("#ffffff"), 0.35), 0.55));
    }

    void strands(std::vector<std::vector<Vec>> const& lines, Mask const& clip) {
        Rgba c = with_alpha(m_look.hair_dark, 0.55);
        // Each strand is 0.6 wide at its ends and 2.2 in the middle, so it fades in and out; the
        // clip stops strands that run past the edge of the hair.
        for (auto const& l : lines) m_f.line(l, 0.6, 0.6, c, 2.2, &clip);
    }

    // ---- hair behind the head ----
    void back_hair() {
        Path p;
        if (m_look.hair == HairStyle::LongStraight) {
            p.move_to({ 240, 92 });
            p.cubic_to({ 140, 92 }, { 104, 170 }, { 108, 270 });
            p.cubic_to({ 110, 380 }, { 92, 480 }, { 70, 560 });
            // The first point repeats the end of the curve above and the last one is where the
            // next curve starts, as fringe_edge needs. If the hem is moved, both neighbours have
            // to move with it.
            fringe_edge(p, { { 70, 560 }, { 66, 700 }, { 92, 662 }, { 104, 712 }, { 128, 668 }, { 150, 716 }, { 176, 660 },
                               { 240, 700 }, { 304, 660 }, { 330, 716 }, { 352, 668 }, { 376, 712 }, { 388, 662 }, { 414, 700 },
                               { 410, 560 } });
            p.cubic_to({ 388, 480 }, { 370, 380 }, { 372, 270 });
            p.cubic_to({ 376, 170 }, { 340, 92 }, { 240, 92 });
        } else if (m_look.hair == HairStyle::SidePonytail) {
            p.move_to({ 240, 96 });
            p.cubic_to({ 150, 96 }, { 116, 170 }, { 118, 260 });
            p.cubic_to({ 120, 340 }, { 128, 400 }, { 120, 440 });
            fringe_edge(p, { { 120, 440 }, { 132, 468 }, { 150, 440 }, { 170, 476 }, { 190, 430 }, { 290, 430 }, { 310, 476 },
                               { 330, 440 }, { 348, 468 }, { 360, 440 } });
            p.cubic_to({ 352, 400 }, { 360, 340 }, { 362, 260 });
            p.cubic_to({ 364, 170 }, { 330, 96 }, { 240, 96 });
        } else {
            // The bob is cut off in the neck: its sides end at about y = 412 and curl inwards,
            // with a straight edge at y = 400 between them that the neck is then painted over.
            p.move_to({ 240, 94 });
            p.cubic_to({ 146, 94 }, { 112, 170 }, { 114, 260 });
            p.cubic_to({ 116, 340 }, { 120, 390 }, { 138, 412 });
            p.cubic_to({ 160, 430 }, { 190, 420 }, { 200, 400 });
            p.line_to({ 280, 400 });
            p.cubic_to({ 290, 420 }, { 320, 430 }, { 342, 412 });
            p.cubic_to({ 360, 390 }, { 364, 340 }, { 366, 260 });
            p.cubic_to({ 368, 170 }, { 334, 94 }, { 240, 94 });
        }
        Mask m = m_f.mask(p);
        m_f.fill_mask(m, [this](double x, double y) {
            // The hair behind the head sits in its shadow.
            return scale_rgb(hair_shader()(x, y), 0.72);
        });
    }

    void neck() {
        Path p;
        // The top edge at y = 330 lies well above the chin at 390, so the face hides it, and the
        // lower end runs under the neckline, which starts at 446. The overlaps keep gaps from
        // opening at either join.
        p.move_to({ 214, 330 });
        p.cubic_to({ 214, 380 }, { 210, 420 }, { 198, 462 });
        p.line_to({ 282, 462 });
        p.cubic_to({ 270, 420 }, { 266, 380 }, { 266, 330 });
        p.close();
        m_neck = m_f.mask(p);
        Mask const& neck = m_neck;
        // Full shade down to y = 385, just under the chin, then lighter towards 440, where the mix
        // stops at 60% skin colour; the neck therefore stays darker than the face.
        m_f.fill_mask(neck, [](double, double y) { return mix(SKIN_SHADE, SKIN, smoothstep(385, 440, y) * 0.6); });
    }

    // The one body outline for all outfits, used as the base fill and as the clip for collars and
    // folds. It ends at y = 724, past the 720 frame, so that no bottom edge shows.
    Path torso() const {
        Path p;
        p.move_to({ 204, 446 });
        p.cubic_to({ 168, 470 }, { 110, 476 }, { 82, 512 });
        p.cubic_to({ 62, 540 }, { 52, 620 }, { 46, 724 });
        p.line_to({ 434, 724 });
        p.cubic_to({ 428, 620 }, { 418, 540 }, { 398, 512 });
        p.cubic_to({ 370, 476 }, { 312, 470 }, { 276, 446 });
        p.close();
        return p;
    }

    // Captures the colour by value, so the shader does not depend on the Painter. Brightness runs
    // from 0.88 at x = 60 to 1.08 at x = 420, matching light from the right, and the cloth darkens
    // towards the bottom of the frame.
    BaseShader cloth_shader(Rgba base) const {
        return [base](double x, double y) {
            Rgba c = scale_rgb(base, 0.88 + 0.2 * smoothstep(60, 420, x));
            return mix(c, scale_rgb(base, 0.7), smoothstep(560, 720, y) * 0.6);
        };
    }

    void body() {
        Path t = torso();
        Mask tm = m_f.mask(t);
        Rgba const main = m_costume.main, accent = m_costume.accent;
        // Every case first fills the torso mask and then adds its details on top. A new outfit
        // needs a case of its own that does the same, or the body stays unpainted apart from the
        // folds.
        switch (m_costume.outfit) {
        case Outfit::Sailor: {
            m_f.fill_mask(tm, cloth_shader(main));
            // The shirt front in the collar's V.
            Path v;
            v.polygon({ { 206, 446 }, { 274, 446 }, { 240, 590 } });
            m_f.fill(v, hex("#f2f2f6"), &tm);
            Path skin_v;
            skin_v.polygon({ { 210, 446 }, { 270, 446 }, { 240, 500 } });
            m_f.fill(skin_v, SKIN);
            // The sailor collar: a wide flap over each shoulder meeting in the V.
            Rgba collar = scale_rgb(main, 0.8);
            for (int side : { -1, 1 }) {
                // Measures outwards from the centre line x = 240, so one set of numbers draws both
                // halves: X(34) is 206 for side -1 and 274 for side 1.
                auto X = [side](double dx) { return 240 + side * dx; };
                Path flap;
                flap.move_to({ X(34), 446 });
                flap.cubic_to({ X(90), 470 }, { X(140), 480 }, { X(168), 500 });
                flap.line_to({ X(150), 548 });
                flap.cubic_to({ X(110), 560 }, { X(40), 580 }, { X(2), 600 });
                flap.line_to({ X(0), 590 });
                flap.close();
                m_f.fill(flap, cloth_shader(collar), &tm);
                // Two white stripes along the flap's edge.
                for (double k : { 10.0, 17.0 }) {
                    // A larger k lifts the stripe further from the flap's lower edge. At the
                    // middle it starts at y = 579 for k = 10 and at about 571 for k = 17, while
                    // the edge itself is at 600.
                    auto pts = cubic_points({ X(k * 0.2), 590 - k * 1.1 }, { X(40), 570 - k }, { X(110), 552 - k },
                        { X(158 - k * 0.3), 540 - k * 1.4 });
                    m_f.line(pts, 2.0, 2.0, hex("#eef0f6"), -1, &tm);
                }
            }
            // Drawn after both flaps, so that the knot hides the point where they meet.
            ribbon({ 240, 590 }, accent);
            break;
        }
        case Outfit::Turtleneck: {
            m_f.fill_mask(tm, cloth_shader(main));
            Path collar;
            collar.move_to({ 206, 404 });
            collar.cubic_to({ 218, 396 }, { 262, 396 }, { 274, 404 });
            collar.line_to({ 288, 470 });
            collar.cubic_to({ 262, 484 }, { 218, 484 }, { 192, 470 });
            collar.close();
            // Filled without the torso clip, because the collar climbs to about y = 400 while the
            // torso only begins at 446.
            m_f.fill(collar, cloth_shader(scale_rgb(main, 0.95)));
            Mask cm = m_f.mask(collar);
            // Eleven ribs from x = 198 to 288. The lower end moves away from the centre by 12% of
            // the rib's distance from it, so the rib at 198 ends at about 193 and follows the
            // collar as it widens; the collar's mask cuts off what sticks out.
            for (double x = 198; x < 290; x += 9)
                m_f.line({ { x, 404 }, { x + (x - 240) * 0.12, 482 } }, 1.4, 1.4, with_alpha(scale_rgb(main, 0.75), 0.6), -1, &cm);
            m_f.line(cubic_points({ 192, 470 }, { 218, 486 }, { 262, 486 }, { 288, 470 }), 2, 2, with_alpha(scale_rgb(main, 0.7), 0.8));
            // A thin chain with a star pendant.
            m_f.line(cubic_points({ 200, 480 }, { 206, 540 }, { 228, 578 }, { 240, 590 }), 1.2, 1.2, hex("#e8d9a8"));
            m_f.line(cubic_points({ 280, 480 }, { 274, 540 }, { 252, 578 }, { 240, 590 }), 1.2, 1.2, hex("#e8d9a8"));
            // The two chain halves end at (240, 590), and a star of radius 13 centred at 604 has
            // its top point at 591, so the pendant hangs right from the chain.
            star({ 240, 604 }, 13, accent);
            break;
        }
        case Outfit::Hoodie: {
            m_f.fill_mask(tm, cloth_shader(main));
            // The hood bunched up behind the neck.
            Path hood;
            hood.move_to({ 168, 468 });
            hood.cubic_to({ 170, 420 }, { 310, 420 }, { 312, 468 });
            hood.cubic_to({ 300, 492 }, { 180, 492 }, { 168, 468 });
            hood.close();
            m_f.fill(hood, cloth_shader(scale_rgb(main, 0.82)));
            Path neck_v;
            neck_v.move_to({ 204, 450 });
            neck_v.cubic_to({ 220, 478 }, { 260, 478 }, { 276, 450 });
            neck_v.close();
            // The hood was just painted across the base of the neck; this puts the skin back
            // inside the neckline.
            m_f.fill(neck_v, SKIN_SHADE);
            for (int side : { -1, 1 }) {
                double x = 240 + side * 18;
                auto cord = cubic_points({ x, 476 }, { x + side * 4, 520 }, { x - side * 3, 560 }, { x + side * 2, 612 });
                m_f.line(cord, 3, 3, accent);
                Path tip;
                // Centred on the cord's end, which is at x + side * 2, and begun 2 above it so
                // that no gap shows between cord and tip.
                tip.rect(x + side * 2 - 3, 610, 6, 14);
                m_f.fill(tip, hex("#d8dbe6"));
            }
            // A small printed star on the chest.
            star({ 318, 600 }, 16, with_alpha(hex("#ffffff"), 0.85));
            break;
        }
        case Outfit::Cardigan: {
            m_f.fill_mask(tm, cloth_shader(accent)); // the blouse
            Rgba cardigan = main;
            for (int side : { -1, 1 }) {
                auto X = [side](double dx) { return 240 + side * dx; };
                Path half;
                half.move_to({ X(36), 450 });
                half.line_to({ X(120), 430 });
                // The outer points lie beyond the shoulders and even beyond the frame (X(260) is
                // 500 or -20); the torso clip gives the cardigan its real outline. The inner edge
                // stays about 36 from the centre and leaves the blouse visible between the halves.
                half.line_to({ X(260), 480 });
                half.line_to({ X(260), 730 });
                half.line_to({ X(36), 730 });
                half.cubic_to({ X(40), 640 }, { X(30), 560 }, { X(36), 450 });
                half.close();
                m_f.fill(half, cloth_shader(cardigan), &tm);
                // Gives four buttons on each half, at y = 560, 606, 652 and 698.
                for (double y = 560; y < 720; y += 46) {
                    Path button;
                    button.ellipse({ X(46), y }, 5, 5);
                    m_f.fill(button, hex("#e8dcc8"));
                }
                // The blouse's round collar over the cardigan.
                Path collar;
                collar.move_to({ X(2), 452 });
                collar.cubic_to({ X(10), 500 }, { X(62), 506 }, { X(74), 470 });
                collar.cubic_to({ X(60), 452 }, { X(30), 444 }, { X(2), 452 });
                collar.close();
                m_f.fill(collar, hex("#fbf9ff"));
                m_f.line(cubic_points({ X(2), 452 }, { X(10), 500 }, { X(62), 506 }, { X(74), 470 }), 1.4, 1.4, hex("#c9bfdc"));
            }
            bow_tie({ 240, 458 }, m_look.signature);
            break;
        }
        }
        // Fabric folds from the shoulders.
        m_f.line(cubic_points({ 110, 560 }, { 120, 610 }, { 118, 660 }, { 112, 720 }), 0.5, 0.5, with_alpha(hex("#000000"), 0.16), 3, &tm);
        m_f.line(cubic_points({ 372, 560 }, { 362, 610 }, { 364, 660 }, { 370, 720 }), 0.5, 0.5, with_alpha(hex("#000000"), 0.12), 3, &tm);
    }

    // Everything is placed relative to the knot's centre c. The tails go under the loops, and the
    // knot comes last to cover the place where all four pieces meet.
    void ribbon(Vec c, Rgba colour) {
        Rgba dark = scale_rgb(colour, 0.72);
        for (int side : { -1, 1 }) {
            Path tail;
            tail.polygon({ { c.x + side * 4, c.y + 6 }, { c.x + side * 30, c.y + 66 }, { c.x + side * 16, c.y + 60 },
                { c.x + side * 10, c.y + 72 }, { c.x - side * 4, c.y + 8 } });
            m_f.fill(tail, dark);
            Path loop;
            loop.move_to({ c.x, c.y });
            loop.cubic_to({ c.x + side * 20, c.y - 30 }, { c.x + side * 52, c.y - 22 }, { c.x + side * 48, c.y + 2 });
            loop.cubic_to({ c.x + side * 46, c.y + 22 }, { c.x + side * 20, c.y + 22 }, { c.x, c.y });
            loop.close();
            m_f.fill(loop, [colour, dark, c](double, double y) { return mix(colour, dark, smoothstep(c.y - 20, c.y + 20, y)); });
            m_f.line(cubic_points({ c.x + side * 8, c.y - 2 }, { c.x + side * 22, c.y - 10 }, { c.x + side * 34, c.y - 8 },
                         { c.x + side * 42, c.y }),
                0.5, 0.5, with_alpha(scale_rgb(colour, 0.55), 0.7), 2.2);
        }
        Path knot;
        knot.ellipse(c, 9, 11);
        m_f.fill(knot, scale_rgb(colour, 0.9));
    }

    void bow_tie(Vec c, Rgba colour) {
        for (int side : { -1, 1 }) {
            Path loop;
            loop.polygon({ { c.x, c.y }, { c.x + side * 24, c.y - 12 }, { c.x + side * 26, c.y + 12 } });
            m_f.fill(loop, colour);
            Path tail;
            tail.polygon({ { c.x, c.y + 2 }, { c.x + side * 12, c.y + 40 }, { c.x + side * 4, c.y + 42 } });
            m_f.fill(tail, scale_rgb(colour, 0.8));
        }
        Path knot;
        knot.ellipse(c, 6, 7);
        m_f.fill(knot, scale_rgb(colour, 0.85));
    }

    // Ten corners, 36 degrees apart, alternate between r and 0.45 r. The first angle is minus a
    // quarter turn, which points up because y grows downwards: with r = 16 the first corner is 16
    // above c and the next is 7.2 away from it.
    void star(Vec c, double r, Rgba colour) {
        std::vector<Vec> pts;
        for (int i = 0; i < 10; ++i) {
            double a = -1.5707963 + i * 3.14159265 / 5;
            double rr = i % 2 == 0 ? r : r * 0.45;
            pts.push_back({ c.x + std::cos(a) * rr, c.y + std::sin(a) * rr });
        }
        Path p;
        p.polygon(pts);
        m_f.fill(p, colour);
    }

    // ---- the face ----
    Path face_path() const {
        Path p;
        p.move_to({ 150, 200 });
        p.cubic_to({ 146, 292 }, { 186, 362 }, { 240, 390 });
        p.cubic_to({ 294, 362 }, { 334, 292 }, { 330, 200 });
        p.cubic_to({ 330, 110 }, { 150, 110 }, { 150, 200 });
        p.close();
        return p;
    }

    void face() {
        for (int side : { -1, 1 }) {
            if (m_look.hair == HairStyle::Bob) break; // hidden under the bob
            Path ear;
            // Painted before the face, which then covers the inner part of each ear; the tilt
            // changes sign with the side to stay symmetrical.
            ear.ellipse({ 240 + side * 88.0, 296 }, 11, 20, side * 0.25);
            m_f.fill(ear, SKIN_SHADE);
        }
        Path f = face_path();
        m_f.fill(f, [](double x, double y) {
            Rgba c = SKIN;
            // Warm shading along the left jaw, away from the light.
            c = mix(c, SKIN_SHADE, smoothstep(200, 150, x) * smoothstep(250, 350, y) * 0.5);
            return c;
        });
        // The jaw's shadow on the neck.
        Path jaw;
        jaw.move_to({ 206, 360 });
        jaw.cubic_to({ 220, 384 }, { 232, 392 }, { 240, 396 });
        jaw.cubic_to({ 248, 392 }, { 260, 384 }, { 274, 360 });
        jaw.line_to({ 274, 404 });
        jaw.cubic_to({ 260, 414 }, { 220, 414 }, { 206, 404 });
        jaw.close();
        Mask shadow = m_f.soft(jaw, 3);
        // The blur lets the shadow creep up over the chin, so the face is taken out after
        // blurring, and the neck's mask then removes what falls beside the neck.
        shadow.subtract(m_f.mask(f));
        shadow.multiply(m_neck);
        m_f.fill_mask(shadow, with_alpha(hex("#d9a292"), 0.55));
        m_f.line(cubic_points({ 156, 280 }, { 176, 350 }, { 210, 378 }, { 240, 390 }), 0.4, 1.0, with_alpha(SKIN_LINE, 0.35), 1.2);
    }

    void hair_shadow(Mask const& face_clip) {
        // The fringe throws a soft shadow a little below itself onto the forehead.
        Path fr = fringe_path();
        // Uses the same fringe as front_hair(), moved 4 right and 11 down, so the shadow fits each
        // hair style. The part directly beneath the fringe is painted over later and only the
        // lower strip stays visible.
        Path moved = fr.transformed(Affine::translate(4, 11));
        Mask sh = m_f.soft(moved, 4);
        sh.multiply(face_clip);
        m_f.fill_mask(sh, with_alpha(SKIN_SHADE, 0.85));
    }

    void cheeks(Mask const& face_clip) {
        for (int side : { -1, 1 }) {
            Path b;
            b.ellipse({ 240 + side * 58.0, 334 }, 24, 10);
            Mask m = m_f.soft(b, 7);
            m.multiply(face_clip);
            // The opacity is 0.9 of the blush value, so the neutral 0.15 gives 0.135 and the shy
            // 0.8 gives 0.72. The limit of 1 matters only for a blush above about 1.11.
            m_f.fill_mask(m, with_alpha(hex("#ff8c9c"), std::min(1.0, m_e.blush * 0.9)));
            if (m_e.hatch)
                for (int k = 0; k < 3; ++k) {
                    // Three strokes 10 apart, starting 12 to the left of the cheek's centre: x =
                    // 286, 296 and 306 on the right of the picture. They are not mirrored, so the
                    // strokes lean the same way on both cheeks.
                    double x = 240 + side * 58.0 - 12 + k * 10;
                    m_f.line({ { x + 4, 327 }, { x - 3, 340 } }, 1.6, 0.6, with_alpha(hex("#e0607a"), 0.75));
                }
        }
    }

    void eyes() {
        for (int side : { -1, 1 }) eye(side);
    }

    void eye(int side) {
        double const ex = 240 + side * 44.0, ey = 294;
        // Eye coordinates: u runs outwards from the eye's centre and v downwards, so negative u is
        // the side of the nose in both eyes.
        auto W = [&](double u, double v) { return Vec { ex + side * u, ey + v }; };
        Rgba const lash = scale_rgb(m_look.hair_dark, 0.55);
        if (m_e.closed) {
            auto arc = cubic_points(W(-20, 2), W(-10, -12), W(10, -12), W(22, 2));
            m_f.line(arc, 2.0, 3.2, lash, 5.2);
            m_f.line({ W(21, 1), W(28, -3) }, 3, 1, lash);
            return;
        }
        double const o = m_e.open, lo = 1.0 - m_e.lower;
        Vec I = W(-21, 4), O = W(23, -3);
        Vec u1 = W(-17, -24 * o + m_e.lid_tilt), u2 = W(12, -29 * o + m_e.lid_tilt * 0.2);
        Vec l1 = W(21, 20 * lo), l2 = W(-12, 24 * lo);
        Path white;
        white.move_to(I);
        white.cubic_to(u1, u2, O);
        white.cubic_to(l1, l2, I);
        white.close();
        Mask wm = m_f.mask(white);
        m_f.fill_mask(wm, hex("#ffffff"));
        // Iris, pupil and the lid's shadow, all inside the white.
        Vec ic { ex + m_e.gaze_x + side * 1.0, ey + 3 + m_e.gaze_y };
        Path iris;
        iris.ellipse(ic, 14.5, 19);
        Rgba const eye = m_look.eye;
        m_f.fill(iris, [eye, ic](double, double y) {
            double t = smoothstep(ic.y - 19, ic.y + 16, y);
            Rgba c = mix(scale_rgb(eye, 0.35), eye, t);
            return mix(c, mix(eye, hex("#ffffff"), 0.35), smoothstep(ic.y + 6, ic.y + 18, y) * 0.8);
        }, &wm);
        Path pupil;
        pupil.ellipse({ ic.x, ic.y + 1 }, 6, 9);
        m_f.fill(pupil, with_alpha(scale_rgb(eye, 0.2), 0.9), &wm);
        Path ring;
        ring.ellipse(ic, 14.5, 19);
        Path inner;
        inner.ellipse(ic, 12.8, 17.2);
        Mask rim = m_f.mask(ring);
        // Subtracting a slightly smaller ellipse leaves a ring a little under 2 wide; the white's
        // mask then cuts it where the lids cover the iris.
        rim.subtract(m_f.mask(inner));
        rim.multiply(wm);
        m_f.fill_mask(rim, with_alpha(scale_rgb(eye, 0.3), 0.8));
        Path lid_shadow;
        lid_shadow.move_to(I);
        lid_shadow.cubic_to(u1, u2, O);
        lid_shadow.line_to(O + Vec { 0, 9 });
        // Runs back along the lid curve about 10 lower, which makes a band that follows the lid in
        // every expression. It is laid over both white and iris but before the highlights, which
        // have to stay bright.
        lid_shadow.cubic_to(u2 + Vec { 0, 10 }, u1 + Vec { 0, 10 }, I + Vec { 0, 6 });
        lid_shadow.close();
        Mask ls = m_f.soft(lid_shadow, 2.5);
        ls.multiply(wm);
        m_f.fill_mask(ls, with_alpha(hex("#5a5c8a"), 0.35));
        Path hl;
        // Mirrored except for the shared shift of 2 to the right: the highlight sits 3 left of the
        // iris centre in the right-hand eye and 7 right of it in the left-hand one.
        hl.ellipse({ ic.x - side * 5.0 + 2, ic.y - 8 }, 5.2, 6.2);
        m_f.fill(hl, hex("#ffffff"), &wm);
        Path hl2;
        hl2.ellipse({ ic.x + side * 5.0, ic.y + 9 }, 2.6, 2.6);
        m_f.fill(hl2, with_alpha(hex("#ffffff"), 0.85), &wm);
        // The upper lash line, heavier towards the outer corner, with a small wing.
        auto upper = cubic_points(I, u1, u2, O, 28);
        m_f.line(upper, 1.6, 4.4, lash, 6.4);
        m_f.line({ O, W(30, -8) }, 3.6, 0.8, lash);
        m_f.line({ W(16, -20 * o), W(24, -26 * o) }, 2.2, 0.6, lash);
        auto lower = cubic_points(O, l1, l2, I, 20);
        // The curve starts at the outer corner, so points 2 to 8 are the stretch next to it and
        // the inner part stays without a lash line. The curve needs at least nine points, so the
        // step count above must not be cut too far.
        std::vector<Vec> lower_outer(lower.begin() + 2, lower.begin() + 9);
        m_f.line(lower_outer, 1.4, 0.5, with_alpha(lash, 0.7), 1.8);
        // The crease of the eyelid.
        m_f.line(cubic_points(W(-12, -26 * o - 4 + m_e.lid_tilt), W(0, -33 * o - 2), W(14, -33 * o - 2), W(22, -24 * o)), 0.4, 0.6,
            with_alpha(SKIN_LINE, 0.55), 1.5);
    }

    void nose_and_mouth() {
        m_f.line({ { 243, 318 }, { 241, 326 } }, 0.6, 1.8, with_alpha(SKIN_LINE, 0.6));
        Rgba const line = hex("#9a4e4e");
        Vec const c { 240, 352 };
        switch (m_e.mouth) {
        case Mouth::SmallSmile:
            m_f.line(cubic_points({ c.x - 12, c.y - 2 }, { c.x - 5, c.y + 4 }, { c.x + 5, c.y + 4 }, { c.x + 12, c.y - 2 }), 0.8, 0.8, line, 2.4);
            break;
        case Mouth::OpenSmile:
        case Mouth::BigGrin: {
            // The grin and the open smile share one shape in two sizes. The lower lip's middle
            // ends up at c.y + 14 for h = 20 and at c.y + 8.75 for h = 13.
            double w = m_e.mouth == Mouth::BigGrin ? 20 : 14, h = m_e.mouth == Mouth::BigGrin ? 20 : 13;
            Path m;
            m.move_to({ c.x - w, c.y - 4 });
            m.cubic_to({ c.x - w * 0.4, c.y - 1 }, { c.x + w * 0.4, c.y - 1 }, { c.x + w, c.y - 4 });
            m.cubic_to({ c.x + w * 0.7, c.y + h }, { c.x - w * 0.7, c.y + h }, { c.x - w, c.y - 4 });
            m.close();
            Mask mm = m_f.mask(m);
            m_f.fill_mask(mm, hex("#a8404e"));
            Path tongue;
            // The centre lies just below the lower lip, at c.y + 15 for the grin, so the mouth's
            // mask lets only the top of the tongue show. The teeth are a plain rectangle cut to
            // shape by the same mask.
            tongue.ellipse({ c.x, c.y + h * 0.75 }, w * 0.55, h * 0.4);
            m_f.fill(tongue, hex("#ef8a92"), &mm);
            Path teeth;
            teeth.rect(c.x - w, c.y - 6, w * 2, 5.5);
            m_f.fill(teeth, hex("#ffffff"), &mm);
            m_f.line(cubic_points({ c.x - w, c.y - 4 }, { c.x - w * 0.4, c.y - 1 }, { c.x + w * 0.4, c.y - 1 }, { c.x + w, c.y - 4 }), 1.2,
                1.2, line, 2.0);
            break;
        }
        case Mouth::SmallOpen: {
            Path m;
            m.move_to({ c.x - 9, c.y - 2 });
            m.cubic_to({ c.x - 3, c.y }, { c.x + 3, c.y }, { c.x + 9, c.y - 2 });
            m.cubic_to({ c.x + 6, c.y + 8 }, { c.x - 6, c.y + 8 }, { c.x - 9, c.y - 2 });
            m.close();
            m_f.fill(m, hex("#b0505c"));
            m_f.line(cubic_points({ c.x - 10, c.y - 2 }, { c.x - 3, c.y }, { c.x + 3, c.y }, { c.x + 10, c.y - 2 }), 1, 1, line, 1.8);
            break;
        }
        case Mouth::Wavy: {
            std::vector<Vec> pts;
            for (int i = 0; i <= 24; ++i) {
                double t = i / 24.0;
                // One and a half sine waves across a width of 20, 2.2 high; both ends come back to
                // y = 353.
                pts.push_back({ c.x - 10 + 20 * t, c.y + 1 + 2.2 * std::sin(t * 3.14159265 * 3) });
            }
            m_f.line(pts, 1.0, 1.0, line, 2.0);
            break;
        }
        case Mouth::Pout: {
            Path m;
            m.move_to({ c.x - 9, c.y + 3 });
            // The controls lie above the corners, so the lips arch upwards and the corners turn
            // down.
            m.cubic_to({ c.x - 4, c.y - 5 }, { c.x + 4, c.y - 5 }, { c.x + 9, c.y + 3 });
            m.cubic_to({ c.x + 4, c.y + 1 }, { c.x - 4, c.y + 1 }, { c.x - 9, c.y + 3 });
            m.close();
            m_f.fill(m, hex("#b0505c"));
            m_f.line(cubic_points({ c.x - 11, c.y + 4 }, { c.x - 4, c.y - 5 }, { c.x + 4, c.y - 5 }, { c.x + 11, c.y + 4 }), 1, 1, line, 2.2);
            break;
        }
        }
    }

    // ---- hair in front of the face ----
    Path fringe_path() const {
        Path p;
        if (m_look.hair == HairStyle::LongStraight) {
            p.move_to({ 126, 300 });
            p.cubic_to({ 116, 176 }, { 168, 98 }, { 240, 96 });
            p.cubic_to({ 312, 98 }, { 364, 176 }, { 354, 300 });
            p.line_to({ 336, 232 });
            fringe_edge(p, { { 336, 232 }, { 324, 254 }, { 308, 218 }, { 292, 250 }, { 276, 214 }, { 258, 254 }, { 242, 216 },
                               { 224, 256 }, { 206, 216 }, { 190, 250 }, { 172, 220 }, { 156, 254 }, { 146, 232 } });
            p.line_to({ 126, 300 });
        } else if (m_look.hair == HairStyle::SidePonytail) {
            // Swept to her right: the locks lean and get longer towards the left of the picture.
            p.move_to({ 128, 290 });
            p.cubic_to({ 118, 172 }, { 168, 100 }, { 240, 98 });
            p.cubic_to({ 312, 100 }, { 362, 172 }, { 352, 280 });
            p.line_to({ 338, 226 });
            fringe_edge(p, { { 338, 226 }, { 318, 238 }, { 310, 206 }, { 282, 240 }, { 276, 206 }, { 244, 248 }, { 238, 210 },
                               { 202, 258 }, { 200, 218 }, { 164, 262 }, { 166, 226 }, { 146, 244 } });
            p.line_to({ 128, 290 });
        } else {
            p.move_to({ 126, 292 });
            p.cubic_to({ 116, 172 }, { 166, 96 }, { 240, 94 });
            p.cubic_to({ 314, 96 }, { 364, 172 }, { 354, 292 });
            p.line_to({ 334, 234 });
            // Blunt bangs with a slight parting left of the middle.
            fringe_edge(p, { { 334, 234 }, { 320, 246 }, { 306, 238 }, { 290, 248 }, { 272, 240 }, { 256, 248 }, { 236, 222 },
                               { 222, 246 }, { 204, 238 }, { 188, 248 }, { 170, 238 }, { 156, 248 }, { 146, 236 } });
            p.line_to({ 126, 292 });
        }
        return p;
    }

    // Kept apart from fringe_path() because the shadow on the forehead is made from the fringe
    // alone. Returns one closed lock for each side, left of the picture first.
    std::vector<Path> side_locks() const {
        std::vector<Path> locks;
        for (int side : { -1, 1 }) {
            auto X = [side](double dx) { return 240 + side * dx; };
            Path p;
            if (m_look.hair == HairStyle::LongStraight) {
                p.move_to({ X(98), 236 });
                p.cubic_to({ X(124), 330 }, { X(118), 460 }, { X(134), 590 });
                p.cubic_to({ X(112), 540 }, { X(96), 470 }, { X(82), 420 });
                p.cubic_to({ X(70), 370 }, { X(84), 290 }, { X(98), 236 });
                p.close();
            } else if (m_look.hair == HairStyle::SidePonytail) {
                p.move_to({ X(96), 232 });
                p.cubic_to({ X(112), 290 }, { X(104), 350 }, { X(110), 396 });
                p.cubic_to({ X(96), 370 }, { X(86), 330 }, { X(84), 300 });
                p.cubic_to({ X(84), 270 }, { X(90), 250 }, { X(96), 232 });
                p.close();
            } else {
                // The bob's sides curl in under the jaw.
                p.move_to({ X(98), 228 });
                p.cubic_to({ X(110), 300 }, { X(100), 360 }, { X(76), 404 });
                p.cubic_to({ X(90), 420 }, { X(112), 416 }, { X(122), 400 });
                p.cubic_to({ X(130), 380 }, { X(128), 320 }, { X(118), 260 });
                p.cubic_to({ X(114), 236 }, { X(106), 224 }, { X(98), 228 });
                p.close();
            }
            locks.push_back(p);
        }
        return locks;
    }

    void front_hair() {
        Path fr = fringe_path();
        Path all = fr;
        // Fringe and locks become one path, so they are filled through a single mask with one
        // continuous shine.
        for (auto const& l : side_locks()) all.append(l);
        hair_fill(all);
        Mask m = m_f.mask(all);
        std::vector<std::vector<Vec>> lines;
        for (double x : { 170.0, 204.0, 232.0, 262.0, 292.0, 320.0 })
            lines.push_back(cubic_points({ 240 + (x - 240) * 0.3, 110 }, { x - 6, 150 }, { x, 190 }, { x + (x - 240) * 0.05, 232 }));
        for (int side : { -1, 1 }) lines.push_back(cubic_points({ 240 + side * 104.0, 250 }, { 240 + side * 110.0, 320 }, { 240 + side * 106.0, 380 }, { 240 + side * 110.0, 420 }));
        strands(lines, m);
        if (m_look.hair == HairStyle::SidePonytail) {
            // A stray lock on the crown.
            m_f.line(cubic_points({ 236, 104 }, { 230, 70 }, { 262, 58 }, { 272, 74 }), 4.5, 0.8, m_look.hair_base, 5);
        }
    }

    void ponytail() {
        Path p;
        p.move_to({ 336, 196 });
        p.cubic_to({ 420, 170 }, { 462, 300 }, { 430, 410 });
        p.cubic_to({ 414, 470 }, { 446, 540 }, { 410, 610 });
        p.cubic_to({ 404, 560 }, { 384, 500 }, { 388, 430 });
        p.cubic_to({ 392, 350 }, { 390, 270 }, { 340, 232 });
        p.close();
        Mask m = m_f.mask(p);
        // Multiplying y by 0.8 stretches the gradient along the tail: the darkening that starts at
        // y = 260 elsewhere starts at 325 here, so the tail stays lighter than hair at the same
        // height.
        m_f.fill_mask(m, [this](double x, double y) { return scale_rgb(hair_shader()(x, y * 0.8), 0.95); });
        strands({ cubic_points({ 350, 210 }, { 420, 230 }, { 420, 360 }, { 410, 450 }),
                    cubic_points({ 352, 222 }, { 400, 260 }, { 400, 380 }, { 404, 520 }) },
            m);
    }

    void brows() {
        Rgba const c = with_alpha(scale_rgb(m_look.hair_base, 0.9), 0.9);
        for (int side : { -1, 1 }) {
            double const ex = 240 + side * 44.0, ey = 294;
            auto W = [&](double u, double v) { return Vec { ex + side * u, ey + v }; };
            double in = 0, out = 0;
            if (m_e.brow > 0) {
                in = -6 * m_e.brow;
                out = 3 * m_e.brow;
            } else if (m_e.brow < 0) {
                in = 9 * -m_e.brow;
                out = -4 * -m_e.brow;
            }
            auto pts = cubic_points(W(-17, -40 + in), W(-6, -46 + in * 0.6), W(8, -48 + out * 0.6), W(22, -43 + out));
            m_f.line(pts, 2.6, 0.8, c, 3.4);
        }
    }

    void accessories() {
        if (m_look.hair == HairStyle::LongStraight) {
            // A small star clip over her left temple.
            star({ 150, 214 }, 15, hex("#f6dc8a"));
            star({ 150, 214 }, 7, hex("#fff6d8"));
        } else if (m_look.hair == HairStyle::SidePonytail) {
            Path band;
            // Covers the root of the ponytail, where it comes out from under the front hair.
            band.ellipse({ 344, 212 }, 16, 21, 0.5);
            m_f.fill(band, m_look.signature);
            for (int k = -1; k <= 1; ++k)
                m_f.line({ { 336 + k * 7.0, 196 }, { 350 + k * 7.0, 228 } }, 1.5, 1.5, with_alpha(scale_rgb(m_look.signature, 0.7), 0.8));
        } else {
            // A begonia blossom at her right temple, with two leaves.
            Vec c { 334, 212 };
            for (int i = 0; i < 2; ++i) {
                Path leaf;
                leaf.ellipse({ c.x + (i ? 22 : -6), c.y + (i ? 18 : 24) }, 14, 6, i ? 0.7 : 1.9);
                m_f.fill(leaf, hex("#6fa06a"));
            }
            for (int i = 0; i < 5; ++i) {
                double a = -1.5707963 + i * 6.2831853 / 5;
                Path petal;
                // Each petal's centre is 11 from the middle and its long radius, turned by the
                // same angle, is also 11, so it reaches from the centre out to 22. The shader
                // measures from the blossom's centre, which lets the five petals darken evenly
                // towards the rim.
                petal.ellipse({ c.x + std::cos(a) * 11, c.y + std::sin(a) * 11 }, 11, 8.5, a);
                m_f.fill(petal, [c](double x, double y) {
                    double d = std::hypot(x - c.x, y - c.y);
                    return mix(hex("#ff9ab0"), hex("#e8577a"), smoothstep(4, 20, d));
                });
            }
            Path centre;
            centre.ellipse(c, 5, 5);
            m_f.fill(centre, hex("#ffd86a"));
        }
    }

    void extras() {
        if (m_e.sweat) {
            Path drop;
            drop.move_to({ 344, 250 });
            drop.cubic_to({ 338, 266 }, { 334, 274 }, { 338, 280 });
            drop.cubic_to({ 344, 286 }, { 352, 280 }, { 350, 272 });
            drop.cubic_to({ 349, 266 }, { 346, 258 }, { 344, 250 });
            drop.close();
            m_f.fill(drop, with_alpha(hex("#cfe8ff"), 0.9));
            m_f.line({ { 341, 268 }, { 341, 276 } }, 1.4, 1.4, with_alpha(hex("#ffffff"), 0.9));
        }
        if (m_e.anger) {
            // The little cross of popping veins, drawn as four bent strokes.
            Vec c { 348, 128 };
            for (int i = 0; i < 4; ++i) {
                double a = 0.785 + i * 1.5708;
                // d points outwards along a diagonal and n is at right angles to it. Each arc's
                // ends are 20 out and 10 to either side and its controls only 7 out, which pulls
                // its middle towards c.
                Vec d { std::cos(a), std::sin(a) };
                Vec n { -d.y, d.x };
                // Each arc bends in towards the middle, as the mark is drawn.
                Vec p0 = c + d * 20 + n * 10, p1 = c + d * 7 + n * 4, p2 = c + d * 7 - n * 4, p3 = c + d * 20 - n * 10;
                m_f.line(cubic_points(p0, p1, p2, p3, 12), 4.6, 4.6, hex("#e5484d"));
            }
        }
    }

    void rim_light() {
        // Backlight from the upper right: a thin glowing edge in her colour.
        Mask a = m_f.canvas.alpha();
        // The edge is 3 wide at scale 1 and 5 at 1.55. The minimum of 1 keeps very small scales
        // from rounding to no shift at all, which would leave no edge.
        int d = std::max(1, int(std::lround(3 * m_f.s)));
        // The outline is moved left and down, so taking it away from the original leaves only a
        // strip along the upper and right edges.
        Mask inner = a.shifted(-d, d);
        Mask edge = a;
        edge.subtract(inner);
        edge.blur(1.0 * m_f.s);
        // The blur also spreads light outside the figure; multiplying by the original alpha keeps
        // the glow within it and the surroundings transparent.
        edge.multiply(a);
        Mask top(a.w, a.h);
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                top.v[size_t(y) * a.w + x] = float(1.0 - smoothstep(300, 720, y / m_f.s) * 0.6);
        edge.multiply(top);
        m_f.canvas.fill_mask(edge, with_alpha(mix(m_look.signature, hex("#ffffff"), 0.25), 0.75), nullptr, Blend::Screen);
    }
};

} // namespace

// Entries are filled by position and have to follow the field order of CharacterLook. The order of
// the costumes matters as well, since paint_cgs picks them by index, and the expression names are
// the ones expression_of compares with.
std::vector<CharacterLook> character_looks() {
    Rgba const navy = hex("#1f2744");
    return {
        { "su_moyao", "苏墨遥", hex("#7fb2ff"), hex("#141828"), hex("#252c4a"), hex("#4e5f94"), hex("#3f73d8"),
            HairStyle::LongStraight,
            { { "校服", Outfit::Sailor, navy, hex("#7fb2ff") }, { "便服", Outfit::Turtleneck, hex("#dfe5f0"), hex("#7fb2ff") } },
            { "normal", "smile", "shy" } },
        { "qi_man", "祁蔓", hex("#ff8fa3"), hex("#56232e"), hex("#8c3e4c"), hex("#d27284"), hex("#cc4e6c"),
            HairStyle::SidePonytail,
            { { "校服", Outfit::Sailor, navy, hex("#ff8fa3") }, { "便服", Outfit::Hoodie, hex("#ff9fb1"), hex("#fbf3f5") } },
            { "normal", "smile", "angry" } },
        { "gu_wantang", "顾晚棠", hex("#c9a0ff"), hex("#261d34"), hex("#45365e"), hex("#8a74b4"), hex("#8a5ad8"),
            HairStyle::Bob,
            { { "校服", Outfit::Sailor, navy, hex("#c9a0ff") }, { "便服", Outfit::Cardigan, hex("#5a4a7c"), hex("#f1ecfb") } },
            { "normal", "smile" } },
    };
}

// The table is built on the first call and kept until the program ends, so the returned reference
// stays valid. An unknown id throws, which stops a misspelt name at once.
CharacterLook const& character_look(std::string const& id) {
    static std::vector<CharacterLook> const looks = character_looks();
    for (auto const& l : looks)
        if (l.id == id) return l;
    throw std::runtime_error("no character " + id);
}

Canvas paint_character(CharacterLook const& look, Costume const& costume, std::string const& expression, double scale) {
    // Rounded to whole pixels: a 480 × 720 frame at scale 1.55 gives 744 × 1116. The canvas starts
    // fully transparent, which rim_light() relies on to find the figure's outline.
    Canvas canvas(int(std::lround(PORTRAIT_W * scale)), int(std::lround(PORTRAIT_H * scale)));
    // The Painter exists only for this statement, so its references to the canvas, the look and
    // the costume cannot dangle. The costume is not checked against the look.
    Painter(Figure { canvas, scale }, look, costume, expression_of(look, expression)).paint();
    return canvas;
}

} // namespace paint
