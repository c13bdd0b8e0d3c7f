#pragma once

// Small helpers shared by the engine core suites: a node that writes its
// life-cycle call-backs to a log with the frame they happened in, and a running
// scene to put nodes into.

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace test_support {

inline uint64_t frameNow() {
    return Director::getInstance().getTotalFrames();
}

// A log of "what@frame" lines.
using EventLog = std::vector<std::string>;

inline std::string at(const std::string& what, uint64_t frame) {
    return what + "@" + std::to_string(frame);
}

// Logs onEnter / onEnterTransitionDidFinish / onExitTransitionDidStart / onExit
// as "<name>:enter@<frame>" etc., and its own destruction as "<name>:gone".
template <typename Base>
class Traced : public Base {
public:
    static Traced* create(std::string name, EventLog* log) {
        auto* node = new Traced(std::move(name), log);
        node->init();
        node->autorelease();
        return node;
    }

    void onEnter() override {
        log_->push_back(at(name_ + ":enter", frameNow()));
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        log_->push_back(at(name_ + ":entered", frameNow()));
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        log_->push_back(at(name_ + ":exitStart", frameNow()));
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        log_->push_back(at(name_ + ":exit", frameNow()));
        Base::onExit();
    }

protected:
    Traced(std::string name, EventLog* log) : name_(std::move(name)), log_(log) {}
    ~Traced() override { log_->push_back(name_ + ":gone"); }

private:
    std::string name_;
    EventLog* log_;
};

using TracedNode = Traced<Node>;
using TracedScene = Traced<Scene>;

// Starts an empty scene and returns it (held by the director).
inline Scene* runEmptyScene() {
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    return scene;
}

}  // namespace test_support
}  // namespace engine
