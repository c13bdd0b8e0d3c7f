#pragma once

#include "game/ui/Popup.h"

#include <vector>

namespace engine {
class Button;
class ScrollView;
}  // namespace engine

class LevelSelectScene;

// The map navigation dialog: a strip sliding in from the right with one row
// per group of 15 levels, its landmark, its last level and the stars won in
// it. An open group's landmark jumps the map to the group's first level.
class MapDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/MapDlgNew.csb";
    static constexpr const char* kRowFile = "dialog/MapNavNode.csb";
    static constexpr const char* kSliceFrame = "images/plist/mapnav/slide_scene_slice.png";
    static constexpr const char* kLineFrame = "images/plist/mapnav/map_line.png";
    static constexpr const char* kLevelFrame = "images/plist/mapnav/map_level.png";
    static constexpr const char* kLandmarkFormat = "images/plist/mapnav/BC_landmark_symbol_%d.png";
    static constexpr const char* kFont = "Font/fnt_common.fnt";
    static constexpr int kLevelsPerGroup = 15;
    static constexpr int kLandmarks = 5;
    static constexpr float kRowHeight = 146;
    static constexpr float kSliceHeight = 82;
    static constexpr float kSliceRatio = 1.7804878f;
    static constexpr float kSlideSeconds = 0.15f;
    static constexpr float kScrollWidth = 250;
    static constexpr float kViewHeight = 800;

    // `map` is the scene the jumps go to; it must outlive the dialog (it
    // is the dialog's parent).
    static MapDialog* create(LevelSelectScene* map);

    engine::Node* root = nullptr;
    engine::ScrollView* scroll = nullptr;
    engine::Button* closeButton = nullptr;
    // One per group, from the first.
    std::vector<engine::Button*> groupButtons;
    std::vector<engine::Node*> starLabels;

    // The jump of an open group's landmark.
    void jumpToGroup(int group);

    void onBeforeShow() override;
    engine::FiniteTimeAction* getDefaultShowAction() override;
    engine::FiniteTimeAction* getDefaultCloseAction() override;

protected:
    MapDialog() = default;
    bool initWithMap(LevelSelectScene* map);

private:
    void buildRows();

    LevelSelectScene* map_ = nullptr;
};
