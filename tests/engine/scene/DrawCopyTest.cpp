#include "engine/scene/DrawCopy.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/testing/HeadlessHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Every sprite quad drawn, in order: its corners, texture places and colour,
// as a renderer would send them.
struct Quad {
    Vertex2D v[4];
    bool operator==(const Quad& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
};

class QuadRecorder : public Renderer {
public:
    explicit QuadRecorder(std::vector<Quad>* out) : out_(out) {}
    void beginFrame(Size, Size) override { out_->clear(); }
    void drawSprite(const Sprite& sprite, const AffineTransform& nodeToWorld) override {
        Quad q{};
        if (sprite.buildQuad(nodeToWorld, {64, 64}, q.v)) out_->push_back(q);
    }

private:
    std::vector<Quad>* out_;
};

// An effect's content: a root with a sprite drawn behind it and one in front,
// each placed, turned, scaled and faded on its own.
Node* effectContent() {
    Node* root = Node::create();
    root->setPosition(3, -2);
    root->setScale(1.25f, 0.75f);
    Sprite* back = Sprite::createWithSpriteFrame(SpriteFrame::create("page.png", {0, 0, 16, 8}));
    back->setRotation(12);
    back->setOpacity(200);
    root->addChild(back, -1);
    Sprite* front = Sprite::createWithSpriteFrame(SpriteFrame::create("page.png", {16, 0, 8, 8}));
    front->setPosition(5, 1);
    front->setScale(1, 0.6f);
    root->addChild(front);
    return root;
}

struct Place {
    Vec2 at;
    float rotation, scaleX;
};
constexpr Place kPlaces[] = {{{40, 50}, 33, 0.5f}, {{-7, 120}, 181.5f, 1.75f}, {{0, 0}, 0, 1}};

void place(Node* node, const Place& p) {
    node->setAnchorPoint({0.5f, 0.5f});
    node->setRotation(p.rotation);
    node->setScale(p.scaleX, 1);
    node->setPosition(p.at);
}

class DrawCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        // A faded parent: its opacity reaches the source's sprites, as a
        // layer's would.
        layer_ = Node::create();
        layer_->setOpacity(128);
        scene_->addChild(layer_);
        Director::getInstance().runWithScene(scene_);
    }

    std::vector<Quad> drawOneFrame() {
        std::vector<Quad> drawn;
        Director::getInstance().setRenderer(std::make_unique<QuadRecorder>(&drawn));
        harness_.runFrames(1);
        Director::getInstance().setRenderer(nullptr);
        return drawn;
    }

    HeadlessHarness harness_;
    Scene* scene_ = nullptr;
    Node* layer_ = nullptr;
};

TEST_F(DrawCopyTest, CopiesDrawWhatEffectsOfTheirOwnWouldDraw) {
    // Each effect on its own: a holder at the place with the content below.
    for (const Place& p : kPlaces) {
        Node* holder = Node::create();
        holder->addChild(effectContent());
        place(holder, p);
        layer_->addChild(holder);
    }
    const std::vector<Quad> separate = drawOneFrame();
    ASSERT_EQ(separate.size(), 2 * std::size(kPlaces));
    layer_->removeAllChildren();

    // One effect, then copies of it at the other places.
    Node* source = Node::create();
    source->addChild(effectContent());
    place(source, kPlaces[0]);
    layer_->addChild(source);
    for (size_t i = 1; i < std::size(kPlaces); ++i) {
        DrawCopy* copy = DrawCopy::create(source);
        place(copy, kPlaces[i]);
        layer_->addChild(copy);
    }
    EXPECT_EQ(drawOneFrame(), separate);
}

TEST_F(DrawCopyTest, ACopyFollowsItsSourceAndHidesWithItOrAlone) {
    Node* source = Node::create();
    Node* content = effectContent();
    source->addChild(content);
    layer_->addChild(source);
    DrawCopy* copy = DrawCopy::create(source);
    copy->setPosition(30, 0);
    layer_->addChild(copy);
    ASSERT_EQ(drawOneFrame().size(), 4u);

    // The source's frames change (a timeline's step): the copy shows them.
    static_cast<Sprite*>(content->getChildren()[1])->setOpacity(10);
    const std::vector<Quad> drawn = drawOneFrame();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1].v[0].color.a, drawn[3].v[0].color.a);

    struct Case {
        bool sourceVisible, copyVisible;
        size_t quads;
    };
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 2}, Case{true, true, 4}}) {
        source->setVisible(c.sourceVisible);
        copy->setVisible(c.copyVisible);
        EXPECT_EQ(drawOneFrame().size(), c.quads) << c.sourceVisible << c.copyVisible;
    }
    EXPECT_EQ(DrawCopy::create(nullptr), nullptr);
}

}  // namespace
}  // namespace engine
