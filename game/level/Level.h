#pragma once

#include "game/board/Cell.h"
#include "game/board/Grid.h"
#include "game/board/List.h"
#include "game/pieces/CandyAndTargetID.h"

#include <rapidjson/fwd.h>

#include <string>

// One goal: an identifier and how many of it.
struct LevelTarget {
    int id = 0;
    int count = 0;
};

// A catalogue entry read and checked, as plain numbers: the level file's
// codes before they are decoded into cells. Copied freely; a Level is made
// from it without the JSON.
struct LevelEntry {
    int number = 0;
    int height = 0, width = 0, moveCount = 0, colorMask = 0, candySource = 0;
    int cellCodes[kMaxRows][kMaxCols] = {};
    int pieceCodes[kMaxRows][kMaxCols] = {};
    int tutorialCodes[kMaxRows][kMaxCols] = {};
    int scores[3] = {};
    LevelTarget goals[3];  // as the file has them, counts of 0 and below included
};

// One level: its definition from the catalogue (size, cells, moves, colours,
// goals, star scores) and the counters that change while it is played (moves
// and goals left, stars, drop items still to come). Owns its 90 cells; the
// board refers to them. Also answers the board's colour and piece requests
// and the goal tests.
class Level {
public:
    static constexpr int kMaxTargets = 3;
    static constexpr int kStarCount = 3;
    static constexpr int kAllColors = 63;

    Level() = default;
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    int height = 0;
    int width = 0;
    int number = 0;
    int targetCount = 0;
    Cell cells[kMaxRows][kMaxCols];
    int moveCount = 0;
    int colorMask = 0;
    bool ended = false;
    int movesLeft = 0;
    LevelTarget targets[kMaxTargets];
    LevelTarget remainingTargets[kMaxTargets];
    int scoreThresholds[kStarCount] = {};
    int stars = 0;
    int candySource = 0;
    int dropsLeft = 0;
    List<int> dropIds{8};
    int continueOffers = 0;

    // Checks a catalogue entry: false, with the problem in words, when reading
    // it as a level would read a member of the wrong type, an array too short
    // or a board size outside 1–10 rows × 1–9 columns.
    static bool checkEntry(const rapidjson::Value& entry, std::string* problem);
    // Fills the definition from a catalogue entry, then reset(). Refuses (false,
    // nothing changed) an entry that checkEntry refuses.
    bool init(int levelNumber, const rapidjson::Value& entry, std::string* problem = nullptr);
    // The entry read, without decoding it: false (with the problem) as init
    // would be.
    static bool readEntry(int levelNumber, const rapidjson::Value& entry, LevelEntry& out,
                          std::string* problem = nullptr);
    // Fills the definition from an entry readEntry gave, then reset().
    void init(const LevelEntry& entry);
    // Restores the play counters from the definition.
    void reset();

    Cell* cellAt(int row, int col) { return &cells[row][col]; }

    // ---- rules at play time ----
    int generateNewColor();
    int generateNewColor(int a, int b, CandyAndTargetID id);
    // A random allowed colour outside the `excluded` colour bits (bit c − 1 for
    // colour c). When no allowed colour is left outside them, the request
    // cannot be met: one log line, and an allowed colour anyway (1 when the
    // mask allows none).
    int generateNewColorAvoiding(int excluded);
    CandyAndTargetID generateNewCandy(bool unused, int a, int b);
    void decDropped(CandyAndTargetID id);
    void setAllTargetDone();
    bool isSuccess() const;
    bool isEnded() const;

    // The colours 1–6 the mask allows, as bits.
    int allowedColorBits() const { return colorMask & kAllColors; }
};
