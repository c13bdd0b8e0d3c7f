// What the browser test reads of the running game, as the lab reads it:
// which scene and dialogs are up, the numbers the goal bar shows, and the
// highest open level. Exported to the page as sweetfall_probe().
#include "engine/Engine.h"
#include "game/app/GamePlayScene.h"
#include "game/hud/TargetBar.h"
#include "game/progress/GameData.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/LevelSelectScene.h"
#include "game/ui/OpenLevelDialog.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

namespace {

struct Seen {
    bool levelDialog = false, winDialog = false, game = false, map = false;
    const TargetBar* bar = nullptr;
};

void walk(const engine::Node* node, Seen& seen) {
    if (!node || !node->isVisible()) return;
    if (dynamic_cast<const OpenLevelDialog*>(node)) seen.levelDialog = true;
    if (dynamic_cast<const GameWinDialog*>(node)) seen.winDialog = true;
    if (dynamic_cast<const GamePlayScene*>(node)) seen.game = true;
    if (dynamic_cast<const LevelSelectScene*>(node)) seen.map = true;
    if (!seen.bar) seen.bar = dynamic_cast<const TargetBar*>(node);
    for (const engine::Node* child : node->getChildren()) walk(child, seen);
}

// The number a label of the goal bar reads; `own` when there is no label.
int shownNumber(const engine::Node* label, int own) {
    const auto* text = dynamic_cast<const engine::TextBMFont*>(label);
    return text ? std::atoi(text->getString().c_str()) : own;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* sweetfall_probe() {
    static std::string json;
    const engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    Seen seen;
    walk(scene, seen);
    const char* kind = seen.game ? "game" : seen.map ? "map" : scene ? "other" : "none";
    json = std::string("{\"scene\":\"") + kind + "\"";
    json += ",\"levelDialog\":" + std::string(seen.levelDialog ? "true" : "false");
    json += ",\"winDialog\":" + std::string(seen.winDialog ? "true" : "false");
    if (seen.bar) {
        json += ",\"score\":" + std::to_string(shownNumber(seen.bar->lblScore, seen.bar->score));
        json +=
            ",\"moves\":" + std::to_string(shownNumber(seen.bar->lblMoveCount, seen.bar->moves));
    }
    json += ",\"topLevel\":" + std::to_string(GameData::getInstance()->getTopLevel()) + "}";
    return json.c_str();
}
