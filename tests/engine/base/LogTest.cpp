/*
 * Checks which log lines reach which taker. Each sink has its own lowest level, apart from the
 * level stderr echoes from, and Log::wants tells whether either of them takes a given level. The
 * echo level is shared by the whole program, so the fixture saves and restores it.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// The level the log echoes from, put back after each case.
class LogLevels : public ::testing::Test {
protected:
    void SetUp() override { previous_ = Log::minLevel(); }
    void TearDown() override { Log::setMinLevel(previous_); }

private:
    LogLevel previous_ = LogLevel::Info;
};

TEST_F(LogLevels, ASinkFromALevelGetsOnlyThatLevelAndAbove) {
    // The echo level is stricter than the sink's, so the warning arriving shows that the sink goes
    // by its own level.
    Log::setMinLevel(LogLevel::Error);
    std::vector<std::string> got;
    const int sink = Log::addSink(
        [&got](LogLevel, const std::string& line) { got.push_back(line); }, LogLevel::Warning);
    Log::info("an info line");
    Log::warning("a warning line");
    Log::error("an error line");
    // The sink writes to a local vector by reference, so it has to go before the vector does.
    Log::removeSink(sink);
    EXPECT_EQ(got, (std::vector<std::string>{"a warning line", "an error line"}));
}

TEST_F(LogLevels, WantsALevelWhileStderrOrSomeSinkTakesIt) {
    Log::setMinLevel(LogLevel::Error);
    EXPECT_FALSE(Log::wants(LogLevel::Warning));
    EXPECT_TRUE(Log::wants(LogLevel::Error));

    const int errorsOnly = Log::addSink([](LogLevel, const std::string&) {}, LogLevel::Error);
    EXPECT_FALSE(Log::wants(LogLevel::Warning));
    {
        // A capture takes every line, so a test can still see warnings.
        LogCapture capture;
        EXPECT_TRUE(Log::wants(LogLevel::Debug));
        Log::warning("seen by the capture");
        EXPECT_TRUE(capture.contains("seen by the capture"));
    }
    // With the capture gone, only takers of errors remain and the answer falls back.
    EXPECT_FALSE(Log::wants(LogLevel::Warning));
    Log::removeSink(errorsOnly);

    Log::setMinLevel(LogLevel::Warning);
    EXPECT_TRUE(Log::wants(LogLevel::Warning));
    EXPECT_FALSE(Log::wants(LogLevel::Info));
}

}  // namespace
}  // namespace engine
