#pragma once

#include "engine/base/RefPtr.h"
#include "engine/sprites/SpriteFrame.h"

#include <string>
#include <unordered_map>

namespace engine {

// Frames by name, process-wide. Sprite sheets add their frames here; a sprite
// made from a frame name looks it up here.
class SpriteFrameCache {
public:
    static SpriteFrameCache& shared();

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeAll();
    size_t size() const { return frames_.size(); }

private:
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
};

}  // namespace engine
