/*
 * Tests the lab bot's policies at two depths. The first two tests call parsePolicies and bestShare
 * directly on tables of cases; the others run botCommand in-process and read its status, stdout
 * and stderr. Each of those writes one level to its own ScratchCatalogue and passes the path as
 * --levels. Reports are compared as text once withoutSpeed has been applied, or read as JSON
 * through botReport. Wherever wins or whole reports are compared, the seed is fixed.
 */
#include "tools/lab/BotCommand.h"
#include "tools/lab/BotPolicy.h"

#include "tests/tools/LabToolFixtures.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

using namespace lab_fixtures;

// Policies come back in the order the list names them, which is also the order of the report's
// rows further down. A repeated name, an unknown one, an empty text and a trailing comma are all
// refused, and the message must quote the text at fault.
TEST(LabBotPolicyTest, PolicyListsAreReadOrRefusedWithOneLine) {
    struct Case {
        const char* text;
        std::vector<BotPolicy> policies;
        const char* says;  // null when the list is good
    };
    const Case cases[] = {
        {"greedy", {BotPolicy::Greedy}, nullptr},
        {"lookahead,random", {BotPolicy::Lookahead, BotPolicy::Random}, nullptr},
        {"greedy,random,lookahead",
         {BotPolicy::Greedy, BotPolicy::Random, BotPolicy::Lookahead},
         nullptr},
        {"random,random", {}, "'random' twice"},
        {"best", {}, "not 'best'"},
        {"", {}, "not ''"},
        {"greedy,", {}, "not 'greedy,'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<BotPolicy> got;
        std::string error;
        const bool ok = parsePolicies(c.text, got, error);
        // A null says means the list must parse, so one comparison covers both outcomes. The
        // parsed list is looked at only on success; after a refusal only the message counts.
        EXPECT_EQ(ok, c.says == nullptr) << error;
        if (ok)
            EXPECT_EQ(got, c.policies);
        else
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// The share is taken of all plays, losses included, ranked by moves left. A quarter of twenty is
// five: the wins with 7, 3 and 1 moves left, then two losses. The win rate is therefore 3 / 5,
// while the mean of moves left runs over the wins alone: 11 / 3.
TEST(LabBotPolicyTest, BestShareRanksPlaysByMovesLeft) {
    struct Case {
        const char* name;
        std::vector<int> movesLeft;  // -1 a loss
        double share;
        int plays, wins;
        double movesLeftOnWins;
    };
    const std::vector<int> twentyPlays = {-1, 3,  -1, -1, 7,  -1, -1, -1, -1, -1,
                                          -1, -1, -1, 1,  -1, -1, -1, -1, -1, -1};
    const Case cases[] = {
        {"one in twenty: the play with most moves left", twentyPlays, 0.05, 1, 1, 7},
        {"a tenth of twenty: the two best wins", twentyPlays, 0.10, 2, 2, 5},
        {"a quarter of twenty: three wins and two losses", twentyPlays, 0.25, 5, 3, 11.0 / 3},
        {"every play lost", {-1, -1, -1}, 0.05, 1, 0, 0},
        {"a share of a few plays is still one play", {2, -1, 4}, 0.05, 1, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BestShare b = bestShare(c.movesLeft, c.share);
        EXPECT_EQ(b.plays, c.plays);
        EXPECT_EQ(b.wins, c.wins);
        // The cast keeps 3 / 5 from becoming the integer 0. Every case expects at least one play,
        // so the divisor is never zero.
        EXPECT_DOUBLE_EQ(b.winRate, double(c.wins) / c.plays);
        // With no wins there is nothing to average; the case of three losses expects 0 here, not
        // the NaN of 0 / 0.
        EXPECT_DOUBLE_EQ(b.movesLeftOnWins, c.movesLeftOnWins);
    }
}

// The bot's JSON report of one level, run in-process.
rapidjson::Document botReport(const std::vector<std::string>& args, std::string& text) {
    const LabRun r = run(botCommand, args);
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, so it does not
    // compile in a function that returns a document. After a failed run the caller therefore still
    // goes on.
    EXPECT_EQ(r.status, 0) << r.err;
    text = r.out;
    rapidjson::Document doc;
    // Parse copies the strings into the document, so doc stays valid after r is gone.
    doc.Parse(r.out.c_str());
    EXPECT_FALSE(doc.HasParseError()) << r.out;
    return doc;
}

TEST(LabBotPolicyTest, GreedyAloneKeepsTheReportItHad) {
    ScratchCatalogue cat({openLevel(6, 6, 1, 18, 10)});
    const std::vector<std::string> common = {"--levels", cat.path(), "--level", "1",
                                             "--plays",  "12",       "--seed",  "4",
                                             "--json",   "--jobs",   "2"};
    std::vector<std::string> named = common;
    named.insert(named.end(), {"--policy", "greedy"});
    std::string plain, greedy;
    botReport(common, plain);
    botReport(named, greedy);
    // Speed varies between runs even with the same seed, so it has to go before two reports can be
    // compared as text.
    EXPECT_EQ(withoutSpeed(plain), withoutSpeed(greedy));
    EXPECT_EQ(plain.find("policy"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("best5"), std::string::npos) << plain;
}

TEST(LabBotPolicyTest, LookingAheadWinsMoreThanGreedyWhichWinsMoreThanRandom) {
    // Twelve reds in six moves on a 6 x 6 board of five colours: within
    // reach of a bot that chooses well, seldom of one that does not.
    ScratchCatalogue cat({openLevel(6, 6, 1, 12, 6)});
    std::string text;
    const rapidjson::Document doc =
        botReport({"--levels", cat.path(), "--level", "1", "--plays", "8", "--seed", "5", "--json",
                   "--jobs", "2", "--policy", "random,greedy,lookahead"},
                  text);
    std::string greedyText;
    // The same level, seed and number of plays as above, so its one row can be set against the
    // greedy row there.
    const rapidjson::Document greedyAlone =
        botReport({"--levels", cat.path(), "--level", "1", "--plays", "8", "--seed", "5", "--json",
                   "--jobs", "2"},
                  greedyText);
    ASSERT_TRUE(doc.HasMember("levels"));
    // One level under three policies gives three rows, in the order of the --policy list. The
    // assertion is fatal because the lines below index all three.
    ASSERT_EQ(doc["levels"].Size(), 3u);
    const auto& random = doc["levels"][0];
    const auto& greedy = doc["levels"][1];
    const auto& lookahead = doc["levels"][2];
    EXPECT_STREQ(random["policy"].GetString(), "random");
    EXPECT_STREQ(greedy["policy"].GetString(), "greedy");
    EXPECT_STREQ(lookahead["policy"].GetString(), "lookahead");
    // The greedy row among other policies is the greedy run's.
    EXPECT_EQ(greedy["wins"].GetInt(), greedyAlone["levels"][0]["wins"].GetInt());
    // Exact equality of doubles is meant: the same plays added up the same way leave no rounding
    // to allow for.
    EXPECT_EQ(greedy["meanScore"].GetDouble(), greedyAlone["levels"][0]["meanScore"].GetDouble());

    // Both comparisons are strict, so together they need at least one greedy win and two
    // look-ahead wins among the eight plays.
    EXPECT_GT(lookahead["wins"].GetInt(), greedy["wins"].GetInt()) << text;
    EXPECT_GT(greedy["wins"].GetInt(), random["wins"].GetInt()) << text;

    // Only the strongest reports its best 5 %: of eight plays, one, the win
    // with the most moves left.
    EXPECT_FALSE(random.HasMember("best5"));
    EXPECT_FALSE(greedy.HasMember("best5"));
    ASSERT_TRUE(lookahead.HasMember("best5"));
    const auto& best = lookahead["best5"];
    // 5 % of eight plays is 0.4, which still counts as one play. The look-ahead has won by this
    // point, so that play is a win and its rate is 1.
    EXPECT_EQ(best["plays"].GetInt(), 1);
    EXPECT_EQ(best["winRate"].GetDouble(), 1.0);
    // The best win has at least as many moves left as the average win, and exactly as many when
    // all wins are equal, hence GE.
    EXPECT_GE(best["movesLeftOnWins"].GetDouble(), lookahead["movesLeftOnWins"].GetDouble());
}

TEST(LabBotPolicyTest, EveryPolicyGivesTheSameReportWhateverTheNumberOfWorkers) {
    ScratchCatalogue cat({openLevel(6, 6, 1, 12, 6)});
    const std::vector<std::string> common = {"--levels", cat.path(), "--level",         "1",
                                             "--plays",  "2",        "--seed",          "9",
                                             "--json",   "--policy", "random,lookahead"};
    // The two argument lists differ in --jobs alone, so a difference in the reports can only come
    // from how the plays are shared out.
    std::vector<std::string> one = common, two = common;
    one.insert(one.end(), {"--jobs", "1"});
    two.insert(two.end(), {"--jobs", "2"});
    std::string a, b;
    botReport(one, a);
    botReport(two, b);
    // The look-ahead's copies reseed the game alike in every worker.
    EXPECT_EQ(withoutSpeed(a), withoutSpeed(b));

    // The table names each row's policy and adds the best 5 % column.
    const LabRun table = run(botCommand, {"--levels", cat.path(), "--level", "1", "--plays", "1",
                                          "--policy", "random,lookahead", "--jobs", "1"});
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> rows = lines(table.out);
    // A heading and one row for each of the two policies; fatal because rows is indexed next.
    ASSERT_EQ(rows.size(), 3u) << table.out;
    EXPECT_NE(rows[0].find("policy"), std::string::npos);
    EXPECT_NE(rows[0].find("best 5 %"), std::string::npos);
    EXPECT_NE(rows[1].find("random"), std::string::npos);
    EXPECT_NE(rows[2].find("lookahead"), std::string::npos);
}

TEST(LabBotPolicyTest, AnUnknownPolicyIsOneLine) {
    ScratchCatalogue cat({openLevel(6, 6, 1, 12, 10)});
    const LabRun r = run(
        botCommand, {"--levels", cat.path(), "--level", "1", "--plays", "2", "--policy", "smart"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The size is checked before the wording, so a usage text or a second message printed along
    // with the refusal fails too.
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("not 'smart'"), std::string::npos) << r.err;
}

}  // namespace
