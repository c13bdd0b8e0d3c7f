#pragma once

// Helpers of the asset suite: where the baked tree is, the names the game
// uses (assets/manifest.txt plus a scan of game/ run at test time, so new
// code is checked as it lands) and the frames of the baked sheets.

#include "tools/baker/Manifest.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace asset_test {

namespace fs = std::filesystem;

inline fs::path tree() {
    return fs::path(SWEETFALL_ASSET_DIR);
}
inline fs::path source() {
    return fs::path(SWEETFALL_SOURCE_DIR);
}

inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Kinds of file this baker makes; layouts (".csb") come with the
// issues that build each dialog or effect.
inline bool isBakedKind(const std::string& name) {
    for (const char* ext : {".png", ".jpg", ".plist", ".fnt", ".mp3", ".wav", ".ttf"}) {
        if (endsWith(name, ext)) return true;
    }
    return false;
}

// The sheet files the game loads at start-up.
inline std::vector<std::string> sheetFiles() {
    return {"images/plist/img_dialog1.plist",       "images/plist/img_dialog2.plist",
            "images/plist/img_dialog3.plist",       "images/plist/img_help.plist",
            "images/plist/img_loading.plist",       "images/plist/img_tex_effect.plist",
            "images/plist/img_tex_map.plist",       "images/plist/img_tex_map_christmas.plist",
            "images/plist/img_tex_particle.plist",  "images/plist/img_tex_spine.plist",
            "images/plist/img_tex_stage_map.plist", "images/plist/img_tex_symbol.plist",
            "images/plist/img_mapnav.plist",        "images/plist/img_text.plist"};
}

// Every frame name of every baked sheet.
inline std::set<std::string> frameNames() {
    std::set<std::string> names;
    for (const std::string& sheet : sheetFiles()) {
        rapidjson::Document doc;
        const std::string text = readText(tree() / sheet);
        if (doc.Parse(text.c_str()).HasParseError() || !doc.IsObject() || !doc.HasMember("frames"))
            continue;
        for (auto it = doc["frames"].MemberBegin(); it != doc["frames"].MemberEnd(); ++it) {
            names.insert(it->name.GetString());
        }
    }
    return names;
}

// A string literal found in a source file.
struct Literal {
    std::string text;
    std::string where;  // file:line
};

inline std::vector<fs::path> sourceFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(folder)) return files;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every string literal of game/ (comments skipped), with its place.
inline std::vector<Literal> gameLiterals() {
    std::vector<Literal> out;
    for (const fs::path& file : sourceFiles(source() / "game")) {
        std::ifstream in(file);
        std::string line;
        int number = 0;
        bool inComment = false;
        while (std::getline(in, line)) {
            ++number;
            std::string code;
            for (size_t i = 0; i < line.size(); ++i) {
                if (inComment) {
                    if (line.compare(i, 2, "*/") == 0) {
                        inComment = false;
                        ++i;
                    }
                    continue;
                }
                if (line.compare(i, 2, "//") == 0) break;
                if (line.compare(i, 2, "/*") == 0) {
                    inComment = true;
                    ++i;
                    continue;
                }
                code += line[i];
                if (line[i] == '"') {
                    // Copy the literal whole so comment markers inside it stay.
                    size_t j = i + 1;
                    while (j < line.size() && line[j] != '"') {
                        if (line[j] == '\\') code += line[j++];
                        if (j < line.size()) code += line[j++];
                    }
                    if (j < line.size()) code += '"';
                    i = j;
                }
            }
            static const std::regex kLiteral("\"((?:[^\"\\\\]|\\\\.)*)\"");
            for (std::sregex_iterator it(code.begin(), code.end(), kLiteral), end; it != end;
                 ++it) {
                out.push_back({(*it)[1].str(), fs::relative(file, source()).string() + ":" +
                                                   std::to_string(number)});
            }
        }
    }
    return out;
}

// The values a name pattern of the game stands for: colours, landmark
// numbers, road letters. A pattern not listed here is expanded over 0-9 and
// must produce at least one baked name.
struct PatternRange {
    const char* pattern;
    std::vector<std::string> values;
};
inline const std::vector<PatternRange>& patternRanges() {
    static const std::vector<PatternRange> kRanges = {
        {"images/plist/tex_symbol/candy_7_%d.png", {"1", "2", "3", "4", "5", "6"}},
        {"images/plist/tex_symbol/candy_1_%d.png", {"1", "2", "3", "4", "5", "6"}},
        {"images/plist/mapnav/BC_landmark_symbol_%d.png", {"1", "2", "3", "4", "5"}},
        {"images/plist/mapnav/map_road_0%c.png", {"a", "b"}},
        {"images/plist/mapnav/map_road_1%c.png", {"a", "b"}},
        {"map_road_0%c.png", {"a", "b"}},
        {"map_road_1%c.png", {"a", "b"}},
        {"music/sound_combo%d.mp3", {"1", "2", "3", "4", "5"}},
    };
    return kRanges;
}

inline std::string substitute(const std::string& pattern, const std::string& value) {
    static const std::regex kConversion("%[0-9]*[dcs]");
    return std::regex_replace(pattern, kConversion, value, std::regex_constants::format_first_only);
}

// The layouts a literal of the game stands for: the layout itself, or for a
// scoop's picture-table entry its three stage layouts (the scoop appends the
// stage and ".csb").
inline std::vector<std::string> layoutsNamedBy(const std::string& literal) {
    static const std::regex kScoopPrefix("effect/Candy_init_scope_[a-z]+_");
    // ".csb" alone is the extension the code tests names against.
    if (endsWith(literal, ".csb") && literal.front() != '.') return {literal};
    if (std::regex_match(literal, kScoopPrefix))
        return {literal + "1.csb", literal + "2.csb", literal + "3.csb"};
    return {};
}

// What a walk of layouts found wrong: a layout or a picture it names that the
// tree lacks, with the layout (or game literal) that named it.
struct MissingName {
    std::string name;
    std::string namedBy;
};

// Walks from the start layouts into every layout they name (nested "layout"
// nodes), to any depth, and returns each layout and picture, font or
// particle file not in the tree (`baked` decides). Each layout is read once,
// so layouts naming each other do not loop.
inline std::vector<MissingName> walkLayouts(const fs::path& root,
                                            const std::vector<MissingName>& starts,
                                            const std::function<bool(const std::string&)>& baked) {
    static const std::regex kName("\"([^\"]+\\.(?:csb|png|jpg|plist|fnt|ttf))\"");
    std::vector<MissingName> missing;
    std::vector<MissingName> queue = starts;
    std::set<std::string> seen;
    while (!queue.empty()) {
        const MissingName next = queue.back();
        queue.pop_back();
        if (!seen.insert(next.name).second) continue;
        if (!fs::is_regular_file(root / next.name)) {
            missing.push_back(next);
            continue;
        }
        const std::string text = readText(root / next.name);
        for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) {
            const std::string name = (*it)[1].str();
            if (endsWith(name, ".csb"))
                queue.push_back({name, next.name});
            else if (!baked(name))
                missing.push_back({name, next.name});
        }
    }
    return missing;
}

}  // namespace asset_test
