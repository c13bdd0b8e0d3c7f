#include "engine/ui/ListView.h"

#include "engine/EngineTestSupport.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// The fixture's list: a 200 × 150 view at (20, 60) with five rows 60 high,
// 10 apart (a column of 340), row5 a button; and its 180 × 150 scroll view
// at (280, 60) over 400 of content, with bounce.
class ListViewTest : public ::testing::Test {
protected:
    static constexpr float kTop = 150 - 340;  // the offset that shows the first row at the top

    void SetUp() override {
        ASSERT_TRUE(assets_.ok());
        Scene* scene = test_support::runEmptyScene();
        root_ = LayoutReader::load("dialog/Fixture.csb");
        scene->addChild(root_);
        list_ = root_->getChildByName<ListView>("list_levels");
        scroll_ = root_->getChildByName<ScrollView>("scroll_map");
        ASSERT_NE(list_, nullptr);
        ASSERT_NE(scroll_, nullptr);
    }

    float offset() const { return list_->getContentOffset().y; }
    std::vector<std::string> visibleNames() const {
        std::vector<std::string> names;
        for (Node* n : list_->getVisibleItems()) names.push_back(n->getName());
        return names;
    }
    // Moves the finger in even steps with a frame after each, then rests
    // `restFrames` before lifting it.
    void drag(Vec2 from, Vec2 to, int steps, int restFrames) {
        harness_.touchBegan(from);
        for (int i = 1; i <= steps; ++i) {
            harness_.touchMoved(from + (to - from) * (static_cast<float>(i) / steps));
            harness_.runFrames(1);
        }
        harness_.runFrames(restFrames);
        harness_.touchEnded(to);
    }

    HeadlessHarness harness_;
    ui_test::UiAssets assets_;
    Node* root_ = nullptr;
    ListView* list_ = nullptr;
    ScrollView* scroll_ = nullptr;
};

struct JumpCase {
    const char* name;
    std::function<void(ListView*)> jump;
    float offset;
    std::vector<std::string> visible;
    const char* centre;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.name;
}

class ListViewJumpTest : public ListViewTest, public ::testing::WithParamInterface<JumpCase> {};

const JumpCase kJumps[] = {
    {"Top", [](ListView* l) { l->jumpToTop(); }, -190, {"row1", "row2", "row3"}, "row2"},
    {"Bottom", [](ListView* l) { l->jumpToBottom(); }, 0, {"row3", "row4", "row5"}, "row4"},
    {"ItemTopAtViewTop",
     [](ListView* l) { l->jumpToItem(2); },
     -50,
     {"row3", "row4", "row5"},
     "row4"},
    {"ItemNearTheEndStopsAtTheBottom",
     [](ListView* l) { l->jumpToItem(4); },
     0,
     {"row3", "row4", "row5"},
     "row4"},
    {"ItemCentredInView",
     [](ListView* l) { l->jumpToItem(1, 0.5f, 0.5f); },
     -165,
     {"row1", "row2", "row3"},
     "row2"},
    {"ItemBottomAtViewBottom",
     [](ListView* l) { l->jumpToItem(3, 0, 0); },
     -70,
     {"row2", "row3", "row4"},
     "row3"},
    {"HalfWayDown",
     [](ListView* l) { l->jumpToPercentVertical(50); },
     -95,
     {"row2", "row3", "row4"},
     "row3"},
    {"NoSuchItemStaysPut",
     [](ListView* l) { l->jumpToItem(99); },
     -190,
     {"row1", "row2", "row3"},
     "row2"},
};

TEST_P(ListViewJumpTest, PutsTheContentWhereAsked) {
    const JumpCase& c = GetParam();
    c.jump(list_);
    EXPECT_FLOAT_EQ(offset(), c.offset);
    EXPECT_EQ(visibleNames(), c.visible);
    EXPECT_EQ(list_->getTopmostItemInView()->getName(), c.visible.front());
    EXPECT_EQ(list_->getBottommostItemInView()->getName(), c.visible.back());
    EXPECT_EQ(list_->getCenterItemInView()->getName(), c.centre);
}

INSTANTIATE_TEST_SUITE_P(Jumps, ListViewJumpTest, ::testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, ItemsStackFromTheTopWithTheMargin) {
    for (size_t i = 0; i < list_->getItemCount(); ++i) {
        const Rect r = list_->getItemRectInView(i);
        EXPECT_FLOAT_EQ(r.maxY(), 150 - 70.f * i) << i;
        EXPECT_FLOAT_EQ(r.size.height, 60) << i;
        EXPECT_FLOAT_EQ(r.midX(), 100) << i;  // centred across the view
    }
    // A new item goes below the rest; the view keeps showing the top.
    ImageView* extra = ImageView::create("images/row.png");
    extra->setScale(0.5f);
    list_->pushBackCustomItem(extra);
    EXPECT_EQ(list_->getInnerContainerSize().height, 340 + 10 + 30);
    EXPECT_FLOAT_EQ(offset(), 150 - 380);
    EXPECT_FLOAT_EQ(list_->getItemRectInView(5).size.height, 30);
    EXPECT_EQ(list_->getIndex(extra), 5);
    // Taking the first away moves the others up.
    list_->removeItem(0);
    EXPECT_EQ(list_->getItem(0)->getName(), "row2");
    EXPECT_FLOAT_EQ(list_->getItemRectInView(0).maxY(), 150);
    // An item removed by other code leaves the list at the next layout.
    list_->getItem(0)->removeFromParent();
    list_->doLayout();
    EXPECT_EQ(list_->getItemCount(), 4u);
    EXPECT_EQ(list_->getItem(0)->getName(), "row3");
    EXPECT_EQ(list_->getIndex(extra), 3);
}

TEST_F(ListViewTest, DragMovesTheContentWithTheFinger) {
    int changes = 0;
    list_->setScrollListener([&](ScrollView*) { ++changes; });
    // Up 60 over row2 (not a touch widget): the list itself takes the drag.
    drag({120, 100}, {120, 160}, 6, 10);
    EXPECT_NEAR(offset(), kTop + 60, 1e-3);
    EXPECT_GT(changes, 0);
    // The finger rested before lifting: no fling.
    harness_.runFrames(30);
    EXPECT_NEAR(offset(), kTop + 60, 1e-3);
    EXPECT_FALSE(list_->isAutoScrolling());
    // A move shorter than the drag threshold is not a drag.
    drag({120, 100}, {120, 100 + ScrollView::kDragThreshold - 1}, 2, 0);
    EXPECT_NEAR(offset(), kTop + 60, 1e-3);
    // A drag that would pass the end stops at it (no bounce on this list).
    drag({120, 100}, {120, 400}, 6, 10);
    EXPECT_FLOAT_EQ(offset(), 0);
}

TEST_F(ListViewTest, FlingGoesOnAfterReleaseAndStopsInRange) {
    // 60 units in 3 frames, lifted at once: 1800 units a second.
    drag({120, 70}, {120, 130}, 3, 0);
    const float released = offset();
    EXPECT_NEAR(released, kTop + 60, 1e-3);
    EXPECT_TRUE(list_->isAutoScrolling());
    harness_.runFrames(1);
    EXPECT_GT(offset(), released);
    float last = offset();
    for (int i = 0; i < 180 && list_->isAutoScrolling(); ++i) {
        harness_.runFrames(1);
        EXPECT_GE(offset(), last);
        EXPECT_LE(offset(), 0.f);
        last = offset();
    }
    EXPECT_FALSE(list_->isAutoScrolling());
    // 1800 units a second with a 0.325 s time constant would carry ~585: the end stops it.
    EXPECT_FLOAT_EQ(offset(), 0);

    // A slower fling stops on its own before the end: 3 units a frame for 8
    // frames, the drag starting at the third, is 24 units in 5/60 s.
    list_->jumpToTop();
    drag({120, 70}, {120, 94}, 8, 0);
    EXPECT_NEAR(offset(), kTop + 24, 1e-3);
    harness_.runUntil([&] { return !list_->isAutoScrolling(); }, 3);
    EXPECT_FALSE(list_->isAutoScrolling());
    // Some way further on, short of the end, and then still.
    const float stopped = offset();
    EXPECT_GT(stopped, kTop + 24 + 20);
    EXPECT_LT(stopped, -10.f);
    harness_.runFrames(30);
    EXPECT_EQ(offset(), stopped);
}

TEST_F(ListViewTest, BouncePullsPastTheEndAndSpringsBack) {
    ASSERT_FLOAT_EQ(scroll_->getContentOffset().y, -250);  // the top of its content
    std::vector<float> seen;
    scroll_->setScrollListener([&](ScrollView* s) { seen.push_back(s->getContentOffset().y); });
    // Pull down 40 at the top: the content follows half as far.
    drag({370, 150}, {370, 110}, 4, 10);
    EXPECT_NEAR(seen.back(), -250 - 20, 1e-3);
    EXPECT_TRUE(scroll_->isAutoScrolling());
    harness_.runFrames(9);
    EXPECT_LT(scroll_->getContentOffset().y, -250);
    EXPECT_GT(scroll_->getContentOffset().y, -270);
    harness_.runFrames(9);  // 0.3 s in all
    EXPECT_FLOAT_EQ(scroll_->getContentOffset().y, -250);
    EXPECT_FALSE(scroll_->isAutoScrolling());
}

TEST_F(ListViewTest, ButtonItemsClickOnTapAndLetADragScroll) {
    list_->jumpToBottom();
    auto* button = dynamic_cast<Button*>(list_->getItem(4));
    ASSERT_NE(button, nullptr);
    int clicks = 0;
    std::vector<std::string> events;
    button->addClickEventListener([&](Widget*) { ++clicks; });
    button->addTouchEventListener([&](Widget*, TouchEventType type) {
        events.push_back(type == TouchEventType::Cancelled ? "cancelled" : "other");
    });
    // row5 fills view 0..60, so world y 60..120.
    harness_.tap({120, 90});
    EXPECT_EQ(clicks, 1);
    // A drag that starts on the button scrolls the list and does not click.
    events.clear();
    drag({120, 110}, {120, 70}, 4, 10);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(offset(), -40, 1e-3);
    EXPECT_EQ(events.back(), "cancelled");
    // The part of a row scrolled out of the view is clipped: no click there.
    list_->jumpToItem(4, 0, 0.5f);  // row5's middle on the view's bottom edge
    harness_.tap({120, 55});        // on row5, below the view
    EXPECT_EQ(clicks, 1);
    harness_.tap({120, 65});  // on row5, inside the view
    EXPECT_EQ(clicks, 2);
}

TEST_F(ListViewTest, HorizontalViewMovesAcrossOnly) {
    ScrollView* view = ScrollView::create(Size(100, 100));
    view->setDirection(ScrollDirection::Horizontal);
    view->setPosition(300, 600);
    root_->addChild(view);
    view->setInnerContainerSize(Size(300, 100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));  // the left edge shown
    EXPECT_EQ(view->getMinOffset(), Vec2(-200, 0));
    view->jumpToPercentHorizontal(50);
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
    view->jumpToRight();
    EXPECT_EQ(view->getContentOffset(), Vec2(-200, 0));
    view->jumpToLeft();
    // A diagonal drag moves the content across by the finger's x only.
    drag({380, 650}, {330, 690}, 5, 10);
    EXPECT_NEAR(view->getContentOffset().x, -50, 1e-3);
    EXPECT_EQ(view->getContentOffset().y, 0);
}

}  // namespace
}  // namespace engine
