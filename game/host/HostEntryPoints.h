#pragma once

#include <string>

// The game's side of the four native entry points the host calls. The host
// may call them on any thread, before the game has started and after it has
// ended: a report (a finished purchase, a rewarded video) is handed to the
// game thread through the scheduler's queue before it touches game state,
// held until start() when it comes earlier, and dropped with one log line
// after shutDown() or when it is malformed. The two queries answer values
// the game thread published, never game state itself.
class HostEntryPoints {
public:
    static constexpr int kRewardKindContinue = 2;

    // ---- game thread ----
    // Opens the entry points; reports held since the process began go to
    // the game thread's queue in the order they came.
    static void start();
    // Closes them for good: later reports are dropped.
    static void shutDown();
    // Back to the state of a new process: not started, nothing held (tests).
    static void reset();
    // Copies the ad flag and the top level from GameData for the queries
    // (nothing before GameData exists).
    static void publish();
    static void publish(bool noAds, int topLevel);

    // ---- any thread ----
    // "onNativePayFinish": a null id is dropped with one log line.
    static void onNativePayFinish(const char* productId);
    // "rewardedVideoOnRedward": the first value is ignored; kind 2 continues
    // the play when a game scene exists, other kinds are dropped.
    static void rewardedVideoOnRedward(int ignored, int kind);
    // "isNoAds" and "getTopLevel".
    static bool isNoAds();
    static int getTopLevel();
};
