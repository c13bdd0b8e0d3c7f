#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decodes a PNG or JPEG file a band of rows at a time, top row first, as
// RGBA with 8 bits a channel and alpha premultiplied (the pixels a Texture2D
// holds), so that a picture can go to a renderer without ever being whole in
// memory: a 2000 × 2000 atlas page decoded whole costs its 16 MB, and its
// decoder as much again on top while it works; read in bands, only the file
// and a few rows. Plain PNG (any colour type and depth; 16-bit channels keep
// their high byte) and baseline or progressive JPEG read in bands (a
// progressive JPEG's decoder holds its coefficients whole); an interlaced
// PNG is decoded whole first and then handed out in bands.
class PictureReader {
public:
    PictureReader();
    ~PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Takes the whole file and reads its header. False, with the reason in
    // `error`, when it is neither a PNG nor a JPEG, or its header is broken.
    bool open(std::vector<uint8_t> file, std::string& error);
    // The same reading the file at `path` as it goes, so that not even the
    // compressed file is held whole.
    bool openFile(const std::string& path, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    // The file has no alpha channel and no transparent colour: every pixel
    // comes out with alpha 255.
    bool opaque() const { return opaque_; }
    // Rows handed out so far.
    int rowsRead() const { return rowsRead_; }

    // The next `rows` rows (at most what is left) into `out`, which holds
    // rows × width × 4 bytes. False, with the reason, when the data is
    // broken; later calls then stay false.
    bool readRows(uint8_t* out, int rows, std::string& error);
    // Reads and drops the next `rows` rows.
    bool skipRows(int rows, std::string& error);

    struct Decoder;

private:
    bool start(std::vector<uint8_t> bytes, std::FILE* file, std::string& error);

    std::unique_ptr<Decoder> decoder_;
    int width_ = 0, height_ = 0;
    bool opaque_ = false;
    int rowsRead_ = 0;
    bool failed_ = false;
    std::string failure_;
};

// The size in pixels from a PNG or JPEG header at the start of a file (its
// first bytes: a PNG needs 24, a JPEG up to its frame marker). False when the
// bytes are not such a header.
bool pictureSizeFromHeader(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace engine
