/*
 * Draws a small set of test pictures in memory, saves them with the text files that describe them,
 * and builds scenes from the result. writeAssets() has to run first, then its folder goes on the
 * search path, then loadSheets() fills the frame cache, and only then can createScene() or
 * createBenchScene() find their frames. The writers and the scene builders share the names and
 * cell geometry of the header. Each rectangle in the written text repeats numbers used to draw the
 * page, so the two must change together.
 */
#include "desktop/Showcase.h"

#include "engine/Engine.h"
#include "engine/render/Image.h"

#include <stb_truetype.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace desktop {
namespace showcase {
namespace {

using namespace engine;

// Straight-alpha pixels to draw the pictures on.
struct Canvas {
    Image image;
    Canvas(int w, int h) {
        image.width = w;
        image.height = h;
        // All zero means transparent black, so whatever is not drawn on stays clear. The cast
        // comes first so that the product is computed in size_t, not int.
        image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    }
    // Replaces the pixel, alpha included; nothing is blended. Points outside the picture are
    // dropped, so a shape may run over an edge.
    void put(int x, int y, const unsigned char c[3], uint8_t a = 255) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        // Rows follow each other without padding, four bytes a pixel: on a 256-wide page (2, 1)
        // starts at byte (256 + 2) * 4 = 1032.
        uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        p[0] = c[0];
        p[1] = c[1];
        p[2] = c[2];
        p[3] = a;
    }
    void fill(int x0, int y0, int w, int h, const unsigned char c[3]) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) put(x, y, c);
    }
    // A disc with a one-pixel soft edge, centred in the w × h box at (x0, y0).
    void disc(int x0, int y0, int w, int h, float radius, const unsigned char c[3]) {
        const float cx = x0 + w / 2.f, cy = y0 + h / 2.f;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                // Measured from the pixel's centre, hence the 0.5. Coverage is 1 from half a pixel
                // inside the radius and 0 from half a pixel outside; exactly on the radius it is
                // 0.5, stored as 127.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                const float a = std::clamp(radius - d + 0.5f, 0.f, 1.f);
                // Pixels without coverage are skipped, so the corners of the box keep what was
                // there before.
                if (a > 0) put(x, y, c, static_cast<uint8_t>(a * 255));
            }
        }
    }
};

constexpr unsigned char kRed[3] = {255, 0, 0}, kBlue[3] = {0, 0, 255};
constexpr unsigned char kCyan[3] = {0, 255, 255}, kWhite[3] = {255, 255, 255};
constexpr unsigned char kGrey[3] = {200, 200, 200}, kMagenta[3] = {255, 0, 255};

bool fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

bool writeText(const std::filesystem::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A file that could not be opened is caught here too: writing to such a stream fails as well.
    if (!out.good()) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool writePieces(const std::filesystem::path& dir, std::string& error) {
    Canvas page(256, 128);
    // The boxes start at x = 0, 60, 120 and 180. Radius 27 in a 60-pixel box leaves 3 clear pixels
    // on each side, which keeps neighbouring discs 6 pixels apart.
    for (int i = 0; i < 4; ++i) page.disc(i * 60, 0, 60, 60, 27.f, kPieceColors[i]);
    // The rotated frame: upright 40 × 80, top red and bottom blue; stored turned
    // 90° clockwise, the top edge becomes the right edge: 80 × 40, blue | red.
    page.fill(0, 64, 40, 40, kBlue);
    page.fill(40, 64, 40, 40, kRed);
    page.fill(100, 64, 40, 40, kCyan);
    if (!page.image.savePng((dir / "pieces.png").string()))
        return fail(error, "cannot write pieces.png");
    std::ostringstream json;
    json << R"({"format": "sweetfall-atlas", "version": 1,
  "pages": [{"image": "pieces.png", "width": 256, "height": 128}],
  "frames": {)";
    // Each entry ends in a comma, which stays valid JSON only because the two fixed entries below
    // follow.
    for (int i = 0; i < 4; ++i)
        json << "\n    \"" << kPieceFrames[i] << "\": {\"page\": 0, \"x\": " << i * 60
             << ", \"y\": 0, \"w\": 60, \"h\": 60},";
    // For the rotated frame w and h are the size as it lies in the page, 80 × 40, not the upright
    // 40 × 80.
    json << R"(
    "piece_rotated": {"page": 0, "x": 0, "y": 64, "w": 80, "h": 40, "rotated": true},
    "piece_trimmed": {"page": 0, "x": 100, "y": 64, "w": 40, "h": 40,
                      "offsetX": 10, "offsetY": 10, "sourceW": 80, "sourceH": 80}
  }
}
)";
    return writeText(dir / "pieces.plist", json.str(), error);
}

bool writeUi(const std::filesystem::path& dir, std::string& error) {
    Canvas page(128, 128);
    // Inset by 6 in a 64-pixel cell: 6 + 52 + 6. The frame written below covers the full 64, so
    // the clear margin is part of the picture and createBoard() can cut it off by alpha.
    page.fill(6, 6, 52, 52, kWhite);
    page.fill(64, 0, 64, 64, kGrey);
    page.fill(0, 64, 64, 64, kMagenta);
    page.disc(64, 64, 32, 32, 15.f, kWhite);
    if (!page.image.savePng((dir / "ui.png").string())) return fail(error, "cannot write ui.png");
    return writeText(dir / "ui.plist", R"({"format": "sweetfall-atlas", "version": 1,
  "pages": [{"image": "ui.png", "width": 128, "height": 128}],
  "frames": {
    "cell": {"page": 0, "x": 0, "y": 0, "w": 64, "h": 64},
    "panel": {"page": 0, "x": 64, "y": 0, "w": 64, "h": 64},
    "ring": {"page": 0, "x": 0, "y": 64, "w": 64, "h": 64},
    "dot": {"page": 0, "x": 64, "y": 64, "w": 32, "h": 32}
  }
}
)",
                     error);
}

// Draws printable ASCII from the TrueType font onto one page and writes the
// .fnt text that describes it.
bool writeBitmapFont(const std::filesystem::path& dir, std::string& error) {
    std::ifstream in(kTrueTypeFont, std::ios::binary);
    // stb_truetype does not copy the font: `font` points into this buffer, which must outlive
    // every stbtt call below.
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    // A missing file gives an empty buffer, so emptiness is tested before the stbtt calls read
    // from it.
    if (ttf.empty() ||
        !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return fail(error, std::string("cannot read the font ") + kTrueTypeFont +
                               " (Debian package fonts-dejavu-core)");
    constexpr int kSide = 256;
    constexpr float kPixels = 32;
    // Turns font units into pixels so that ascent to descent spans 32 pixels.
    const float scale = stbtt_ScaleForPixelHeight(&font, kPixels);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const int base = static_cast<int>(std::lround(ascent * scale));
    // The descent is negative below the baseline, so subtracting it adds its depth. Rounding up
    // keeps lines from touching.
    const int lineHeight = static_cast<int>(std::ceil((ascent - descent + gap) * scale));
    Canvas page(kSide, kSide);
    // Glyph lines are gathered apart because the .fnt states their count before them, and the
    // count is known only after the loop.
    std::ostringstream fnt, chars;
    // Glyphs are packed left to right in rows, starting one pixel in and with one clear pixel
    // between them, so that filtering does not pick up a neighbour.
    int penX = 1, penY = 1, rowH = 0, count = 0;
    for (int c = 32; c < 127; ++c) {
        int x0, y0, x1, y1, advance, bearing;
        // The box is relative to the pen on the baseline with y down, so y0 is negative for a
        // glyph that rises above the baseline.
        stbtt_GetCodepointBitmapBox(&font, c, scale, scale, &x0, &y0, &x1, &y1);
        stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
        // A space has an empty box. It still gets a line below, since text needs its advance.
        const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
        // The extra 1 keeps the right edge clear: at penX 230 a glyph 25 wide just fits (256), one
        // 26 wide starts a new row below the tallest glyph of this one.
        if (penX + w + 1 > kSide) {
            penX = 1;
            penY += rowH + 1;
            rowH = 0;
        }
        // A full page is an error, so a font with missing glyphs is never written.
        if (penY + h + 1 > kSide) return fail(error, "the bitmap font page is full");
        std::vector<unsigned char> cov(static_cast<size_t>(w) * h);
        if (w > 0 && h > 0) stbtt_MakeCodepointBitmap(&font, cov.data(), w, h, w, scale, scale, c);
        // Coverage becomes alpha and the colour stays white throughout, so soft edges carry no
        // dark fringe.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) page.put(penX + x, penY + y, kWhite, cov[y * w + x]);
        // yoffset counts down from the top of the line: with base 25 and y0 -20 the glyph starts 5
        // pixels below it.
        chars << "char id=" << c << " x=" << penX << " y=" << penY << " width=" << w
              << " height=" << h << " xoffset=" << x0 << " yoffset=" << base + y0
              << " xadvance=" << std::lround(advance * scale) << " page=0 chnl=15\n";
        penX += w + 1;
        rowH = std::max(rowH, h);
        ++count;
    }
    if (!page.image.savePng((dir / "font.png").string()))
        return fail(error, "cannot write font.png");
    fnt << "info face=\"DejaVu Sans Bold\" size=" << kPixels << " bold=1 italic=0 unicode=1\n"
        << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << kSide
        << " scaleH=" << kSide << " pages=1 packed=0\n"
        << "page id=0 file=\"font.png\"\n"
        << "chars count=" << count << "\n"
        << chars.str();
    return writeText(dir / "font.fnt", fnt.str(), error);
}

bool writeParticles(const std::filesystem::path& dir, std::string& error) {
    // The total of 60 equals the emission rate times the longest life: 40 * (1.2 + 0.3).
    return writeText(dir / "sparkle.json", R"({"format": "sweetfall-particles", "version": 1,
  "mode": "gravity", "blend": "additive", "positionType": "free",
  "totalParticles": 60, "duration": -1, "emissionRate": 40,
  "life": 1.2, "lifeVar": 0.3, "angle": 90, "angleVar": 35,
  "speed": 120, "speedVar": 30, "gravity": [0, -160],
  "startSize": 14, "startSizeVar": 4, "endSize": 2,
  "startColor": [1, 0.9, 0.4, 1], "endColor": [1, 0.3, 0.1, 0]
}
)",
                     error);
}

// Finds the picture by frame name in the shared cache, so loadSheets() must have succeeded before.
Sprite* frameSprite(const char* frame, Vec2 at) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    s->setPosition(at);
    return s;
}

// The board: a checkerboard of cell pictures as the stencil (its transparent
// margins left out by the alpha threshold) over an orange fill and pieces.
ClippingNode* createBoard(int pieces) {
    Node* stencil = Node::create();
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (isBoardCellOpen(r, c))
                stencil->addChild(frameSprite(kCellFrame, boardCellCentre(r, c)));
    ClippingNode* clip = ClippingNode::create(stencil);
    // The cell picture has only alpha 0 and 1, so 0.5 separates them cleanly: each open cell shows
    // a 52 × 52 window, not 64 × 64.
    clip->setAlphaThreshold(0.5f);
    LayerColor* fill = LayerColor::create(Color4B(kBoardFill[0], kBoardFill[1], kBoardFill[2], 255),
                                          kBoardSize * kCell, kBoardSize * kCell);
    fill->setPosition(kBoardOrigin);
    clip->addChild(fill);
    for (int i = 0; i < pieces; ++i) {
        // Past 36 pieces the cells start over: piece 40 lands on cell 4, row 0, column 4, and the
        // jitter below moves it by (0, 2).
        const int cell = i % (kBoardSize * kBoardSize);
        const int r = cell / kBoardSize, c = cell % kBoardSize;
        // With i = 6r + c plus a multiple of 36, the sum is 13r + 4c modulo 4, which is just r
        // modulo 4. So a row has one colour in all its layers: row 0 red, row 1 green, row 4 red
        // again.
        Sprite* piece = frameSprite(kPieceFrames[(r * 7 + c * 3 + i) % 4], boardCellCentre(r, c));
        // Only the first layer sits exactly on its cell; the rest stack with a jitter.
        if (i >= kBoardSize * kBoardSize)
            piece->setPosition(piece->getPosition() + Vec2(i % 9 - 4.f, i % 7 - 3.f));
        // The 60-wide picture becomes 48, which fits the 52-wide window of its cell when it sits
        // at the centre.
        piece->setScale(0.8f);
        clip->addChild(piece);
    }
    return clip;
}

}  // namespace

bool writeAssets(const std::string& folder, std::string& error) {
    const std::filesystem::path dir = std::filesystem::path(folder) / "showcase";
    std::error_code ec;
    // A folder that already exists is no error; files from an earlier run are written over.
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail(error, "cannot create " + dir.string() + ": " + ec.message());
    // Stops at the first writer that fails, so `error` holds that writer's reason.
    return writePieces(dir, error) && writeUi(dir, error) && writeBitmapFont(dir, error) &&
           writeParticles(dir, error);
}

bool loadSheets() {
    SpriteFrameCache& frames = SpriteFrameCache::shared();
    return frames.addSpriteFramesWithFile(kPiecesSheet) && frames.addSpriteFramesWithFile(kUiSheet);
}

Scene* createScene() {
    Scene* scene = Scene::create();
    scene->addChild(
        LayerColor::create(Color4B(kBackground[0], kBackground[1], kBackground[2], 255)));

    Label* title = Label::createWithBMFont(kBitmapFont, "SWEETFALL");
    title->setPosition(kTitleAt);
    scene->addChild(title);
    Label* caption = Label::createWithTTF("sprites, clipping, progress, text", kTrueTypeFont, 20);
    caption->setPosition(kCaptionAt);
    caption->setColor(Color3B(255, 230, 120));
    scene->addChild(caption);

    // One piece for each of the 36 cells, so none is jittered; those on closed cells are clipped
    // away.
    scene->addChild(createBoard(kBoardSize * kBoardSize));

    ProgressTimer* radial = ProgressTimer::create(Sprite::createWithSpriteFrameName(kRingFrame));
    radial->setPercentage(25);
    radial->setScale(1.5f);
    radial->setPosition(kRadialAt);
    scene->addChild(radial);

    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrameName(kPanelFrame));
    bar->setType(ProgressType::Bar);
    // Anchored at the left edge and changing in x only. Scaled to 128 × 32, the bar shows its left
    // 64 at 50 %.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setScale(2.f, 0.5f);
    bar->setPosition(kBarAt);
    scene->addChild(bar);

    scene->addChild(frameSprite(kRotatedFrame, kRotatedAt));
    scene->addChild(frameSprite(kTrimmedFrame, kTrimmedAt));
    Sprite* tinted = frameSprite(kPanelFrame, kTintedAt);
    tinted->setColor(Color3B(255, 0, 0));
    tinted->setOpacity(128);
    scene->addChild(tinted);

    // Draw order is z first, then order of arrival: red goes in first but on top.
    scene->addChild(frameSprite(kPieceFrames[0], kOverlapAt), 2);
    // Moved 20 to the right, so the 60-wide pictures overlap by 40 and the order can be seen.
    scene->addChild(frameSprite(kPieceFrames[2], kOverlapAt + Vec2(20, 0)), 1);

    ParticleSystem* sparks = ParticleSystem::create(kParticles);
    // A fixed seed repeats the same sparks in each run, which a screenshot comparison depends on.
    sparks->setRandomSeed(7);
    sparks->setPosition(240, 560);
    scene->addChild(sparks, 5);

    // Input made visible: a dot follows the touch, the status line tells the
    // last touch and key.
    Sprite* marker = frameSprite(kDotFrame, {0, 0});
    // Hidden until the first touch gives it a place.
    marker->setVisible(false);
    marker->setColor(Color3B(120, 255, 120));
    scene->addChild(marker, 10, "touchMarker");
    Label* status = Label::createWithTTF("touch or press a key", kTrueTypeFont, 16);
    status->setPosition(kStatusAt);
    scene->addChild(status, 10, "status");
    // The handlers capture plain pointers to the label and marker. Those nodes and the listeners
    // are all tied to this scene. Coordinates are cut to whole numbers: 12.9 reads 12.
    auto describe = [status](const char* what, Vec2 p) {
        status->setString(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + ", " +
                          std::to_string(static_cast<int>(p.y)));
    };
    TouchListener* touches = TouchListener::create();
    touches->onTouchBegan = [marker, describe](Touch* t, Event*) {
        marker->setVisible(true);
        marker->setPosition(t->getLocation());
        describe("touch began at", t->getLocation());
        return true;
    };
    touches->onTouchMoved = [marker, describe](Touch* t, Event*) {
        marker->setPosition(t->getLocation());
        describe("touch moved to", t->getLocation());
    };
    // The marker is left alone here, so it stays where the touch was last seen.
    touches->onTouchEnded = [describe](Touch* t, Event*) {
        describe("touch ended at", t->getLocation());
    };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(touches, scene);
    KeyListener* keys = KeyListener::create();
    keys->onKeyReleased = [status](KeyCode code, Event*) {
        status->setString("key " + std::to_string(static_cast<int>(code)));
    };
    Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(keys, scene);
    return scene;
}

Scene* createBenchScene(int sprites) {
    Scene* scene = Scene::create();
    scene->addChild(
        LayerColor::create(Color4B(kBackground[0], kBackground[1], kBackground[2], 255)));
    // Rounded down, with the remainder going to the loop below, so the total is exact: 7 gives 4
    // and 3, 300 gives 180 and 120. The board's 18 stencil cells come on top of that.
    const int pieces = sprites * 3 / 5;
    scene->addChild(createBoard(pieces));
    // The rest: interface pictures around the board.
    for (int i = 0; i < sprites - pieces; ++i) {
        const char* frame = i % 3 == 0 ? kPanelFrame : i % 3 == 1 ? kDotFrame : kRingFrame;
        // Spread by arithmetic instead of chance, so each run draws the same frame. Centres stay
        // within x 20 to 459 and y 30 to 229, below the board's edge at 250.
        Sprite* s = frameSprite(frame, Vec2(20.f + (i * 37) % 440, 30.f + (i * 53) % 200));
        s->setScale(0.5f);
        s->setRotation(static_cast<float>(i * 13 % 360));
        scene->addChild(s);
    }
    const char* texts[3] = {"SCORE 123456", "MOVES 17", "LEVEL 42"};
    for (int i = 0; i < 3; ++i) {
        Label* label = Label::createWithBMFont(kBitmapFont, texts[i]);
        // Lines at y 760, 724 and 688, which leaves 660 free for the caption.
        label->setPosition(240, 760.f - i * 36);
        scene->addChild(label);
    }
    Label* caption = Label::createWithTTF("Reach the target score", kTrueTypeFont, 20);
    caption->setPosition(240, 660);
    scene->addChild(caption);
    return scene;
}

}  // namespace showcase
}  // namespace desktop
