/*
 * Checks that pictures read row by row match a whole-file decode, and that broken input fails
 * cleanly. Most tests write a generated or embedded picture into an asset folder, open it with a
 * reader, collect its rows through readAll and compare them with expected, which decodes the same
 * file in one go and premultiplies it. PNG results must match byte for byte, while JPEG is allowed
 * a small difference. The last tests go through textures, covering the delay between knowing a
 * size and having pixels, the reporting of failures, and one-byte-per-pixel data.
 */
#include "engine/render/PictureReader.h"

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

using render_test::AssetFolder;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed by the end of the statement and the file
// can be reopened as soon as this returns.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A picture whose every pixel differs: red across, green down, alpha varying.
Image gradient(int w, int h, bool alpha) {
    // Pixels are appended row by row from the top, four bytes each. With w = 37, x = 1 gives red 1
    // * 255 / 36 = 7 and x = 36 gives 255; the max keeps a one-pixel side from dividing by zero.
    // Blue wraps past 255 in the cast. Varying alpha stays within 40 to 239, so such a picture has
    // no fully opaque pixel and premultiplying changes its colours.
    Image image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.rgba.insert(image.rgba.end(),
                              {static_cast<uint8_t>(x * 255 / std::max(1, w - 1)),
                               static_cast<uint8_t>(y * 255 / std::max(1, h - 1)),
                               static_cast<uint8_t>((x + y) * 7),
                               static_cast<uint8_t>(alpha ? 40 + (x * 3 + y) % 200 : 255)});
    return image;
}

// What the reader should hand out: stb_image's decoding, premultiplied.
std::vector<uint8_t> expected(const std::string& path) {
    // The file is decoded afresh for each call, so lossy formats are compared with what was
    // stored, not with the picture that was encoded.
    Image image;
    EXPECT_TRUE(Image::loadFile(path, image)) << path;
    premultiplyAlpha(image.rgba);
    return image.rgba;
}

// All rows, read in bands of `band`.
std::vector<uint8_t> readAll(PictureReader& reader, int band) {
    // The buffer holds exactly height rows, yet the last call may ask for more than are left: 23
    // rows in bands of 4 start at 0, 4, ... 20, and the call at 20 asks for 4 with 3 remaining.
    // The reader therefore has to stop at the last row by itself, or it would write past the end
    // of the buffer.
    std::vector<uint8_t> out(static_cast<size_t>(reader.width()) * reader.height() * 4);
    std::string error;
    for (int y = 0; y < reader.height(); y += band)
        EXPECT_TRUE(reader.readRows(&out[static_cast<size_t>(y) * reader.width() * 4], band, error))
            << error;
    // Catches a reader that counts the rows asked for instead of those delivered. It also requires
    // a reader that has not handed out rows since it was opened.
    EXPECT_EQ(reader.rowsRead(), reader.height());
    return out;
}

TEST(PictureReaderTest, PngRowsInBandsAreTheWholeDecodingPremultiplied) {
    AssetFolder assets;
    const Image picture = gradient(37, 23, true);
    ASSERT_TRUE(picture.savePng(assets.file("g.png")));
    // One row at a time, a size that leaves a short last band, exactly the height, and more than
    // the height.
    for (int band : {1, 4, 23, 64}) {
        PictureReader reader;
        std::string error;
        ASSERT_TRUE(reader.openFile(assets.file("g.png"), error)) << error;
        EXPECT_EQ(reader.width(), 37);
        EXPECT_EQ(reader.height(), 23);
        EXPECT_FALSE(reader.opaque());
        EXPECT_EQ(readAll(reader, band), expected(assets.file("g.png"))) << "bands of " << band;
    }
    // From the bytes in memory, the same.
    PictureReader reader;
    std::string error;
    // Five does not divide 23 either, so the in-memory path also ends on a short band.
    ASSERT_TRUE(reader.open(fileBytes(assets.file("g.png")), error)) << error;
    EXPECT_EQ(readAll(reader, 5), expected(assets.file("g.png")));
}

// Grey, grey and alpha, RGB: 8-bit RGBA out, opaque when the file has no alpha.
TEST(PictureReaderTest, PngOfEveryChannelCountComesOutAsRgba) {
    // Each round builds the file's samples from the same gradient. One and two channels take green
    // as the grey level, three and four take the colours as they are, and two and four add the
    // alpha byte.
    AssetFolder assets;
    const Image picture = gradient(9, 6, true);
    for (int channels = 1; channels <= 4; ++channels) {
        std::vector<uint8_t> data;
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            const uint8_t* p = &picture.rgba[i];
            if (channels <= 2) data.push_back(p[1]);
            if (channels == 2) data.push_back(p[3]);
            if (channels >= 3) data.insert(data.end(), p, p + 3);
            if (channels == 4) data.push_back(p[3]);
        }
        const std::string path = assets.file("c" + std::to_string(channels) + ".png");
        // The last argument is the row stride in bytes: 9 pixels times the channels, with no
        // padding.
        ASSERT_TRUE(stbi_write_png(path.c_str(), 9, 6, channels, data.data(), 9 * channels));
        PictureReader reader;
        std::string error;
        ASSERT_TRUE(reader.openFile(path, error)) << error;
        // Only one and three channels lack alpha. The other two carry the gradient's alpha, which
        // is below 255 everywhere.
        EXPECT_EQ(reader.opaque(), channels == 1 || channels == 3) << channels;
        EXPECT_EQ(readAll(reader, 2), expected(path)) << channels << " channels";
    }
}

// Made with ImageMagick: a palette PNG (3 × 2, red with one blue pixel), a
// 16-bit RGB one (4 × 2 of (10, 200, 30)) and an interlaced RGBA one (5 × 3).
const std::vector<uint8_t> kPalettePng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x03, 0x00, 0x00, 0x00, 0xaa,
    0xaa, 0x96, 0x28, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xfa, 0x00, 0x00, 0x00,
    0x00, 0xfa, 0x4c, 0x06, 0x98, 0xb2, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
    0xd7, 0x63, 0x60, 0x00, 0x03, 0x46, 0x00, 0x00, 0x09, 0x00, 0x02, 0x05, 0x51, 0xfa, 0x51,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kDeepPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x10, 0x02, 0x00, 0x00, 0x00, 0xa0, 0x5a, 0x36,
    0x77, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xe4, 0xe2, 0x3a, 0x71,
    0x42, 0x4e, 0x8e, 0x01, 0x03, 0x30, 0x31, 0xe0, 0x00, 0x00, 0x57, 0x76, 0x01, 0xe4, 0xfa, 0x34,
    0x7f, 0xd0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<uint8_t> kInterlacedPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x01, 0x2c, 0x31, 0xf5,
    0x6e, 0x00, 0x00, 0x00, 0x26, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0x38, 0x91, 0x62, 0x54,
    0xcf, 0x00, 0x27, 0x18, 0x4f, 0xa4, 0x18, 0xd5, 0x33, 0x40, 0x01, 0x9c, 0xc3, 0x84, 0x22, 0xe2,
    0xb4, 0xe1, 0x44, 0xc3, 0xbe, 0x00, 0x8b, 0x06, 0x98, 0x20, 0x00, 0x46, 0x6b, 0x0f, 0x34, 0x63,
    0x85, 0xd0, 0x6d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(PictureReaderTest, PalettesSixteenBitsAndInterlacedPngsReadAsStbImageDoes) {
    AssetFolder assets;
    struct Case {
        const char* name;
        // Points at the byte arrays above so the table does not copy them.
        const std::vector<uint8_t>* bytes;
        int w, h;
        bool opaque;
    };
    const Case cases[] = {{"palette.png", &kPalettePng, 3, 2, true},
                          {"deep.png", &kDeepPng, 4, 2, true},
                          {"interlaced.png", &kInterlacedPng, 5, 3, false}};
    for (const Case& c : cases) {
        writeBytes(assets.file(c.name), *c.bytes);
        PictureReader reader;
        std::string error;
        ASSERT_TRUE(reader.openFile(assets.file(c.name), error)) << c.name << ": " << error;
        EXPECT_EQ(reader.width(), c.w) << c.name;
        EXPECT_EQ(reader.height(), c.h) << c.name;
        EXPECT_EQ(reader.opaque(), c.opaque) << c.name;
        // Bands of one row are the hardest case for the interlaced file, whose passes each spread
        // over the picture, so no row is complete until late in the data.
        EXPECT_EQ(readAll(reader, 1), expected(assets.file(c.name))) << c.name;
    }
    PictureReader reader;
    std::string error;
    ASSERT_TRUE(reader.open(kPalettePng, error));
    const std::vector<uint8_t> px = readAll(reader, 2);
    // The comparison with stb_image would miss an error both decoders share, so the first and last
    // pixels are also checked against known colours.
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4),
              (std::vector<uint8_t>{250, 0, 0, 255}));
    EXPECT_EQ(std::vector<uint8_t>(px.end() - 4, px.end()), (std::vector<uint8_t>{0, 0, 250, 255}));
    // The same reader is opened again after it has delivered all its rows, so opening must start
    // over with the new picture. Index 1 is the green byte of the first pixel.
    ASSERT_TRUE(reader.open(kDeepPng, error));
    EXPECT_EQ(readAll(reader, 2)[1], 200);  // the high byte of each 16-bit channel
}

TEST(PictureReaderTest, JpegReadsInBandsOpaqueAndCloseToStbImage) {
    AssetFolder assets;
    const Image picture = gradient(40, 33, false);
    std::vector<uint8_t> rgb;
    // JPEG has no alpha, so the first three bytes of each pixel are kept and the fourth is
    // dropped.
    for (size_t i = 0; i < picture.rgba.size(); i += 4)
        rgb.insert(rgb.end(), picture.rgba.begin() + i, picture.rgba.begin() + i + 3);
    const std::string path = assets.file("g.jpg");
    ASSERT_TRUE(stbi_write_jpg(path.c_str(), 40, 33, 3, rgb.data(), 95));
    PictureReader reader;
    std::string error;
    ASSERT_TRUE(reader.openFile(path, error)) << error;
    EXPECT_EQ(reader.width(), 40);
    EXPECT_EQ(reader.height(), 33);
    EXPECT_TRUE(reader.opaque());
    // Bands of 7 over 33 rows leave a last band of 5.
    const std::vector<uint8_t> px = readAll(reader, 7);
    const std::vector<uint8_t> want = expected(path);
    // Fatal on purpose: the loop below indexes both vectors by the size of the first.
    ASSERT_EQ(px.size(), want.size());
    // Two decoders of one file: within a few levels of each other.
    int worst = 0;
    // The bytes are promoted to int before subtracting, so a difference can be negative and abs
    // sees its true size.
    for (size_t i = 0; i < px.size(); ++i) worst = std::max(worst, std::abs(px[i] - want[i]));
    EXPECT_LE(worst, 6);
    // Alpha is checked exactly, since the tolerance above would let 249 pass as opaque.
    for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255);
}

TEST(PictureReaderTest, BrokenFilesFailWithTheirReason) {
    AssetFolder assets;
    PictureReader reader;
    std::string error;
    // One reader is used for the whole test, so a failed open must not stop a later one from
    // succeeding.
    EXPECT_FALSE(reader.open({'h', 'e', 'l', 'l', 'o'}, error));
    EXPECT_NE(error.find("not a PNG or JPEG"), std::string::npos) << error;
    EXPECT_FALSE(reader.openFile(assets.file("none.png"), error));

    // Cut in the middle of its pixels: the header reads, the rows do not,
    // and later reads stay failed.
    const Image picture = gradient(64, 64, true);
    ASSERT_TRUE(picture.savePng(assets.file("g.png")));
    std::vector<uint8_t> bytes = fileBytes(assets.file("g.png"));
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(reader.open(bytes, error)) << error;
    // Room for the full 64 rows, so the buffer is large enough however far the reader gets before
    // the data runs out.
    std::vector<uint8_t> rows(64 * 64 * 4);
    // Cleared so that a non-empty string afterwards can only come from the failing readRows call.
    error.clear();
    EXPECT_FALSE(reader.readRows(rows.data(), 64, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(reader.readRows(rows.data(), 1, error));
}

TEST(PictureReaderTest, SizesComeFromHeaders) {
    AssetFolder assets;
    ASSERT_TRUE(gradient(37, 23, true).savePng(assets.file("g.png")));
    std::vector<uint8_t> png = fileBytes(assets.file("g.png"));
    int w = 0, h = 0;
    // 24 bytes are just enough for a PNG: an 8-byte signature, 8 bytes of chunk length and type,
    // then width and height at 4 bytes each. The 20 bytes tried below end after the width, so no
    // size may be reported.
    ASSERT_TRUE(pictureSizeFromHeader(png.data(), 24, w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 23);
    EXPECT_FALSE(pictureSizeFromHeader(png.data(), 20, w, h));
    std::vector<uint8_t> rgb(16 * 8 * 3, 100);
    ASSERT_TRUE(stbi_write_jpg(assets.file("b.jpg").c_str(), 16, 8, 3, rgb.data(), 90));
    std::vector<uint8_t> jpg = fileBytes(assets.file("b.jpg"));
    // The whole file is passed here, because a JPEG keeps its size in a frame header that follows
    // other segments of varying length.
    ASSERT_TRUE(pictureSizeFromHeader(jpg.data(), jpg.size(), w, h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    const uint8_t text[] = "not a picture at all, not at all";
    // With its closing zero the text is 33 bytes, more than the 24 a PNG needs, so it is turned
    // down for its contents and not for being short.
    EXPECT_FALSE(pictureSizeFromHeader(text, sizeof text, w, h));
}

// A texture reads only its size until asked for pixels; a file broken past
// its header fails when it is read, with one line.
TEST(PictureReaderTest, TexturesOpenTheirFileForReadersAndFailOnceOnBrokenData) {
    AssetFolder assets;
    ASSERT_TRUE(gradient(64, 64, true).savePng(assets.file("g.png")));
    Texture2D* t = TextureCache::shared().addImage("g.png");
    ASSERT_TRUE(t->load());
    // Loading succeeded without keeping pixels; the reader opened below gets them from the file
    // instead.
    EXPECT_TRUE(t->getPixels().empty());
    PictureReader reader;
    ASSERT_TRUE(t->openPicture(reader));
    EXPECT_EQ(readAll(reader, 16), expected(assets.file("g.png")));

    std::vector<uint8_t> bytes = fileBytes(assets.file("g.png"));
    bytes.resize(bytes.size() / 2);
    writeBytes(assets.file("cut.png"), bytes);
    // Starts after the intact texture is done, so the count at the end covers only the cut one.
    LogCapture log;
    Texture2D* cut = TextureCache::shared().addImage("cut.png");
    EXPECT_TRUE(cut->load());  // the header is whole
    // The first call that needs the pixels finds the damage and turns the texture into a failed
    // one. From then on load() returns false too, although it returned true before, and this
    // second refusal must not log again: both failures together leave one line.
    EXPECT_FALSE(cut->ensurePixels());
    EXPECT_TRUE(cut->hasFailed());
    EXPECT_FALSE(cut->load());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(PictureReaderTest, WhiteAlphaTexturesKeepOneBytePerPixel) {
    // Eight values for 4 × 2 pixels, one alpha each. They are kept as given rather than widened to
    // RGBA, so the pixel data has 8 bytes instead of 32 and index 2 is the third pixel.
    Texture2D* t = Texture2D::createWhiteWithAlpha("glyphs", 4, 2, {0, 64, 128, 255, 1, 2, 3, 4});
    EXPECT_EQ(t->getPixelFormat(), PixelFormat::WhiteAlpha);
    EXPECT_EQ(t->getPixelSize(), Size(4, 2));
    ASSERT_EQ(t->getPixels().size(), 8u);
    EXPECT_EQ(t->getPixels()[2], 128);
    EXPECT_TRUE(t->load());
    LogCapture log;
    // Three values cannot fill 8 pixels. The call still returns an object that can be asked
    // hasFailed(), so a caller learns of the mistake from that and from the log, not from a null
    // pointer.
    Texture2D* wrong = Texture2D::createWhiteWithAlpha("wrong", 4, 2, {0, 1, 2});
    EXPECT_TRUE(wrong->hasFailed());
    EXPECT_EQ(log.count("wrong count"), 1u);
    // Neither texture is used after this point.
    AutoreleasePool::current().drain();
}

}  // namespace
}  // namespace engine
