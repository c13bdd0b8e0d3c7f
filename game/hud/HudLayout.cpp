/*
 * Looks up layout nodes by path and gathers every failed lookup, including those below a missing
 * parent, into one warning for the owner to log.
 */
#include "game/hud/HudLayout.h"

#include "engine/base/Log.h"
#include "engine/ui/NodePath.h"

engine::Node* HudLayout::findIn(engine::Node* parent, const std::string& path) {
    engine::Node* node = parent ? engine::findNodeByPath(parent, path) : nullptr;
    if (!node) missing_ += " " + path;
    return node;
}

void HudLayout::reportMissing(const char* owner) const {
    if (missing_.empty() || !loaded_) return;
    engine::Log::warning(std::string(owner) + ": '" + file_ + "' lacks" + missing_);
}
