#pragma once

#include "game/ui/Popup.h"

namespace engine {
class Button;
}

// Shown by the start scene when an earlier release left its progress under
// "CurrentLevel": play on with the progress as it is, or carry the earlier
// level over. Either way the old key goes. The back key only closes, so the
// question comes again at the next launch.
class UpdateAttentionDlg : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/AttentionDlg.csb";
    static constexpr int kZOrder = 5;  // on the start scene

    // Builds the dialog and shows it on `parent` at z 5, running `onClosed`
    // when it has closed; null (and nothing run) when its layout is missing.
    static UpdateAttentionDlg* showAttentionDialog(engine::Node* parent,
                                                   std::function<void()> onClosed);
    static UpdateAttentionDlg* create();

    engine::Node* root = nullptr;
    engine::Button* playOnButton = nullptr;
    engine::Button* quitButton = nullptr;

protected:
    UpdateAttentionDlg() = default;
    bool init() override;

private:
    void onPlayOn();
    void onKeepEarlierLevel();
};
