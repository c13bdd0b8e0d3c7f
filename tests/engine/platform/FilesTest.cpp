/*
 * Checks how Files turns a name into a path, reads what it finds, chooses its writable folder and
 * replaces whole files atomically. The lookup tests share a small folder tree in which the same
 * file name sits in several folders, so the search order alone decides the answer. The
 * writable-folder tests set the environment first and then ask a fresh or reset Files for its
 * folder. The atomic-write tests call the static writer and inspect the folder from outside for
 * contents, mode and stray entries.
 */
#include "engine/platform/Files.h"

#include "engine/base/Log.h"
#include "engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

using platform_test::fileContents;
using platform_test::folderEntries;
using platform_test::ScopedEnv;
using platform_test::TempFolder;
using platform_test::writeFile;
namespace fs = std::filesystem;

// root/ is the asset root; ext/ is a folder outside it, used as an absolute search path.
// Every file holds its own path, so a read shows which one was found.
class FilesLayout : public ::testing::Test {
protected:
    // Runs before each test on a fixture object of its own, so search paths and files added by one
    // test never reach the next.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so nothing is tried under a
        // folder that was not made.
        ASSERT_TRUE(tmp_.ok());
        // The overlaps matter: a.txt is in root and music, b.txt in music and ext, c.txt in sfx
        // and ext. Adding or renaming a file here can change the expected winner in the lookup
        // table.
        for (const char* name : {"root/a.txt", "root/music/a.txt", "root/music/b.txt",
                                 "root/music/x.mp3", "root/sfx/c.txt", "ext/b.txt", "ext/c.txt"})
            writeFile(tmp_ / name, name);
        files_.setAssetRoot(tmp_ / "root");
    }

    // "@ext" stands for the absolute path of ext/.
    std::string expand(const std::string& path) const {
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test. "@ext" itself becomes the path of ext/, as substr(4) is then empty.
        return path.rfind("@ext", 0) == 0 ? (tmp_ / "ext") + path.substr(4) : path;
    }

    // Declared before files_, so it is destroyed after it and the folder outlives the object that
    // reads from it.
    TempFolder tmp_;
    Files files_;
};

struct LookupCase {
    const char* name;
    std::vector<std::string> searchPaths;
    std::string lookup;
    std::string found;  // relative to the temp folder; "" = not found
};

// FilesLayout is already a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class FilesLookup : public FilesLayout, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(FilesLookup, FindsTheFirstMatchInSearchOrder) {
    const LookupCase& c = GetParam();
    std::vector<std::string> paths;
    // The table cannot hold the temp folder's path, which differs from run to run, so "@ext" is
    // resolved only here.
    for (const auto& path : c.searchPaths) paths.push_back(expand(path));
    files_.setSearchPaths(paths);

    std::string full = files_.fullPath(c.lookup);
    // fullPath, exists and readText must agree that nothing was found; the early return keeps the
    // checks for a hit from running.
    if (c.found.empty()) {
        EXPECT_EQ(full, "");
        EXPECT_FALSE(files_.exists(c.lookup));
        EXPECT_EQ(files_.readText(c.lookup), std::nullopt);
        return;
    }
    EXPECT_EQ(full, tmp_ / c.found);
    EXPECT_TRUE(files_.exists(c.lookup));
    // c.found serves as the expected contents too, because SetUp wrote each file's relative path
    // into it.
    EXPECT_EQ(files_.readText(c.lookup), std::optional<std::string>(c.found));
}

// Example: with {"sfx", "@ext"}, c.txt is not directly in root/, so sfx is tried next and
// root/sfx/c.txt wins although ext/c.txt exists. Swapping the two paths gives ext/c.txt. The last
// argument turns each case's name into the test name, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, FilesLookup,
    ::testing::Values(
        LookupCase{"RootOnly", {}, "a.txt", "root/a.txt"},
        LookupCase{"RootBeatsSearchPath", {"music"}, "a.txt", "root/a.txt"},
        LookupCase{"SearchPathRelativeToRoot", {"music"}, "b.txt", "root/music/b.txt"},
        LookupCase{"FolderNameStillWorks", {"music"}, "music/x.mp3", "root/music/x.mp3"},
        LookupCase{"BareNameInSearchPath", {"music"}, "x.mp3", "root/music/x.mp3"},
        LookupCase{"TrailingSlashIgnored", {"music/"}, "b.txt", "root/music/b.txt"},
        LookupCase{"FirstSearchPathWins", {"sfx", "@ext"}, "c.txt", "root/sfx/c.txt"},
        LookupCase{"AbsoluteSearchPathFirst", {"@ext", "sfx"}, "c.txt", "ext/c.txt"},
        LookupCase{"LaterSearchPathUsed", {"sfx", "@ext"}, "b.txt", "ext/b.txt"},
        LookupCase{"NotInAnyFolder", {"music", "sfx"}, "d.txt", ""},
        LookupCase{"NotWithoutSearchPath", {}, "b.txt", ""},
        LookupCase{"EmptyName", {"music"}, "", ""}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// Follows one list through several edits, so each expectation depends on the calls before it.
// Adding a known path at the back leaves its position alone, while adding it at the front moves
// it.
TEST_F(FilesLayout, FrontInsertionAndDuplicatesReorderTheSearch) {
    files_.addSearchPath("music");
    files_.addSearchPath("sfx");
    files_.addSearchPath("music");  // already there: no second entry
    EXPECT_EQ(files_.searchPaths(), (std::vector<std::string>{"music", "sfx"}));
    EXPECT_EQ(files_.fullPath("c.txt"), tmp_ / "root/sfx/c.txt");

    files_.addSearchPath(tmp_ / "ext", true);
    EXPECT_EQ(files_.searchPaths(), (std::vector<std::string>{tmp_ / "ext", "music", "sfx"}));
    EXPECT_EQ(files_.fullPath("c.txt"), tmp_ / "ext/c.txt");
    // b.txt is in music as well; ext wins only because it now stands before it.
    EXPECT_EQ(files_.fullPath("b.txt"), tmp_ / "ext/b.txt");

    // The list goes from ext, music, sfx to sfx, ext, music: the old last entry is removed, not
    // left behind as a duplicate.
    files_.addSearchPath("sfx", true);  // moves to the front
    EXPECT_EQ(files_.searchPaths(), (std::vector<std::string>{"sfx", tmp_ / "ext", "music"}));
    EXPECT_EQ(files_.fullPath("c.txt"), tmp_ / "root/sfx/c.txt");

    // The root always comes first, whatever is in front of the list.
    EXPECT_EQ(files_.fullPath("a.txt"), tmp_ / "root/a.txt");

    // Replaces the whole list, so sfx and ext are gone and c.txt can no longer be found.
    files_.setSearchPaths({"music"});
    EXPECT_EQ(files_.searchPaths(), (std::vector<std::string>{"music"}));
    EXPECT_EQ(files_.fullPath("c.txt"), "");
}

TEST_F(FilesLayout, AbsoluteNamesAreUsedAsTheyAre) {
    files_.addSearchPath("music");
    std::string absolute = tmp_ / "ext/c.txt";
    EXPECT_EQ(files_.fullPath(absolute), absolute);
    EXPECT_EQ(files_.readText(absolute), std::optional<std::string>("ext/c.txt"));
    // A missing absolute name gives "" like a missing relative one, rather than the name handed
    // back unchecked.
    EXPECT_EQ(files_.fullPath(tmp_ / "ext/missing.txt"), "");
    // An absolute name is not searched for under the root or the search paths.
    EXPECT_EQ(files_.fullPath("/b.txt"), "");
}

TEST_F(FilesLayout, MissingFilesAnswerQuietlyAndTouchNothing) {
    files_.addSearchPath("music");
    // Started after the setup, so it holds only what the lookups below log.
    LogCapture cap;
    // Filled beforehand so that a failed read that clears or overwrites the caller's buffer shows
    // up in the comparison at the end.
    std::vector<uint8_t> out = {1, 2, 3};

    EXPECT_EQ(files_.fullPath("nothing/here.png"), "");
    EXPECT_FALSE(files_.exists("nothing/here.png"));
    EXPECT_FALSE(files_.readBytes("nothing/here.png", out));
    EXPECT_EQ(files_.readText("nothing/here.png"), std::nullopt);
    // A folder exists but is no file to read.
    EXPECT_TRUE(files_.exists("music"));
    EXPECT_FALSE(files_.readBytes("music", out));
    EXPECT_EQ(files_.readText("music"), std::nullopt);
    EXPECT_FALSE(files_.readBytes("", out));

    EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(cap.lines().empty());
}

TEST_F(FilesLayout, ReadsBinaryAndEmptyFilesWhole) {
    // The explicit length is needed because the string starts with a NUL, where the constructor
    // without a length would stop.
    std::string binary("\x00\xff\x80 text\n\x00\x01", 10);
    binary += std::string(200000, '\x7f');  // more than one read chunk
    writeFile(tmp_ / "root/blob.bin", binary);
    writeFile(tmp_ / "root/empty.txt", "");

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(files_.readBytes("blob.bin", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
    EXPECT_EQ(files_.readText("blob.bin"), std::optional<std::string>(binary));

    // The leftover 9 must vanish: reading an empty file succeeds and empties the buffer, whereas a
    // failed read leaves it alone.
    bytes = {9};
    ASSERT_TRUE(files_.readBytes("empty.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    // An empty file gives an optional holding "", which differs from the nullopt of a missing
    // file.
    EXPECT_EQ(files_.readText("empty.txt"), std::optional<std::string>(""));
}

struct WritableCase {
    const char* name;
    std::optional<std::string> xdg;   // "@" stands for the temp folder
    std::optional<std::string> home;  // never unset: the real home must stay untouched
    std::string override;
    std::string expected;  // relative to the temp folder, with its one trailing '/'
};

class FilesWritable : public ::testing::TestWithParam<WritableCase> {};

TEST_P(FilesWritable, ComesFromTheEnvironmentOrTheOverride) {
    const WritableCase& c = GetParam();
    TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    // "@/xdg" becomes the temp folder's path plus "/xdg"; strings without the "@", such as
    // "rel/data" or "", pass through unchanged.
    auto expand = [&](const std::string& s) {
        return s.rfind("@", 0) == 0 ? tmp.path() + s.substr(1) : s;
    };
    // nullopt is passed on as it is, so the table can tell an unset variable from an empty one.
    ScopedEnv xdg("XDG_DATA_HOME",
                  c.xdg ? std::optional<std::string>(expand(*c.xdg)) : std::nullopt);
    ScopedEnv home("HOME", expand(*c.home));
    Files files;
    // An empty override in the table means that setWritableFolder is not called at all.
    if (!c.override.empty()) files.setWritableFolder(expand(c.override));

    std::string folder = files.writableFolder();
    EXPECT_EQ(folder, tmp / c.expected);
    // Nothing here creates the folder, so asking for it must have made it, missing parents
    // included.
    EXPECT_TRUE(fs::is_directory(folder));
    // Fatal, because the check of the second last character below would otherwise index out of
    // range.
    ASSERT_GE(folder.size(), 2u);
    EXPECT_EQ(folder.back(), '/');
    EXPECT_NE(folder[folder.size() - 2], '/');
}

// The "sweetfall" subfolder is added to the environment's folders but not to an override:
// "@/custom//" gives just "custom/". An XDG value that is unset, empty or relative falls through
// to HOME.
INSTANTIATE_TEST_SUITE_P(
    Files, FilesWritable,
    ::testing::Values(
        WritableCase{"XdgDataHome", "@/xdg/deep", "@/home", "", "xdg/deep/sweetfall/"},
        WritableCase{"XdgWithTrailingSlash", "@/xdg/", "@/home", "", "xdg/sweetfall/"},
        WritableCase{"HomeWhenXdgUnset", std::nullopt, "@/home", "",
                     "home/.local/share/sweetfall/"},
        WritableCase{"HomeWhenXdgEmpty", "", "@/home", "", "home/.local/share/sweetfall/"},
        WritableCase{"HomeWhenXdgRelative", "rel/data", "@/home", "",
                     "home/.local/share/sweetfall/"},
        WritableCase{"OverrideBeatsXdg", "@/xdg", "@/home", "@/custom/data", "custom/data/"},
        WritableCase{"OverrideSlashesTrimmed", "@/xdg", "@/home", "@/custom//", "custom/"}),
    [](const ::testing::TestParamInfo<WritableCase>& info) { return info.param.name; });

TEST(Files, WritableOverrideClearsAndUncreatableFolderIsLogged) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    ScopedEnv xdg("XDG_DATA_HOME", tmp / "xdg");
    ScopedEnv home("HOME", tmp / "home");
    Files files;

    files.setWritableFolder(tmp / "custom");
    EXPECT_EQ(files.writableFolder(), tmp / "custom/");
    // The empty string removes the override, so the environment decides again.
    files.setWritableFolder("");
    EXPECT_EQ(files.writableFolder(), tmp / "xdg/sweetfall/");

    // A regular file where a parent folder should be: reported, not hidden, no crash.
    writeFile(tmp / "blocker", "x");
    files.setWritableFolder(tmp / "blocker/data");
    // Capturing starts after the setter, so the single line expected below comes from
    // writableFolder() trying to create the folder.
    LogCapture cap;
    EXPECT_EQ(files.writableFolder(), tmp / "blocker/data/");
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.count(tmp / "blocker/data"), 1u);
}

TEST(Files, SharedInstanceResets) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    ScopedEnv xdg("XDG_DATA_HOME", tmp / "xdg");
    // The instance is shared by the whole process, so the reset below also keeps this test's
    // settings from leaking into later ones.
    Files& files = Files::shared();
    EXPECT_EQ(&files, &Files::shared());
    files.setAssetRoot(tmp / "root");
    files.addSearchPath("music");
    files.setWritableFolder(tmp / "custom");

    files.reset();
    EXPECT_EQ(files.assetRoot(), "");
    EXPECT_TRUE(files.searchPaths().empty());
    EXPECT_EQ(files.writableFolder(), tmp / "xdg/sweetfall/");
}

TEST(Files, EmptyRootMeansTheWorkingFolder) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    writeFile(tmp / "here.txt", "here");
    // The working folder belongs to the whole process and must be put back. Only EXPECT checks
    // stand between the change and the restore, since a failed ASSERT would return before it.
    fs::path previous = fs::current_path();
    fs::current_path(tmp.path());
    Files files;
    // With an empty root the name comes back bare, with no "./" or leading "/" joined on.
    EXPECT_EQ(files.fullPath("here.txt"), "here.txt");
    EXPECT_EQ(files.readText("here.txt"), std::optional<std::string>("here"));
    fs::current_path(previous);
}

TEST(FilesAtomicWrite, CreatesAndReplacesWithoutLeftovers) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    std::string target = tmp / "save.bin";

    std::vector<uint8_t> bytes = {0, 1, 2, 0xff, 0x80, 0};
    ASSERT_TRUE(Files::writeFileAtomically(target, bytes));
    EXPECT_EQ(fileContents(target),
              std::optional<std::string>(std::string(bytes.begin(), bytes.end())));

    // A shorter replacement leaves nothing of the old contents; the mode is kept.
    ASSERT_TRUE(Files::writeFileAtomically(target, std::string(5000, 'a')));
    // A mode set by hand, so that a replacement which creates a new file without copying the old
    // mode is noticed.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(Files::writeFileAtomically(target, std::string("short")));
    EXPECT_EQ(fileContents(target), std::optional<std::string>("short"));
    struct stat info;
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permissions with the setuid,
    // setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    ASSERT_TRUE(Files::writeFileAtomically(target, std::string()));
    EXPECT_EQ(fileContents(target), std::optional<std::string>(""));

    // Only the target may remain after four writes; a temporary file left behind would appear
    // here.
    EXPECT_EQ(folderEntries(tmp.path()), (std::vector<std::string>{"save.bin"}));
}

TEST(FilesAtomicWrite, FailsCleanlyAndKeepsWhatWasThere) {
    TempFolder tmp;
    ASSERT_TRUE(tmp.ok());
    // No such folder.
    EXPECT_FALSE(Files::writeFileAtomically(tmp / "missing/save.bin", std::string("x")));
    // The target is a folder with something in it: the rename must fail and leave it.
    writeFile(tmp / "taken/inside.txt", "inside");
    EXPECT_FALSE(Files::writeFileAtomically(tmp / "taken", std::string("x")));
    EXPECT_EQ(fileContents(tmp / "taken/inside.txt"), std::optional<std::string>("inside"));
    // An empty path and one ending in '/' name no file, so both are refused.
    EXPECT_FALSE(Files::writeFileAtomically("", std::string("x")));
    EXPECT_FALSE(Files::writeFileAtomically(tmp / "dir/", std::string("x")));

    // The failed writes must also not have created "missing" or "dir", nor left a temporary file.
    EXPECT_EQ(folderEntries(tmp.path()), (std::vector<std::string>{"taken"}));
}

}  // namespace
}  // namespace engine
