/*
 * Finds the pixel size of a PNG or JPEG picture. The whole file is read into memory and offered
 * first to the PNG parser, then to the JPEG one; each knows its format by the leading bytes, so
 * the file's extension plays no part.
 */
#include "engine/sprites/TextureInfo.h"

#include "engine/platform/Files.h"

#include <vector>

namespace engine {
namespace {

uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

bool pngSize(const std::vector<uint8_t>& d, Size& size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (d[i] != kSignature[i]) return false;
    // The PNG header chunk comes first, with width and height as big-endian words at bytes 16 and
    // 20; the 24-byte minimum covers both.
    size = Size(static_cast<float>(bigEndian(&d[16], 4)), static_cast<float>(bigEndian(&d[20], 4)));
    return size.width > 0 && size.height > 0;
}

bool jpegSize(const std::vector<uint8_t>& d, Size& size) {
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 9 < d.size()) {
        if (d[i] != 0xFF) return false;
        const uint8_t marker = d[i + 1];
        const size_t length = bigEndian(&d[i + 2], 2);
        // Start-of-frame markers carry the size; C4, C8 and CC are not frames.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            size = Size(static_cast<float>(bigEndian(&d[i + 7], 2)),
                        static_cast<float>(bigEndian(&d[i + 5], 2)));
            return size.width > 0 && size.height > 0;
        }
        // A segment's length counts its own two bytes but not the two marker bytes, so a length of
        // 16 moves i on by 18.
        i += 2 + length;
    }
    return false;
}

}  // namespace

bool textureSizeOfFile(const std::string& file, Size& size) {
    std::vector<uint8_t> bytes;
    if (!Files::shared().readBytes(file, bytes)) return false;
    return pngSize(bytes, size) || jpegSize(bytes, size);
}

}  // namespace engine
