#pragma once

// A host for the game suites, which start no JVM: records each call of the
// bridge as "method args", answers the queries it is told to, and can act
// as a store that completes each purchase (reported through the native entry
// point, as a real host does, so the report reaches the game a frame later).
// Installed while it lives.

#include "game/host/HostChannel.h"

#include <map>
#include <string>
#include <vector>

namespace game_test {

class RecordingHost : public HostChannel {
public:
    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    bool callStaticVoid(const char* classPath, const char* method, const char* signature,
                        const std::vector<HostArg>& args) override;
    std::optional<bool> callStaticBool(const char* classPath, const char* method) override;

    // The calls of that method so far, with their arguments ("pay_gems100").
    std::vector<std::string> callsOf(const std::string& method) const;
    size_t count(const std::string& method) const { return callsOf(method).size(); }

    std::map<std::string, bool> answers;  // by method name; others are missing
    bool completesPurchases = false;
    std::vector<std::string> calls;  // "method args"

private:
    HostChannel* previous_;
};

}  // namespace game_test
