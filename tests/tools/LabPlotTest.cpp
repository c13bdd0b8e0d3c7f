/*
 * Turns bot reports into plot series and draws them as a PNG, checking both halves. readBotReport
 * is tested directly on small JSON texts for the grouping by policy, the order of levels and the
 * refusal of incomplete reports. plotCommand is then run on a report file, and the image is loaded
 * back and searched for the line colours, since the position of a curve is the thing to verify.
 * The folder, run() and lines() come from the shared fixtures.
 */
#include "tools/lab/PlotCommand.h"

#include "engine/render/Image.h"
#include "tests/tools/LabToolFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace lab_fixtures;

// The report lists level 2 before level 1, so points[0] being level 1 proves the sorting.
// points[1] is then greedy's level 2, whose interval starts at 0.4.
TEST(LabPlotTest, ABotReportBecomesOneSeriesPerPolicyInLevelOrder) {
    const std::string report =
        R"({"seed":1,"levels":[)"
        R"({"level":2,"policy":"greedy","winRate":0.5,"winRate95":[0.4,0.6]},)"
        R"({"level":2,"policy":"random","winRate":0.1,"winRate95":[0.05,0.2]},)"
        R"({"level":1,"policy":"greedy","winRate":0.9,"winRate95":[0.8,0.95]},)"
        R"({"level":1,"policy":"random","winRate":0.3,"winRate95":[0.2,0.4]}]})";
    std::vector<PlotSeries> series;
    std::string error;
    ASSERT_TRUE(readBotReport(report, series, error)) << error;
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].policy, "greedy");
    EXPECT_EQ(series[1].policy, "random");
    ASSERT_EQ(series[0].points.size(), 2u);
    EXPECT_EQ(series[0].points[0].level, 1);
    EXPECT_DOUBLE_EQ(series[0].points[0].rate, 0.9);
    EXPECT_DOUBLE_EQ(series[0].points[1].low, 0.4);

    // A report of greedy alone names no policy.
    ASSERT_TRUE(readBotReport(R"({"levels":[{"level":1,"winRate":1,"winRate95":[0.7,1]}]})", series,
                              error));
    ASSERT_EQ(series.size(), 1u);
    EXPECT_EQ(series[0].policy, "greedy");

    // The texts go from no JSON at all to a nearly complete entry whose interval has just one of
    // its two bounds.
    for (const char* bad : {"", "[]", R"({"levels":[]})", R"({"levels":[{"level":1}]})",
                            R"({"levels":[{"level":1,"winRate":1,"winRate95":[1]}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(readBotReport(bad, series, error));
        EXPECT_FALSE(error.empty());
    }
}

// The mean height of the pixels of one colour, from the top; -1 when none.
double meanRowOf(const engine::Image& image, uint8_t r, uint8_t g, uint8_t b) {
    double sum = 0;
    long count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.at(x, y);
            if (p[0] == r && p[1] == g && p[2] == b) {
                sum += y;
                ++count;
            }
        }
    return count ? sum / count : -1;
}

TEST(LabPlotTest, TheCurveOfTheHigherRateIsDrawnHigher) {
    // Made without levels, since only its temporary folder is needed.
    ScratchCatalogue folder({});
    // Greedy wins every play of every level, random none.
    std::string levels;
    // The rates 1 and 0 give two flat curves at opposite ends of the scale, so their means lie
    // well apart.
    for (int n = 1; n <= 12; ++n) {
        if (n > 1) levels += ",";
        levels += R"({"level":)" + std::to_string(n) +
                  R"(,"policy":"greedy","winRate":1,"winRate95":[0.9,1]},)"
                  R"({"level":)" +
                  std::to_string(n) + R"(,"policy":"random","winRate":0,"winRate95":[0,0.1]})";
    }
    std::ofstream(folder.file("report.json")) << R"({"levels":[)" << levels << "]}";
    const std::string png = folder.file("curve.png");
    const LabRun r = run(plotCommand, {"--report", folder.file("report.json"), "--out", png});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2 policies, 12 levels"), std::string::npos) << r.out;

    engine::Image image;
    ASSERT_TRUE(engine::Image::loadFile(png, image));
    EXPECT_GT(image.width, 0);
    // The first series' line colour and the second's (the legend's boxes
    // take the same colours, above the plot, so both means move up alike).
    const double greedy = meanRowOf(image, 31, 119, 180);
    const double random = meanRowOf(image, 230, 120, 20);
    ASSERT_GE(greedy, 0);
    ASSERT_GE(random, 0);
    EXPECT_LT(greedy, random);
}

TEST(LabPlotTest, BadArgumentsAreOneLine) {
    ScratchCatalogue folder({});
    std::ofstream(folder.file("bad.json")) << "{}";
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // The first two cases each lack one of the two required options and get the same message. The
    // file bad.json holds "{}", which is valid JSON but has no levels.
    const Case cases[] = {
        {{"--report", folder.file("bad.json")}, "needs --out"},
        {{"--out", folder.file("a.png")}, "needs --out"},
        {{"--report", folder.file("missing.json"), "--out", folder.file("a.png")}, "cannot read"},
        {{"--report", folder.file("bad.json"), "--out", folder.file("a.png")},
         "is not a report of bot --json"},
        {{"--report", folder.file("bad.json"), "--out", folder.file("a.png"), "--dpi", "2"},
         "'--dpi'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const LabRun r = run(plotCommand, c.args);
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
