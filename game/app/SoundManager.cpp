#include "game/app/SoundManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Director.h"
#include "game/progress/StoreKeys.h"

#include <bitset>

bool SoundManager::_bgMusicOn = true;
bool SoundManager::_effectsOn = true;

namespace {

bool pausedByBackground = false;

// The effects started in the frame now running. A board-wide strike ends
// eighty pieces in one frame, each with its pop: started together they are
// heard as one, so the same sound starts once a frame (and the mixer keeps
// its channels for the other sounds).
struct FrameSounds {
    uint64_t tick = 0;
    std::bitset<SoundManager::kEffectCount> started;
};
FrameSounds frameSounds;

// False when `effect` has already started in this frame.
bool firstInFrame(int effect) {
    const uint64_t tick = engine::Director::getInstance().currentTick();
    if (tick == 0) return true;  // between frames (a test's direct call): each plays
    if (tick != frameSounds.tick) {
        frameSounds.tick = tick;
        frameSounds.started.reset();
    }
    if (frameSounds.started.test(static_cast<size_t>(effect))) return false;
    frameSounds.started.set(static_cast<size_t>(effect));
    return true;
}

}  // namespace

void SoundManager::preloadSounds() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    for (const char* file : szMusicFiles) audio.preloadMusic(file);
    for (const char* file : szEffectFiles) audio.preloadEffect(file);
}

const char* SoundManager::getEffectFileName(SoundEffect effect) {
    return effect >= 0 && effect < kEffectCount ? szEffectFiles[effect] : "";
}

void SoundManager::playEffectSound(SoundEffect effect) {
    if (!_effectsOn || effect < 0 || effect >= kEffectCount || !firstInFrame(effect)) return;
    engine::AudioEngine::shared().playEffect(szEffectFiles[effect], false, 1.f, 0.f, 1.f);
}

void SoundManager::playBgMusic(MusicKind kind, bool loop) {
    if (kind < 0 || kind >= kMusicKindCount) return;
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.playMusic(szMusicFiles[kind], loop);
    if (!_bgMusicOn) audio.pauseMusic();
}

void SoundManager::pauseBgMusic() {
    engine::AudioEngine::shared().pauseMusic();
}

void SoundManager::resumeBgMusic() {
    if (_bgMusicOn) engine::AudioEngine::shared().resumeMusic();
}

void SoundManager::onEnterBackground() {
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    // Reported twice (minimised and hidden): the first one knows the truth.
    if (!pausedByBackground) pausedByBackground = audio.isMusicPlaying();
    audio.pauseMusic();
}

void SoundManager::onEnterForeground() {
    if (pausedByBackground) resumeBgMusic();
    pausedByBackground = false;
}

void SoundManager::readSettings() {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    _bgMusicOn = store.getBoolForKey(store_keys::kBgMusicOn, true);
    _effectsOn = store.getBoolForKey(store_keys::kSoundEffectsOn, true);
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.setMusicVolume(kVolume);
    audio.setEffectsVolume(kVolume);
}

void SoundManager::saveSettings() {
    engine::KeyValueStore& store = engine::KeyValueStore::shared();
    store.setBoolForKey(store_keys::kBgMusicOn, _bgMusicOn);
    store.setBoolForKey(store_keys::kSoundEffectsOn, _effectsOn);
    store.flush();
}

void SoundManager::toggleBgMusicOn() {
    _bgMusicOn = !_bgMusicOn;
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.setMusicVolume(_bgMusicOn ? kVolume : 0.f);
    if (_bgMusicOn)
        audio.resumeMusic();
    else
        audio.pauseMusic();
    saveSettings();
}

void SoundManager::toggleEffectsOn() {
    _effectsOn = !_effectsOn;
    engine::AudioEngine& audio = engine::AudioEngine::shared();
    audio.setEffectsVolume(_effectsOn ? kVolume : 0.f);
    if (!_effectsOn) audio.stopAllEffects();
    saveSettings();
}
