/*
 * Checks which calls a clipping node makes on the renderer and when its stencil enters and leaves
 * the running scene. For the drawing tests, drawFrame installs a recording renderer, runs one
 * frame and returns the calls as a list of words, which is compared with the exact order expected.
 * Two tests follow isRunning instead: one with a stencil that only the clip holds, one with a
 * stencil that already has a parent in the scene. Horizontal draw positions go into a static map,
 * so they can still be read once the renderer has been replaced.
 */
#include "engine/sprites/ClippingNode.h"

#include "engine/actions/IntervalActions.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/LayerColor.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Writes what the scene asks of the renderer, one word per call; sprites and
// layers by their node name.
class ScriptRenderer : public Renderer {
public:
    // Only the pointer is kept: the vector belongs to the caller and must outlive the renderer's
    // last call.
    explicit ScriptRenderer(std::vector<std::string>* script) : script_(script) {}
    void drawSprite(const Sprite& s, const AffineTransform& t) override {
        script_->push_back(s.getName());
        // Overwritten at each draw, so for a sprite drawn twice in a frame the later pass is the
        // one that stays.
        lastX_[s.getName()] = t.tx;
    }
    // Not cleared between tests; a test should read only names that its own frame has drawn.
    static std::map<std::string, float> lastX_;
    void drawLayerColor(const LayerColor& l, const AffineTransform&) override {
        script_->push_back(l.getName());
    }
    void beginClip(float threshold, bool inverted) override {
        // to_string writes six decimals, so 0.5 becomes "0.500000" and the first three characters
        // give "0.5".
        script_->push_back(std::string("clip(") + std::to_string(threshold).substr(0, 3) +
                           (inverted ? ",inverted)" : ")"));
    }
    void beginClipContent() override { script_->push_back("content"); }
    void endClip() override { script_->push_back("end"); }

private:
    std::vector<std::string>* script_;
};

Sprite* named(const std::string& name, int z = 0) {
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::create("p.png", Rect(0, 0, 4, 4)));
    s->setName(name);
    s->setLocalZOrder(z);
    return s;
}

std::map<std::string, float> ScriptRenderer::lastX_;

class ClippingNodeTest : public ::testing::Test {
protected:
    // The scene is still the running one when this returns, so a test can go on to change it and
    // look at its nodes.
    std::vector<std::string> drawFrame(Scene* scene) {
        std::vector<std::string> script;
        Director::getInstance().setRenderer(std::make_unique<ScriptRenderer>(&script));
        Director::getInstance().runWithScene(scene);
        harness_.runFrames(1);
        // The renderer points at the local script, so it has to be replaced before the function
        // returns.
        Director::getInstance().setRenderer(nullptr);
        return script;
    }
    HeadlessHarness harness_;
    render_test::AssetFolder assets_;
};

TEST_F(ClippingNodeTest, StencilThenChildrenInZOrderInsideTheClip) {
    Scene* scene = Scene::create();
    scene->addChild(named("before"));
    Node* stencil = Node::create();
    stencil->addChild(named("cellA"));
    stencil->addChild(named("cellB"));
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    // Added as 2, -1, 0 and expected as -1, 0, 2: insertion order alone would put "top" first.
    clip->addChild(named("top", 2));
    clip->addChild(named("back", -1));
    clip->addChild(named("middle"));
    scene->addChild(clip);
    scene->addChild(named("after"));
    EXPECT_EQ(drawFrame(scene),
              (std::vector<std::string>{"before", "clip(0.5)", "cellA", "cellB", "content", "back",
                                        "middle", "top", "end", "after"}));
}

TEST_F(ClippingNodeTest, NestedAndInvertedClipsPairUp) {
    Scene* scene = Scene::create();
    ClippingNode* outer = ClippingNode::create(named("outerStencil"));
    ClippingNode* inner = ClippingNode::create(named("innerStencil"));
    inner->setInverted(true);
    inner->addChild(named("deep"));
    outer->addChild(inner);
    scene->addChild(outer);
    // The inner clip opens within the outer one's content, so the two "end" words close inner
    // first, then outer.
    EXPECT_EQ(drawFrame(scene), (std::vector<std::string>{"clip(1.0)", "outerStencil", "content",
                                                          "clip(1.0,inverted)", "innerStencil",
                                                          "content", "deep", "end", "end"}));
}

TEST_F(ClippingNodeTest, WithoutAStencilChildrenDrawUnclippedAndHiddenDrawsNothing) {
    Scene* scene = Scene::create();
    ClippingNode* open = ClippingNode::create();
    open->addChild(named("free"));
    ClippingNode* hidden = ClippingNode::create(named("stencil"));
    hidden->addChild(named("hiddenChild"));
    hidden->setVisible(false);
    scene->addChild(open);
    scene->addChild(hidden);
    // Neither node leaves a clip word: the open one has nothing to clip by, and the hidden one
    // skips its stencil as well as its child.
    EXPECT_EQ(drawFrame(scene), (std::vector<std::string>{"free"}));
}

TEST_F(ClippingNodeTest, StencilSharesTheLifeCycleSoItsActionsRun) {
    Scene* scene = Scene::create();
    Sprite* stencil = named("stencil");
    ClippingNode* clip = ClippingNode::create(stencil);
    scene->addChild(clip);
    Director::getInstance().runWithScene(scene);
    EXPECT_TRUE(stencil->isRunning());
    stencil->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    // At 60 frames a second the half-second move takes 30 frames; one more makes sure it has
    // reached its end.
    harness_.runFrames(31);
    EXPECT_FLOAT_EQ(stencil->getPositionX(), 30);

    // A stencil swapped in while running enters; the old one leaves.
    stencil->retain();  // the clip lets go of it
    Sprite* next = named("next");
    clip->setStencil(next);
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(stencil->isRunning());
    stencil->release();
    clip->removeFromParent();
    EXPECT_FALSE(next->isRunning());
}

TEST_F(ClippingNodeTest, StencilThatIsPartOfTheSceneMarksWhereItIsDrawnAndKeepsItsLifeCycle) {
    Scene* scene = Scene::create();
    Node* board = Node::create();
    board->setPosition(100, 0);
    Node* cells = Node::create();  // drawn as the board's cells and used as the mask
    cells->setPosition(10, 0);
    cells->addChild(named("cell"));
    board->addChild(cells);
    Node* holder = Node::create();
    holder->setPosition(50, 0);  // the clip sits elsewhere: the mask must not move with it
    // The stencil already has a parent here, so the clip must use it without taking it over.
    ClippingNode* clip = ClippingNode::create(cells);
    clip->addChild(named("piece"));
    holder->addChild(clip);
    board->addChild(holder);
    scene->addChild(board);
    const std::vector<std::string> script = drawFrame(scene);
    // The first "cell" is the board drawing its own child, which was added before the holder; the
    // second is the stencil pass.
    EXPECT_EQ(script,
              (std::vector<std::string>{"cell", "clip(1.0)", "cell", "content", "piece", "end"}));
    // The stencil pass (the last "cell") is where the cell is drawn: board +
    // cells, less half the 4-wide sprite; under the clip it would be at 158.
    EXPECT_FLOAT_EQ(ScriptRenderer::lastX_["cell"], 108);
    // The clip's own children do follow the holder: 100 + 50 - 2 = 148.
    EXPECT_FLOAT_EQ(ScriptRenderer::lastX_["piece"], 148);

    // Taking the clip away leaves the cells running where they are.
    clip->removeFromParent();
    // A stencil held by the clip alone stops with it; this one runs on because the board still
    // holds it.
    EXPECT_TRUE(cells->isRunning());
    EXPECT_TRUE(cells->getChildren()[0]->isRunning());
}

}  // namespace
}  // namespace engine
