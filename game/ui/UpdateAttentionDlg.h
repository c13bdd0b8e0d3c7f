#pragma once

#include "game/ui/Popup.h"

namespace engine {
class Button;
}

// Offers the progress an earlier release kept under "CurrentLevel": take it
// over (the top level becomes the larger of the two) or play on without it.
// Either button deletes the key, so the offer comes once; the back key closes
// the dialog and leaves the key for the next launch.
class UpdateAttentionDlg : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/AttentionDlg.csb";
    static constexpr int kZOrder = 5;  // on the start scene

    // Null, after the layout reader's log line, when the layout is missing.
    static UpdateAttentionDlg* create();
    // Builds the dialog and shows it on `parent` at z 5, running `onClosed`
    // when it has closed; null (and nothing run) when its layout is missing.
    static UpdateAttentionDlg* showAttentionDialog(engine::Node* parent,
                                                   std::function<void()> onClosed);

    engine::Node* root = nullptr;
    engine::Button* playOnButton = nullptr;
    engine::Button* quitButton = nullptr;

    // The two buttons' outcomes.
    void playOn();
    void takeOver();

protected:
    UpdateAttentionDlg() = default;
    bool init() override;

private:
    void forgetAndClose();
};
