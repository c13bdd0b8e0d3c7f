/*
 * Reads JSON sprite sheets and keeps their frames in one map by name, shared through a single
 * cache object. addSpriteFramesWithFile loads the text and passes it to addSpriteFramesWithText,
 * which checks the whole sheet before storing anything. sheets_ records the names each sheet
 * brought; it answers whether a sheet is loaded and tells which frames to drop with it. The
 * clean-up and usage functions take a reference count of one to mean that only the cache holds the
 * frame.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/sprites/AssetPath.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr const char* kAtlasFormat = "sweetfall-atlas";
constexpr int kMaxPageSide = 8192;

struct Page {
    std::string image;
    float width = 0, height = 0, scale = 1;
};

// A missing optional key succeeds and leaves `out` alone, so the caller's initial value acts as
// the default. A key that is present but not a finite number fails even when it is optional.
bool number(const rapidjson::Value& obj, const char* key, double& out, bool required) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd()) return !required;
    if (!it->value.IsNumber() || !std::isfinite(it->value.GetDouble())) return false;
    out = it->value.GetDouble();
    return true;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() {
    static SpriteFrameCache* cache = new SpriteFrameCache();  // lives as long as the process
    return *cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetPath) {
    // A loaded sheet is not read again; to pick up a changed file, its frames have to be removed
    // first.
    if (isSpriteFramesWithFileLoaded(sheetPath)) return true;
    std::optional<std::string> text = Files::shared().readText(sheetPath);
    if (!text) {
        Log::error("SpriteFrameCache: sprite sheet '" + sheetPath + "' not found");
        return false;
    }
    return addSpriteFramesWithText(*text, sheetPath);
}

bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text,
                                               const std::string& sheetPath) {
    // Logs the reason with the sheet's path and returns false, so each check can return it
    // directly.
    auto fail = [&sheetPath](const std::string& why) {
        Log::error("SpriteFrameCache: sprite sheet '" + sheetPath + "': " + why);
        return false;
    };
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError())
        return fail(std::string("not JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) +
                    " at byte " + std::to_string(doc.GetErrorOffset()) + ")");
    if (!doc.IsObject()) return fail("must hold a JSON object");
    auto format = doc.FindMember("format");
    if (format == doc.MemberEnd() || !format->value.IsString() ||
        std::string(format->value.GetString()) != kAtlasFormat)
        return fail(std::string("'format' must be \"") + kAtlasFormat + "\"");
    auto version = doc.FindMember("version");
    // A sheet without a version is accepted; a 2 or the string "1" is refused.
    if (version != doc.MemberEnd() && !(version->value.IsInt() && version->value.GetInt() == 1))
        return fail("only version 1 is known");

    auto pagesIt = doc.FindMember("pages");
    if (pagesIt == doc.MemberEnd() || !pagesIt->value.IsArray() || pagesIt->value.Empty())
        return fail("'pages' must be a non-empty array");
    const std::string folder = assetFolderOf(sheetPath);
    std::vector<Page> pages;
    for (const auto& p : pagesIt->value.GetArray()) {
        const std::string which = "page " + std::to_string(pages.size());
        if (!p.IsObject()) return fail(which + " must be an object");
        auto image = p.FindMember("image");
        if (image == p.MemberEnd() || !image->value.IsString())
            return fail(which + " needs an 'image' path");
        Page page;
        page.image = image->value.GetString();
        // Tests the path as written in the sheet, before the sheet's folder is put in front of it.
        if (!isSafeRelativeAssetPath(page.image))
            return fail(which + " image '" + page.image +
                        "' must be a relative path inside the sheet's folder tree");
        page.image = folder + page.image;
        double w = 0, h = 0, scale = 1;
        // The two reads come first because w and h hold the sheet's values only once they succeed.
        if (!number(p, "width", w, true) || !number(p, "height", h, true) || w < 1 || h < 1 ||
            w > kMaxPageSide || h > kMaxPageSide)
            return fail(which + " needs 'width' and 'height' from 1 to " +
                        std::to_string(kMaxPageSide));
        if (!number(p, "scale", scale, false) || scale <= 0)
            return fail(which + " 'scale' must be a positive number");
        page.width = static_cast<float>(w);
        page.height = static_cast<float>(h);
        page.scale = static_cast<float>(scale);
        pages.push_back(page);
    }

    auto framesIt = doc.FindMember("frames");
    if (framesIt == doc.MemberEnd() || !framesIt->value.IsObject())
        return fail("'frames' must be an object of name → frame");
    // Frames gather here first, so an error in a later one returns with frames_ and sheets_
    // unchanged.
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> loaded;
    for (const auto& f : framesIt->value.GetObject()) {
        const std::string name = f.name.GetString();
        const std::string which = "frame '" + name + "'";
        const rapidjson::Value& v = f.value;
        if (!v.IsObject()) return fail(which + " must be an object");
        double page = 0, x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, sw = 0, sh = 0;
        // A frame that names no page uses page 0. The value must be a whole number in range before
        // it serves as an index: with two pages, 1 passes, while 1.5 and 2 are refused.
        if (!number(v, "page", page, false) || page < 0 || page >= pages.size() ||
            page != std::floor(page))
            return fail(which + " names no page of this sheet");
        if (!number(v, "x", x, true) || !number(v, "y", y, true) || !number(v, "w", w, true) ||
            !number(v, "h", h, true))
            return fail(which + " needs numbers 'x', 'y', 'w' and 'h'");
        const Page& pg = pages[static_cast<size_t>(page)];
        // Compares the rectangle as stored, so a rotated frame needs no swap of width and height
        // here.
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > pg.width || y + h > pg.height)
            return fail(which + " lies outside its page");
        bool rotated = false;
        auto rot = v.FindMember("rotated");
        if (rot != v.MemberEnd()) {
            if (!rot->value.IsBool()) return fail(which + " 'rotated' must be true or false");
            rotated = rot->value.GetBool();
        }
        if (!number(v, "offsetX", ox, false) || !number(v, "offsetY", oy, false))
            return fail(which + " offsets must be numbers");
        // Upright size of the kept part: a rotated frame stored 40 by 100 counts as 100 by 40. The
        // untrimmed size is given upright, so it has to be compared with this.
        const double keptW = rotated ? h : w, keptH = rotated ? w : h;
        // Defaults for a frame that gives no untrimmed size: it counts as not trimmed.
        sw = keptW;
        sh = keptH;
        if (!number(v, "sourceW", sw, false) || !number(v, "sourceH", sh, false) || sw < keptW ||
            sh < keptH)
            return fail(which + " untrimmed size is smaller than the kept picture");
        // The rectangle stays in page pixels, while offset and untrimmed size are divided by the
        // scale: at scale 2, a source width of 200 becomes 100 design units.
        const float s = pg.scale;
        loaded.emplace_back(
            name, SpriteFrame::create(
                      pg.image,
                      Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                           static_cast<float>(h)),
                      rotated, Vec2(static_cast<float>(ox) / s, static_cast<float>(oy) / s),
                      Size(static_cast<float>(sw) / s, static_cast<float>(sh) / s), s));
    }
    // Creates the entry even when the sheet has no frames, so an empty sheet also counts as
    // loaded.
    std::set<std::string>& names = sheets_[sheetPath];
    for (auto& [name, frame] : loaded) {
        // A name that is already cached now leads to the new frame. Sprites showing the old one
        // keep it through their own reference.
        frames_[name] = frame;
        names.insert(name);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetPath) const {
    return sheets_.count(sheetPath) > 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetPath) {
    auto it = sheets_.find(sheetPath);
    if (it == sheets_.end()) return;
    // This gives up only the cache's references; a sprite showing one of these frames goes on
    // showing it.
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // A null frame is ignored. Nothing is entered in sheets_, so the frame is not tied to any
    // sheet.
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed from the cache. A caller that keeps it beyond a possible removal
    // needs its own reference, as Sprite takes with its RefPtr.
    return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) > 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of one is the cache's own reference, so no sprite or other holder is left. erase
        // returns the next entry, which is why the loop header does not advance.
        if (it->second->getReferenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
    // Sheets may now lack some of their frames. Forgetting them makes the next
    // addSpriteFramesWithFile read the file again; otherwise it would report success with frames
    // missing. Until then, removeSpriteFramesFromFile finds no entry for them and does nothing.
    sheets_.clear();
}

void SpriteFrameCache::removeAll() {
    frames_.clear();
    sheets_.clear();
}

// Sums up frames per texture path. For a page with three frames, one of them held by a sprite,
// idle goes up by two and shown is set; a page whose frames are held by the cache alone never gets
// shown set here.
std::unordered_map<std::string, TextureFrameUse> SpriteFrameCache::frameUseByTexture() const {
    std::unordered_map<std::string, TextureFrameUse> use;
    for (const auto& entry : frames_) {
        TextureFrameUse& page = use[entry.second->getTexturePath()];
        if (entry.second->getReferenceCount() == 1)
            ++page.idle;
        else
            page.shown = true;
    }
    return use;
}

// Walks the whole cache, so the cost grows with all frames and not just those of this texture.
// Rectangles are in page pixels as stored, and a frame cached under two names is listed twice.
std::vector<Rect> SpriteFrameCache::frameRectsOf(const std::string& texturePath) const {
    std::vector<Rect> rects;
    for (const auto& entry : frames_)
        if (entry.second->getTexturePath() == texturePath) rects.push_back(entry.second->getRect());
    return rects;
}

}  // namespace engine
