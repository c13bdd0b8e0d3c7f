/*
 * Maps identifiers to picture names twice, once for pieces on the board and once for goal icons.
 * The board table is written out by hand; the goal table is a copy of it made at compile time,
 * with the entries of a short list replaced by still frames. Two lookups check the range before
 * reading either table. Entries are found by position alone, so a string left out shifts every
 * later identifier to the wrong picture. The compiler does not report that, because a short
 * initialiser list is allowed and leaves a null pointer at the end.
 */
#pragma once

#include <array>

// Picture tables indexed by identifier (0–162). A ".png" entry is a frame of
// the sprite-frame cache, a ".csb" entry an animated layout; "" means none.
// The scoop entries are prefixes: the scoop adds its stage and ".csb".

constexpr int kPictureTableSize = 163;

// Picture of every identifier on the board.
inline constexpr const char* szCandySpriteNames[kPictureTableSize] = {
    // 0–9
    "images/plist/tex_symbol/transparent_candy_sprite.png",
    "images/plist/tex_symbol/candy_1_1.png",
    "images/plist/tex_symbol/candy_1_2.png",
    "images/plist/tex_symbol/candy_1_3.png",
    "images/plist/tex_symbol/candy_1_4.png",
    "images/plist/tex_symbol/candy_1_5.png",
    "images/plist/tex_symbol/candy_1_6.png",
    "",
    "",
    "",
    // 10–19
    "",
    "images/plist/tex_symbol/candy_2_1.png",
    "images/plist/tex_symbol/candy_2_2.png",
    "images/plist/tex_symbol/candy_2_3.png",
    "images/plist/tex_symbol/candy_2_4.png",
    "images/plist/tex_symbol/candy_2_5.png",
    "images/plist/tex_symbol/candy_2_6.png",
    "",
    "",
    "",
    // 20–29
    "",
    "images/plist/tex_symbol/candy_3_1.png",
    "images/plist/tex_symbol/candy_3_2.png",
    "images/plist/tex_symbol/candy_3_3.png",
    "images/plist/tex_symbol/candy_3_4.png",
    "images/plist/tex_symbol/candy_3_5.png",
    "images/plist/tex_symbol/candy_3_6.png",
    "",
    "",
    "",
    // 30–39
    "",
    "effect/Candy_init_bomb_red.csb",
    "effect/Candy_init_bomb_yellow.csb",
    "effect/Candy_init_bomb_blue.csb",
    "effect/Candy_init_bomb_green.csb",
    "effect/Candy_init_bomb_purple.csb",
    "effect/Candy_init_bomb_orange.csb",
    "",
    "",
    "",
    // 40–49
    "",
    "images/plist/tex_symbol/candy_5_1.png",
    "images/plist/tex_symbol/candy_5_2.png",
    "images/plist/tex_symbol/candy_5_3.png",
    "images/plist/tex_symbol/candy_5_4.png",
    "images/plist/tex_symbol/candy_5_5.png",
    "images/plist/tex_symbol/candy_5_6.png",
    "",
    "",
    "",
    // 50–59
    "",
    "images/plist/tex_symbol/candy_6_1_0.png",
    "images/plist/tex_symbol/candy_6_2_0.png",
    "images/plist/tex_symbol/candy_6_3_0.png",
    "images/plist/tex_symbol/candy_6_4_0.png",
    "images/plist/tex_symbol/candy_6_5_0.png",
    "images/plist/tex_symbol/candy_6_6_0.png",
    "",
    "",
    "",
    // 60–69
    "",
    "effect/Candy_Init_TimeBomb.csb",
    "effect/Candy_Init_TimeBomb.csb",
    "effect/Candy_Init_TimeBomb.csb",
    "effect/Candy_Init_TimeBomb.csb",
    "effect/Candy_Init_TimeBomb.csb",
    "effect/Candy_Init_TimeBomb.csb",
    "",
    "",
    "",
    // 70–79
    "",
    "effect/Candy_init_scope_red_",
    "effect/Candy_init_scope_yellow_",
    "effect/Candy_init_scope_blue_",
    "effect/Candy_init_scope_green_",
    "effect/Candy_init_scope_purple_",
    "effect/Candy_init_scope_orange_",
    "",
    "",
    "",
    // 80–89
    "",
    "images/plist/tex_symbol/Candy_init_scope_red_2.png",
    "images/plist/tex_symbol/Candy_init_scope_yellow_2.png",
    "images/plist/tex_symbol/Candy_init_scope_blue_2.png",
    "images/plist/tex_symbol/Candy_init_scope_green_2.png",
    "images/plist/tex_symbol/Candy_init_scope_purple_2.png",
    "images/plist/tex_symbol/Candy_init_scope_orange_2.png",
    "",
    "",
    "",
    // 90–99
    "",
    "images/plist/tex_symbol/stone1.png",
    "images/plist/tex_symbol/stone2.png",
    "images/plist/tex_symbol/stone3.png",
    "images/plist/tex_symbol/stone4.png",
    "images/plist/tex_symbol/stone5.png",
    "",
    "",
    "",
    "",
    // 100–109
    "",
    "images/plist/tex_symbol/hardstone1.png",
    "images/plist/tex_symbol/hardstone2.png",
    "images/plist/tex_symbol/hardstone3.png",
    "images/plist/tex_symbol/hardstone4.png",
    "",
    "",
    "",
    "",
    "",
    // 110–119
    "",
    "images/plist/tex_symbol/move_stone1.png",
    "images/plist/tex_symbol/move_stone2.png",
    "images/plist/tex_symbol/move_stone3.png",
    "images/plist/tex_symbol/move_stone4.png",
    "images/plist/tex_symbol/move_stone5.png",
    "",
    "",
    "",
    "",
    // 120–129
    "",
    "images/plist/tex_symbol/stone_oil.png",
    "images/plist/tex_symbol/chocolate1.png",
    "images/plist/tex_symbol/chocolate2.png",
    "effect/Candy_init_dropCandy1.csb",
    "effect/Candy_init_dropCandy2.csb",
    "effect/Candy_init_footCloth.csb",
    "images/plist/tex_symbol/jelly1.png",
    "images/plist/tex_symbol/jelly2.png",
    "images/plist/tex_symbol/lock1.png",
    // 130–139
    "images/plist/tex_symbol/lock2.png",
    "images/plist/tex_symbol/oil1.png",
    "images/plist/tex_symbol/oil2.png",
    "images/plist/tex_symbol/moveoil1.png",
    "images/plist/tex_symbol/moveoil2.png",
    "images/plist/tex_symbol/target_same.png",
    "images/plist/tex_symbol/jellybear.png",
    "images/plist/tex_symbol/jellybear.png",
    "images/plist/tex_symbol/jellybear.png",
    "images/plist/tex_symbol/jellybear.png",
    // 140–149
    "images/plist/tex_symbol/cake_left_bottom1.png",
    "images/plist/tex_symbol/cake_left_bottom2.png",
    "images/plist/tex_symbol/cake_left_bottom3.png",
    "images/plist/tex_symbol/cake_left_top1.png",
    "images/plist/tex_symbol/cake_left_top2.png",
    "images/plist/tex_symbol/cake_left_top3.png",
    "images/plist/tex_symbol/cake_right_bottom1.png",
    "images/plist/tex_symbol/cake_right_bottom2.png",
    "images/plist/tex_symbol/cake_right_bottom3.png",
    "images/plist/tex_symbol/cake_right_top1.png",
    // 150–159
    "images/plist/tex_symbol/cake_right_top2.png",
    "images/plist/tex_symbol/cake_right_top3.png",
    "effect/Candy_init_ghost.csb",
    "effect/Candy_init_magicPot.csb",
    "effect/Candy_init_magicPotFly.csb",
    "images/plist/tex_symbol/target_bear.png",
    "images/plist/tex_symbol/target_bomb.png",
    "images/plist/tex_symbol/target_line.png",
    "images/plist/tex_symbol/target_stone_10.png",
    "images/plist/tex_symbol/target_firefly.png",
    // 160–162
    "images/plist/tex_symbol/target_same.png",
    "images/plist/tex_symbol/target_firefly.png",
    "",
};

// Goal icons: the board pictures, except still pictures where the piece is animated.
namespace picture_tables {

// One replacement: the goal icon of `id` becomes `name`. goalIcons uses the id directly as an
// array index, so it must lie between 0 and kPictureTableSize - 1. Since the table is built in a
// constant expression, an id outside that range fails to compile.
struct StillGoalIcon {
    int id;
    const char* name;
};
// Time bombs share a single layout on the board, so their goals need these frames to differ by
// colour. Scoops need them because their board entries are only prefixes: 71 is
// "effect/Candy_init_scope_red_" there and a complete frame name here. Animated pieces not listed,
// such as the bombs 31 to 36 and the ghost 152, keep their ".csb" name in the goal table, so its
// users can meet both kinds of entry.
inline constexpr StillGoalIcon kStillGoalIcons[] = {
    {61, "images/plist/tex_symbol/candy_7_1.png"},
    {62, "images/plist/tex_symbol/candy_7_2.png"},
    {63, "images/plist/tex_symbol/candy_7_3.png"},
    {64, "images/plist/tex_symbol/candy_7_4.png"},
    {65, "images/plist/tex_symbol/candy_7_5.png"},
    {66, "images/plist/tex_symbol/candy_7_6.png"},
    {71, "images/plist/tex_symbol/Candy_init_scope_red_1.png"},
    {72, "images/plist/tex_symbol/Candy_init_scope_yellow_1.png"},
    {73, "images/plist/tex_symbol/Candy_init_scope_blue_1.png"},
    {74, "images/plist/tex_symbol/Candy_init_scope_green_1.png"},
    {75, "images/plist/tex_symbol/Candy_init_scope_purple_1.png"},
    {76, "images/plist/tex_symbol/Candy_init_scope_orange_1.png"},
    {124, "images/plist/tex_symbol/drop1.png"},
    {125, "images/plist/tex_symbol/drop2.png"},
    {126, "images/plist/tex_symbol/footcloth.png"},
};

// Works in two passes, first copying every board name and then writing the replacements over it.
// Identifier 61 first receives the time bomb layout and then candy_7_1.png, while identifier 1 is
// not listed and keeps candy_1_1.png. The result is a std::array because a function cannot return
// a built-in array.
constexpr std::array<const char*, kPictureTableSize> goalIcons() {
    std::array<const char*, kPictureTableSize> icons{};
    for (int id = 0; id < kPictureTableSize; ++id) icons[id] = szCandySpriteNames[id];
    // Must follow the copy, which would otherwise overwrite the still icons. If an id were listed
    // twice, the later entry would win.
    for (const StillGoalIcon& still : kStillGoalIcons) icons[still.id] = still.name;
    return icons;
}

}  // namespace picture_tables

// Being constexpr, the table is finished at compile time and does not depend on the order in which
// static objects are set up. Being inline, it is one object shared by every source file that
// includes this header.
inline constexpr std::array<const char*, kPictureTableSize> gTargetSpriteNames =
    picture_tables::goalIcons();

// Bounds-checked lookups: any identifier outside the table has no picture.
inline const char* candyPictureOf(int id) {
    // Both ends are tested because identifiers are signed and some lie past the table: AddFiveRed
    // is 201 and kNoPieceCode 170, while the last index is 162. These answer "" and not null, so
    // the result can go straight to a string function, as updateImage does with strlen.
    return id >= 0 && id < kPictureTableSize ? szCandySpriteNames[id] : "";
}
inline const char* targetPictureOf(int id) {
    // Differs from candyPictureOf only for the identifiers in kStillGoalIcons: 124 gives the frame
    // drop1.png here and the animated layout there.
    return id >= 0 && id < kPictureTableSize ? gTargetSpriteNames[id] : "";
}
