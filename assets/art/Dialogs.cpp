// Dialog pictures: booster panels and icons, shop packs, daily bonus tiles,
// settings icons, reward boxes (second and third dialog sheets) and the
// illustrated help cards.
#include "assets/art/Art.h"
#include "assets/art/Candy.h"
#include "assets/art/Ui.h"

#include <cmath>
#include <functional>
#include <string>

namespace art {

using baker::Canvas;
using baker::PathFn;
using baker::Rgba;

namespace {

// Registers the dialog and help pictures by handing the art book a path, a size in units and a
// drawing callback for each one. The callbacks are thin: they combine the helpers above the
// registration function with icon routines from elsewhere, and board pieces reach them through one
// scaling helper. Nothing is kept between pictures, but within one picture the helpers share the
// canvas's cairo context with its current path, source and line width. Call order is therefore
// layer order, with backgrounds first and marks last.
const std::string kD2 = "images/plist/dialog2/";
const std::string kD3 = "images/plist/dialog3/";
const std::string kHelp = "images/plist/help/";

const TextStyle kCaption{{Rgba::hex(0x6a2a7a), Rgba::hex(0x4a1a5a)}, Rgba::hex(0xffffff), 0.1, 0};

// A piece of the board sheet drawn into a dialog picture at (cx, cy), size
// `s` design units.
void pieceAt(Canvas& c, double cx, double cy, double s, const std::function<void(Canvas&)>& draw) {
    // Maps the 128 x 128 piece space onto an s x s square centred on (cx, cy), so a callback that
    // draws around (64, 64) lands on the centre. With s = 32 the scale is 0.25 and the origin
    // moves 16 units up and left. Save and restore keep this transform from leaking into what is
    // drawn next.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx - s / 2, cy - s / 2);
    cairo_scale(cr, s / kPiece, s / kPiece);
    draw(c);
    cairo_restore(cr);
}

// A small board of 3 x 4 cells with pieces; `marks` draws the demonstration.
void miniBoard(Canvas& c, double x, double y, double cell, const int colours[12],
               const std::function<void(Canvas&, double, double, double)>& marks) {
    // The colours are read row by row, four to a row, and the pointer must lead to at least 12
    // entries because the size in the parameter is not enforced. Each entry is a code: 0 leaves
    // the cell empty, 1 to 6 is a plain piece, 11 to 16 a line piece, 21 to 26 a colour bomb, and
    // above 100 the rainbow ball.
    cairo_t* cr = c.cr();
    // The dark plate sticks out 6 units on each side of the grid, so 34-unit cells give a 148 x
    // 114 plate. Callers have to leave that margin around (x, y).
    baker::roundRect(cr, x - 6, y - 6, cell * 4 + 12, cell * 3 + 12, 10);
    baker::setSource(cr, Rgba::hex(0x3a2660, 0.9));
    cairo_fill(cr);
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < 4; ++k) {
            cairo_rectangle(cr, x + k * cell, y + r * cell, cell, cell);
            baker::setSource(cr, (r + k) % 2 ? Rgba::hex(0xd4c8ee) : Rgba::hex(0xe8e0f8));
            cairo_fill(cr);
        }
    }
    for (int i = 0; i < 12; ++i) {
        const int colour = colours[i];
        if (colour == 0) continue;
        // The remainder gives the column and the integer division the row; the half moves to the
        // cell's middle. Entry 6 is column 2, row 1, so its centre lies 2.5 cells across and 1.5
        // cells down.
        const double cx = x + (i % 4 + 0.5) * cell, cy = y + (i / 4 + 0.5) * cell;
        pieceAt(c, cx, cy, cell * 0.95, [colour](Canvas& cc) {
            // The tests must run from the highest range down, because 101 would also pass the two
            // tests below it. Subtracting 20 or 10 leaves the plain colour, so 25 is the bomb of
            // colour 5.
            if (colour > 100)
                drawRainbowBall(cc, kPiece / 2, kPiece / 2, 50);
            else if (colour > 20)
                drawColourBomb(cc, colour - 20);
            else if (colour > 10)
                drawLinePiece(cc, colour - 10, false);
            else
                drawPiece(cc, colour, kPiece / 2, kPiece / 2, 1);
        });
    }
    // Marks come last so that they lie over the pieces. They receive the grid's corner and cell
    // size and place themselves in cell fractions.
    marks(c, x, y, cell);
}

void arrow(Canvas& c, double x0, double y0, double x1, double y1) {
    cairo_t* cr = c.cr();
    // The direction comes from the end points, so one routine serves arrows at any angle.
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x0, y0);
    // The shaft stops 8 units before the tip. There the head is about 4.4 units wide on either
    // side of the axis, more than the shaft's 3, so the square line end stays hidden inside it.
    // Arrows need to be longer than 8 units, or the shaft would run backwards.
    cairo_line_to(cr, x1 - 8 * std::cos(a), y1 - 8 * std::sin(a));
    baker::setSource(cr, Rgba::hex(0xffffff));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, x1, y1);
    // The two rear corners lie 14 units from the tip, turned 0.5 radians to either side, which
    // makes the head about 13.4 units wide. It is filled with the white already set for the shaft.
    cairo_line_to(cr, x1 - 14 * std::cos(a - 0.5), y1 - 14 * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - 14 * std::cos(a + 0.5), y1 - 14 * std::sin(a + 0.5));
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A card with a picture on the left and a caption on the right.
void infoCard(Canvas& c, const std::string& title, const std::string& line,
              const std::function<void(Canvas&)>& icon) {
    // The icon callback draws in the card's own coordinates, without translation or clipping, so
    // it must keep to the left part itself. Text positions are fractions of the card size.
    const double w = c.width(), h = c.height();
    inset(c, 2, 2, w - 4, h - 4, 22, Rgba::hex(0xfff6fa));
    icon(c);
    text(c, title, w * 0.66, h * 0.42, 26,
         TextStyle{{Rgba::hex(0xff8ad0), Rgba::hex(0xd03a8a)}, kPlum, 0.12, 0.05});
    fittedText(c, line, w * 0.66, h * 0.72, 17, w * 0.6, kCaption);
}

void boosterPanel(Canvas& c, const std::string& title, const std::string& line,
                  const std::function<void(Canvas&, double, double, double)>& demo,
                  const int colours[12]) {
    // The board sits at a fixed (22, 26) with 34-unit cells, so its plate covers x from 16 to 164
    // and y from 20 to 134 whatever the canvas size. The demo callback runs inside miniBoard and
    // gets those same numbers.
    const double w = c.width(), h = c.height();
    inset(c, 2, 2, w - 4, h - 4, 22, Rgba::hex(0xfff6fa));
    miniBoard(c, 22, 26, 34, colours, demo);
    text(c, title, w * 0.74, h * 0.36, 26,
         TextStyle{{Rgba::hex(0xff8ad0), Rgba::hex(0xd03a8a)}, kPlum, 0.12, 0.05});
    fittedText(c, line, w * 0.74, h * 0.62, 16, w * 0.46, kCaption);
}

void coinPile(Canvas& c, int n) {
    const double cx = c.width() / 2, base = c.height() - 16;
    // Maps the pack number to a coin count; entry 0 is there so that packs count from 1. The
    // number must stay within 0 to 6, as it is not checked.
    const int kCoins[7] = {0, 1, 3, 5, 7, 9, 10};
    const int coins = kCoins[n];
    for (int i = 0; i < coins; ++i) {
        // Coins fill a pyramid from the bottom, with rows of 4, 3, 2 and 1. Pack 3 has 5 coins:
        // four in the bottom row and one in the next.
        const int row = i < 4 ? 0 : i < 7 ? 1 : i < 9 ? 2 : 3;
        const int inRow = row == 0 ? i : row == 1 ? i - 4 : row == 2 ? i - 7 : i - 9;
        // The length of a row counts the coins really in it, so that a part-filled row is still
        // centred.
        const int rowLen = row == 0   ? std::min(coins, 4)
                           : row == 1 ? std::min(coins - 4, 3)
                           : row == 2 ? std::min(coins - 7, 2)
                                      : 1;
        // Centres the row with 22 units between coins: four coins stand at -33, -11, 11 and 33
        // from the middle, a single one at 0.
        const double x = cx + (inRow - (rowLen - 1) / 2.0) * 22;
        coin(c, x, base - row * 16 - 10, 14, 0.2 * ((i % 3) - 1));
    }
    // The two largest packs also get a pair of four-pointed glints, collected in one path and
    // filled together.
    if (n >= 5) {
        cairo_t* cr = c.cr();
        baker::starPath(cr, cx + 34, 16, 9, 3, 4, 0, 0);
        baker::starPath(cr, cx - 36, 24, 7, 2.5, 4, 0, 0);
        baker::setSource(cr, Rgba::hex(0xffffff));
        cairo_fill(cr);
    }
}

void dayTile(Canvas& c, bool today) {
    const double w = c.width(), h = c.height();
    if (today) {
        // The yellow glow goes down before the tile, which then covers its middle and leaves the
        // soft edge showing.
        c.shadow([=](cairo_t* cr2) { baker::roundRect(cr2, 6, 6, w - 12, h - 12, 16); }, 0, 0, 6,
                 Rgba::hex(0xffe060, 0.95));
    }
    inset(c, 4, 4, w - 8, h - 8, 16, today ? Rgba::hex(0xfff4c8) : Rgba::hex(0xfbe6f0));
}

void noAds(Canvas& c) {
    cairo_t* cr = c.cr();
    // The radius comes from the width alone, so the canvas is expected to be square.
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 4;
    disc(c, cx, cy, r, tintRed());
    text(c, "AD", cx, cy + r * 0.28, r * 0.8,
         TextStyle{{Rgba::hex(0xffffff), Rgba::hex(0xffe0e0)}, Rgba::hex(0x7a0a14), 0.08, 0});
    // The slash is drawn after the letters so that it crosses them. Its ends lie 0.7 r out on both
    // axes, about 0.99 r from the centre, so they just reach the edge of the disc.
    cairo_move_to(cr, cx - r * 0.7, cy + r * 0.7);
    cairo_line_to(cr, cx + r * 0.7, cy - r * 0.7);
    baker::setSource(cr, Rgba::hex(0xffffff));
    cairo_set_line_width(cr, r * 0.16);
    cairo_stroke(cr);
}

void rewardBox(Canvas& c, bool open) {
    // Both states use the same centre and size, so the box does not jump when one picture replaces
    // the other.
    const double cx = c.width() / 2, cy = c.height() / 2 + 10;
    giftBox(c, cx, cy, c.width() * 0.42, open);
}

void videoIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 4;
    disc(c, cx, cy, r, tintPurple());
    // The triangle reaches further right than left on purpose: its centre of gravity is then at
    // about -0.02 r, which makes it look centred on the disc.
    cairo_move_to(cr, cx - r * 0.28, cy - r * 0.42);
    cairo_line_to(cr, cx + r * 0.5, cy);
    cairo_line_to(cr, cx - r * 0.28, cy + r * 0.42);
    cairo_close_path(cr);
    baker::setSource(cr, Rgba{1, 1, 1, 1});
    cairo_fill(cr);
}

void iconDisc(Canvas& c, const Tint& t,
              const std::function<void(Canvas&, double, double, double)>& inner) {
    // Passes the disc's centre and radius on, so glyphs can be sized as fractions of it; a 64-unit
    // icon gives r = 28.
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 4;
    disc(c, cx, cy, r, t);
    inner(c, cx, cy, r);
}

void magicHV(Canvas& c) {
    const double cx = c.width() / 2, cy = c.height() / 2, r = cx - 6;
    disc(c, cx, cy, r, tintBlue());
    crossArrows(c, cx, cy, r * 0.78);
}

void lockSign(Canvas& c) {
    // The message is set as two separate lines at 0.45 and 0.75 of the height, each fitted on its
    // own, so their sizes may differ if one text grows.
    const double w = c.width(), h = c.height();
    panel(c, 4, 4, w - 8, h - 8, 20);
    padlock(c, 46, h / 2 - 6, 24);
    fittedText(c, "Collect stars", w * 0.6, h * 0.45, 20, w * 0.6, kCaption);
    fittedText(c, "to go on!", w * 0.6, h * 0.75, 20, w * 0.6, kCaption);
}

// No two equal colours are side by side or one above the other, so the board shows no match that
// could distract from the booster's effect.
const int kPlainBoard[12] = {1, 3, 2, 4, 5, 2, 6, 1, 3, 4, 1, 5};

}  // namespace

// The lambdas inside the loop capture the counter by value, so each picture keeps its own number
// whenever its callback runs. Boards declared inside a callback live as long as the drawing that
// reads them.
void addDialogs(baker::ArtBook& book) {
    // Booster panels of the purchase dialog: a small board showing what it does.
    book.add(kD2 + "help_06.png", 340, 170, [](Canvas& c) {
        boosterPanel(
            c, "Hammer", "Smashes one piece",
            [](Canvas& cc, double x, double y, double cell) {
                pieceAt(cc, x + 2.2 * cell, y + 0.9 * cell, cell * 1.3,
                        [](Canvas& h) { hammer(h, 64, 64, 52); });
            },
            kPlainBoard);
    });
    book.add(kD2 + "help_07.png", 340, 170, [](Canvas& c) {
        boosterPanel(
            c, "Cross", "Clears a row and a column",
            [](Canvas& cc, double x, double y, double cell) {
                // Four arrows leave the centre of column 1, row 1 and end 0.1 cell inside the
                // grid's edges. The right one ends at 3.9 and the lower one at 2.9 because the
                // grid is four cells wide but three high.
                arrow(cc, x + 1.5 * cell, y + 1.5 * cell, x + 3.9 * cell, y + 1.5 * cell);
                arrow(cc, x + 1.5 * cell, y + 1.5 * cell, x + 0.1 * cell, y + 1.5 * cell);
                arrow(cc, x + 1.5 * cell, y + 1.5 * cell, x + 1.5 * cell, y + 0.1 * cell);
                arrow(cc, x + 1.5 * cell, y + 1.5 * cell, x + 1.5 * cell, y + 2.9 * cell);
            },
            kPlainBoard);
    });
    book.add(kD2 + "help_08.png", 340, 170, [](Canvas& c) {
        // Colour 3 appears five times, scattered with no three in a line, to show that the effect
        // does not need neighbours.
        const int board[12] = {1, 3, 2, 3, 5, 3, 6, 1, 3, 4, 1, 3};
        boosterPanel(
            c, "Rainbow", "Clears one colour",
            [](Canvas& cc, double x, double y, double cell) {
                // The ball is a mark laid over the piece in the first cell, not a code in the
                // board.
                pieceAt(cc, x + 0.5 * cell, y + 0.5 * cell, cell,
                        [](Canvas& h) { drawRainbowBall(h, 64, 64, 50); });
            },
            board);
    });
    book.add(kD2 + "help_09.png", 340, 170, [](Canvas& c) {
        boosterPanel(
            c, "Bomb", "Blasts the pieces around",
            [](Canvas& cc, double x, double y, double cell) {
                cairo_t* cr = cc.cr();
                // A radius of 1.4 cells around column 1, row 1 runs from 0.1 to 2.9 cells down, so
                // the disc stays inside the grid. It is translucent to let the struck pieces show,
                // and goes down before the bomb.
                baker::circle(cr, x + 1.5 * cell, y + 1.5 * cell, cell * 1.4);
                baker::setSource(cr, Rgba::hex(0xffa030, 0.35));
                cairo_fill(cr);
                pieceAt(cc, x + 1.5 * cell, y + 1.5 * cell, cell * 1.2,
                        [](Canvas& h) { drawBombBoosterArt(h, 58, 70, 40, true); });
            },
            kPlainBoard);
    });
    // Packs 1 to 6 match the filled entries of the coin table; a seventh would need a new entry
    // there.
    for (int n = 1; n <= 6; ++n) {
        book.add(kD2 + "coinpack_" + std::to_string(n) + ".png", 100, 84,
                 [n](Canvas& c) { coinPile(c, n); });
    }
    book.add(kD2 + "icon_noads.png", 64, 64, noAds);
    book.add(kD2 + "daily_day.png", 96, 112, [](Canvas& c) { dayTile(c, false); });
    book.add(kD2 + "daily_today.png", 96, 112, [](Canvas& c) { dayTile(c, true); });
    book.add(kD2 + "daily_claimed.png", 48, 48, [](Canvas& c) {
        disc(c, 24, 24, 21, tintGreen());
        tick(c, 24, 25, 12);
    });
    book.add(kD2 + "shop_row.png", 400, 84, [](Canvas& c) { inset(c, 2, 2, 396, 80, 22); });
    book.add(kD2 + "icon_music.png", 64, 64, [](Canvas& c) {
        iconDisc(c, tintPink(), [](Canvas& cc, double x, double y, double r) {
            musicNote(cc, x, y, r * 0.55, Rgba{1, 1, 1, 1});
        });
    });
    book.add(kD2 + "icon_music_off.png", 64, 64, [](Canvas& c) {
        // The off icons keep the glyph at the size of the on icons, turn the disc grey and lay the
        // red cross over the glyph.
        iconDisc(c, tintGrey(), [](Canvas& cc, double x, double y, double r) {
            musicNote(cc, x, y, r * 0.55, Rgba{1, 1, 1, 1});
            cross(cc, x, y, r * 0.5, Rgba::hex(0xe03040, 0.9));
        });
    });
    book.add(kD2 + "icon_sound.png", 64, 64, [](Canvas& c) {
        iconDisc(c, tintBlue(), [](Canvas& cc, double x, double y, double r) {
            speaker(cc, x, y, r * 0.6, Rgba{1, 1, 1, 1});
        });
    });
    book.add(kD2 + "icon_sound_off.png", 64, 64, [](Canvas& c) {
        iconDisc(c, tintGrey(), [](Canvas& cc, double x, double y, double r) {
            speaker(cc, x, y, r * 0.6, Rgba{1, 1, 1, 1});
            cross(cc, x, y, r * 0.5, Rgba::hex(0xe03040, 0.9));
        });
    });
    book.add(kD2 + "rate_star_on.png", 56, 56, [](Canvas& c) { star(c, 28, 28, 25, true); });
    book.add(kD2 + "rate_star_off.png", 56, 56, [](Canvas& c) { star(c, 28, 28, 25, false); });
    book.add(kD2 + "box_closed.png", 150, 150, [](Canvas& c) { rewardBox(c, false); });
    book.add(kD2 + "box_open.png", 150, 150, [](Canvas& c) { rewardBox(c, true); });
    book.add(kD2 + "icon_star.png", 36, 36, [](Canvas& c) { star(c, 18, 18, 16, true); });
    book.add(kD2 + "video_icon.png", 64, 64, videoIcon);
    book.add(kD2 + "heart.png", 64, 64, [](Canvas& c) { heartIcon(c, 32, 32, 28); });

    book.add(kD3 + "Icon_Coin.png", 48, 48, [](Canvas& c) { coin(c, 24, 24, 21); });
    book.add(kD3 + "magic_hammer.png", 100, 100, [](Canvas& c) {
        disc(c, 50, 50, 46, tintPink());
        hammer(c, 50, 54, 40);
    });
    // Despite the file name, this picture shows crossed arrows on a blue disc.
    book.add(kD3 + "magic_bomb.png", 100, 100, magicHV);
    book.add(kD3 + "magic_same.png", 100, 100, [](Canvas& c) { drawRainbowBall(c, 50, 50, 44); });
    book.add(kD3 + "magic_beforelineline_msg.png", 330, 150, [](Canvas& c) {
        infoCard(c, "Line Pair", "Start with two line pieces", [](Canvas& cc) {
            // The second piece is smaller, lower right and drawn later, so it overlaps the first.
            // One has stripes across and the other down.
            pieceAt(cc, 62, 62, 80, [](Canvas& h) { drawLinePiece(h, 3, false); });
            pieceAt(cc, 92, 92, 70, [](Canvas& h) { drawLinePiece(h, 1, true); });
        });
    });
    book.add(kD3 + "magic_beforebombbomb_msg.png", 330, 150, [](Canvas& c) {
        infoCard(c, "Bomb Pair", "Start with two bombs", [](Canvas& cc) {
            pieceAt(cc, 60, 64, 80, [](Canvas& h) { drawColourBomb(h, 6); });
            pieceAt(cc, 96, 92, 70, [](Canvas& h) { drawColourBomb(h, 4); });
        });
    });
    book.add(kD3 + "magic_beforesame_msg.png", 330, 150, [](Canvas& c) {
        infoCard(c, "Rainbow", "Start with a rainbow piece", [](Canvas& cc) {
            pieceAt(cc, 76, 75, 110, [](Canvas& h) { drawRainbowBall(h, 64, 64, 50); });
        });
    });
    // The corner radius of 18 is half the bar's height of 36, which gives fully round ends.
    book.add(kD3 + "coin_bar.png", 170, 48,
             [](Canvas& c) { inset(c, 14, 6, 150, 36, 18, Rgba::hex(0x4a1a68, 0.85)); });
    book.add(kD3 + "btn_plus_gold.png", 44, 44, [](Canvas& c) {
        disc(c, 22, 22, 19, tintGreen());
        plus(c, 22, 22, 9, Rgba{1, 1, 1, 1});
    });
    book.add(kD3 + "icon_bag.png", 88, 88, [](Canvas& c) { bag(c, 44, 44, 38); });
    book.add(kD3 + "icon_gift.png", 88, 88, [](Canvas& c) { giftBox(c, 44, 50, 38, false); });
    book.add(kD3 + "icon_gift_open.png", 88, 88, [](Canvas& c) { giftBox(c, 44, 50, 38, true); });
    book.add(kD3 + "icon_map.png", 80, 80, [](Canvas& c) {
        disc(c, 40, 40, 36, tintOrange());
        mapScroll(c, 40, 41, 26);
    });
    book.add(kD3 + "icon_setting.png", 72, 72, [](Canvas& c) { gear(c, 36, 36, 32); });
    book.add(kD3 + "icon_daily.png", 80, 80, [](Canvas& c) { calendar(c, 40, 42, 34); });
    book.add(kD3 + "map_lock.png", 240, 96, lockSign);
    book.add(kD3 + "level_lock.png", 40, 40, [](Canvas& c) { padlock(c, 20, 18, 17); });

    // Help cards: a small board with the move and what it makes.
    book.add(kHelp + "help_match.png", 240, 150, [](Canvas& c) {
        // The arrow swaps the 1 at the start of the middle row with the 3 beside it. Column 1 then
        // reads 1, 1, 1 from top to bottom, which is the match being taught.
        const int board[12] = {2, 1, 4, 5, 1, 3, 1, 6, 3, 1, 2, 4};
        miniBoard(c, 50, 24, 34, board, [](Canvas& cc, double x, double y, double cell) {
            arrow(cc, x + 0.5 * cell, y + 1.5 * cell, x + 1.5 * cell, y + 1.5 * cell);
        });
    });
    book.add(kHelp + "help_line.png", 240, 150, [](Canvas& c) {
        const int board[12] = {2, 4, 4, 5, 4, 4, 3, 6, 3, 1, 2, 4};
        miniBoard(c, 50, 24, 34, board, [](Canvas& cc, double x, double y, double cell) {
            arrow(cc, x + 0.5 * cell, y + 1.5 * cell, x + 0.5 * cell, y + 0.6 * cell);
        });
    });
    book.add(kHelp + "help_bomb.png", 240, 150, [](Canvas& c) {
        const int board[12] = {5, 25, 3, 2, 1, 4, 6, 3, 2, 5, 1, 6};
        // This card needs no marks, but a callback must still be given: miniBoard calls it
        // unconditionally, and an empty std::function would throw. Code 25 in the board is the
        // bomb of colour 5.
        miniBoard(c, 50, 24, 34, board, [](Canvas&, double, double, double) {});
    });
    book.add(kHelp + "help_rainbow.png", 240, 150, [](Canvas& c) {
        // Code 101 is the rainbow ball. The arrow moves it down onto a piece of colour 2, the
        // colour that appears five times on this board.
        const int board[12] = {2, 101, 3, 2, 1, 2, 6, 3, 2, 5, 1, 2};
        miniBoard(c, 50, 24, 34, board, [](Canvas& cc, double x, double y, double cell) {
            arrow(cc, x + 1.5 * cell, y + 0.5 * cell, x + 1.5 * cell, y + 1.4 * cell);
        });
    });
    book.add(kHelp + "help_fly.png", 240, 150, [](Canvas& c) {
        // The four 3s form a square in the top left corner. The white outline goes round these two
        // by two cells, 2 units inside their edge.
        const int board[12] = {3, 3, 5, 1, 3, 3, 2, 4, 6, 1, 2, 5};
        miniBoard(c, 50, 24, 34, board, [](Canvas& cc, double x, double y, double cell) {
            cairo_t* cr = cc.cr();
            baker::roundRect(cr, x + 2, y + 2, 2 * cell - 4, 2 * cell - 4, 8);
            baker::setSource(cr, Rgba::hex(0xffffff, 0.9));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        });
    });
    book.add(kHelp + "help_arrow.png", 60, 40, [](Canvas& c) { arrow(c, 6, 20, 54, 20); });
}

}  // namespace art
