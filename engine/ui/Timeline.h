#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/Easing.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// A named frame range of a timeline ("idle", "open", ...).
struct AnimationInfo {
    std::string name;
    int start = 0;
    int end = 0;
};

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Color, Frame };

// One key of a track. `value` holds x, y (position, scale), degrees
// (rotation), 0–255 (opacity), 0 or 1 (visible) or r, g, b (colour);
// `picture` the frame name or file of a Frame key. `easing` shapes the way
// from this key to the next.
struct TimelineKey {
    int frame = 0;
    float value[3] = {0, 0, 0};
    std::string picture;
    Easing easing;
};

// The keys of one property of one node, the node named by its path below
// the timeline's target (see NodePath.h). Keys are in strictly increasing
// frame order. Visible and Frame keys hold until the next key; the others
// move between keys along the earlier key's easing.
struct TimelineTrack {
    std::string nodePath;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys;
};

// Everything a timeline plays: its tracks and named ranges, shared by its clones.
struct TimelineData {
    int duration = 0;  // the last frame
    std::vector<AnimationInfo> animations;
    std::vector<TimelineTrack> tracks;
};

// The animation of a layout: keyframe tracks at 60 frames a second, played
// as an action on the layout's root (so pausing the root pauses it and
// stopping the root's actions removes it). Frame f of a track is exact: the
// value of the key at or before f, eased toward the next key; from the last
// key on, the last key's value. A play runs from a start frame to an end
// frame, one frame per 1/60 s of game time (times the speed); the end frame
// shows exactly the end values, then the end call-backs run. A one-shot play
// stays on its end frame; a looping one goes on with start + 1, the end and
// the start being one moment of the loop, so a round lasts end − start
// frames. The timeline stays on its node when a play ends, ready for the
// next; it never finishes on its own. It runs on one node at a time (clone()
// for another).
class Timeline : public Action {
public:
    static constexpr float kFramesPerSecond = 60;

    // An empty timeline: no tracks, no animations, duration 0.
    static Timeline* create();
    static Timeline* create(TimelineData data);
    // The same tracks and animations, not playing, autoreleased.
    Timeline* clone() const;

    // ---- playing ----
    // From `start` to the last frame (or to `end`).
    void gotoFrameAndPlay(int start, bool loop);
    void gotoFrameAndPlay(int start, int end, bool loop);
    // Shows frame `frame` and stops there.
    void gotoFrameAndPause(int frame);
    // Plays a named animation; false (one log line) for an unknown name.
    bool play(const std::string& name, bool loop);
    // Holds and continues the play in progress.
    void pause();
    void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    // 1 is 60 frames a second; clamped to 0 and above.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return speed_; }

    int getCurrentFrame() const { return current_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    int getDuration() const { return data_->duration; }
    // The animation being played by name ("" for a play by frames).
    const std::string& getPlayingAnimation() const { return playingName_; }

    // ---- animations ----
    const std::vector<AnimationInfo>& getAnimations() const { return data_->animations; }
    bool hasAnimation(const std::string& name) const;
    // Null for an unknown name.
    const AnimationInfo* getAnimation(const std::string& name) const;
    const std::vector<TimelineTrack>& getTracks() const { return data_->tracks; }

    // ---- call-backs ----
    // Whenever a play reaches its end frame (every round of a loop).
    void setLastFrameCallback(std::function<void()> callback);
    // Whenever a play of exactly this animation's range reaches its end; runs
    // before the last-frame call-back.
    void setAnimationEndCallback(const std::string& name, std::function<void()> callback);
    void clearCallbacks();

    // The timeline that the loader attached to a node (a nested layout runs
    // its own timeline under the node's tag); null when there is none.
    static Timeline* attachedTo(const Node* node);

    // For a timeline started again and again on one node whose tree keeps its
    // names (a pooled effect): the nodes its tracks name are kept while it is
    // stopped and taken again at the next start on that node when each is
    // still below it, instead of being looked up by their paths at every
    // start. Off by default.
    void setKeepsNodesWhenStopped(bool keep);
    // With nodes kept: finds them below `target` now, ahead of the first
    // start on it (a pool built before play).
    void findNodesBelow(Node* target);

    // ---- action ----
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    int quietSteps(float dt, int limit) const override;
    void skipSteps(int count, float dt) override;

protected:
    explicit Timeline(std::shared_ptr<const TimelineData> data);

private:
    // Per track, its node path split into steps and the first track of the
    // same path (the track itself when none comes before it): a node's
    // tracks find it once.
    struct TrackSteps {
        std::vector<std::vector<std::string>> steps;
        std::vector<size_t> firstOfPath;
    };
    Timeline(std::shared_ptr<const TimelineData> data, std::shared_ptr<const TrackSteps> steps);
    static std::shared_ptr<const TrackSteps> splitTracks(const TimelineData& data);

private:
    struct Bound {
        Node* node = nullptr;
        RefPtr<Node> hold;  // below the target; the target itself is never held
        int segment = 0;    // key index last shown, so held values are set once
        bool fresh = true;
    };

    void resolveTracks(Node* target);
    // Whether every node found is still below `target` (a node freed and
    // another made at its address leaves the found ones without a parent).
    bool foundBelow(const Node* target) const;
    // `force` sets every track; otherwise a track is set while its frame lies
    // between two keys or when it reaches another key, so a value the game
    // sets outside a track's keys stays.
    void applyFrame(int frame, bool force);
    void advanceFrame();
    // The frame after `frame` in the play (a loop goes round to start + 1);
    // false for a one-shot play already on its end.
    bool frameAfter(int& frame) const;
    void fireEndCallbacks();
    int clampFrame(int frame, const char* what) const;
    void startPlay(int start, int end, bool loop, const std::string& name);

    std::shared_ptr<const TimelineData> data_;
    // Split once and shared by the clones: an effect shown again finds its
    // nodes anew every time it starts on its root.
    std::shared_ptr<const TrackSteps> steps_;
    std::vector<Bound> bound_;  // per track; node null when the path finds nothing
    Node* boundFor_ = nullptr;  // the target they were found below (not retained)
    bool keepsNodes_ = false;

    int start_ = 0, end_ = 0, current_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    bool positioned_ = false;  // some frame was asked for: show it when the target arrives
    bool paused_ = false;
    float speed_ = 1;
    float frameTime_ = 0;      // frames accrued towards the next one
    uint32_t generation_ = 0;  // bumped by every new play, so a call-back's play is not stepped
    std::string playingName_;

    std::function<void()> lastFrameCallback_;
    std::map<std::string, std::function<void()>> animationEndCallbacks_;
};

}  // namespace engine
