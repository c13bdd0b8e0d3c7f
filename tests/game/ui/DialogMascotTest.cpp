// The mascot on the dialogs around a play: standing by on the goal intro,
// cheering on a win, spinning on a three-star win, sad on a loss.
#include "engine/scene/Node.h"
#include "game/level/Level.h"
#include "game/ui/DialogTestSupport.h"
#include "game/ui/GameLoseDialog.h"
#include "game/ui/GameWinDialog.h"
#include "game/ui/TargetStartDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct MascotCase {
    const char* name;
    std::function<engine::RefPtr<Popup>(Level*)> build;
    const char* layout;  // the animation the dialog shows
};

const MascotCase kCases[] = {
    {"GoalIntro",
     [](Level* l) { return engine::RefPtr<Popup>(TargetStartDialog::createWithLevel(l)); },
     "character/candy_character_init.csb"},
    {"WinWithTwoStars",
     [](Level* l) {
         return engine::RefPtr<Popup>(GameWinDialog::createWithLevel(l, {4000, 2}));
     },
     "character/candy_character_get_star_atlas.csb"},
    {"WinWithThreeStars",
     [](Level* l) {
         return engine::RefPtr<Popup>(GameWinDialog::createWithLevel(l, {9000, 3}));
     },
     "effect/efx_ani_Raccoon_special.csb"},
    {"Loss", [](Level* l) { return engine::RefPtr<Popup>(GameLoseDialog::create(l->number)); },
     "character/candy_character_fail.csb"},
};

class DialogMascotTest : public ::testing::TestWithParam<MascotCase> {};

// All the mascots anywhere in the dialog, by their animation (an animated
// layout's root carries its file name).
void collect(engine::Node* node, std::vector<std::string>* found) {
    for (const char* name :
         {"character/candy_character_init.csb", "character/candy_character_get_star_atlas.csb",
          "effect/efx_ani_Raccoon_special.csb", "character/candy_character_fail.csb"})
        if (node->getName() == name) found->push_back(name);
    for (engine::Node* child : node->getChildren()) collect(child, found);
}

TEST_P(DialogMascotTest, ShowsTheMascotOfTheMoment) {
    game_test::DialogStage stage;
    Level level;
    level.number = 5;
    level.targetCount = 1;
    level.targets[0] = {3, 20};
    engine::RefPtr<Popup> dialog = GetParam().build(&level);
    ASSERT_TRUE(stage.showAndSettle(dialog.get()));
    std::vector<std::string> found;
    collect(dialog.get(), &found);
    EXPECT_EQ(found, std::vector<std::string>{GetParam().layout});
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogMascotTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
