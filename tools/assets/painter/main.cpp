// painter OUT_DIR [WHAT...]: paints the game's images under OUT_DIR (the
// resources' assets folder). WHAT picks groups: backgrounds, characters, cg;
// all of them when none is given.
#include "canvas.h"
#include "cg.h"
#include "characters.h"
#include "scenes.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace paint;

namespace {

// The parent folder is made before the write because each group goes into its own subfolder. A
// failed write is reported and returned as false, while a folder that cannot be created throws and
// ends the run.
bool save(Canvas const& c, fs::path const& path, bool alpha) {
    fs::create_directories(path.parent_path());
    bool ok = c.write_png(path.string(), alpha);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.string().c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: painter OUT_DIR [backgrounds|characters|cg ...]\n");
        return 2;
    }
    fs::path out = argv[1];
    // With only OUT_DIR given both pointers are equal, so the set is empty and wanted() accepts
    // every group.
    std::set<std::string> what(argv + 2, argv + argc);
    auto wanted = [&](char const* group) { return what.empty() || what.count(group) > 0; };
    bool ok = true;

    if (wanted("backgrounds")) {
        fs::path bg = out / "background";
        // &= does not short-circuit, so a failed image is remembered in ok but the remaining ones
        // are still painted.
        ok &= save(paint_title_night(), bg / "title_night.png", false);
        Canvas street = paint_street(TimeOfDay::Night);
        ok &= save(street, bg / "street_night.png", false);
        ok &= save(paint_street(TimeOfDay::Dusk), bg / "street_dusk.png", false);
        ok &= save(paint_rooftop(TimeOfDay::Night), bg / "rooftop_night.png", false);
        ok &= save(paint_rooftop(TimeOfDay::Dusk), bg / "rooftop_dusk.png", false);
    }
    if (wanted("characters")) {
        for (auto const& look : character_looks()) {
            // This has to stay a reference: the first costume is recognised below by its address,
            // and a copy would never match.
            for (auto const& costume : look.costumes) {
                for (auto const& expression : look.expressions) {
                    Canvas c = paint_character(look, costume, expression);
                    // The viewer's tree: heroine / costume / pose / expression.
                    ok &= save(c, out / "character" / look.name / costume.name / "站姿" / (expression + ".png"), true);
                    // The dialogue runner's portraits wear the first costume.
                    if (&costume == &look.costumes.front())
                        ok &= save(c, out / "character" / look.id / (expression + ".png"), true);
                }
            }
        }
    }
    if (wanted("cg")) {
        for (auto const& cg : paint_cgs()) {
            ok &= save(cg.image, out / "cg" / "full" / (cg.name + ".png"), false);
            // The thumbnail is scaled from the finished image, so it costs no second painting.
            ok &= save(cg.image.resized(480, 270), out / "cg" / "thumb" / (cg.name + ".png"), false);
        }
    }
    // 1 means that at least one write failed; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
