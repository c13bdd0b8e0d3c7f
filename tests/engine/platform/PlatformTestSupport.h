/*
 * Gives tests throwaway surroundings: a private folder on disk, environment variables that go back
 * to their old state, and short helpers to write, read and list files. The two classes do their
 * undoing in destructors, so cleanup also happens when a failed assertion leaves the test early.
 * Filesystem errors are taken as error codes rather than exceptions and show up as an empty or
 * nullopt result, or as a test failure in the case of writing.
 */
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace platform_test {

// A fresh folder under /tmp, removed with everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the X's in place, so this has to be a writable array. If it fails,
        // path_ stays empty, which is what ok() reports and what makes the destructor do nothing.
        char pattern[] = "/tmp/sweetfall-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) path_ = made;
    }
    ~TempFolder() {
        if (path_.empty()) return;
        // The error-code overloads matter here: an exception leaving a destructor would end the
        // whole test program.
        std::error_code ec;
        // Tests take permissions away; give them back so the folder can be removed.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets (or unsets, with nullopt) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied because setenv may invalidate the pointer getenv returned. A
        // variable that was unset leaves old_ empty, so the destructor unsets it again rather than
        // setting it to an empty string.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

inline void writeFile(const std::string& path, const std::string& contents) {
    // An error in creating the parent folders is not checked here; it surfaces when the file
    // cannot be opened. The assertion returns only from this function, so the calling test carries
    // on unless it checks for fatal failures.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Contents of a regular file, nullopt for anything else.
inline std::optional<std::string> fileContents(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names of the entries directly in a folder, sorted.
inline std::vector<std::string> folderEntries(const std::string& folder) {
    // A folder that is missing or unreadable gives an empty list. Directory iteration has no
    // defined order, hence the sort before returning.
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform_test
