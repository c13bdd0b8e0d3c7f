#pragma once

#include <memory>
#include <string>

namespace engine {

// The game's sound: one music tune at a time and any number of overlapping
// sound effects. Files are asset names (found through Files); MP3 is the
// game's format. Volumes and gains are 0–1, pan is -1 (left) to 1 (right),
// pitch 1 is the recorded speed. A missing or unreadable file gives one log
// line and no sound, never an error the game must handle.
//
// The process-wide instance is shared(); it is the recording engine until the
// desktop (or a test) installs another with setShared().
class AudioEngine {
public:
    // playEffect's answer when nothing plays.
    static constexpr int kInvalidEffect = -1;

    virtual ~AudioEngine() = default;

    // ---- music ----
    virtual void preloadMusic(const std::string& file) = 0;
    // Replaces any tune playing; `loop` repeats it without end.
    virtual void playMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while a tune plays and is not paused.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float getMusicVolume() const = 0;

    // ---- sound effects ----
    // Returns an id for stopEffect, or kInvalidEffect.
    virtual int playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                           float pan = 0.f, float gain = 1.f) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Scales every effect's gain, including those already playing.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    // Decodes a file ahead so its first play starts at once.
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;

    // ---- the app's background and foreground ----
    // Pauses music and effects; resumeAll() continues what pauseAll() paused.
    virtual void pauseAll();
    virtual void resumeAll();

    static AudioEngine& shared();
    // Takes ownership; null installs a fresh recording engine.
    static void setShared(std::unique_ptr<AudioEngine> engine);

protected:
    bool musicPausedByApp_ = false;
};

}  // namespace engine
