#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Finds and reads the game's files, and owns the one folder the game may write to.
//
// Asset names are looked up in order: the asset root itself, then every search path in
// order. A relative search path is taken relative to the asset root, so with the search
// path "music" both "sound_combo.mp3" and "music/sound_combo.mp3" find
// <root>/music/sound_combo.mp3. An empty asset root means the current working directory.
//
// The low-level calls (fullPath, exists, readBytes, readText) never log: a missing file is
// an ordinary answer, and the caller knows whether it is an error worth a line.
//
// Process-wide (shared()); every call is safe from any thread.
class Files {
public:
    static Files& shared();

    Files() = default;
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    void setAssetRoot(const std::string& path);
    std::string assetRoot() const;

    // Adds a folder to look in after the asset root. A path already present is not added
    // twice; with front=true it is moved to the front instead.
    void addSearchPath(const std::string& relativeOrAbsolute, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> searchPaths() const;

    // The path of the first existing file or folder called `name`, or "" when there is
    // none. An absolute name is returned unchanged when it exists.
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The same for names looked up again and again (a sound at every match,
    // a layout at every effect): the answer, a path or "", is remembered
    // until the asset root or the search paths change, so a file added to or
    // taken from a folder meanwhile is not seen.
    std::string fullPathRemembered(const std::string& name) const;

    // Whole contents of a regular file. On failure `out` is left untouched.
    bool readBytes(const std::string& name, std::vector<uint8_t>& out) const;
    std::optional<std::string> readText(const std::string& name) const;

    // The folder for the store and other saved data, created with its parents on each
    // call. Always ends with exactly one '/', so `writableFolder() + "store.sqlite"` is a
    // file inside it. Default: $XDG_DATA_HOME/sweetfall/ when XDG_DATA_HOME is set to an
    // absolute path (relative values are ignored, as the XDG rules say), else
    // $HOME/.local/share/sweetfall/. Returns "" (after one log line) when there is no home
    // folder to derive it from. A folder that cannot be created is logged and still
    // returned; opening files in it then fails in the caller.
    std::string writableFolder() const;
    // Overrides the default (the --data-dir option, tests). An empty path clears it.
    void setWritableFolder(const std::string& path);

    // Replaces the file at `path` (a plain filesystem path, not an asset name) so that a
    // reader or a crash sees either the old or the new contents, never a mix: writes a
    // temporary file beside it, syncs it, renames it over the target and syncs the folder.
    // Returns false and leaves the target as it was on any failure.
    static bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
    static bool writeFileAtomically(const std::string& path, const std::string& text);

    // Back to the start state: no asset root, no search paths, no writable override.
    void reset();

private:
    static bool writeAtomically(const std::string& path, const void* data, size_t size);
    std::vector<std::string> candidates(const std::string& name) const;

    mutable std::mutex mutex_;
    std::string assetRoot_;
    std::vector<std::string> searchPaths_;
    std::string writableOverride_;
    mutable std::unordered_map<std::string, std::string> found_;  // fullPathRemembered's
};

}  // namespace engine
