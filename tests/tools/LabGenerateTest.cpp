#include "tools/lab/BotCommand.h"
#include "tools/lab/CheckCommand.h"
#include "tools/lab/GenerateCommand.h"

#include "tests/tools/LabToolFixtures.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace lab_fixtures;

// The template: a 6 x 6 board of five colours whose goal is twelve reds,
// with a block of stones in the middle to build around.
std::string templateLevel() {
    BoardCodes codes;
    std::string error;
    EXPECT_TRUE(
        TextBoard::parse("? ? ? ? ? ?\n"
                         "? ? ? ? ? ?\n"
                         "? ? s1 s1 ? ?\n"
                         "? ? s1 s1 ? ?\n"
                         "? ? ? ? ? ?\n"
                         "? ? ? ? ? ?\n",
                         codes, &error))
        << error;
    TextBoardOptions o;
    o.targets[0] = {91, 4};
    o.targets[1] = {1, 12};
    o.moveCount = 12;
    o.colorMask = 31;
    return TextBoard::levelJson(codes, o);
}

// Few plays a measurement keep the test quick; the 300-play tolerance is
// measured in docs/lab.md.
constexpr const char* kPlays = "40";

std::vector<std::string> generateArgs(const std::string& catalogue, const std::string& seed,
                                      const std::string& count) {
    return {"--levels", catalogue, "--like", "1",       "--target-rate", "0.5",    "--seed",
            seed,       "--plays", kPlays,   "--count", count,           "--jobs", "3"};
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

rapidjson::Document parsed(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text;
    EXPECT_TRUE(!doc.HasParseError() && doc.HasMember("levels") && doc["levels"].IsArray());
    return doc;
}

TEST(LabGenerateTest, TheSameSeedGivesTheSameLevelsWhichPassCheckAndMeetTheTarget) {
    ScratchCatalogue cat({templateLevel()});
    const LabRun first = run(generateCommand, generateArgs(cat.path(), "5", "2"));
    ASSERT_EQ(first.status, 0) << first.err;
    // The progress goes to stderr.
    EXPECT_NE(first.err.find("level 2/2:"), std::string::npos) << first.err;
    const rapidjson::Document doc = parsed(first.out);
    ASSERT_EQ(doc["levels"].Size(), 2u);
    for (const auto& level : doc["levels"].GetArray()) {
        // Built around the template: its board and blockers, its goals.
        EXPECT_EQ(level["Height"].GetInt(), 6);
        EXPECT_EQ(level["Width"].GetInt(), 6);
        EXPECT_EQ(level["candies"][2][2].GetInt(), 91);
        EXPECT_EQ(level["targets"][0]["target"].GetInt(), 91);
        EXPECT_EQ(level["targets"][0]["count"].GetInt(), 4);
        EXPECT_EQ(level["targets"][1]["target"].GetInt(), 1);
    }

    // The same seed, however many levels are asked for, gives the same
    // first level; written to a file, with nothing on stdout.
    std::vector<std::string> toFile = generateArgs(cat.path(), "5", "1");
    toFile.push_back("--out");
    toFile.push_back(cat.file("again.json"));
    const LabRun again = run(generateCommand, toFile);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "");
    const rapidjson::Document onFile = parsed(read(cat.file("again.json")));
    ASSERT_EQ(onFile["levels"].Size(), 1u);
    EXPECT_TRUE(onFile["levels"][0] == doc["levels"][0]);
    // Another seed, another level.
    const LabRun other = run(generateCommand, generateArgs(cat.path(), "6", "1"));
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_FALSE(parsed(other.out)["levels"][0] == doc["levels"][0]) << other.out;

    std::ofstream(cat.file("new.json"), std::ios::binary) << first.out;
    const LabRun check = run(checkCommand, {"--levels", cat.file("new.json")});
    EXPECT_EQ(check.status, 0) << check.err;

    // Measured again on plays of a seed the tuning never used, each level's
    // 95 % interval reaches the target band.
    const LabRun fresh = run(botCommand, {"--levels", cat.file("new.json"), "--all", "--plays",
                                          "80", "--seed", "777", "--jobs", "3", "--json"});
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    const rapidjson::Document report = parsed(fresh.out);
    ASSERT_EQ(report["levels"].Size(), 2u);
    for (const auto& level : report["levels"].GetArray()) {
        SCOPED_TRACE(level["level"].GetInt());
        EXPECT_LE(level["winRate95"][0].GetDouble(), 0.55) << fresh.out;
        EXPECT_GE(level["winRate95"][1].GetDouble(), 0.45) << fresh.out;
    }
}

TEST(LabGenerateTest, BadInputIsOneLineAndWritesNothing) {
    ScratchCatalogue cat({templateLevel()});
    const std::string file = cat.path(), out = cat.file("out.json");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--levels", file, "--like", "2", "--target-rate", "0.5", "--seed", "1"},
         "level 2 is not in"},
        {{"--levels", file, "--like", "0", "--target-rate", "0.5", "--seed", "1"},
         "--like expects"},
        {{"--levels", file, "--like", "1", "--target-rate", "1.5", "--seed", "1"},
         "--target-rate expects a rate from 0 to 1, not '1.5'"},
        {{"--levels", file, "--like", "1", "--target-rate", "-0.1", "--seed", "1"}, "not '-0.1'"},
        {{"--levels", file, "--like", "1", "--target-rate", "half", "--seed", "1"}, "not 'half'"},
        {{"--levels", file, "--like", "1", "--seed", "1"}, "--target-rate R"},
        {{"--levels", file, "--like", "1", "--target-rate", "0.5"}, "--seed S"},
        {{"--levels", file + ".missing", "--like", "1", "--target-rate", "0.5", "--seed", "1"},
         "cannot read the catalogue"},
        {{"--levels", file, "--like", "1", "--target-rate", "0.5", "--seed", "1", "--policy",
          "greedy,random"},
         "one policy"},
        // Out of reach within its budget: the one measurement allowed, on the
        // template's own twelve moves, is far above a target of 0.
        {{"--levels", file, "--like", "1", "--target-rate", "0", "--seed", "1", "--plays", "10",
          "--budget", "1", "--jobs", "2", "--out", out},
         "did not reach a win rate within 5 points of 0.0 % in 1 measurements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const LabRun r = run(generateCommand, c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> errs = lines(r.err);
        ASSERT_FALSE(errs.empty());
        // Progress lines aside, the problem is the one last line.
        EXPECT_EQ(errs.back().rfind("sweetfall-lab: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("sweetfall-lab: "), r.err.rfind("sweetfall-lab: ")) << r.err;
        EXPECT_NE(errs.back().find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
    }
}

}  // namespace
