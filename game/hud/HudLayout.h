#pragma once

#include "engine/scene/Node.h"

#include <string>

// Finds the named parts of a HUD layout and remembers the ones it lacks, so
// a layout without some of them costs one log line, not one per part (and
// none when the file itself could not be read: the reader has said so).
class HudLayout {
public:
    // `root` is the layout as read, before anything is added to it.
    HudLayout(engine::Node* root, const char* file)
        : root_(root), file_(file), loaded_(root && root->getChildrenCount() > 0) {}

    // The node at `path` below the root, or null.
    engine::Node* find(const std::string& path) { return findIn(root_, path); }
    // The node at `path` below `parent` (itself a part, perhaps missing), or null.
    engine::Node* findIn(engine::Node* parent, const std::string& path);
    template <typename T>
    T* find(const std::string& path) {
        engine::Node* node = find(path);
        auto* typed = dynamic_cast<T*>(node);
        if (node && !typed) missing_ += " " + path + " (wrong kind)";
        return typed;
    }

    // The one line about the missing parts, if there are any.
    void reportMissing(const char* owner) const;

private:
    engine::Node* root_;
    const char* file_;
    // An empty root is a file the reader could not use, and it has logged that.
    bool loaded_;
    std::string missing_;
};
