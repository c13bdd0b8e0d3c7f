/*
 * Tests how the lab's check and level commands read their options. The parameterised test takes
 * refused argument lists through the parser and then through the whole command, and expects the
 * same message from both. The plain test at the end covers accepted lists and looks at the fields
 * the parsers fill in. The parsers report through a bool and an error string, the commands through
 * an exit code and two streams.
 */
#include "tools/lab/CheckCommand.h"
#include "tools/lab/LevelCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct OptionsCase {
    const char* name;
    bool check;  // otherwise level
    std::vector<std::string> args;
    const char* error;  // empty: accepted
};

// The fixture holds no state; it only carries the OptionsCase that GetParam returns.
class LabCheckLevelOptions : public ::testing::TestWithParam<OptionsCase> {};

// The parse refuses with the line the command prints, and the command itself
// gives that one line, nothing on stdout and exit code 1 before it opens any
// file.
TEST_P(LabCheckLevelOptions, RefuseWithOneLine) {
    const OptionsCase& c = GetParam();
    std::string error;
    CheckOptions check;
    LevelOptions level;
    // Only the options object of the command under test is filled; the other stays as constructed.
    const bool parsed = c.check ? parseCheckOptions(c.args, check, error)
                                : parseLevelOptions(c.args, level, error);
    // Fatal, so a list that is wrongly accepted never reaches the command below.
    ASSERT_FALSE(parsed);
    EXPECT_EQ(error, c.error);

    std::ostringstream out, err;
    const int status = c.check ? checkCommand(c.args, out, err) : levelCommand(c.args, out, err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.str(), "");
    const std::string text = err.str();
    // The parser's message must match exactly, but the command may put text around it, so here it
    // is only searched for. The newline count then keeps that output to one line.
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

// An option given last and one followed by an empty string get the same "needs a value" message.
// The lambda turns each case's name into the test's suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabCheckLevelOptions,
    ::testing::Values(
        OptionsCase{"CheckNothing", true, {}, "check needs --levels FILE"},
        OptionsCase{"CheckLevelsLast", true, {"--every-frame", "--levels"},
                    "--levels needs a value"},
        OptionsCase{"CheckLevelsEmpty", true, {"--levels", ""}, "--levels needs a value"},
        OptionsCase{"CheckUnknown", true, {"--levels", "a.json", "--all"},
                    "check does not know the option '--all'"},
        OptionsCase{"CheckOnlyClock", true, {"--every-frame"}, "check needs --levels FILE"},
        OptionsCase{"LevelNothing", false, {}, "--source FILE is required"},
        OptionsCase{"LevelOntoOnly", false, {"--onto", "levels.json"},
                    "--source FILE is required"},
        OptionsCase{"LevelSourceLast", false, {"--source"}, "--source needs a value"},
        OptionsCase{"LevelOntoEmpty", false, {"--source", "a.txt", "--onto", ""},
                    "--onto needs a value"},
        OptionsCase{"LevelUnknown", false, {"--source", "a.txt", "--frobnicate"},
                    "level does not know the option '--frobnicate'"},
        OptionsCase{"LevelBareValue", false, {"a.txt"},
                    "level does not know the option 'a.txt'"}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

TEST(LabCheckLevelOptionsTest, AcceptedListsKeepWhatTheyName) {
    CheckOptions check;
    std::string error;
    ASSERT_TRUE(parseCheckOptions({"--every-frame", "--levels", "a.json"}, check, error)) << error;
    EXPECT_EQ(check.levelsFile, "a.json");
    EXPECT_EQ(check.clock, LabClock::Reference);
    // A fresh object, so the Reference clock set by the parse above cannot carry over and hide
    // what a list without --every-frame gives.
    CheckOptions fast;
    ASSERT_TRUE(parseCheckOptions({"--levels", "b.json"}, fast, error)) << error;
    EXPECT_EQ(fast.clock, LabClock::Fast);

    LevelOptions alone, onto;
    ASSERT_TRUE(parseLevelOptions({"--source", "s.txt"}, alone, error)) << error;
    EXPECT_EQ(alone.sourceFile, "s.txt");
    // --onto may be left out, and an empty name is how the options show that.
    EXPECT_EQ(alone.ontoFile, "");
    // The options come in the opposite order to the refused cases above, and each value must still
    // reach its own field.
    ASSERT_TRUE(parseLevelOptions({"--onto", "c.json", "--source", "s.txt"}, onto, error)) << error;
    EXPECT_EQ(onto.sourceFile, "s.txt");
    EXPECT_EQ(onto.ontoFile, "c.json");
}

}  // namespace
