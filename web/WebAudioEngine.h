#pragma once

#include "engine/audio/AudioEngine.h"

#include <set>
#include <string>

namespace web {

// The game's sound through the page's Web Audio: each file is read from the
// packed asset tree and decoded once by the browser (decodeAudioData, so MP3
// plays wherever the browser decodes it), then played from that buffer; a
// file the browser cannot decode gives one console line and stays silent.
// The music is one looping source, each effect a source of its own with its
// gain, pan and rate. Pausing remembers how far each one got, so resuming
// continues there. Browsers start audio only after a gesture: the context
// is resumed on the first touch, click or key.
class WebAudioEngine : public engine::AudioEngine {
public:
    WebAudioEngine();

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = true) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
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

private:
    // The file's path in the asset tree, or "" after one log line.
    std::string pathOf(const std::string& file);

    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    int nextEffect_ = 1;
    std::set<std::string> missing_;
};

}  // namespace web
