#pragma once

#include "game/ui/Popup.h"

#include <functional>

namespace engine {
class Button;
class TextBMFont;
class Widget;
}  // namespace engine

// The continue offer when the moves have run out: 5 more moves for 90
// coins, or for 120 coins with a rainbow piece on the board, or (on the
// first offer of a play, about half the time a video is ready) for watching
// a rewarded video. Giving up leads to the lose dialog. While it exists it is
// the class-wide instance, through which the video reward closes it.
class OutOfMoveDialog : public Popup {
public:
    static constexpr const char* kLayoutFile = "dialog/OutOfMoveDlg.csb";
    static constexpr int kPlayOnPrice = 90;
    static constexpr int kPlayOnWithRainbowPrice = 120;
    static constexpr int kRewardVideoKind = 2;
    static constexpr int kVideoDrawRange = 1001;  // an integer in 0..1000; even shows the video

    static OutOfMoveDialog* _instance;
    // Opens the coin shop on top of the dialog (at z 24) when the balance is
    // short; set by shop_links::connect(). Without it a short balance only logs.
    static std::function<void(OutOfMoveDialog*)> coinShopOpener;

    // `continueOffers` counts the offers of this play, this one included.
    static OutOfMoveDialog* create(int continueOffers);

    // The video offer: only the first of a play, only with a video ready, and
    // then when the draw is even.
    static bool offersVideo(int continueOffers, bool videoAvailable, int draw);

    // Writes the coin balance into the coin label.
    void updateCoin();

    // The play goes on: the price (if any) is paid and the dialog is closing.
    // The game scene gives the 5 moves, clears the end flags, resumes the
    // board and, with `withRainbow`, adds the rainbow piece.
    std::function<void(bool withRainbow)> onContinue;
    // The player gave up (close button at once, back key once closed); the
    // game scene shows the lose dialog.
    std::function<void()> onGiveUp;

    engine::Node* root = nullptr;
    engine::Button* playOnButton = nullptr;
    engine::Button* playOnRainbowButton = nullptr;
    engine::Button* videoButton = nullptr;
    engine::Button* plusGoldButton = nullptr;
    engine::TextBMFont* coinLabel = nullptr;
    engine::Button* closeButton = nullptr;

    void onClickContinue(engine::Widget* sender);
    void onClickVideo();

protected:
    OutOfMoveDialog() = default;
    ~OutOfMoveDialog() override;
    bool initWithOffers(int continueOffers);
    void onBackKeyClose() override;
};
