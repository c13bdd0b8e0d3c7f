/*
 * Runs soakCommand on a small catalogue and checks the summary it prints or the line with which it
 * refuses to start. SoakCatalogue writes the given text to a folder of its own, twoLevels()
 * supplies a playable catalogue, and run() hands back the exit code with the two captured streams.
 * The refusals are a parameterised suite whose arguments name catalogue files by keyword, because
 * the paths are known only while a test runs.
 */
#include "tools/lab/SoakCommand.h"

#include "game/board/TextBoard.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <stdlib.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A catalogue of two plain levels in a fresh folder, removed afterwards.
class SoakCatalogue {
public:
    // The text is written as it is, without a check, so a test can also store a malformed
    // catalogue.
    explicit SoakCatalogue(const std::string& text) {
        char pattern[] = "/tmp/sweetfall-soak-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        std::ofstream(path(), std::ios::binary) << text;
    }
    ~SoakCatalogue() {
        std::error_code ec;
        // Reports a failure in ec, so nothing is thrown from the destructor.
        std::filesystem::remove_all(folder_, ec);
    }
    std::string path() const { return folder_ + "/levels.json"; }

private:
    std::string folder_;
};

std::string twoLevels() {
    std::vector<std::string> entries;
    for (int n = 1; n <= 2; ++n) {
        BoardCodes codes;
        // A 5 by 5 board of "?" cells without overlays or holes, the same for both levels; only
        // the level number differs.
        TextBoard::parse("? ? ? ? ?\n? ? ? ? ?\n? ? ? ? ?\n? ? ? ? ?\n? ? ? ? ?\n", codes);
        TextBoardOptions options;
        options.number = n;
        options.moveCount = 6;
        options.colorMask = 31;
        options.targets[0] = {1, 8};
        entries.push_back(TextBoard::levelJson(codes, options));
    }
    return TextBoard::catalogueJson(entries);
}

// Both strings are overwritten, so nothing from an earlier call is left in them.
int run(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int code = soakCommand(args, o, e);
    out = o.str();
    err = e.str();
    return code;
}

// Plays go round the levels, each in its own process; every one is counted
// and none of the faults it looks for turns up on plain boards.
TEST(LabSoak, CountsEveryPlayOverTheCatalogue) {
    SoakCatalogue file(twoLevels());
    std::string out, err;
    // Five plays do not divide evenly over two levels, so the total also covers a last round that
    // is cut short: levels 1, 2, 1, 2, 1.
    ASSERT_EQ(
        run({"--levels", file.path(), "--plays", "5", "--jobs", "2", "--seed", "7"}, out, err), 0)
        << err;
    rapidjson::Document report;
    report.Parse(out.c_str());
    ASSERT_TRUE(report.IsObject()) << out;
    EXPECT_EQ(report["levels"].GetInt(), 2);
    EXPECT_EQ(report["plays"].GetInt(), 5);
    EXPECT_EQ(report["seed"].GetInt(), 7);
    for (const char* count : {"crashes", "invariantViolations", "unsettled", "setupFailures"})
        EXPECT_EQ(report[count].GetInt(), 0) << count;
    // How many plays are won is not fixed here, only that the wins cannot exceed the plays.
    EXPECT_LE(report["wins"].GetInt(), 5);
}

// In args the words GOOD and MALFORMED stand for catalogue paths and are replaced in the test
// body. The parameters are created before any test has made its folder.
struct BadSoak {
    const char* name;
    std::vector<std::string> args;
    const char* line;
};

class LabSoakRefuses : public ::testing::TestWithParam<BadSoak> {};

// Bad options and a catalogue the soak cannot play are one line and exit 1,
// before any play starts.
TEST_P(LabSoakRefuses, WithOneLine) {
    SoakCatalogue good(twoLevels());
    SoakCatalogue malformed("{\"levels\": [{\"Height\": 3}]}");
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(a == "GOOD" ? good.path() : a == "MALFORMED" ? malformed.path() : a);
    std::string out, err;
    EXPECT_EQ(run(args, out, err), 1);
    EXPECT_TRUE(out.empty()) << out;
    EXPECT_NE(err.find(GetParam().line), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The names become parts of test names and must stay unique. For the missing file only its path is
// expected in the message, so the wording around it may change freely.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabSoakRefuses,
    ::testing::Values(
        BadSoak{"NoPlays", {"--levels", "GOOD"}, "soak needs --levels FILE and --plays K"},
        BadSoak{"ZeroPlays", {"--levels", "GOOD", "--plays", "0"}, "--plays does not take '0'"},
        BadSoak{"MissingValue", {"--levels", "GOOD", "--plays"}, "--plays needs a value"},
        BadSoak{"UnknownOption",
                {"--levels", "GOOD", "--plays", "3", "--fast", "1"},
                "soak does not know the option '--fast'"},
        BadSoak{"TooManyJobs",
                {"--levels", "GOOD", "--plays", "3", "--jobs", "2000"},
                "--jobs does not take '2000'"},
        BadSoak{"MissingFile",
                {"--levels", "/nonexistent/levels.json", "--plays", "3"},
                "/nonexistent/levels.json"},
        BadSoak{"MalformedLevel", {"--levels", "MALFORMED", "--plays", "3"}, "level 1"}),
    [](const ::testing::TestParamInfo<BadSoak>& info) { return std::string(info.param.name); });

}  // namespace
