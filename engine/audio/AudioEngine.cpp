/*
 * Holds the process-wide engine, created on first use, and pauses and resumes all sound together.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioEngine.h"

namespace engine {
namespace {
std::unique_ptr<AudioEngine>& instance() {
    // Never destroyed: sounds may still be stopped from static destructors.
    static auto* engine = new std::unique_ptr<AudioEngine>(new RecordingAudioEngine());
    return *engine;
}
}  // namespace

AudioEngine& AudioEngine::shared() {
    return *instance();
}

void AudioEngine::setShared(std::unique_ptr<AudioEngine> engine) {
    // The former engine is destroyed here, so references taken earlier from shared() become
    // invalid.
    instance() = engine ? std::move(engine) : std::make_unique<RecordingAudioEngine>();
}

void AudioEngine::pauseAll() {
    // Remembered so that resumeAll leaves alone a tune the game had paused itself.
    musicPausedByApp_ = isMusicPlaying();
    if (musicPausedByApp_) pauseMusic();
    pauseAllEffects();
}

void AudioEngine::resumeAll() {
    if (musicPausedByApp_) resumeMusic();
    musicPausedByApp_ = false;
    resumeAllEffects();
}

}  // namespace engine
