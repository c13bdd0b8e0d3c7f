#pragma once

#include "game/ui/Popup.h"

#include <vector>

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The levels up to the top level that still lack a star, four to a row, as
// buttons that open their pre-level dialog through the map.
class MoreStarsDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/MyMoreStarsDlg.csb";
    static constexpr const char* kLevelButtonFile = "dialog/LevelButton.csb";
    static constexpr int kPerRow = 4;
    static constexpr float kRowHeight = 60;
    static constexpr float kItemsMargin = 10;

    // Levels 1..topLevel with at most two stars, in order.
    static std::vector<int> levelsLackingStars();

    // Builds the dialog and shows it on `parent` at z 24; null when its
    // layout is missing.
    static MoreStarsDialog* showMoreStarsDialog(engine::Node* parent);
    static MoreStarsDialog* create();

    engine::Node* root = nullptr;
    engine::ListView* list = nullptr;
    std::vector<int> levels;
    // The level buttons in list order.
    std::vector<engine::Button*> levelButtons;

protected:
    MoreStarsDialog() = default;
    bool init() override;
};
