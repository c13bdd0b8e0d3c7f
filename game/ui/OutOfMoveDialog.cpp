/*
 * Offers to play on after the moves run out, for coins or sometimes for a video, and reports the
 * outcome through callbacks. A paid continue closes the dialog, takes the price and then calls
 * onContinue; the close button and the back key end in onGiveUp. With too few coins the dialog
 * stays open and the coin shop opener is called, if one is set.
 */
#include "game/ui/OutOfMoveDialog.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextBMFont.h"
#include "game/host/GGBridge.h"
#include "game/level/Math.h"
#include "game/progress/GameData.h"
#include "game/ui/UiHelpers.h"

OutOfMoveDialog* OutOfMoveDialog::_instance = nullptr;
std::function<void(OutOfMoveDialog*)> OutOfMoveDialog::coinShopOpener;

OutOfMoveDialog* OutOfMoveDialog::create(int continueOffers) {
    auto* dialog = new OutOfMoveDialog();
    dialog->initWithOffers(continueOffers);
    dialog->autorelease();
    return dialog;
}

OutOfMoveDialog::~OutOfMoveDialog() {
    if (_instance == this) _instance = nullptr;
}

// Only the first value of `continueOffers`, 1, can give a video, and then only on an even draw: 4
// offers it, 5 does not. The draw is a parameter, so the rule itself holds no randomness.
bool OutOfMoveDialog::offersVideo(int continueOffers, bool videoAvailable, int draw) {
    return continueOffers == 1 && videoAvailable && draw % 2 == 0;
}

bool OutOfMoveDialog::initWithOffers(int continueOffers) {
    _instance = this;
    if (!initWithMask(true, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    playOnButton = ui::child<engine::Button>(root, "btn_playon1");
    playOnRainbowButton = ui::child<engine::Button>(root, "btn_playon2");
    videoButton = ui::child<engine::Button>(root, "btn_playonvideo");
    plusGoldButton = ui::child<engine::Button>(root, "node_gold/btn_plusGold");
    coinLabel = ui::child<engine::TextBMFont>(root, "node_gold/BmLbl_totoalGold");
    closeButton = ui::child<engine::Button>(root, "nodeBtnClose/btn_close");
    // front() needs a non-empty container, hence the count check.
    if (plusGoldButton && plusGoldButton->getChildrenCount() > 0)
        plusGoldButton->getChildren().front()->setVisible(false);
    updateCoin();

    // The draw is made only when a video could be offered at all.
    bool video = false;
    if (continueOffers == 1 && GGBridge::hasRewardVideoAds())
        video = offersVideo(continueOffers, true, Math::random(0, kVideoDrawRange));
    if (videoButton) videoButton->setVisible(video);
    // The video takes the place of the plain continue; the rainbow continue stays on offer beside
    // it.
    if (video && playOnButton) playOnButton->setVisible(false);

    ui::onClick(playOnButton, [this](engine::Widget* sender) { onClickContinue(sender); });
    ui::onClick(playOnRainbowButton, [this](engine::Widget* sender) { onClickContinue(sender); });
    ui::onClick(videoButton, [this](engine::Widget*) { onClickVideo(); });
    ui::onClick(closeButton, [this](engine::Widget*) {
        if (isClosing()) return;
        keepUntilFrameEnd();
        close();
        if (onGiveUp) onGiveUp();
    });
    return true;
}

void OutOfMoveDialog::updateCoin() {
    ui::setText(coinLabel, ui::format("%d", GameData::getInstance()->getTotalGold()));
}

void OutOfMoveDialog::onClickContinue(engine::Widget* sender) {
    // Once a continue is bought the dialog is on its way out; a second tap
    // during the slide-out must not take the price again.
    if (isClosing()) return;
    // The null test matters when the layout has no rainbow button: a null sender would otherwise
    // equal the null pointer and be charged the rainbow price.
    const bool withRainbow = sender && sender == playOnRainbowButton;
    const int price = withRainbow ? kPlayOnWithRainbowPrice : kPlayOnPrice;
    GameData* data = GameData::getInstance();
    const int balance = data->getTotalGold();
    // A balance equal to the price is enough and leaves 0. A short balance returns before close(),
    // so the player can try again.
    if (balance < price) {
        if (coinShopOpener)
            coinShopOpener(this);
        else
            engine::Log::warning("OutOfMoveDialog: too few coins and no coin shop to open");
        return;
    }
    keepUntilFrameEnd();
    close();
    // The new balance is stored before the callback runs, so onContinue already sees the reduced
    // amount.
    data->setTotalGold(balance - price);
    updateCoin();
    if (onContinue) onContinue(withRainbow);
}

void OutOfMoveDialog::onClickVideo() {
    if (isClosing()) return;
    // Availability is asked again because it may have changed since the button was shown. This
    // step neither takes coins nor closes the dialog.
    if (GGBridge::hasRewardVideoAds()) GGBridge::showRewardVideoAds(kRewardVideoKind);
}

// Leaving by the back key counts as giving up, just like the close button; the base class does its
// closing first.
void OutOfMoveDialog::onBackKeyClose() {
    Popup::onBackKeyClose();
    if (onGiveUp) onGiveUp();
}
