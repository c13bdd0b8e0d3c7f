/*
 * Turns PNG and JPEG data into rows of RGBA with premultiplied alpha, checking the size in the
 * header before a decoder is built. PictureReader::start picks libpng or libjpeg, turns to a
 * whole-picture stb_image decode where those do not serve, and keeps the result in decoder_.
 * readRows then pulls rows from that decoder in picture order, counts them in rowsRead_ and
 * premultiplies them where needed. The decoder owns the compressed source and its own position, so
 * each row comes once and going back takes a new open.
 */
#include "engine/render/PictureReader.h"

#include "engine/render/Texture2D.h"

#include <stb_image.h>
#ifndef SWEETFALL_PICTURES_WHOLE
#include <png.h>
#endif

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

#ifndef SWEETFALL_PICTURES_WHOLE
// After <cstdio>: jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#endif

namespace engine {
namespace {

// Large enough for any atlas page we make, small enough that a corrupt header
// cannot ask for gigabytes.
constexpr int kMaxSide = 8192;

// The first byte ends up highest: 0x07 0xD0 gives 7, then 7 * 256 + 208 = 2000. Up to four bytes
// fit the result.
uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

bool isPng(const uint8_t* d, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return size >= 8 && std::memcmp(d, kSignature, 8) == 0;
}

bool isJpeg(const uint8_t* d, size_t size) {
    return size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

}  // namespace

bool pictureSizeFromHeader(const uint8_t* d, size_t size, int& width, int& height) {
    uint32_t w = 0, h = 0;
    if (isPng(d, size)) {
        // The first chunk is IHDR: its length, its name, then width and height.
        if (size < 24 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
        w = bigEndian(d + 16, 4);
        h = bigEndian(d + 20, 4);
    } else if (isJpeg(d, size)) {
        // Byte 2 is the first marker after the two-byte start of image. The walk goes from segment
        // to segment until a frame header turns up or the bytes run out.
        size_t i = 2;
        for (;;) {
            if (i + 9 >= size || d[i] != 0xFF) return false;
            const uint8_t marker = d[i + 1];
            // Start-of-frame markers carry the size; C4, C8 and CC are not frames.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                marker != 0xCC) {
                h = bigEndian(d + i + 5, 2);
                w = bigEndian(d + i + 7, 2);
                break;
            }
            // A segment's length counts its own two bytes but not the two of the marker, hence the
            // extra 2: a segment of length 16 at offset 2 leads to offset 20. Even a length of 0
            // moves forward, so the loop ends.
            i += 2 + bigEndian(d + i + 2, 2);
        }
    } else {
        return false;
    }
    // Compared while still unsigned, since a width above the int range would turn negative in the
    // cast and pass. The outputs are written only after this check.
    if (w == 0 || h == 0 || w > static_cast<uint32_t>(kMaxSide) ||
        h > static_cast<uint32_t>(kMaxSide))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// One kind of file. rows() writes straight-alpha RGBA; the reader
// premultiplies.
// The compressed data comes from `file` (read as it goes) when that is
// open, else from `bytes`.
struct PictureReader::Decoder {
    // Derived destructors run first, so the library's state is gone before its file closes. Code
    // that hands the file to another decoder must null this pointer, or it would be closed twice.
    virtual ~Decoder() {
        if (file) std::fclose(file);
    }
    virtual bool rows(uint8_t* out, int count, std::string& error) = 0;
    // libpng and libjpeg read from this buffer while rows are decoded, so it has to stay in place
    // until the last row.
    std::vector<uint8_t> bytes;
    std::FILE* file = nullptr;
    int width = 0, height = 0;
    bool opaque = false;
};

namespace {

#ifndef SWEETFALL_PICTURES_WHOLE
// ---- PNG, through libpng, one row at a time ----

struct PngDecoder : PictureReader::Decoder {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Offset of the next unread byte in `bytes`; it stays 0 when reading from a file, which keeps
    // its own position.
    size_t at = 0;
    char message[160] = {0};

    ~PngDecoder() override {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }

    // libpng expects exactly n bytes and gets no return value, so a short read has to leave
    // through png_error, which does not return.
    static void read(png_structp png, png_bytep out, png_size_t n) {
        auto* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
        if (self->file) {
            if (std::fread(out, 1, n, self->file) != n) png_error(png, "the file ends early");
            return;
        }
        // Subtracting keeps the test free of overflow, as `at` never passes the size: with 100
        // bytes and `at` at 90, a request for 12 fails because only 10 are left.
        if (n > self->bytes.size() - self->at) png_error(png, "the file ends early");
        std::memcpy(out, self->bytes.data() + self->at, n);
        self->at += n;
    }
    // libpng requires that its error handler not return. The text is copied, cut to fit if need
    // be, before the jump to the latest setjmp in start or rows.
    static void fail(png_structp png, png_const_charp message) {
        auto* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
        std::snprintf(self->message, sizeof self->message, "%s", message);
        png_longjmp(png, 1);
    }
    // An empty handler keeps warnings off stderr, where libpng's default one prints them.
    static void warn(png_structp, png_const_charp) {}

    // Reads the header and sets the conversions to 8-bit RGBA. False, with
    // the reason in message, for a broken file; `interlaced` is set for a
    // file read row by row only through all its passes.
    bool start(bool& interlaced) {
        interlaced = false;
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngDecoder::fail,
                                     &PngDecoder::warn);
        if (!png) return false;
        info = png_create_info_struct(png);
        if (!info) return false;
        if (setjmp(png_jmpbuf(png))) return false;
        png_set_read_fn(png, this, &PngDecoder::read);
        // Pages as large as the reader allows, whatever libpng's default.
        png_set_user_limits(png, kMaxSide, kMaxSide);
        png_read_info(png, info);
        width = static_cast<int>(png_get_image_width(png, info));
        height = static_cast<int>(png_get_image_height(png, info));
        const int type = png_get_color_type(png, info);
        const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        // Decided from the file's own colour type, before png_read_update_info makes the info
        // describe the converted rows. A palette picture with a transparency chunk therefore
        // counts as not opaque.
        opaque = !(type & PNG_COLOR_MASK_ALPHA) && !transparentColour;
        if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
            interlaced = true;
            return true;
        }
        // Palette to RGB, grey below 8 bits to 8, a transparent colour to alpha.
        png_set_expand(png);
        png_set_strip_16(png);
        // Grey without alpha grows from one byte a pixel to three here and to four with the filler
        // below. Grey with alpha goes from two straight to four, so it must not get a filler.
        if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (!(type & PNG_COLOR_MASK_ALPHA) && !transparentColour)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        // rows() steps through the output by width * 4 bytes, so a longer row from libpng would
        // run over the end of the caller's buffer.
        if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) {
            std::snprintf(message, sizeof message, "unexpected row layout");
            return false;
        }
        return true;
    }

    bool rows(uint8_t* out, int count, std::string& error) override {
        // The jump target set in start died when that function returned, so each call must set its
        // own before it touches libpng.
        if (setjmp(png_jmpbuf(png))) {
            error = message;
            return false;
        }
        const size_t stride = static_cast<size_t>(width) * 4;
        for (int r = 0; r < count; ++r) png_read_row(png, out + r * stride, nullptr);
        return true;
    }
};

// ---- JPEG, through libjpeg, a few scanlines at a time ----

struct JpegDecoder : PictureReader::Decoder {
    struct Errors {
        // Must stay the first member: fail() gets a pointer to this manager and casts it back to
        // the whole Errors.
        jpeg_error_mgr mgr;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    jpeg_decompress_struct jpeg{};
    Errors errors{};
    // Set once jpeg_create_decompress has returned, so the destructor does not tear down a struct
    // that was never set up.
    bool created = false;

    ~JpegDecoder() override {
        if (created) jpeg_destroy_decompress(&jpeg);
    }

    static void fail(j_common_ptr common) {
        auto* e = reinterpret_cast<Errors*>(common->err);
        (*common->err->format_message)(common, e->message);
        std::longjmp(e->jump, 1);
    }
    static void quiet(j_common_ptr, int) {}

    bool start(std::string& error) {
        // The error manager goes in before the decompressor is created, because creation can
        // itself report an error through it.
        jpeg.err = jpeg_std_error(&errors.mgr);
        errors.mgr.error_exit = &JpegDecoder::fail;
        errors.mgr.emit_message = &JpegDecoder::quiet;
        if (setjmp(errors.jump)) {
            error = errors.message;
            return false;
        }
        jpeg_create_decompress(&jpeg);
        created = true;
        if (file)
            jpeg_stdio_src(&jpeg, file);
        else
            jpeg_mem_src(&jpeg, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&jpeg, TRUE);
        // libjpeg has no conversion from these colour spaces to RGB. Returning false with a reason
        // makes the caller decode the picture whole instead.
        if (jpeg.jpeg_color_space == JCS_CMYK || jpeg.jpeg_color_space == JCS_YCCK) {
            error = "CMYK";
            return false;
        }
        // Has to come after jpeg_read_header, which sets the default output format, and before
        // jpeg_start_decompress, which fixes it. This libjpeg-turbo format fills alpha with 255.
        jpeg.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&jpeg);
        width = static_cast<int>(jpeg.output_width);
        height = static_cast<int>(jpeg.output_height);
        opaque = true;
        if (jpeg.output_components != 4) {
            error = "unexpected scanline layout";
            return false;
        }
        return true;
    }

    bool rows(uint8_t* out, int count, std::string& error) override {
        if (setjmp(errors.jump)) {
            error = errors.message;
            return false;
        }
        const size_t stride = static_cast<size_t>(width) * 4;
        for (int done = 0; done < count;) {
            JSAMPROW row = out + done * stride;
            const JDIMENSION got = jpeg_read_scanlines(&jpeg, &row, 1);
            // Without this exit, a call that yields no scanline would repeat for ever.
            if (got == 0) {
                error = "the file ends early";
                return false;
            }
            done += static_cast<int>(got);
        }
        return true;
    }
};

#endif  // SWEETFALL_PICTURES_WHOLE

// ---- anything else (an interlaced PNG, a CMYK JPEG): stb_image, whole ----

struct WholeDecoder : PictureReader::Decoder {
    stbi_uc* pixels = nullptr;
    // Index of the first row in `pixels` not yet handed out.
    int next = 0;

    ~WholeDecoder() override {
        if (pixels) stbi_image_free(pixels);
    }

    bool start(std::string& error) {
        int channels = 0;
        if (file) {
            // A band decoder may already have read part of the file, and stb_image starts at the
            // current position.
            std::rewind(file);
            pixels = stbi_load_from_file(file, &width, &height, &channels, 4);
        } else if (bytes.size() <= static_cast<size_t>(std::numeric_limits<int>::max())) {
            pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                           &height, &channels, 4);
        }
        if (!pixels) {
            error = stbi_failure_reason() ? stbi_failure_reason() : "too large";
            return false;
        }
        // `channels` is what the file holds, not the four asked for: 1 is grey and 3 is RGB, while
        // 2 and 4 include alpha.
        opaque = channels == 1 || channels == 3;
        std::vector<uint8_t>().swap(bytes);  // decoded: the file is not needed again
        return true;
    }

    bool rows(uint8_t* out, int count, std::string&) override {
        const size_t stride = static_cast<size_t>(width) * 4;
        // Has no bounds check of its own and relies on readRows to limit `count` to the rows left.
        // At width 100 with `next` at 16, eight rows are 3200 bytes from offset 6400.
        std::memcpy(out, pixels + next * stride, count * stride);
        next += count;
        return true;
    }
};

}  // namespace

PictureReader::PictureReader() = default;
// Defined here, where Decoder is a complete type, because unique_ptr needs that to delete it.
PictureReader::~PictureReader() = default;

bool PictureReader::open(std::vector<uint8_t> file, std::string& error) {
    return start(std::move(file), nullptr, error);
}

bool PictureReader::openFile(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        decoder_.reset();
        error = "cannot open the file";
        return false;
    }
    return start({}, file, error);
}

bool PictureReader::start(std::vector<uint8_t> bytes, std::FILE* file, std::string& error) {
    // The old picture goes first, so a failure further down leaves the reader empty with size 0.
    // The members are filled only once the new decoder has passed its checks.
    decoder_.reset();
    width_ = height_ = rowsRead_ = 0;
    opaque_ = failed_ = false;
    // The header: all of `bytes`, or the file's first bytes (read again by
    // the decoder from the start).
    std::vector<uint8_t> head;
    if (file) {
        head.resize(64 * 1024);
        // Shrinks the buffer to what was really read, so a short file is not parsed past its end.
        head.resize(std::fread(head.data(), 1, head.size(), file));
        std::rewind(file);
    }
    const std::vector<uint8_t>& header = file ? head : bytes;
    int w = 0, h = 0;
    if (!pictureSizeFromHeader(header.data(), header.size(), w, h)) {
        // No decoder owns the file yet, so it is closed by hand; after this point a decoder's
        // destructor does it.
        if (file) std::fclose(file);
        error = "not a PNG or JPEG picture we can read";
        return false;
    }
    const bool png = isPng(header.data(), header.size());
    std::vector<uint8_t>().swap(head);
    // Whoever holds the source last closes the file.
    std::unique_ptr<Decoder> d;
    std::string why;
#ifdef SWEETFALL_PICTURES_WHOLE
    // A build without libpng and libjpeg (the browser's) decodes every
    // picture whole.
    (void)png;
    auto whole = std::make_unique<WholeDecoder>();
    whole->bytes = std::move(bytes);
    whole->file = file;
    if (!whole->start(why)) {
        error = "cannot decode: " + why;
        return false;
    }
    d = std::move(whole);
#else
    if (png) {
        auto p = std::make_unique<PngDecoder>();
        p->bytes = std::move(bytes);
        p->file = file;
        bool interlaced = false;
        const bool ok = p->start(interlaced);
        if (!ok) {
            error = std::string("broken PNG: ") + p->message;
            return false;
        }
        d = std::move(p);
        if (interlaced) why = "interlaced";
    } else {
        auto j = std::make_unique<JpegDecoder>();
        j->bytes = std::move(bytes);
        j->file = file;
        d = std::move(j);
        // A reason in `why` is what triggers the whole decode below, so it must not stay empty
        // after a failure. Any JPEG that fails to start gets that second try, whereas a broken PNG
        // has already returned.
        if (!static_cast<JpegDecoder&>(*d).start(why) && why.empty()) why = "unreadable";
    }
    if (!why.empty()) {
        // What is not read in bands (an interlaced PNG, a CMYK JPEG) stb_image
        // decodes whole.
        auto whole = std::make_unique<WholeDecoder>();
        whole->bytes = std::move(d->bytes);
        whole->file = d->file;
        d->file = nullptr;
        // Frees the band decoder's memory before the whole picture is allocated.
        d.reset();
        if (!whole->start(why)) {
            error = "cannot decode: " + why;
            return false;
        }
        d = std::move(whole);
    }
#endif
    // The decoders step by their own width, while readRows limits and premultiplies by the
    // header's size, so the two must agree.
    if (d->width != w || d->height != h) {
        error = "its header and its data disagree on its size";
        return false;
    }
    decoder_ = std::move(d);
    width_ = w;
    height_ = h;
    opaque_ = decoder_->opaque;
    return true;
}

bool PictureReader::readRows(uint8_t* out, int rows, std::string& error) {
    if (failed_ || !decoder_) {
        error = failed_ ? failure_ : "nothing open";
        return false;
    }
    // With 96 of 100 rows read, a request for 8 becomes 4. At the end the call succeeds and leaves
    // `out` untouched, so callers tell the end by rowsRead().
    rows = std::min(rows, height_ - rowsRead_);
    if (rows <= 0) return true;
    if (!decoder_->rows(out, rows, error)) {
        // After an error jump the library's state cannot be resumed, so the failure is kept and
        // given again on later calls.
        failed_ = true;
        failure_ = error;
        return false;
    }
    rowsRead_ += rows;
    if (!opaque_) premultiplyAlpha(out, static_cast<size_t>(rows) * width_ * 4);
    return true;
}

bool PictureReader::skipRows(int rows, std::string& error) {
    // Decoding is sequential, so skipped rows are still decoded, eight at a time into a small
    // buffer: 20 rows go as 8, 8 and 4.
    std::vector<uint8_t> scratch(static_cast<size_t>(width_) * 4 * 8);
    while (rows > 0 && rowsRead_ < height_) {
        const int n = std::min(rows, 8);
        if (!readRows(scratch.data(), n, error)) return false;
        rows -= n;
    }
    return true;
}

}  // namespace engine
