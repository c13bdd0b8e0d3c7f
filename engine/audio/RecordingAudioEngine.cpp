/*
 * Plays no sound, but writes the commands it gets as text lines and tracks the state they would
 * lead to: the current tune, the active effects, volumes and preloaded names. File names are
 * checked first, so a missing file is recorded yet never becomes a playing tune or effect. Effects
 * have no natural end here; they leave effects_ when stopped or when the cap pushes them out. The
 * record lists are trimmed as they grow.
 */
#include "engine/audio/RecordingAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

std::string num(float v) {
    // As "%g" writes it. Nearly every call passes 1, 0 or another whole
    // number, and a frame may start dozens of sounds: those skip the
    // formatter ("%g" writes whole numbers below 10^6 as integers).
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    // The size test keeps the cast within int: 2 gives "2", while 0.5 goes on to the formatter and
    // gives "0.5".
    if (std::fabs(v) < 1e6f && v == std::trunc(v)) return std::to_string(static_cast<int>(v));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Keeps the newest `limit` entries; drops the older half at once so trimming
// costs little per call.
void keepNewest(std::vector<std::string>& list, size_t limit) {
    // With a limit of 100, entry 101 drops the first 50 and leaves 51.
    if (list.size() > limit) list.erase(list.begin(), list.begin() + static_cast<long>(limit / 2));
}

}  // namespace

void RecordingAudioEngine::record(const std::string& line) {
    calls_.push_back(line);
    keepNewest(calls_, kMaxRecords);
}

bool RecordingAudioEngine::checkFile(const std::string& what, const std::string& file) {
    if (!Files::shared().fullPathRemembered(file).empty()) return true;
    // insert reports true for a new name only, so a missing file is logged once, however often it
    // is asked for as music or sound.
    if (reportedMissing_.insert(file).second)
        Log::error("Audio: " + what + " file '" + file + "' not found");
    return false;
}

void RecordingAudioEngine::preloadMusic(const std::string& file) {
    record("preloadMusic " + file);
    checkFile("music", file);
}

void RecordingAudioEngine::playMusic(const std::string& file, bool loop) {
    record("playMusic " + file + (loop ? " loop" : " once"));
    if (!checkFile("music", file)) {
        // A failed start still ends the previous tune.
        music_.clear();
        return;
    }
    music_ = file;
    musicLoop_ = loop;
    musicPaused_ = false;
}

void RecordingAudioEngine::stopMusic() {
    record("stopMusic");
    music_.clear();
    musicPaused_ = false;
}

void RecordingAudioEngine::pauseMusic() {
    record("pauseMusic");
    // Without a tune the call is recorded but changes no state.
    if (!music_.empty()) musicPaused_ = true;
}

void RecordingAudioEngine::resumeMusic() {
    record("resumeMusic");
    musicPaused_ = false;
}

void RecordingAudioEngine::setMusicVolume(float volume) {
    // Clamped before recording, so the line shows the volume in force: 1.5 is written as 1.
    musicVolume_ = clamp01(volume);
    record("setMusicVolume " + num(musicVolume_));
}

int RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                     float gain) {
    // Limits are applied up front, so the stored effect and the recorded line agree: a pitch of 10
    // becomes 4 in both.
    Effect e{file,          loop, std::clamp(pitch, 0.25f, 4.f), std::clamp(pan, -1.f, 1.f),
             clamp01(gain), false};
    if (!checkFile("sound", file)) {
        // A missing file uses up no id and is not added to effectsPlayed_.
        record("playEffect " + file + " -> none");
        return kInvalidEffect;
    }
    const int id = nextId_++;
    // Room is made before the insert, so playing never takes the map past the cap.
    if (effects_.size() >= kMaxActiveEffects) {
        // Ids grow, so the map's first one-shot effect is the oldest.
        auto oldest = std::find_if(effects_.begin(), effects_.end(),
                                   [](const auto& entry) { return !entry.second.loop; });
        // One-shots go first, since a loop is meant to last until stopped; if all are loops, the
        // one with the lowest id goes.
        effects_.erase(oldest != effects_.end() ? oldest : effects_.begin());
    }
    effects_[id] = e;
    effectsPlayed_.push_back(file);
    keepNewest(effectsPlayed_, kMaxRecords);
    // One string grown in place: a frame may start dozens of sounds.
    std::string line;
    line.reserve(64 + file.size());
    line.append("playEffect ").append(file).append(loop ? " loop" : " once");
    line.append(" pitch=").append(num(e.pitch)).append(" pan=").append(num(e.pan));
    line.append(" gain=").append(num(e.gain)).append(" -> ").append(std::to_string(id));
    // Does what record does, but moves the line instead of copying it.
    calls_.push_back(std::move(line));
    keepNewest(calls_, kMaxRecords);
    return id;
}

void RecordingAudioEngine::stopEffect(int id) {
    record("stopEffect " + std::to_string(id));
    // An id no longer active, or kInvalidEffect, erases nothing.
    effects_.erase(id);
}

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void RecordingAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    // Marks the effects active now; one started later begins unpaused.
    for (auto& [id, e] : effects_) e.paused = true;
}

void RecordingAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& [id, e] : effects_) e.paused = false;
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    record("setEffectsVolume " + num(effectsVolume_));
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect " + file);
    // A missing file does not count as preloaded.
    if (checkFile("sound", file)) preloaded_.insert(file);
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect " + file);
    // Effects already playing from this file stay active.
    preloaded_.erase(file);
}

}  // namespace engine
