#include "engine/ui/Timeline.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/NodePath.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// dt × 60 lands a hair under 1 for some frame times; this much short still counts.
constexpr float kFrameEpsilon = 1e-4f;

uint8_t toByte(float v) {
    // lround's own result inside the byte's range: v + 0.5 is exact in
    // double, and truncation is the floor for what is not negative. Every
    // opacity track of every effect lands here each frame.
    if (v >= 0 && v <= 255) return static_cast<uint8_t>(static_cast<double>(v) + 0.5);
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// A picture by frame name, or else by file, without the sprite's log line
// repeated for every key of a missing one.
void showPicture(Node* node, const std::string& picture) {
    if (auto* image = dynamic_cast<ImageView*>(node)) {
        if (image->getPicture() != picture) image->loadTexture(picture);
        return;
    }
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || sprite->setSpriteFrame(picture)) return;
    Sprite* fromFile = Sprite::create(picture);
    if (fromFile->getSpriteFrame()) sprite->setSpriteFrame(fromFile->getSpriteFrame());
}

}  // namespace

std::shared_ptr<const Timeline::TrackSteps> Timeline::splitTracks(const TimelineData& data) {
    auto split = std::make_shared<TrackSteps>();
    const std::vector<TimelineTrack>& tracks = data.tracks;
    split->steps.reserve(tracks.size());
    split->firstOfPath.reserve(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
        size_t first = 0;
        while (tracks[first].nodePath != tracks[i].nodePath) ++first;
        split->firstOfPath.push_back(first);
        split->steps.push_back(first == i ? splitNodePath(tracks[i].nodePath)
                                          : std::vector<std::string>{});
    }
    return split;
}

Timeline::Timeline(std::shared_ptr<const TimelineData> data)
    : data_(std::move(data)), steps_(splitTracks(*data_)) {}

Timeline::Timeline(std::shared_ptr<const TimelineData> data, std::shared_ptr<const TrackSteps> steps)
    : data_(std::move(data)), steps_(std::move(steps)) {}

Timeline* Timeline::create() {
    return create(TimelineData{});
}

Timeline* Timeline::create(TimelineData data) {
    auto* timeline = new Timeline(std::make_shared<const TimelineData>(std::move(data)));
    timeline->autorelease();
    return timeline;
}

Timeline* Timeline::clone() const {
    auto* timeline = new Timeline(data_, steps_);
    timeline->setTag(getTag());
    timeline->autorelease();
    return timeline;
}

Timeline* Timeline::attachedTo(const Node* node) {
    return node ? dynamic_cast<Timeline*>(node->getActionByTag(node->getTag())) : nullptr;
}

// ---- playing ----

int Timeline::clampFrame(int frame, const char* what) const {
    const int last = data_->duration;
    if (frame >= 0 && frame <= last) return frame;
    Log::warning(std::string("Timeline: ") + what + " frame " + std::to_string(frame) +
                 " is outside 0.." + std::to_string(last));
    return std::clamp(frame, 0, last);
}

void Timeline::gotoFrameAndPlay(int start, bool loop) {
    startPlay(start, data_->duration, loop, "");
}

void Timeline::gotoFrameAndPlay(int start, int end, bool loop) {
    startPlay(start, end, loop, "");
}

bool Timeline::play(const std::string& name, bool loop) {
    const AnimationInfo* info = getAnimation(name);
    if (!info) {
        Log::warning("Timeline: no animation named '" + name + "'");
        return false;
    }
    startPlay(info->start, info->end, loop, name);
    return true;
}

void Timeline::startPlay(int start, int end, bool loop, const std::string& name) {
    start = clampFrame(start, "start");
    end = clampFrame(end, "end");
    if (end < start) {
        Log::warning("Timeline: end frame " + std::to_string(end) + " is before start frame " +
                     std::to_string(start));
        end = start;
    }
    start_ = current_ = start;
    end_ = end;
    // A loop of no length would never move on.
    loop_ = loop && end > start;
    playing_ = true;
    paused_ = false;
    positioned_ = true;
    frameTime_ = 0;
    ++generation_;
    playingName_ = name;
    forgetQuietSteps();
    applyFrame(current_, true);
}

void Timeline::gotoFrameAndPause(int frame) {
    current_ = clampFrame(frame, "pause");
    playing_ = false;
    paused_ = false;
    positioned_ = true;
    frameTime_ = 0;
    ++generation_;
    playingName_.clear();
    forgetQuietSteps();
    applyFrame(current_, true);
}

void Timeline::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    forgetQuietSteps();
}

void Timeline::resume() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
    forgetQuietSteps();
}

void Timeline::setTimeSpeed(float speed) {
    speed_ = std::max(0.f, speed);
    forgetQuietSteps();
}

bool Timeline::hasAnimation(const std::string& name) const {
    return getAnimation(name) != nullptr;
}

const AnimationInfo* Timeline::getAnimation(const std::string& name) const {
    for (const AnimationInfo& info : data_->animations)
        if (info.name == name) return &info;
    return nullptr;
}

// ---- call-backs ----

void Timeline::setLastFrameCallback(std::function<void()> callback) {
    lastFrameCallback_ = std::move(callback);
    forgetQuietSteps();
}

void Timeline::setAnimationEndCallback(const std::string& name, std::function<void()> callback) {
    if (callback)
        animationEndCallbacks_[name] = std::move(callback);
    else
        animationEndCallbacks_.erase(name);
    forgetQuietSteps();
}

void Timeline::clearCallbacks() {
    lastFrameCallback_ = nullptr;
    animationEndCallbacks_.clear();
    forgetQuietSteps();
}

void Timeline::fireEndCallbacks() {
    RefPtr<Timeline> keep(this);
    // Copies: a call-back may set other call-backs or start another play.
    std::vector<std::function<void()>> calls;
    for (const AnimationInfo& info : data_->animations) {
        if (info.start != start_ || info.end != end_) continue;
        auto it = animationEndCallbacks_.find(info.name);
        if (it != animationEndCallbacks_.end()) calls.push_back(it->second);
    }
    if (lastFrameCallback_) calls.push_back(lastFrameCallback_);
    for (auto& call : calls) call();
}

// ---- action ----

void Timeline::setKeepsNodesWhenStopped(bool keep) {
    keepsNodes_ = keep;
}

void Timeline::findNodesBelow(Node* target) {
    if (keepsNodes_ && target && !target_) resolveTracks(target);
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (!keepsNodes_ || boundFor_ != target || !foundBelow(target)) boundFor_ = nullptr;
    if (positioned_) applyFrame(current_, true);
}

void Timeline::stop() {
    if (!keepsNodes_) {
        bound_.clear();
        boundFor_ = nullptr;
    }
    Action::stop();
}

void Timeline::step(float dt) {
    if (!playing_ || !target_) return;
    frameTime_ += dt * kFramesPerSecond * speed_;
    const uint32_t generation = generation_;
    while (playing_ && target_ && generation_ == generation && frameTime_ >= 1 - kFrameEpsilon) {
        frameTime_ -= 1;
        advanceFrame();
    }
}

int Timeline::quietSteps(float dt, int limit) const {
    if (!playing_ || !target_) return limit;  // its steps do nothing
    // The frames of step(). Reaching the end of the play runs its call-backs:
    // with none set, the end (or a loop's new round) is as quiet as the rest.
    const bool calls = lastFrameCallback_ || !animationEndCallbacks_.empty();
    float frameTime = frameTime_;
    int current = current_;
    for (int n = 0; n < limit; ++n) {
        frameTime += dt * kFramesPerSecond * speed_;
        while (frameTime >= 1 - kFrameEpsilon) {
            frameTime -= 1;
            if (!frameAfter(current)) return calls ? n : limit;  // a one-frame play ends
            if (current == end_) {
                if (calls) return n;
                if (!loop_) return limit;  // the play ends: its steps do nothing after
            }
        }
    }
    return limit;
}

void Timeline::skipSteps(int count, float dt) {
    // The frames of step() without showing each, then the frame reached as
    // the last of them would have shown it. A track is only set again when
    // it moves between keys or into another key's segment, so without this a
    // loop that went round meanwhile would keep an old segment and miss the
    // key a later real step lands on; and a key reached meanwhile would be
    // set at that step, after whatever the frame set before it.
    const int from = current_;
    for (int n = 0; n < count && playing_; ++n) {
        frameTime_ += dt * kFramesPerSecond * speed_;
        while (playing_ && frameTime_ >= 1 - kFrameEpsilon) {
            frameTime_ -= 1;
            if (!frameAfter(current_)) {
                playing_ = false;
                break;
            }
            if (current_ == end_ && !loop_) playing_ = false;
        }
    }
    if (current_ != from) applyFrame(current_, false);
}

bool Timeline::frameAfter(int& frame) const {
    if (frame < end_) {
        ++frame;
        return true;
    }
    if (!loop_) return false;
    frame = start_ + 1;
    return true;
}

void Timeline::advanceFrame() {
    if (!frameAfter(current_)) {
        // A one-shot play of a single frame: it is already shown.
        playing_ = false;
        fireEndCallbacks();
        return;
    }
    applyFrame(current_, false);
    if (current_ == end_) {
        if (!loop_) playing_ = false;
        fireEndCallbacks();
    }
}

void Timeline::resolveTracks(Node* target) {
    bound_.assign(data_->tracks.size(), Bound{});
    boundFor_ = target;
    for (size_t i = 0; i < data_->tracks.size(); ++i) {
        const size_t first = steps_->firstOfPath[i];
        Node* node = first == i ? findNodeBySteps(target, steps_->steps[i]) : bound_[first].node;
        bound_[i].node = node;
        if (node && node != target) bound_[i].hold = node;
    }
}

bool Timeline::foundBelow(const Node* target) const {
    for (const Bound& bound : bound_) {
        const Node* node = bound.node;
        while (node && node != target) node = node->getParent();
        if (bound.node && !node) return false;
    }
    return true;
}

void Timeline::applyFrame(int frame, bool force) {
    if (!target_) return;
    if (boundFor_ != target_) resolveTracks(target_);
    for (size_t i = 0; i < data_->tracks.size(); ++i) {
        const TimelineTrack& track = data_->tracks[i];
        Bound& bound = bound_[i];
        if (!bound.node || track.keys.empty()) continue;
        const std::vector<TimelineKey>& keys = track.keys;
        // The last key at or before the frame (-1: before the first), looked
        // for from the one last shown when the frame is not before it: frames
        // mostly move on by one.
        const int keyCount = static_cast<int>(keys.size());
        int k = bound.segment >= 0 && bound.segment < keyCount && keys[bound.segment].frame <= frame
                    ? bound.segment
                    : -1;
        while (k + 1 < keyCount && keys[k + 1].frame <= frame) ++k;
        const bool stepped = track.property == TimelineProperty::Visible ||
                             track.property == TimelineProperty::Frame;
        const bool inside =
            !stepped && k >= 0 && k + 1 < keyCount && frame > keys[k].frame;
        if (!force && !bound.fresh && !inside && bound.segment == k) continue;
        bound.segment = k;
        bound.fresh = false;
        const TimelineKey& from = keys[std::max(k, 0)];
        float v[3] = {from.value[0], from.value[1], from.value[2]};
        if (inside) {
            const TimelineKey& to = keys[k + 1];
            const float t = static_cast<float>(frame - from.frame) / (to.frame - from.frame);
            const float e = from.easing.apply(t);
            for (int c = 0; c < 3; ++c) v[c] = from.value[c] + (to.value[c] - from.value[c]) * e;
        }
        Node* node = bound.node;
        switch (track.property) {
            case TimelineProperty::Position:
                node->setPosition(v[0], v[1]);
                break;
            case TimelineProperty::Scale:
                node->setScale(v[0], v[1]);
                break;
            case TimelineProperty::Rotation:
                node->setRotation(v[0]);
                break;
            case TimelineProperty::Opacity:
                node->setOpacity(toByte(v[0]));
                break;
            case TimelineProperty::Color:
                node->setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2])));
                break;
            case TimelineProperty::Visible:
                node->setVisible(from.value[0] != 0);
                break;
            case TimelineProperty::Frame:
                showPicture(node, from.picture);
                break;
        }
    }
}

}  // namespace engine
