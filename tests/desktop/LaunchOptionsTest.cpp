/*
 * Runs the command-line parser on argument lists and checks the options it fills in or the error
 * it gives. Good input is tested once with no arguments and once with many options together; bad
 * input goes through a table of cases, each with a piece of the message it must cause.
 */
#include "desktop/LaunchOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop {
namespace {

// Puts a program name in front, as argv has one, so the tests list only real arguments. The list
// is taken by value, which leaves the caller's copy unchanged.
bool parse(std::vector<const char*> args, LaunchOptions& out, std::string& error) {
    args.insert(args.begin(), "sweetfall");
    return parseLaunchOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(LaunchOptionsTest, DefaultsAreTheWindowedGame) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.windowWidth, 480);
    EXPECT_EQ(o.windowHeight, 800);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.showcase);
    // 0 stands for no level asked for; it cannot be typed, since "--level 0" is refused below.
    EXPECT_EQ(o.level, 0);
    EXPECT_FALSE(o.simulatePurchases);
    EXPECT_FALSE(o.simulateVideos);
}

TEST(LaunchOptionsTest, ReadsTheContract) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--data-dir", "/tmp/d", "--window", "600x1000", "--level", "12",
                       "--headless", "--frames", "90", "--screenshot", "out.png", "--assets", "a",
                       "--showcase", "--simulate-purchases", "--simulate-videos"},
                      o, error))
        << error;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.windowWidth, 600);
    EXPECT_EQ(o.windowHeight, 1000);
    EXPECT_EQ(o.level, 12);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.assetDir, "a");
    EXPECT_TRUE(o.showcase);
    EXPECT_TRUE(o.simulatePurchases);
    EXPECT_TRUE(o.simulateVideos);
}

struct BadArgs {
    std::vector<const char*> args;
    const char* fragment;
};

TEST(LaunchOptionsTest, RefusesBadArgumentsWithOneLine) {
    // Numbers must be read to their end and fit: "480x800x2" and "3b" have text left over, and the
    // twenty-digit frame count is too large for any 64-bit integer.
    const BadArgs cases[] = {
        {{"--window", "480"}, "--window wants"},
        {{"--window", "480x"}, "--window wants"},
        {{"--window", "10x800"}, "from 64 to 8192"},
        {{"--window", "480x800x2"}, "--window wants"},
        {{"--window"}, "--window needs a value"},
        {{"--level", "0"}, "--level wants"},
        {{"--level", "3b"}, "--level wants"},
        {{"--headless", "--frames", "-1"}, "--frames wants"},
        {{"--headless", "--frames", "99999999999999999999"}, "--frames wants"},
        {{"--screenshot", "a.png"}, "--screenshot works with --headless"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--fullscreen"}, "unknown argument '--fullscreen'"},
    };
    for (const BadArgs& c : cases) {
        LaunchOptions o;
        // A value that is neither the default nor in any case, so a parser that resets or partly
        // fills the options on failure is caught.
        o.level = 99;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(o.level, 99);  // nothing half-applied
    }
}

}  // namespace
}  // namespace desktop
