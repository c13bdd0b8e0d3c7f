#pragma once

#include "engine/audio/AudioEngine.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

struct SdlMixerOptions {
    int frequency = 44100;
    int mixingChannels = 32;  // grows when every one is busy
    int chunkSize = 1024;     // samples per mix: about 23 ms at 44.1 kHz
};

// The audio engine on SDL2_mixer: the tune streams as mixer music, effects are
// decoded whole into chunks (cached by file) and play on mixing channels. A
// pitch other than 1 plays a resampled copy of the chunk (cached per pitch in
// steps of 0.01), since the mixer has no pitch of its own. An effect id stays
// valid while its channel plays it. If the audio device cannot be opened
// every call is a quiet no-op after one log line.
class SdlMixerAudioEngine : public AudioEngine {
public:
    explicit SdlMixerAudioEngine(const SdlMixerOptions& options = {});
    ~SdlMixerAudioEngine() override;
    SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
    SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

    bool isOpen() const { return open_; }

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop = true) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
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

    // ---- for tests and tools ----
    bool isEffectPlaying(int id) const;
    // Length in seconds of a tune (decoded by the mixer), or a negative number.
    double musicDuration(const std::string& file);
    // Length in seconds of an effect at pitch 1, or a negative number.
    double effectDuration(const std::string& file);

private:
    struct Resampled {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> samples;
    };

    Mix_Chunk* chunkFor(const std::string& file);
    Mix_Chunk* pitchedChunk(const std::string& file, Mix_Chunk* original, float pitch);
    Mix_Music* musicFor(const std::string& file);
    std::string resolve(const std::string& what, const std::string& file);
    void applyChannelVolume(int channel);

    bool open_ = false;
    bool ownsSdlAudio_ = false;
    int frequency_ = 44100, deviceChannels_ = 2;
    int channelCount_ = 0;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::pair<std::string, int>, Resampled> pitched_;
    std::map<std::string, Mix_Music*> music_;
    Mix_Music* currentMusic_ = nullptr;
    std::vector<int> channelOwner_;   // effect id playing on each channel
    std::vector<float> channelGain_;  // that effect's own gain
    std::set<std::string> reported_;
    int nextId_ = 1;
};

}  // namespace engine
