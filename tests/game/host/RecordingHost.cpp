/*
 * Turns the bridge's calls into lines of text, in the order they come, and lets a test read them
 * back by method. Void calls are noted with their arguments and queries by name alone. A purchase
 * is noted before it is reported as paid.
 */
#include "game/host/RecordingHost.h"

#include "game/host/HostEntryPoints.h"

#include <sstream>

namespace game_test {

// The host in place so far is remembered before this one replaces it. The destructor puts it back,
// so nested hosts must go in reverse order.
RecordingHost::RecordingHost() : previous_(HostChannel::current()) {
    HostChannel::install(this);
}

RecordingHost::~RecordingHost() {
    HostChannel::install(previous_);
}

bool RecordingHost::callStaticVoid(const char*, const char* method, const char*,
                                   const std::vector<HostArg>& args) {
    std::ostringstream line;
    line << method;
    for (const HostArg& a : args) {
        line << ' ';
        switch (a.kind) {
            case HostArg::Kind::String:
                line << a.text;
                break;
            case HostArg::Kind::Int:
                line << a.number;
                break;
            case HostArg::Kind::Float:
                line << a.real;
                break;
        }
    }
    calls.push_back(line.str());
    if (completesPurchases && std::string(method) == "buyProduct" && args.size() == 1)
        HostEntryPoints::onNativePayFinish(args[0].text.c_str());
    return true;
}

std::optional<bool> RecordingHost::callStaticBool(const char*, const char* method) {
    calls.push_back(method);
    const auto found = answers.find(method);
    if (found == answers.end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> RecordingHost::callsOf(const std::string& method) const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        // The space is part of the comparison, so asking for "show" does not bring up "showBanner
        // 1".
        if (call == method)
            out.push_back("");
        else if (call.compare(0, method.size() + 1, method + " ") == 0)
            out.push_back(call.substr(method.size() + 1));
    }
    return out;
}

}  // namespace game_test
