/*
 * Converts boards between a text grid, with one token per cell, and the numeric codes a level is
 * made of. parse runs tokenize, parseToken and encode to fill BoardCodes; buildEntry wraps the
 * codes and options as a JSON entry, which levelJson returns as text and buildLevel hands straight
 * to a Level. print goes the other way, from a live board to text, through the same letter and
 * token tables, so a table change affects both directions. The digit layout in encode must match
 * what Cell::initWithValue decodes.
 */
#include "game/board/TextBoard.h"

#include "game/board/Board.h"
#include "game/board/Cell.h"
#include "game/pieces/BearCandySprite.h"
#include "game/pieces/CandySprite.h"
#include "game/pieces/MagicPotCandySprite.h"
#include "game/pieces/TimebombCandySprite.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace {

// The position in the string is the colour number minus one, for parsing and printing alike, so
// the order must not change.
constexpr const char* kColorLetters = "RYBGPO";  // colours 1–6

// Coloured kinds by the character after the colour letter.
struct ColoredKind {
    char mark;  // '\0' for the plain piece
    int base;   // identifier of colour 0 of the kind
};
constexpr ColoredKind kColoredKinds[] = {
    {'\0', 0}, {'-', 10}, {'|', 20}, {'*', 30},  {'e', 40},
    {'f', 50}, {'t', 60}, {'s', 70}, {'+', 200},
};

// Blockers and collectibles, by their two-character token.
struct NamedPiece {
    const char* token;
    int id;
};
constexpr NamedPiece kNamedPieces[] = {
    {"s1", 91},  {"s2", 92},  {"s3", 93},  {"s4", 94},  {"s5", 95},  {"h1", 101},
    {"h2", 102}, {"h3", 103}, {"h4", 104}, {"m1", 111}, {"m2", 112}, {"m3", 113},
    {"m4", 114}, {"m5", 115}, {"so", 121}, {"c1", 122}, {"c2", 123}, {"d1", 124},
    {"d2", 125}, {"gh", 152}, {"mp", 153}, {"mf", 154},
};

// Cell code kinds (units digit).
constexpr int kKindOrdinary = 0, kKindHoleFalls = 1, kKindHoleSolid = 2, kKindSpawner = 3,
              kKindDropExit = 4;

// Everything one token says about its cell.
struct CellDesc {
    int kind = kKindOrdinary;
    int id = 0;
    int jelly = 0, oil = 0, cover = 0, lock = 0;
    bool cloth = false;
    int walls = 0, portalAbove = 0, portalBelow = 0, value = 0;
    int bearOrientation = 0, bearSize = 0;
    int conveyor = 0;
    bool tutorialShown = false, tutorialPointer = false;
};

// Reads the part before the colon. It sets the identifier or, for a hole, the kind; the hole's
// identifier stays 0.
bool parsePiece(const std::string& text, CellDesc& desc, std::string& problem) {
    if (text == ".") return desc.id = kNoPieceCode, true;
    if (text == "?") return desc.id = 0, true;
    if (text == "#") return desc.kind = kKindHoleFalls, true;
    if (text == "X") return desc.kind = kKindHoleSolid, true;
    if (text == "@") return desc.id = Rainbow, true;
    if (text.size() > 1 && text[0] == '=') {
        const std::string digits = text.substr(1);
        // The limit of three digits keeps the identifier below the layer digits of the piece code,
        // which start at 1000, and keeps stoi within range.
        if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) {
            problem = "identifier '" + digits + "' is not a number 0-999";
            return false;
        }
        desc.id = std::stoi(digits);
        return true;
    }
    for (const NamedPiece& named : kNamedPieces)
        if (text == named.token) return desc.id = named.id, true;
    const char* letter = text.empty() ? nullptr : std::strchr(kColorLetters, text[0]);
    const bool randomColor = !text.empty() && text[0] == '?';
    // strchr also finds the string's terminating zero, so a zero character has to be ruled out
    // before the pointer is turned into a colour.
    if ((letter && text[0] != '\0') || randomColor) {
        const int color = randomColor ? 0 : static_cast<int>(letter - kColorLetters) + 1;
        const char mark = text.size() > 1 ? text[1] : '\0';
        for (const ColoredKind& kind : kColoredKinds) {
            // The length check rejects trailing characters: "R-" is a piece, "R-x" is unknown.
            if (kind.mark == mark && text.size() <= 2) {
                // "B*" is colour 3 of base 30, so 33; "?|" has colour 0 and gives the bare base
                // 20.
                desc.id = kind.base + color;
                return true;
            }
        }
    }
    problem = "unknown piece '" + text + "'";
    return false;
}

// Reads a run of one-character keys, each followed by as many digits as are there: "j2l1f" is
// jelly 2, lock 1 and cloth. A numbered key given twice keeps its last value.
bool parseModifiers(const std::string& text, CellDesc& desc, std::string& problem) {
    size_t i = 0;
    while (i < text.size()) {
        const char key = text[i++];
        size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const std::string digits = text.substr(i, end - i);
        i = end;
        // A missing number or one of more than three digits becomes −1, which lies below the
        // ranges passed to need and so fails there with a message.
        const int n = digits.empty() || digits.size() > 3 ? -1 : std::stoi(digits);
        auto need = [&](int lo, int hi, int& field) {
            if (n < lo || n > hi) {
                problem = std::string("modifier '") + key + digits + "' needs a number " +
                          std::to_string(lo) + "-" + std::to_string(hi);
                return false;
            }
            field = n;
            return true;
        };
        bool ok = true;
        switch (key) {
            case 'j':
                ok = need(1, 2, desc.jelly);
                break;
            case 'o':
                ok = need(1, 2, desc.oil);
                break;
            case 'c':
                ok = need(1, 2, desc.cover);
                break;
            case 'l':
                ok = need(1, 3, desc.lock);
                break;
            case 'w':
                ok = need(1, 99, desc.walls);
                break;
            case 'u':
                ok = need(1, 99, desc.portalAbove);
                break;
            case 'd':
                ok = need(1, 99, desc.portalBelow);
                break;
            case 'v':
                ok = need(0, 99, desc.value);
                break;
            case 'k':
                ok = need(1, 99, desc.conveyor);
                break;
            case 'b':
                // The digits are separate fields, so both must be written even when one is 0:
                // "b12" is orientation 1, size 2.
                if (digits.size() != 2) {
                    problem = "modifier 'b' needs two digits: orientation and size";
                    return false;
                }
                desc.bearOrientation = digits[0] - '0';
                desc.bearSize = digits[1] - '0';
                break;
            case 'f':
            case 'x':
            case 's':
            case 't':
            case 'T':
                if (!digits.empty()) {
                    problem = std::string("modifier '") + key + "' takes no number";
                    return false;
                }
                if (key == 'f') desc.cloth = true;
                if (key == 't') desc.tutorialShown = true;
                if (key == 'T') desc.tutorialPointer = true;
                if (key == 'x' || key == 's') {
                    // Refuses a second kind, so "xs" fails, and so does "xx".
                    if (desc.kind != kKindOrdinary) {
                        problem = "a cell is a spawner, a drop exit or a hole, only one";
                        return false;
                    }
                    desc.kind = key == 'x' ? kKindDropExit : kKindSpawner;
                }
                break;
            default:
                problem = std::string("unknown modifier '") + key + "'";
                return false;
        }
        if (!ok) return false;
    }
    // Checked on the sum because the piece code has two decimal digits for it. "l3o2" makes 81 +
    // 18 = 99 and fits; adding "j1" makes 100, which would spill into the value digits.
    const int layers = desc.lock * 27 + desc.oil * 9 + desc.cover * 3 + desc.jelly;
    if (layers > 99) {
        problem = "too many overlay layers for one cell code";
        return false;
    }
    return true;
}

// Splits a token at its first colon; without one, the whole token is the piece and there are no
// modifiers.
bool parseToken(const std::string& token, CellDesc& desc, std::string& problem) {
    const size_t colon = token.find(':');
    const std::string piece = token.substr(0, colon);
    if (!parsePiece(piece, desc, problem)) return false;
    const int holeKind = desc.kind;
    // The hole kind is set aside so that the modifiers start from an ordinary cell. "#:x" then
    // gets past their own kind check and is refused below with the message about holes.
    desc.kind = kKindOrdinary;
    if (colon != std::string::npos && !parseModifiers(token.substr(colon + 1), desc, problem))
        return false;
    if (holeKind != kKindOrdinary) {
        if (desc.kind != kKindOrdinary) {
            problem = "a hole cannot be a spawner or a drop exit";
            return false;
        }
        desc.kind = holeKind;
    }
    return true;
}

// Packs the fields into decimal positions, relying on the ranges the parser has checked; a field
// that is too wide would change its neighbour.
void encode(const CellDesc& desc, BoardCodes& codes, int r, int c) {
    // "R:su7w2k1" gives 3 + 70 + 200000 + 10000000 = 10200073.
    codes.cells[r][c] = desc.kind + 10 * desc.portalAbove + 1000 * desc.portalBelow +
                        100000 * desc.walls + 10000000 * desc.conveyor;
    const int layers = desc.lock * 27 + desc.oil * 9 + desc.cover * 3 + desc.jelly;
    // "B*:l1c1j2f" has layers 27 + 3 + 2 = 32, so the code is 33 + 32000 + 1000000000 =
    // 1000032033. With every field at its largest the sum is 1999999999, which still fits a 32-bit
    // int.
    codes.pieces[r][c] = desc.id + 1000 * layers + 100000 * desc.value + 10000000 * desc.bearSize +
                         100000000 * desc.bearOrientation + (desc.cloth ? 1000000000 : 0);
    // Two flags in one number: units for tutorialShown, tens for tutorialPointer, so 11 means
    // both.
    codes.tutorials[r][c] = (desc.tutorialShown ? 1 : 0) + (desc.tutorialPointer ? 10 : 0);
}

// Splits on any whitespace, so column padding and carriage returns do not matter. Blank lines are
// dropped and do not count as rows.
std::vector<std::vector<std::string>> tokenize(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        std::string token;
        while (words >> token) tokens.push_back(token);
        if (!tokens.empty()) rows.push_back(std::move(tokens));
    }
    return rows;
}

// Writes the full 10 × 9 grid whatever the board's size; positions outside the board carry the
// values BoardCodes started with.
rapidjson::Value gridValue(const int (&grid)[kMaxRows][kMaxCols],
                           rapidjson::Document::AllocatorType& alloc) {
    rapidjson::Value rows(rapidjson::kArrayType);
    for (int r = 0; r < kMaxRows; ++r) {
        rapidjson::Value row(rapidjson::kArrayType);
        for (int c = 0; c < kMaxCols; ++c) row.PushBack(grid[r][c], alloc);
        rows.PushBack(row, alloc);
    }
    return rows;
}

// Nested values are allocated from the entry's own allocator, so they live as long as the entry.
// PushBack and AddMember move their argument, which leaves the local arrays and objects empty
// afterwards.
void buildEntry(const BoardCodes& codes, const TextBoardOptions& options,
                rapidjson::Document& entry) {
    entry.SetObject();
    auto& alloc = entry.GetAllocator();
    entry.AddMember("Height", codes.rows, alloc);
    entry.AddMember("Width", codes.cols, alloc);
    entry.AddMember("movecount", options.moveCount, alloc);
    entry.AddMember("color", options.colorMask, alloc);
    entry.AddMember("cells", gridValue(codes.cells, alloc), alloc);
    entry.AddMember("candies", gridValue(codes.pieces, alloc), alloc);
    entry.AddMember("tutorials", gridValue(codes.tutorials, alloc), alloc);
    rapidjson::Value scores(rapidjson::kArrayType);
    for (int score : options.scores) scores.PushBack(score, alloc);
    entry.AddMember("scores", scores, alloc);
    rapidjson::Value targets(rapidjson::kArrayType);
    for (const LevelTarget& target : options.targets) {
        rapidjson::Value goal(rapidjson::kObjectType);
        goal.AddMember("target", target.id, alloc);
        goal.AddMember("count", target.count, alloc);
        targets.PushBack(goal, alloc);
    }
    entry.AddMember("targets", targets, alloc);
    entry.AddMember("mLevelCandySource", options.candySource, alloc);
}

std::string toText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

}  // namespace

// Row 0 sets the width that the other rows must match. The first problem ends the parse, with its
// row and column in the message when a token is at fault; `error` may be null.
bool TextBoard::parse(const std::string& text, BoardCodes& out, std::string* error) {
    const auto rows = tokenize(text);
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    if (rows.empty() || rows.size() > static_cast<size_t>(kMaxRows))
        return fail("a board has 1-10 rows, this one " + std::to_string(rows.size()));
    const size_t cols = rows[0].size();
    if (cols > static_cast<size_t>(kMaxCols))
        return fail("a board has 1-9 columns, this one " + std::to_string(cols));
    BoardCodes codes;
    codes.rows = static_cast<int>(rows.size());
    codes.cols = static_cast<int>(cols);
    for (int r = 0; r < codes.rows; ++r) {
        if (rows[r].size() != cols)
            return fail("row " + std::to_string(r) + " has " + std::to_string(rows[r].size()) +
                        " cells, row 0 has " + std::to_string(cols));
        for (int c = 0; c < codes.cols; ++c) {
            // A new description for each cell, so no modifier carries over from the one before.
            CellDesc desc;
            std::string problem;
            if (!parseToken(rows[r][c], desc, problem))
                return fail("row " + std::to_string(r) + ", column " + std::to_string(c) + ": " +
                            problem);
            encode(desc, codes, r, c);
        }
    }
    // Assigned after the last cell has passed, so a failed parse leaves the caller's codes as they
    // were.
    out = codes;
    return true;
}

std::string TextBoard::levelJson(const BoardCodes& codes, const TextBoardOptions& options) {
    rapidjson::Document entry;
    buildEntry(codes, options, entry);
    return toText(entry);
}

// Entries are pasted in unchanged, so each must already be valid JSON, such as the text from
// levelJson.
std::string TextBoard::catalogueJson(const std::vector<std::string>& entries) {
    std::string text = "{\"levels\": [";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? ",\n" : "\n") + entries[i];
    return text + "\n]}\n";
}

// Gives the level the same JSON entry that levelJson would print, without a detour through text.
// Returns null, with the reason in `error`, when the text does not parse or the level refuses the
// entry.
std::unique_ptr<Level> TextBoard::buildLevel(const std::string& text,
                                             const TextBoardOptions& options, std::string* error) {
    BoardCodes codes;
    if (!parse(text, codes, error)) return nullptr;
    rapidjson::Document entry;
    buildEntry(codes, options, entry);
    auto level = std::make_unique<Level>();
    if (!level->init(options.number, entry, error)) return nullptr;
    return level;
}

// The reverse of parsePiece for everything but holes, which print handles itself. Identifiers
// without a letter form come out as "=" and the number, which parsePiece accepts up to 999.
std::string TextBoard::pieceToken(int id) {
    if (id == kNoPieceCode) return ".";
    if (id == Rainbow) return "@";
    for (const NamedPiece& named : kNamedPieces)
        if (named.id == id) return named.token;
    const int color = colorOf(id);
    if (color >= 1 && color <= 6) {
        for (const ColoredKind& kind : kColoredKinds) {
            // Taking the colour off must leave a known base: 33 with colour 3 leaves 30, which
            // prints as "B*".
            if (id - color != kind.base) continue;
            std::string token(1, kColorLetters[color - 1]);
            if (kind.mark) token += kind.mark;
            return token;
        }
    }
    return "=" + std::to_string(id);
}

// Describes the board as it stands now, with remaining layers and counters, rather than the level
// it was built from.
std::string TextBoard::print(const Board& board) {
    // The first cell of each bear carries the bear.
    const Cell* bearOrigins[kGridCells] = {};
    for (const BearCandySprite* bear : board.bears)
        if (!bear->coveredCells.empty()) {
            const Cell* first = bear->coveredCells[0];
            // Used as a mark only: the loop below asks whether the entry is set, so a bear over
            // several cells is written once.
            bearOrigins[gridIndex(first->row, first->col)] = first;
        }

    std::vector<std::vector<std::string>> tokens(board.rows);
    size_t width = 1;
    for (int r = 0; r < board.rows; ++r) {
        for (int c = 0; c < board.cols; ++c) {
            const Cell* cell = board.cellAt(r, c);
            std::string token;
            std::string mods;
            // Zero counts are left out, which matches the defaults in CellDesc.
            auto add = [&mods](char key, int n) {
                if (n > 0) mods += key + std::to_string(n);
            };
            // Holes print no layers, walls or portals; Cell::initWithValue ignores the cell-code
            // fields of a hole anyway.
            if (cell->isHole) {
                token = cell->holeFallsThrough ? "#" : "X";
            } else {
                const CandySprite* piece = board.pieceAt(r, c);
                token = piece ? pieceToken(piece->type) : ".";
                add('j', cell->jellyLayers);
                add('o', cell->oilLayers);
                // The cover comes from the piece, not from the cell's coverLayers, so it follows
                // the piece when it has moved.
                add('c', piece ? piece->coverCount : 0);
                add('l', cell->lockLayers);
                if (cell->hasFootCloth) mods += 'f';
                if (cell->isDropExit) mods += 'x';
                // Cell::initWithValue makes these cells sources by itself. Leaving out the "s"
                // also keeps a top-row drop exit from printing as "xs", which the parser refuses.
                const bool impliedSource =
                    r == 0 && cell->portalAbove == 0 && cell->portalBelow == 0;
                if (cell->isSource && !impliedSource) mods += 's';
                add('w', cell->walls);
                add('u', cell->portalAbove);
                add('d', cell->portalBelow);
                // An empty cell has a null piece; dynamic_cast then yields null and both tests are
                // skipped.
                if (auto* bomb = dynamic_cast<const TimebombCandySprite*>(piece))
                    add('v', bomb->timeLeft);
                if (auto* pot = dynamic_cast<const MagicPotCandySprite*>(piece))
                    add('v', pot->fliesLeft);
                if (bearOrigins[gridIndex(r, c)])
                    mods += "b" + std::to_string(cell->bearOrientation) +
                            std::to_string(cell->bearSize);
                add('k', cell->conveyor);
            }
            if (cell->tutorialShown) mods += 't';
            if (cell->tutorialPointer) mods += 'T';
            if (!mods.empty()) token += ":" + mods;
            // One width serves the whole board, so a single long token widens every column.
            width = std::max(width, token.size());
            tokens[r].push_back(token);
        }
    }
    std::string text;
    for (const auto& row : tokens) {
        std::string line;
        for (const std::string& token : row)
            line += token + std::string(width + 1 - token.size(), ' ');
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

// Reduces spacing to single spaces so that hand-written text and the padded output of print can be
// compared. Tokens are not reordered: "R:j1f" and "R:fj1" stay different although they mean the
// same cell.
std::string TextBoard::normalize(const std::string& text) {
    std::string out;
    for (const auto& row : tokenize(text)) {
        for (size_t i = 0; i < row.size(); ++i) out += (i ? " " : "") + row[i];
        out += "\n";
    }
    return out;
}
