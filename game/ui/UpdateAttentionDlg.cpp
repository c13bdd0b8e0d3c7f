/*
 * Asks whether to adopt the level number kept under an older key, and settles the question for
 * good. Both buttons end in forgetAndClose(), which deletes the key, flushes and closes;
 * takeOver() first raises the top level. The close callback given to showAttentionDialog() lets
 * the caller carry on afterwards.
 */
#include "game/ui/UpdateAttentionDlg.h"

#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

UpdateAttentionDlg* UpdateAttentionDlg::create() {
    auto* dialog = new UpdateAttentionDlg();
    return ui::keepIfBuilt(dialog, dialog->init());
}

UpdateAttentionDlg* UpdateAttentionDlg::showAttentionDialog(engine::Node* parent,
                                                            std::function<void()> onClosed) {
    UpdateAttentionDlg* dialog = create();
    if (!dialog) return nullptr;
    // Set before show(), so the callback is in place however early the dialog closes. With a null
    // parent the dialog is returned unshown.
    dialog->onCloseCallback = std::move(onClosed);
    if (parent) dialog->show(parent, kZOrder);
    return dialog;
}

bool UpdateAttentionDlg::init() {
    if (!initWithMask(true, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    if (ui::layoutMissing(root)) return false;
    playOnButton = ui::child<engine::Button>(root, "btn_playon");
    quitButton = ui::child<engine::Button>(root, "btn_quit");
    // Neither button clicks: the start scene plays no sound at all.
    ui::onSilentClick(playOnButton, [this](engine::Widget*) { playOn(); });
    ui::onSilentClick(quitButton, [this](engine::Widget*) { takeOver(); });
    return true;
}

void UpdateAttentionDlg::playOn() {
    // A second tap while the dialog is closing must not run the outcome again.
    if (isClosing()) return;
    forgetAndClose();
}

void UpdateAttentionDlg::takeOver() {
    if (isClosing()) return;
    GameData* data = GameData::getInstance();
    const int earlier =
        engine::KeyValueStore::shared().getIntegerForKey(store_keys::kCurrentLevel, 1);
    // GameData keeps the larger of this and what its store holds, unclamped.
    data->setTopLevel(earlier >= data->topLevel ? earlier : data->topLevel);
    forgetAndClose();
}

void UpdateAttentionDlg::forgetAndClose() {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    store.deleteValueForKey(store_keys::kCurrentLevel);
    // The top level written just before goes out with the same commit.
    GameData::getInstance()->flush();
    keepUntilFrameEnd();
    close();
}
