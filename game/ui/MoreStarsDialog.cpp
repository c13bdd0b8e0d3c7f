/*
 * Collects the unlocked levels that are short of full stars and lays them out as rows of level
 * buttons in a list. The rows are built once, in init(), from the star counts stored at that
 * moment. Each button carries its level number as its tag, and a press closes the dialog and hands
 * the button to the map through MapLinks, which reads the level from it.
 */
#include "game/ui/MoreStarsDialog.h"

#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "game/progress/GameData.h"
#include "game/ui/MapLinks.h"
#include "game/ui/PopupSupport.h"
#include "game/ui/UiHelpers.h"

#include <algorithm>

std::vector<int> MoreStarsDialog::levelsLackingStars() {
    GameData* data = GameData::getInstance();
    std::vector<int> result;
    if (data->getLevelCount() <= 0) return result;
    // The top level can lie past the last existing level: with topLevel 41 and 40 levels the scan
    // stops at 40.
    const int last = std::min(data->topLevel, data->getLevelCount());
    for (int level = 1; level <= last; ++level)
        if (data->getLevelStar(level) < GameData::kMaxStars) result.push_back(level);
    return result;
}

MoreStarsDialog* MoreStarsDialog::create() {
    auto* dialog = new MoreStarsDialog();
    return ui::keepIfBuilt(dialog, dialog->init());
}

MoreStarsDialog* MoreStarsDialog::showMoreStarsDialog(engine::Node* parent) {
    return ui::showIfBuilt(create(), parent, kZOrder);
}

bool MoreStarsDialog::init() {
    if (!initWithMask(false, kVeilColor)) return false;
    root = addLayout(kLayoutFile);
    if (ui::layoutMissing(root)) return false;
    const auto closeOnly = ui::closeHandler(this);
    ui::onClick(ui::child(root, "btn_close"), closeOnly);
    ui::onClick(ui::child(root, "btnClaim"), closeOnly);

    levels = levelsLackingStars();
    // Of the row's height, what a level button may take.
    constexpr float kButtonFill = 0.9f;
    list = ui::child<engine::ListView>(root, "lvLevelGroup");
    // Without the list the dialog still opens and can be closed; `levels` is filled but
    // `levelButtons` stays empty.
    if (!list) return true;
    list->setClippingEnabled(true);
    list->setBounceEnabled(true);
    list->setItemsMargin(kItemsMargin);
    const float width = list->getContentSize().width;
    GameData* data = GameData::getInstance();
    // Ten levels give rows of 4, 4 and 2; the second loop condition ends the last row early.
    for (size_t first = 0; first < levels.size(); first += kPerRow) {
        engine::Widget* row = engine::Widget::create();
        row->setContentSize({width, kRowHeight});
        for (size_t k = 0; k < kPerRow && first + k < levels.size(); ++k) {
            const int level = levels[first + k];
            engine::Node* holder = engine::LayoutReader::load(kLevelButtonFile);
            auto* button = ui::child<engine::Button>(holder, "button");
            // The map's level spot, fitted into the row with its button
            // centred on the row, whatever size and anchor the spot has.
            float scale = 1, centreY = 0;
            if (button) {
                // A button 108 high may take 0.9 * 60 = 54, so the scale is 0.5; a button of 54 or
                // less is never enlarged. The height test avoids a division by zero.
                const engine::Rect box = button->getBoundingBox();
                if (box.size.height > 0)
                    scale = std::min(1.0f, kButtonFill * kRowHeight / box.size.height);
                centreY = box.origin.y + box.size.height / 2;
            }
            holder->setScale(scale);
            // Each holder sits in the middle of its quarter of the row: at width 400 the x
            // positions are 50, 150, 250 and 350. The button's own centre offset is scaled too,
            // because the holder's scale shrinks it.
            holder->setPosition(k * width / kPerRow + width / (2 * kPerRow),
                                kRowHeight / 2 - centreY * scale);
            row->addChild(holder);
            if (button) {
                button->setTag(level);
                levelButtons.push_back(button);
            }
            ui::setText(ui::child(holder, "label"), ui::format("%d", level));
            const int stars = data->getLevelStar(level);
            // A level with two stars shows star_1 and star_2 and hides the rest.
            for (int s = 1; s <= GameData::kMaxStars; ++s)
                if (engine::Node* star = ui::child(holder, ui::format("star_%d", s)))
                    star->setVisible(stars >= s);
            ui::onSilentClick(button, [this](engine::Widget* sender) {
                if (isClosing()) return;
                // The handler still uses `sender` after close(), so the hold has to be taken
                // first.
                keepUntilFrameEnd();
                close();
                if (MapLinks::onSelectLevel) MapLinks::onSelectLevel(sender);
            });
        }
        list->pushBackCustomItem(row);
    }
    list->doLayout();
    return true;
}
