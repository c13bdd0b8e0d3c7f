/*
 * Finds asset files by name, reads them whole, and writes saved data so that a reader sees either
 * the old file or the new one. A relative name is tried under the asset root and then under each
 * search path in order, and the first path that exists wins. The root, search paths, remembered
 * lookups and data folder override share one mutex, which is held only around access to them and
 * not during disk work. Methods that call one another must therefore release it first.
 */
#include "engine/platform/Files.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// "music/" and "music" are the same folder; keep one spelling so duplicates are found.
std::string trimTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // No HOME (a service or a stripped test environment): ask the user database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd entry;
    struct passwd* result = nullptr;
    // The entry's strings live in the buffer; returning a std::string copies the folder out before
    // the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir)
        return result->pw_dir;
    return "";
}

bool readWholeFile(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    // Opening a folder read-only succeeds, so anything but a regular file is turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    std::string data;
    // The size is only a hint for the allocation; the loop reads until read returns 0, so a file
    // that grows or shrinks meanwhile is still read to its end.
    data.reserve(static_cast<size_t>(info.st_size));
    char chunk[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    // Assigned only after a complete read, so a failure leaves the caller's string as it was.
    out = std::move(data);
    return true;
}

// write may take fewer bytes than asked: if 4 of 10 go out, the pointer moves on by 4 and the loop
// tries the remaining 6.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Files& Files::shared() {
    static Files* files = new Files();  // used from static destructors that save data
    return *files;
}

void Files::setAssetRoot(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    assetRoot_ = trimTrailingSlashes(path);
    // Remembered paths were resolved against the old root.
    found_.clear();
}

std::string Files::assetRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return assetRoot_;
}

void Files::addSearchPath(const std::string& relativeOrAbsolute, bool front) {
    std::string path = trimTrailingSlashes(relativeOrAbsolute);
    if (path.empty()) return;  // the asset root is always searched first anyway
    std::lock_guard<std::mutex> lock(mutex_);
    found_.clear();
    auto found = std::find(searchPaths_.begin(), searchPaths_.end(), path);
    if (found != searchPaths_.end()) {
        // A repeated path keeps its place when appended, but moves to the head when front is set:
        // adding b in front of [a, b] gives [b, a].
        if (!front) return;
        searchPaths_.erase(found);
    }
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

void Files::setSearchPaths(const std::vector<std::string>& paths) {
    {
        // The lock must end with this block, since addSearchPath takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        searchPaths_.clear();
        found_.clear();
    }
    for (const auto& path : paths) addSearchPath(path);
}

std::vector<std::string> Files::searchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

// Lists the places to look, in order, without touching the disk. With root "assets" and search
// path "hd", "a.png" gives "assets/a.png" and then "assets/hd/a.png". An absolute name is its own
// sole candidate.
std::vector<std::string> Files::candidates(const std::string& name) const {
    std::vector<std::string> result;
    if (name.empty()) return result;
    if (isAbsolute(name)) {
        result.push_back(name);
        return result;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    fs::path root(assetRoot_);
    result.push_back((root / name).lexically_normal().string());
    for (const auto& search : searchPaths_) {
        fs::path base = isAbsolute(search) ? fs::path(search) : root / search;
        result.push_back((base / name).lexically_normal().string());
    }
    return result;
}

std::string Files::fullPath(const std::string& name) const {
    for (const auto& candidate : candidates(name)) {
        std::error_code ec;
        // With an error code the check does not throw; a path that cannot be examined counts as
        // absent. A folder counts as existing.
        if (fs::exists(candidate, ec)) return isAbsolute(name) ? name : candidate;
    }
    return "";
}

std::string Files::fullPathRemembered(const std::string& name) const {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto known = found_.find(name);
        if (known != found_.end()) return known->second;
    }
    // Looked up without the lock, because candidates takes it.
    std::string path = fullPath(name);
    std::lock_guard<std::mutex> lock(mutex_);
    // Misses are stored too, as an empty path, so a file created later stays unfound here until a
    // change of root or search paths, or a reset, clears the map. If another thread stored the
    // name first, its entry stays.
    found_.emplace(name, path);
    return path;
}

bool Files::exists(const std::string& name) const {
    return !fullPath(name).empty();
}

bool Files::readBytes(const std::string& name, std::vector<uint8_t>& out) const {
    std::string path = fullPath(name);
    std::string data;
    if (path.empty() || !readWholeFile(path, data)) return false;
    out.assign(data.begin(), data.end());
    return true;
}

std::optional<std::string> Files::readText(const std::string& name) const {
    std::string path = fullPath(name);
    std::string data;
    if (path.empty() || !readWholeFile(path, data)) return std::nullopt;
    return data;
}

// Picks the override, then an absolute XDG_DATA_HOME, then the home folder, and creates the result
// if needed. The path returned ends in a slash so a file name can be appended; it is empty only
// when no base folder is known. A failed creation is logged and the path still returned.
std::string Files::writableFolder() const {
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        folder = writableOverride_;
    }
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && isAbsolute(xdg)) {
            folder = (fs::path(xdg) / "sweetfall").string();
        } else {
            std::string home = homeFolder();
            if (home.empty()) {
                Log::warning("Files: no XDG_DATA_HOME and no home folder; there is no data folder");
                return "";
            }
            folder = (fs::path(home) / ".local" / "share" / "sweetfall").string();
        }
    }
    folder = trimTrailingSlashes(folder);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
        Log::warning("Files: cannot create the data folder " + folder + ": " +
                     (ec ? ec.message() : std::string("not a folder")));
    return folder == "/" ? folder : folder + "/";
}

void Files::setWritableFolder(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty path lifts the override.
    writableOverride_ = trimTrailingSlashes(path);
}

bool Files::writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    return writeAtomically(path, bytes.data(), bytes.size());
}

bool Files::writeFileAtomically(const std::string& path, const std::string& text) {
    return writeAtomically(path, text.data(), text.size());
}

bool Files::writeAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || path.back() == '/') return false;
    static std::atomic<unsigned> counter{0};

    // O_EXCL on a name of our own instead of mkstemp, so the new file gets the usual
    // umask-derived mode rather than 0600.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The temporary file sits beside its target because rename cannot cross file systems. The
        // process id keeps processes apart and the counter keeps calls within one apart.
        temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try; other errors would recur.
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd, existing.st_mode & 07777);  // a replaced file keeps its mode

    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
    // close stands on the left so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }

    // The rename is only durable once the folder entry is on disk too.
    std::string folder = fs::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place by now, so failing to open or sync the folder does not fail
    // the call.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void Files::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    found_.clear();
    assetRoot_.clear();
    searchPaths_.clear();
    writableOverride_.clear();
}

}  // namespace engine
