/*
 * Prints a time-stamped trace of the engine running two scenes of animated nodes. TracedScene
 * wraps each swarm and reports its life-cycle, while a timer and the main loop report the rest,
 * all through say(), which stamps each line from the Director's clock. The loop steps 150 frames,
 * 2.5 s of game time, and starts the fade once the clock reaches 1.0 s.
 */
#include "desktop/HeadlessDemo.h"

#include "engine/Engine.h"
#include "engine/testing/HeadlessHarness.h"
#include "engine/testing/NodeSwarm.h"

#include <cstdio>
#include <string>

namespace {

using namespace engine;

// Must be set before the first say(), which uses it unchecked; runHeadlessDemo() does so on entry.
std::ostream* gOut = nullptr;

void say(const std::string& what) {
    const Director& d = Director::getInstance();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "frame %4llu  t=%6.3f s  ",
                  static_cast<unsigned long long>(d.getTotalFrames()), d.getClock().seconds());
    *gOut << stamp << what << '\n';
}

// A scene that reports its life-cycle.
class TracedScene : public Scene {
public:
    // The scene comes back autoreleased, so a caller that wants it later must retain it or hand it
    // to the Director.
    static TracedScene* wrap(Scene* content, const std::string& name) {
        auto* scene = new TracedScene(name);
        scene->init();
        scene->autorelease();
        scene->addChild(content);
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        say(name_ + ": entered");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        say(name_ + ": entrance finished");
    }
    // Exits are reported before the base class acts and entrances after it, so Scene's own work
    // falls outside the span from "entered" to "exited".
    void onExitTransitionDidStart() override {
        say(name_ + ": exit transition started");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        say(name_ + ": exited");
        Scene::onExit();
    }

private:
    explicit TracedScene(std::string name) : name_(std::move(name)) {}
    std::string name_;
};

}  // namespace

int runHeadlessDemo(std::ostream& out, int nodeCount) {
    gOut = &out;
    HeadlessHarness harness;
    Director& director = Director::getInstance();
    out << "Sweetfall headless engine demo: " << nodeCount
        << " nodes, frames of 1/60 s, a 1.0 s fade at t = 1.0 s\n";

    int loopsInFrame = 0;
    int framesWithLoops = 0;
    NodeSwarmOptions first;
    first.count = nodeCount;
    first.onLoop = [&](int) { ++loopsInFrame; };
    Scene* sceneA = TracedScene::wrap(createNodeSwarmScene(first), "scene A");

    NodeSwarmOptions second;
    second.count = nodeCount / 2;
    Scene* sceneB = TracedScene::wrap(createNodeSwarmScene(second), "scene B");
    sceneB->retain();  // kept until it runs

    Node* clockNode = Node::create();
    sceneA->addChild(clockNode);
    int ticks = 0;
    clockNode->schedule([&](float) { say("timer: 0.2 s tick #" + std::to_string(++ticks)); }, 0.2f,
                        "tick");

    director.runWithScene(sceneA);
    say("running scene A with " +
        std::to_string(director.getActionManager().getNumberOfRunningActions()) +
        " actions registered (scene B's wait until it runs)");

    bool replaced = false;
    int lastOverlay = 0;
    const int totalFrames = 150;
    for (int frame = 0; frame < totalFrames; ++frame) {
        // Cleared before each frame so that the count covers that frame alone; only the first
        // three frames with finished loops get a line.
        loopsInFrame = 0;
        harness.runFrames(1);
        if (loopsInFrame > 0 && framesWithLoops < 3) {
            ++framesWithLoops;
            say(std::to_string(loopsInFrame) + " node sequences finished a loop in this frame");
        }
        // Sixty summed steps of 1/60 s can end a hair below 1.0; the tolerance keeps the switch
        // from slipping a frame.
        if (!replaced && director.getClock().seconds() >= 1.0 - 1e-6) {
            replaced = true;
            say("replace scene A by scene B with a 1.0 s fade");
            director.replaceScene(sceneB, 1.0f);
            // Balances the retain() above, which carried scene B through the first second.
            sceneB->release();
        }
        int overlay = director.getFadeOverlay().a;
        // Only reaching either end of the fade is reported. Values in between leave lastOverlay
        // alone, and a steady 0 or 255 is not repeated.
        if (overlay != lastOverlay && (overlay == 0 || overlay == 255)) {
            say("fade overlay alpha " + std::to_string(overlay));
            lastOverlay = overlay;
        }
    }
    say("done: " + std::to_string(director.getActionManager().getNumberOfRunningActions()) +
        " actions running, " + std::to_string(Ref::liveObjects()) + " live objects");
    return 0;
}
