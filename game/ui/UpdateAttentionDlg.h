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

    static UpdateAttentionDlg* create();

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
