#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/SpriteFrame.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// How the cached frames of one texture are held: `idle` of them by nothing
// but this cache, and whether any is held elsewhere (a sprite shows it).
struct TextureFrameUse {
    size_t idle = 0;
    bool shown = false;
};

// Frames by name, process-wide. Sprite sheets add their frames here; a sprite
// made from a frame name looks it up here.
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    // Loads a sprite sheet (our JSON atlas, docs/formats.md, kept at the
    // ".plist" path the game names) and adds all its frames. A sheet already
    // loaded is not read again. A missing or malformed sheet adds nothing and
    // returns false after one log line naming the file and the problem.
    bool addSpriteFramesWithFile(const std::string& sheetPath);
    // The same from text already read; `sheetPath` places the page pictures.
    bool addSpriteFramesWithText(const std::string& text, const std::string& sheetPath);
    bool isSpriteFramesWithFileLoaded(const std::string& sheetPath) const;
    // Removes the frames that sheet added (sprites showing them keep theirs).
    void removeSpriteFramesFromFile(const std::string& sheetPath);

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops frames that nothing but the cache holds (and forgets which sheets
    // were loaded, so a sheet can be loaded again).
    void removeUnusedSpriteFrames();
    void removeAll();
    size_t size() const { return frames_.size(); }
    // The use of the cached frames of every texture, by texture path, for a
    // renderer that lets go of the pages nothing shows.
    std::unordered_map<std::string, TextureFrameUse> frameUseByTexture() const;
    // Where the cached frames of one texture lie in it (texture pixels), for
    // a renderer that scales the page down frame by frame.
    std::vector<Rect> frameRectsOf(const std::string& texturePath) const;

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::set<std::string>> sheets_;  // sheet → its frame names
};

}  // namespace engine
