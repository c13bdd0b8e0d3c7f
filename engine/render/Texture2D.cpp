/*
 * Holds a picture's size, its pixels and the renderer's handle to its own copy. A file texture
 * starts with a key alone: load() fills in the size from the header, and ensurePixels() and
 * openPicture() both pass through load() before they decode. Failure is final: once failed_ is
 * set, load() refuses at once, so neither of them touches the file again. Handles are stamped with
 * the process-wide gEpoch and count only while it stays the same.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/PictureReader.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fstream>
#include <utility>

namespace engine {
namespace {

// Starts at 1 while a texture's handleEpoch_ starts at 0, so one never uploaded does not match.
uint32_t gEpoch = 1;
std::function<void(uint32_t)>& releaser() {
    static auto* fn = new std::function<void(uint32_t)>();
    return *fn;
}

// glibc keeps freed blocks of this size in its heap, where they stay
// resident: decoded pixels given back are handed back to the system.
constexpr size_t kTrimAfterBytes = 1 << 20;

// Enough of a file's start for its size: a PNG's is at byte 16, a JPEG's
// after its first segments (a larger header is read whole).
constexpr size_t kHeaderBytes = 64 * 1024;

// The first bytes of an asset file, all of them if it is shorter.
bool readStart(const std::string& name, size_t bytes, std::vector<uint8_t>& out) {
    const std::string path = Files::shared().fullPath(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Sized for the full request, then cut to what arrived: a short file sets the stream's fail
    // bit, yet gcount() is still right. An empty file returns true with `out` empty.
    out.resize(bytes);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(bytes));
    out.resize(static_cast<size_t>(in.gcount()));
    return true;
}

void returnFreedMemory(size_t bytes) {
#if defined(__GLIBC__)
    if (bytes >= kTrimAfterBytes) malloc_trim(0);
#else
    (void)bytes;
#endif
}

}  // namespace

// Not repeatable: a second pass over the same pixels would darken them again.
void premultiplyAlpha(uint8_t* rgba, size_t size) {
    for (size_t i = 0; i + 3 < size; i += 4) {
        const unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain
        // division would give 100.
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

Texture2D* Texture2D::createFromFile(const std::string& path) {
    auto* texture = new Texture2D();
    texture->key_ = path;
    texture->fromFile_ = true;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithPixels(const std::string& key, int width, int height,
                                       std::vector<uint8_t> rgba) {
    auto* texture = new Texture2D();
    texture->key_ = key;
    // The signs are tested before the cast, which would turn a negative width into a huge count. A
    // 2 × 2 picture needs exactly 16 bytes; on a mismatch the caller still gets a texture, one
    // whose load() returns false.
    if (width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4) {
        texture->width_ = width;
        texture->height_ = height;
        texture->pixels_ = std::move(rgba);
        premultiplyAlpha(texture->pixels_);
    } else {
        Log::error("Texture2D: generated texture '" + key + "' has no pixels or the wrong count");
        texture->failed_ = true;
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWhiteWithAlpha(const std::string& key, int width, int height,
                                           std::vector<uint8_t> alpha) {
    auto* texture = new Texture2D();
    texture->key_ = key;
    texture->format_ = PixelFormat::WhiteAlpha;
    if (width > 0 && height > 0 && alpha.size() == static_cast<size_t>(width) * height) {
        texture->width_ = width;
        texture->height_ = height;
        // Not passed to premultiplyAlpha(), which would take four neighbouring pixels for one RGBA
        // pixel.
        texture->pixels_ = std::move(alpha);
    } else {
        Log::error("Texture2D: generated texture '" + key + "' has no pixels or the wrong count");
        texture->failed_ = true;
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    // A handle from an older epoch may by now name another object in the new context, so it is not
    // released.
    if (handle_ != 0 && handleEpoch_ == gEpoch && releaser()) releaser()(handle_);
}

void Texture2D::fail(const std::string& why) {
    Log::error("Texture2D: " + why);
    failed_ = true;
    pixels_.clear();
    pixels_.shrink_to_fit();
}

void Texture2D::markBroken(const std::string& why) {
    if (!failed_) fail("cannot decode '" + key_ + "': " + why);
}

bool Texture2D::load() {
    // Tested before isLoaded(), since a texture that fails while decoding keeps its width.
    if (failed_) return false;
    if (isLoaded()) return true;
    std::vector<uint8_t> start;
    if (!readStart(key_, kHeaderBytes, start)) {
        fail("picture file '" + key_ + "' not found");
        return false;
    }
    int w = 0, h = 0;
    // The whole file is read only if the first read filled all 65536 bytes; a shorter file was
    // already complete, so a second read could add nothing.
    if (!pictureSizeFromHeader(start.data(), start.size(), w, h) &&
        !(start.size() == kHeaderBytes && Files::shared().readBytes(key_, start) &&
          pictureSizeFromHeader(start.data(), start.size(), w, h))) {
        fail("'" + key_ + "' is not a PNG or JPEG picture we can read");
        return false;
    }
    width_ = w;
    height_ = h;
    return true;
}

PixelSpan Texture2D::getPixels() const {
    // The span does not own the bytes: it dangles once pixels_ is released, replaced or resized.
    return {pixels_.data(), pixels_.size()};
}

bool Texture2D::openPicture(PictureReader& reader) {
    if (!load()) return false;
    const std::string path = Files::shared().fullPath(key_);
    if (path.empty()) {
        fail("picture file '" + key_ + "' not found");
        return false;
    }
    // Read as it is decoded: the compressed file is not held whole either.
    std::string error;
    if (!reader.openFile(path, error)) {
        fail("'" + key_ + "': " + error);
        return false;
    }
    // ensurePixels() sizes its buffer from width_ and height_, so a reader with other dimensions
    // must not get that far.
    if (reader.width() != width_ || reader.height() != height_) {
        fail("'" + key_ + "' changed size since it was first read");
        return false;
    }
    return true;
}

bool Texture2D::ensurePixels() {
    if (!load()) return false;
    if (!fromFile_ || !pixels_.empty()) return true;
    PictureReader reader;
    if (!openPicture(reader)) return false;
    // Decoded into a local buffer, so a failure midway leaves no half-filled pixels_.
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    std::string error;
    if (!reader.readRows(pixels.data(), height_, error)) {
        markBroken(error);
        return false;
    }
    pixels_ = std::move(pixels);
    return true;
}

void Texture2D::releasePixels() {
    if (!fromFile_ || pixels_.empty()) return;
    const size_t bytes = pixels_.size();
    // clear() would keep the capacity; the swap frees it, and must come before the trim.
    std::vector<uint8_t>().swap(pixels_);
    returnFreedMemory(bytes);
}

uint32_t Texture2D::getBackendHandle() const {
    return handleEpoch_ == gEpoch ? handle_ : 0;
}

void Texture2D::setBackendHandle(uint32_t handle, uint32_t uploadedVersion, uint32_t flags) {
    // The previous handle is overwritten, not released: deleting that object is up to the caller.
    handle_ = handle;
    handleEpoch_ = gEpoch;
    uploadedVersion_ = uploadedVersion;
    backendFlags_ = flags;
}

void Texture2D::setBackendReleaser(std::function<void(uint32_t)> fn) {
    releaser() = std::move(fn);
}

void Texture2D::startNewBackendEpoch() {
    // Every stored handle now reads as 0, without visiting the textures.
    ++gEpoch;
}

}  // namespace engine
