#pragma once

#include "game/ui/Popup.h"

namespace engine {
class Button;
class CheckBox;
}  // namespace engine

// The settings opened from the map: the music and sound-effect switches
// (stored) and the way to the rating dialog.
class SettingDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/SettingDlg.csb";

    // Builds the dialog and shows it on `parent` at z 24; null when its
    // layout is missing.
    static SettingDialog* showSettingDialog(engine::Node* parent);
    static SettingDialog* create();

    engine::Node* root = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* rateButton = nullptr;
    engine::CheckBox* musicCheck = nullptr;
    engine::CheckBox* effectCheck = nullptr;

protected:
    SettingDialog() = default;
    bool init() override;
};
