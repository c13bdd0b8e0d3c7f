// Every asset name the game uses must be in the baked tree: the list of
// assets/manifest.txt, every literal path and pattern found in game/ at test
// time, every layout the game names and the layouts nested in those, and
// every picture a baked layout file names.
#include "AssetTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace {

using namespace asset_test;

bool baked(const std::string& name, const std::set<std::string>& frames) {
    return frames.count(name) > 0 || fs::is_regular_file(tree() / name);
}

// A bare file name is joined to a folder constant at run time; it must then
// be the last part of some baked name.
bool bakedAnywhere(const std::string& name, const std::set<std::string>& frames) {
    if (name.find('/') != std::string::npos) return baked(name, frames);
    return fs::is_regular_file(tree() / name) ||
           std::any_of(frames.begin(), frames.end(),
                       [&](const std::string& f) { return endsWith(f, "/" + name); });
}

TEST(AssetManifest, TreeWasBaked) {
    ASSERT_TRUE(fs::is_directory(tree())) << "no baked tree at " << tree();
    EXPECT_TRUE(fs::is_regular_file(tree() / ".baked")) << "the bake did not finish";
}

TEST(AssetManifest, EveryListedNameIsBaked) {
    std::vector<std::string> names;
    ASSERT_TRUE(baker::readManifest((source() / "assets/manifest.txt").string(), &names));
    ASSERT_GT(names.size(), 300u) << "the manifest lost its names";
    const std::set<std::string> frames = frameNames();
    for (const std::string& n : names) EXPECT_TRUE(baked(n, frames)) << "missing: " << n;
}

TEST(AssetManifest, EveryNameTheGameUsesIsBaked) {
    const std::set<std::string> frames = frameNames();
    for (const Literal& lit : gameLiterals()) {
        const std::string& s = lit.text;
        if (!isBakedKind(s) || s.size() <= 4 || s.front() == '.') continue;
        const bool pattern = s.find('%') != std::string::npos;
        if (!pattern) {
            EXPECT_TRUE(bakedAnywhere(s, frames)) << lit.where << ": missing " << s;
            continue;
        }
        const auto& ranges = patternRanges();
        const auto known = std::find_if(ranges.begin(), ranges.end(),
                                        [&](const PatternRange& r) { return s == r.pattern; });
        if (known != ranges.end()) {
            for (const std::string& v : known->values) {
                EXPECT_TRUE(bakedAnywhere(substitute(s, v), frames))
                    << lit.where << ": missing " << substitute(s, v) << " (from " << s << ")";
            }
        } else {
            int found = 0;
            for (int v = 0; v <= 9; ++v)
                found += bakedAnywhere(substitute(s, std::to_string(v)), frames);
            EXPECT_GT(found, 0) << lit.where << ": no baked name fits the pattern " << s
                                << "; add its range to patternRanges()";
        }
    }
}

// Layout files (authored with the dialogs and effects) name pictures too.
TEST(AssetManifest, EveryPictureALayoutNamesIsBaked) {
    const std::set<std::string> frames = frameNames();
    static const std::regex kName("\"([^\"]+\\.(?:png|jpg|plist|fnt|ttf))\"");
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(tree(), ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".csb") continue;
        const std::string text = readText(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) {
            EXPECT_TRUE(baked((*it)[1].str(), frames))
                << fs::relative(e.path(), tree()) << " names " << (*it)[1].str();
        }
    }
}

// Every layout the game names, every layout those name in turn, to any
// depth, and every picture each of them names.
TEST(AssetManifest, EveryLayoutTheGameReachesIsBaked) {
    const std::set<std::string> frames = frameNames();
    std::vector<MissingName> starts;
    for (const Literal& lit : gameLiterals())
        for (const std::string& layout : layoutsNamedBy(lit.text))
            starts.push_back({layout, lit.where});
    ASSERT_FALSE(starts.empty()) << "no layout name found in game/";
    const auto missing =
        walkLayouts(tree(), starts, [&](const std::string& n) { return baked(n, frames); });
    for (const MissingName& m : missing) ADD_FAILURE() << m.namedBy << " names " << m.name;
}

// The walk itself, on a small tree: a layout named only inside a nested
// layout is still read, and a cycle of layouts ends.
TEST(AssetManifest, LayoutWalkGoesIntoNestedLayouts) {
    const fs::path dir = fs::temp_directory_path() / ("layout-walk-" + std::to_string(::getpid()));
    fs::create_directories(dir / "dialog");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
    };
    write("dialog/Top.csb", R"({"root": {"type": "layout", "file": "dialog/Middle.csb"}})");
    write("dialog/Middle.csb",
          R"({"root": {"children": [{"type": "layout", "file": "dialog/Inner.csb"},
                                    {"type": "layout", "file": "dialog/Gone.csb"}]}})");
    write("dialog/Inner.csb",
          R"({"root": {"children": [{"type": "sprite", "frame": "images/here.png"},
                                    {"type": "sprite", "frame": "images/lost.png"},
                                    {"type": "layout", "file": "dialog/Top.csb"}]}})");
    const auto missing = walkLayouts(dir, {{"dialog/Top.csb", "code"}},
                                     [](const std::string& n) { return n == "images/here.png"; });
    fs::remove_all(dir);
    std::set<std::string> found;
    for (const MissingName& m : missing) found.insert(m.name + " <- " + m.namedBy);
    EXPECT_EQ(found, (std::set<std::string>{"dialog/Gone.csb <- dialog/Middle.csb",
                                            "images/lost.png <- dialog/Inner.csb"}));
}

TEST(AssetManifest, TreeStaysSmall) {
    uintmax_t total = 0, music = 0;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(tree(), ec)) {
        if (!e.is_regular_file()) continue;
        total += e.file_size();
        if (fs::relative(e.path(), tree()).string().rfind("music/", 0) == 0) music += e.file_size();
    }
    EXPECT_LT(total, 40u << 20) << "baked tree of " << total << " bytes";
    EXPECT_LT(music, 6u << 20) << "sound folder of " << music << " bytes";
}

// The pattern expansion itself, on the names the game builds.
TEST(AssetManifest, PatternsExpandLikeTheGameFormats) {
    EXPECT_EQ(substitute("images/plist/tex_symbol/candy_7_%d.png", "3"),
              "images/plist/tex_symbol/candy_7_3.png");
    EXPECT_EQ(substitute("images/plist/mapnav/map_road_0%c.png", "b"),
              "images/plist/mapnav/map_road_0b.png");
    const std::vector<std::string> expanded = baker::expandNames("a_{1..3}_{x,y}.png");
    EXPECT_EQ(expanded, (std::vector<std::string>{"a_1_x.png", "a_1_y.png", "a_2_x.png",
                                                  "a_2_y.png", "a_3_x.png", "a_3_y.png"}));
}

}  // namespace
