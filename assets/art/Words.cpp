// Praise words and titles (text sheet): big outlined words in candy colours.
#include "assets/art/Art.h"
#include "assets/art/Ui.h"
#include "tools/baker/TextPath.h"

#include <algorithm>
#include <string>
#include <vector>

namespace art {

using baker::Canvas;
using baker::Rgba;

namespace {

// The file name is appended directly, so the closing slash is needed.
const std::string kText = "images/plist/text/";

// One picture to bake. The two pointers refer to string literals, so copying a WordDesc is enough
// to keep it usable later.
struct WordDesc {
    const char* file;
    const char* words;
    std::vector<Rgba> face;
    Rgba outline;
};

// Takes its measurements from the canvas, so the picture size is decided only where the word is
// registered.
void drawWord(Canvas& c, const WordDesc& w) {
    const double width = c.width(), height = c.height();
    TextStyle st;
    st.face = w.face;
    st.outline = w.outline;
    st.outlineWidth = 0.12;
    st.shadow = 0.07;
    // A white rim outside the coloured outline makes the word pop on any board.
    TextStyle rim = st;
    rim.outline = Rgba::hex(0xffffff);
    // At 0.19 against 0.12 for the coloured outline, the rim shows as a white band 0.07 of the
    // font size wide.
    rim.outlineWidth = 0.19;
    rim.shadow = 0.08;
    const double size = height * 0.62;
    // Long phrases shrink to 92% of the width, and short ones keep the full size. The extra 0.4
    // sizes make room for the rim, which takes 0.19 on each side. On a 380 by 96 canvas the size
    // starts at 59.5, and a phrase 400 wide comes down to about 49.1.
    const double fit = std::min(
        size, size * (width * 0.92) / (baker::UiFont::get().width(w.words, size) + size * 0.4));
    // The baseline follows the fitted size, so a shrunken phrase stays near the middle. At 49.1 it
    // lies at about 65.7 of 96.
    const double baseline = height * 0.5 + fit * 0.36;
    // The rim pass goes first and the coloured pass covers all but its border. Position and size
    // must be the same in both calls, or the band would become uneven.
    text(c, w.words, width / 2, baseline, fit, rim);
    text(c, w.words, width / 2, baseline, fit, st);
}

}  // namespace

void addWords(baker::ArtBook& book) {
    const Rgba plum = Rgba::hex(0x4a1f5c);
    // The array is local to this call, and several entries share a palette on purpose-neutral
    // terms: each one still carries its own colours.
    const WordDesc words[] = {
        {"word_incredible.png",
         "Incredible!",
         {Rgba::hex(0xfff0a0), Rgba::hex(0xffb020), Rgba::hex(0xff6a10)},
         Rgba::hex(0x8a2a00)},
        // The game names this picture with a space before the extension.
        {"word_amazing .png",
         "Amazing!",
         {Rgba::hex(0xffd0f0), Rgba::hex(0xff5ab0), Rgba::hex(0xd0207a)},
         plum},
        {"word_sweet.png",
         "Sweet!",
         {Rgba::hex(0xd8f4ff), Rgba::hex(0x5ab8ff), Rgba::hex(0x2060d0)},
         Rgba::hex(0x102a6a)},
        {"word_resetscreen.png",
         "Reshuffle!",
         {Rgba::hex(0xf0e0ff), Rgba::hex(0xb070f0), Rgba::hex(0x7030c0)},
         plum},
        {"word_bonustime.png",
         "Bonus Time!",
         {Rgba::hex(0xfff6b0), Rgba::hex(0xffd020), Rgba::hex(0xf09000)},
         Rgba::hex(0x7a3a00)},
        {"word_good.png",
         "Good!",
         {Rgba::hex(0xe0ffd0), Rgba::hex(0x6ae040), Rgba::hex(0x28a020)},
         Rgba::hex(0x124a10)},
        {"word_cool.png",
         "Cool!",
         {Rgba::hex(0xd8fff8), Rgba::hex(0x40e0d0), Rgba::hex(0x109a90)},
         Rgba::hex(0x0a4a46)},
        {"word_wonderful.png",
         "Wonderful!",
         {Rgba::hex(0xffe0e8), Rgba::hex(0xff6a7a), Rgba::hex(0xe02a4a)},
         Rgba::hex(0x6a0a1a)},
        {"word_excellent.png",
         "Excellent!",
         {Rgba::hex(0xfff0a0), Rgba::hex(0xffa030), Rgba::hex(0xe06010)},
         Rgba::hex(0x7a2a00)},
        {"word_levelcomplete.png",
         "Level Complete!",
         {Rgba::hex(0xfff6b0), Rgba::hex(0xffd020), Rgba::hex(0xf09000)},
         Rgba::hex(0x7a3a00)},
        {"word_levelfailed.png",
         "Level Failed",
         {Rgba::hex(0xe8e8ff), Rgba::hex(0x9aa0e0), Rgba::hex(0x5a60b0)},
         Rgba::hex(0x1a1a4a)},
        {"word_outofmoves.png",
         "Out of Moves",
         {Rgba::hex(0xffe0d0), Rgba::hex(0xff8a5a), Rgba::hex(0xe0502a)},
         Rgba::hex(0x6a1a0a)},
        {"word_readygo.png",
         "Ready? Go!",
         {Rgba::hex(0xe0ffd0), Rgba::hex(0x6ae040), Rgba::hex(0x28a020)},
         Rgba::hex(0x124a10)},
        {"word_targets.png",
         "Targets",
         {Rgba::hex(0xffffff), Rgba::hex(0xffeefa), Rgba::hex(0xf0d0ff)},
         plum},
        {"word_paused.png",
         "Paused",
         {Rgba::hex(0xffffff), Rgba::hex(0xffeefa), Rgba::hex(0xf0d0ff)},
         plum},
        {"word_settings.png",
         "Settings",
         {Rgba::hex(0xffffff), Rgba::hex(0xffeefa), Rgba::hex(0xf0d0ff)},
         plum},
        {"word_shop.png",
         "Coin Shop",
         {Rgba::hex(0xfff6b0), Rgba::hex(0xffd020), Rgba::hex(0xf09000)},
         Rgba::hex(0x7a3a00)},
        {"word_daily.png",
         "Daily Bonus",
         {Rgba::hex(0xfff6b0), Rgba::hex(0xffd020), Rgba::hex(0xf09000)},
         Rgba::hex(0x7a3a00)},
    };
    for (const WordDesc& w : words) {
        // The painter captures its own copy of the entry, so it does not depend on the local array
        // if it runs after this function returns. The size is the same for each word, which is why
        // drawWord() has to fit the text.
        book.add(kText + w.file, 380, 96, [w](Canvas& c) { drawWord(c, w); });
    }
}

}  // namespace art
