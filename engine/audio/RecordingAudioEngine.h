#pragma once

#include "engine/audio/AudioEngine.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

// An audio engine that plays nothing and remembers everything: each call as
// one line in calls(), plus the state a real engine would be in. Headless
// runs and tests use it; a test asserts that a move played its sound. Files
// are checked as the real engine checks them, so a missing sound asset gives
// the same log line and the same kInvalidEffect. Effects never end on their
// own (there is no clock of audio time here): they play until stopped, or,
// like a mixer out of channels, until kMaxActiveEffects newer ones push the
// oldest one-shot effects out. The records keep the last kMaxRecords entries,
// so a bot playing for hours stays within bounds.
class RecordingAudioEngine : public AudioEngine {
public:
    static constexpr size_t kMaxActiveEffects = 256;
    static constexpr size_t kMaxRecords = 10000;

    struct Effect {
        std::string file;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        bool paused = false;
    };

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = true) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override;
    float getMusicVolume() const override { return musicVolume_; }

    int playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                   float gain = 1.f) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;

    // ---- what happened ----
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Files of every effect started, in order.
    const std::vector<std::string>& effectsPlayed() const { return effectsPlayed_; }
    const std::string& currentMusic() const { return music_; }
    bool isMusicLooping() const { return musicLoop_; }
    bool isMusicPaused() const { return musicPaused_; }
    const std::map<int, Effect>& activeEffects() const { return effects_; }
    bool isPreloaded(const std::string& file) const { return preloaded_.count(file) > 0; }

private:
    bool checkFile(const std::string& what, const std::string& file);
    void record(const std::string& line);

    std::vector<std::string> calls_;
    std::vector<std::string> effectsPlayed_;
    std::string music_;
    bool musicLoop_ = false, musicPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<int, Effect> effects_;
    std::set<std::string> preloaded_;
    std::set<std::string> reportedMissing_;
    int nextId_ = 1;
};

}  // namespace engine
