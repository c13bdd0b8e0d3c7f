#pragma once

#include "game/board/Grid.h"
#include "game/level/Level.h"

#include <memory>
#include <string>
#include <vector>

class Board;

// What a level needs besides its board; the defaults make a plain level.
struct TextBoardOptions {
    int number = 1;
    int moveCount = 20;
    int colorMask = Level::kAllColors;
    int candySource = 0;
    int scores[Level::kStarCount] = {1000, 2000, 3000};
    LevelTarget targets[Level::kMaxTargets] = {};
};

// A board as the level file encodes it: size and the three code grids.
struct BoardCodes {
    int rows = 0, cols = 0;
    int cells[kMaxRows][kMaxCols] = {};
    int pieces[kMaxRows][kMaxCols] = {};
    int tutorials[kMaxRows][kMaxCols] = {};
};

// Boards written as text, one token per cell (docs/board-notation.md): the
// fixtures of tests, benchmarks and the lab. A text board becomes the level
// file's codes, and through the level's own decoding a Level and a board; a
// board prints back in the same notation.
class TextBoard {
public:
    // False, with the row, column and problem in `error`, on a bad token or a
    // board that is not 1–10 rows of 1–9 equal columns.
    static bool parse(const std::string& text, BoardCodes& out, std::string* error = nullptr);
    // One catalogue entry ({"Height": …}) for the codes.
    static std::string levelJson(const BoardCodes& codes, const TextBoardOptions& options = {});
    // A whole catalogue ({"levels": [...]}) of entries made by levelJson.
    static std::string catalogueJson(const std::vector<std::string>& entries);
    // The Level the text stands for, read through Level::init; null with
    // `error` when the text does not parse.
    static std::unique_ptr<Level> buildLevel(const std::string& text,
                                             const TextBoardOptions& options = {},
                                             std::string* error = nullptr);
    // The board's cells and pieces now, one row per line, columns aligned.
    static std::string print(const Board& board);
    // The same tokens with single spaces, one row per line: for comparing boards.
    static std::string normalize(const std::string& text);
    // The token of a piece identifier alone ("R", "B*", "s3", "=145").
    static std::string pieceToken(int id);
};
