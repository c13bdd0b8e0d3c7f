#pragma once

// The sprite sheets the game loads at start-up, in its load order, and the
// picture folders packed into each. Pixels per design unit: 2 for everything
// shown at its design size (dialogs, HUD, map, words, mascot, board cells and walls),
// 1 for the pieces and board effects: they are drawn as 128-unit pictures and
// shown at 0.4-0.5 of that on most boards, so 128 pixels already give twice
// the phone's density there.
//
// A page is decoded whole the first time one of its frames is drawn. The
// words come up one at a time (a praise, "Level Complete!"), so their sheet
// has small pages: a word shown costs its page of 1-2 MB, not all eighteen.
namespace art {

struct SheetDesc {
    const char* plist;
    const char* folders[3];
    double scale;
    int maxPageSide = 2048;  // pixels; at least the largest picture and its gap
};

inline constexpr SheetDesc kSheets[] = {
    {"images/plist/img_dialog1.plist", {"images/plist/dialog1/"}, 2},
    {"images/plist/img_dialog2.plist", {"images/plist/dialog2/"}, 2},
    {"images/plist/img_dialog3.plist", {"images/plist/dialog3/"}, 2},
    {"images/plist/img_help.plist", {"images/plist/help/"}, 2},
    {"images/plist/img_loading.plist", {"images/plist/loading/"}, 2},
    {"images/plist/img_tex_effect.plist", {"images/plist/tex_effect/"}, 1},
    {"images/plist/img_tex_map.plist", {"images/plist/tex_map/"}, 2},
    {"images/plist/img_tex_map_christmas.plist", {"images/plist/tex_map_christmas/"}, 2},
    {"images/plist/img_tex_particle.plist", {"images/plist/tex_particle/"}, 1},
    {"images/plist/img_tex_spine.plist", {"images/plist/tex_spine/"}, 2},
    {"images/plist/img_tex_stage_map.plist", {"images/plist/tex_stage_map/"}, 2},
    {"images/plist/img_tex_symbol.plist", {"images/plist/tex_symbol/", "images/plist/candy/"}, 1},
    {"images/plist/img_mapnav.plist", {"images/plist/mapnav/"}, 2},
    {"images/plist/img_text.plist", {"images/plist/text/"}, 2, 768},
};

}  // namespace art
