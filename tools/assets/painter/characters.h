// The three heroines as stylised bust portraits, 480 × 720 with a transparent
// background, one image per costume and expression.
#pragma once

#include "canvas.h"

#include <string>
#include <vector>

namespace paint {

enum class HairStyle { LongStraight, SidePonytail, Bob };
enum class Outfit { Sailor, Turtleneck, Hoodie, Cardigan };

struct Costume {
    std::string name; // folder name in the viewer's tree
    Outfit outfit;
    Rgba main, accent;
};

struct CharacterLook {
    std::string id;   // the dialogue runner's character id (su_moyao)
    std::string name; // the viewer's folder (苏墨遥)
    Rgba signature;   // the colour characters.json gives her
    Rgba hair_dark, hair_base, hair_light, eye;
    HairStyle hair;
    std::vector<Costume> costumes;
    std::vector<std::string> expressions;
};

std::vector<CharacterLook> character_looks();
CharacterLook const& character_look(std::string const& id);

constexpr int PORTRAIT_W = 480, PORTRAIT_H = 720;

// scale 1 gives the 480 × 720 portrait; larger scales paint the same figure
// sharper for the CG images.
Canvas paint_character(CharacterLook const& look, Costume const& costume, std::string const& expression,
    double scale = 1.0);

} // namespace paint
