#include "game/ui/UpdateAttentionDlg.h"

#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "game/progress/GameData.h"
#include "game/progress/StoreKeys.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>

UpdateAttentionDlg* UpdateAttentionDlg::create() {
    auto* dialog = new UpdateAttentionDlg();
    return ui::keepIfBuilt(dialog, dialog->init());
}

UpdateAttentionDlg* UpdateAttentionDlg::showAttentionDialog(engine::Node* parent,
                                                            std::function<void()> onClosed) {
    UpdateAttentionDlg* dialog = create();
    if (!dialog) return nullptr;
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
    ui::onSilentClick(playOnButton, [this](engine::Widget*) { onPlayOn(); });
    ui::onSilentClick(quitButton, [this](engine::Widget*) { onKeepEarlierLevel(); });
    return true;
}

void UpdateAttentionDlg::onPlayOn() {
    if (isClosing()) return;
    keepUntilFrameEnd();
    engine::KeyValueStore* store = GameData::getInstance()->store;
    store->deleteValueForKey(store_keys::kCurrentLevel);
    store->flush();
    close();
}

void UpdateAttentionDlg::onKeepEarlierLevel() {
    if (isClosing()) return;
    keepUntilFrameEnd();
    GameData* data = GameData::getInstance();
    const int earlier = data->store->getIntegerForKey(store_keys::kCurrentLevel, 1);
    // setTopLevel keeps the level inside the catalogue (a damaged key).
    data->setTopLevel(std::max(earlier, data->topLevel));
    data->store->deleteValueForKey(store_keys::kCurrentLevel);
    data->store->flush();
    close();
}
