#pragma once

#include "engine/math/Geometry.h"
#include "game/ui/Popup.h"

#include <vector>

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The star overview: one row per group of 15 levels with the stars earned and
// the group's reward box, which opens once every star of the group is won.
// Built afresh at each opening from the store.
class MyStarsDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/MyStarsDlg.csb";
    static constexpr const char* kGroupLayoutFile = "dialog/MyStarGroupNode.csb";
    static constexpr const char* kBoxLayoutFile = "dialog/Box.csb";
    static constexpr float kItemsMargin = 10;
    static constexpr float kOpenedBoxScale = 0.8f;
    static constexpr engine::Size kDefaultRowSize{396, 99};

    // What one row shows, from the catalogue's length and the store.
    struct Group {
        int firstLevel = 1;
        int lastLevel = 1;
        int levelCount = 0;
        int stars = 0;
        bool locked = true;
        bool full = false;
        bool opened = false;
    };
    // The rows of the catalogue: ⌈levels / 15⌉, the last possibly shorter.
    static std::vector<Group> readGroups();

    // Builds the dialog and shows it on the map (or `parent`) at z 24; null
    // when its layout is missing.
    static MyStarsDialog* showMyStarsDialog(engine::Node* parent);
    static MyStarsDialog* create();

    engine::Node* root = nullptr;
    engine::ListView* list = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* moreStarsButton = nullptr;
    std::vector<Group> groups;

protected:
    MyStarsDialog() = default;
    bool init() override;

private:
    engine::Node* buildRow(int index, const Group& group);
    void onBoxPressed(bool full, int index, int firstLevel);
};
