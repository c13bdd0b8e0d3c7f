#pragma once

// What the lab's policy, generator and plot tests share: a catalogue file in
// a scratch folder and a command run in-process.

#include "game/board/TextBoard.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace lab_fixtures {

// A fresh folder that holds a catalogue (and whatever else a test writes).
class ScratchCatalogue {
public:
    explicit ScratchCatalogue(const std::vector<std::string>& entries) {
        char pattern[] = "/tmp/sweetfall-labtools-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder_ = made;
        std::ofstream(path(), std::ios::binary) << TextBoard::catalogueJson(entries);
    }
    ~ScratchCatalogue() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string path() const { return folder_ + "/levels.json"; }
    std::string file(const std::string& name) const { return folder_ + "/" + name; }

private:
    std::string folder_;
};

// An open board of `rows` × `cols` with one plain-colour goal.
inline std::string openLevel(int rows, int cols, int goalId, int goalCount, int moves,
                             int colorMask = 31) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) text += c ? " ?" : "?";
        text += "\n";
    }
    BoardCodes codes;
    std::string error;
    EXPECT_TRUE(TextBoard::parse(text, codes, &error)) << error;
    TextBoardOptions o;
    o.targets[0] = {goalId, goalCount};
    o.moveCount = moves;
    o.colorMask = colorMask;
    return TextBoard::levelJson(codes, o);
}

struct LabRun {
    int status;
    std::string out, err;
};

using LabCommand =
    std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;

inline LabRun run(const LabCommand& command, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = command(args, out, err);
    return {status, out.str(), err.str()};
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The bot's JSON without the one figure that is a measurement of speed.
inline std::string withoutSpeed(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    if (doc.HasParseError() || !doc.HasMember("levels")) return {};
    for (auto& level : doc["levels"].GetArray()) level.RemoveMember("playsPerSecond");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    doc.Accept(w);
    return buffer.GetString();
}

}  // namespace lab_fixtures
