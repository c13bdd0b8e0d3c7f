/*
 * Checks that boards written as text become the number codes of a level, and that piece
 * identifiers and live boards print as text that reads back. parse turns each token into one entry
 * in three grids, cells, pieces and tutorials, indexed by row and then column. buildLevel takes
 * the same text, with options for what the grid cannot say, such as the number of moves. Text that
 * breaks a rule must give false and a message from the first, and a null level from the second.
 */
#include "game/board/TextBoard.h"

#include "game/board/Board.h"
#include "game/support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TokenCase {
    const char* token;
    int cell, piece, tutorial;
};

class TextBoardTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TextBoardTokenTest, EncodesAsTheLevelFileDoes) {
    const TokenCase& c = GetParam();
    BoardCodes codes;
    std::string error;
    // The leading R fills column 0, so the token under test lands in row 0, column 1.
    ASSERT_TRUE(TextBoard::parse(std::string("R ") + c.token, codes, &error)) << error;
    EXPECT_EQ(codes.cells[0][1], c.cell);
    EXPECT_EQ(codes.pieces[0][1], c.piece);
    EXPECT_EQ(codes.tutorials[0][1], c.tutorial);
}

// Modifiers add to a code by decimal place. v counts in 100000s of the piece code, so Rt:v7 is 7 ·
// 100000 + 61 = 700061. In the cell code u counts in tens and d in thousands, so u3d45 is 30 +
// 45000 = 45030. Tests are named by index because gtest names cannot hold signs such as | or *.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TextBoardTokenTest,
    ::testing::Values(
        TokenCase{"R", 0, 1, 0}, TokenCase{"O", 0, 6, 0}, TokenCase{"B-", 0, 13, 0},
        TokenCase{"G|", 0, 24, 0}, TokenCase{"P*", 0, 35, 0}, TokenCase{"Ye", 0, 42, 0},
        TokenCase{"Of", 0, 56, 0}, TokenCase{"Rt:v7", 0, 700061, 0}, TokenCase{"Bs", 0, 73, 0},
        TokenCase{"G+", 0, 204, 0}, TokenCase{"@", 0, 135, 0}, TokenCase{"?", 0, 0, 0},
        TokenCase{"?|", 0, 20, 0}, TokenCase{".", 0, 170, 0}, TokenCase{"#", 1, 0, 0},
        TokenCase{"X", 2, 0, 0}, TokenCase{"s4", 0, 94, 0}, TokenCase{"h1", 0, 101, 0},
        TokenCase{"m5", 0, 115, 0}, TokenCase{"so", 0, 121, 0}, TokenCase{"c2", 0, 123, 0},
        TokenCase{"d1", 0, 124, 0}, TokenCase{"gh", 0, 152, 0}, TokenCase{"mp:v3", 0, 300153, 0},
        TokenCase{"=145", 0, 145, 0},
        // layers: lock 2 · 27 + oil 1 · 9 + cover 2 · 3 + jelly 1 = 70
        TokenCase{"R:j1o1c2l2", 0, 70001, 0}, TokenCase{"R:f", 0, 1000000001, 0},
        TokenCase{"R:x", 4, 1, 0}, TokenCase{"R:s", 3, 1, 0}, TokenCase{"R:w12", 1200000, 1, 0},
        TokenCase{"R:u3d45", 45030, 1, 0}, TokenCase{"R:k9", 90000000, 1, 0},
        TokenCase{".:b32", 0, 320000170, 0}, TokenCase{"R:t", 0, 1, 1}, TokenCase{"R:T", 0, 1, 10},
        TokenCase{"#:tT", 1, 0, 11}),
    [](const auto& info) { return "token" + std::to_string(info.index); });

struct BadBoard {
    // Doubles as the gtest name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* text;
    const char* problem;
};

class TextBoardErrorTest : public ::testing::TestWithParam<BadBoard> {};

TEST_P(TextBoardErrorTest, NamesTheProblem) {
    BoardCodes codes;
    std::string error;
    EXPECT_FALSE(TextBoard::parse(GetParam().text, codes, &error));
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
    EXPECT_EQ(TextBoard::buildLevel(GetParam().text), nullptr);
}

// Some limits follow the packing of the codes. l3o2c1 is 3 · 27 + 2 · 9 + 1 · 3 = 102 layers, and
// 102 · 1000 would reach the 100000s that v uses. x and s are 4 and 3 in the same digit, so a cell
// takes one of them.
INSTANTIATE_TEST_SUITE_P(
    Errors, TextBoardErrorTest,
    ::testing::Values(
        BadBoard{"UnknownPiece", "R Q\n", "row 0, column 1: unknown piece 'Q'"},
        BadBoard{"UnknownKind", "R Rz\n", "unknown piece 'Rz'"},
        BadBoard{"UnknownModifier", "R\nG:z\n", "row 1, column 0: unknown modifier 'z'"},
        BadBoard{"LayerOutOfRange", "R:j3\n", "'j3' needs a number 1-2"},
        BadBoard{"ModifierWithoutNumber", "R:w\n", "'w' needs a number"},
        BadBoard{"FlagWithNumber", "R:f2\n", "takes no number"},
        BadBoard{"BearNeedsTwoDigits", "R:b1\n", "two digits"},
        BadBoard{"HoleAsExit", "#:x\n", "a hole cannot"},
        BadBoard{"ExitAndSpawner", "R:xs\n", "only one"},
        BadBoard{"TooManyLayers", "R:l3o2c1\n", "too many overlay layers"},
        BadBoard{"IdentifierTooLarge", "=1000\n", "is not a number 0-999"},
        BadBoard{"RowsOfDifferentLength", "R Y\nB\n", "row 1 has 1 cells, row 0 has 2"},
        BadBoard{"Empty", "\n \n", "1-10 rows"},
        BadBoard{"ElevenRows", "R\nR\nR\nR\nR\nR\nR\nR\nR\nR\nR\n", "this one 11"},
        BadBoard{"TenColumns", "R R R R R R R R R R\n", "1-9 columns"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBoardTest, EveryIdentifierHasATokenThatReadsBack) {
    for (int id = 0; id < 1000; ++id) {
        const std::string token = TextBoard::pieceToken(id);
        BoardCodes codes;
        ASSERT_TRUE(TextBoard::parse(token, codes)) << id << " " << token;
        EXPECT_EQ(codes.pieces[0][0], id) << token;
        // # and X also read as piece 0, with cell codes 1 and 2, so for identifier 0 the piece
        // check alone would let them pass.
        EXPECT_EQ(codes.cells[0][0], 0) << token;
    }
}

TEST(TextBoardTest, BoardPrintsBackAsWritten) {
    const char* text = R"(
        R      Y-       B|:j2    G*:o1      P:c1l2
        Oe     Rf       Yt:v4    @:f        Bs
        s3     h2       m1:j1    so         c1
        d2:x   gh       mp:v2    =145       G+:s
        #      X:t      R:w3u2   Y:d2       B:tT
        G:b31  P        O:k10    R          Y:j1o2
    )";
    game_test::BoardFixture f(text);
    EXPECT_EQ(f.text(), TextBoard::normalize(text));
    // Columns are padded to one width.
    const std::string printed = TextBoard::print(*f.board);
    // The longest tokens, such as R:w3u2, have 6 characters, so each column but the last is 7
    // wide: R gets 6 spaces after it and Y- gets 5.
    EXPECT_EQ(printed.substr(0, printed.find('\n')), "R      Y-     B|:j2  G*:o1  P:c1l2");
}

TEST(TextBoardTest, LevelOptionsReachTheLevel) {
    TextBoardOptions options;
    options.number = 7;
    options.moveCount = 31;
    options.colorMask = 21;
    options.candySource = 112;
    options.scores[1] = 4500;
    // Only the third slot is filled. The level packs its targets, so this one comes out as
    // targets[0] with a count of 1, while scores keep their index.
    options.targets[2] = {135, 2};
    std::string error;
    auto level = TextBoard::buildLevel("R Y\nB G\n", options, &error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->number, 7);
    EXPECT_EQ(level->height, 2);
    EXPECT_EQ(level->width, 2);
    EXPECT_EQ(level->moveCount, 31);
    EXPECT_EQ(level->colorMask, 21);
    EXPECT_EQ(level->candySource, 112);
    EXPECT_EQ(level->scoreThresholds[1], 4500);
    EXPECT_EQ(level->targetCount, 1);
    EXPECT_EQ(level->targets[0].id, 135);
}

TEST(TextBoardTest, NormalizeIgnoresSpacingAndBlankLines) {
    EXPECT_EQ(TextBoard::normalize("\n   R    Y \n\n  B\tG   \n"), "R Y\nB G\n");
}

}  // namespace
