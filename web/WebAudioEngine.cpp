/*
 * Plays sound by passing numbered voices to a small player object on the page. The C++ side
 * resolves file names, clamps values and keeps the music flags, while the page keeps buffers,
 * offsets and gains. A play call registers its voice at once and starts it when the decode promise
 * resolves, so a stop or pause that comes in between is recorded on the voice and respected then.
 * Nothing is reported back to C++.
 */
#include "web/WebAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

#include <emscripten/emscripten.h>

#include <algorithm>

namespace web {
namespace {

// The page side: one AudioContext, decoded buffers by path, and voices (the
// music is voice 0, effects count up from 1). A voice keeps where it is in
// its buffer so that a pause can be resumed from there.
// clang-format off
EM_JS(void, jsAudioInit, (), {
    const A = {ctx: null, buffers: new Map(), voices: new Map(), musicGain: 1, effectsGain: 1};
    Module.sweetfallAudio = A;
    A.context = () => {
        if (A.ctx) return A.ctx;
        const C = window.AudioContext || window.webkitAudioContext;
        if (!C) return null;
        try { A.ctx = new C(); } catch (e) { return null; }
        return A.ctx;
    };
    const wake = () => { const c = A.context(); if (c && c.state === "suspended") c.resume(); };
    for (const name of ["pointerdown", "touchend", "keydown"])
        window.addEventListener(name, wake, {capture: true});
    A.load = (path) => {
        let entry = A.buffers.get(path);
        if (entry) return entry;
        const ctx = A.context();
        if (!ctx) return Promise.resolve(null);
        let bytes;
        try { bytes = FS.readFile(path); } catch (e) { return Promise.resolve(null); }
        const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        entry = new Promise((resolve) => {
            ctx.decodeAudioData(copy, (buffer) => resolve(buffer), () => {
                console.warn("sweetfall: this browser cannot decode " + path + "; it stays silent");
                resolve(null);
            });
        });
        A.buffers.set(path, entry);
        return entry;
    };
    A.start = (voice) => {
        const ctx = A.ctx;
        if (!ctx || !voice.buffer || voice.paused || voice.stopped) return;
        const src = ctx.createBufferSource();
        src.buffer = voice.buffer;
        src.loop = voice.loop;
        src.playbackRate.value = voice.rate;
        const gain = ctx.createGain();
        gain.gain.value = voice.gain * (voice.id === 0 ? A.musicGain : A.effectsGain);
        let tail = src.connect(gain);
        if (voice.pan !== 0 && ctx.createStereoPanner) {
            // A panner is put in only for a voice that is off centre, and only where the browser
            // has one; otherwise the gain node goes straight to the output.
            const panner = ctx.createStereoPanner();
            panner.pan.value = voice.pan;
            tail = gain.connect(panner);
        } else {
            tail = gain;
        }
        tail.connect(ctx.destination);
        const offset = voice.loop ? voice.offset % voice.buffer.duration : voice.offset;
        if (offset >= voice.buffer.duration) { A.voices.delete(voice.id); return; }
        src.onended = () => { if (voice.src === src && !voice.loop) A.voices.delete(voice.id); };
        src.start(0, offset);
        voice.src = src;
        voice.gainNode = gain;
        voice.startedAt = ctx.currentTime;
    };
    A.halt = (voice) => {
        if (!voice.src) return;
        voice.offset += (A.ctx.currentTime - voice.startedAt) * voice.rate;
        const src = voice.src;
        voice.src = null;
        try { src.stop(); } catch (e) {}
    };
    A.play = (id, path, loop, rate, pan, gain) => {
        const voice = {id, loop, rate, pan, gain, offset: 0, paused: false, stopped: false, src: null, buffer: null};
        const old = A.voices.get(id);
        if (old) { old.stopped = true; A.halt(old); }
        A.voices.set(id, voice);
        A.load(path).then((buffer) => {
            if (!buffer || voice.stopped) { if (!buffer) A.voices.delete(id); return; }
            voice.buffer = buffer;
            A.start(voice);
        });
    };
    A.stop = (id) => {
        const v = A.voices.get(id);
        if (!v) return;
        v.stopped = true;
        A.halt(v);
        A.voices.delete(id);
    };
    A.pause = (id) => { const v = A.voices.get(id); if (v && !v.paused) { A.halt(v); v.paused = true; } };
    A.resume = (id) => { const v = A.voices.get(id); if (v && v.paused) { v.paused = false; A.start(v); } };
    A.each = (effects, f) => { for (const id of Array.from(A.voices.keys())) if ((id !== 0) === effects) f(id); };
    A.setGain = (music, value) => {
        if (music) A.musicGain = value; else A.effectsGain = value;
        for (const v of A.voices.values())
            if ((v.id === 0) === music && v.gainNode) v.gainNode.gain.value = v.gain * value;
    };
});

EM_JS(void, jsAudioLoad, (const char* path), { Module.sweetfallAudio.load(UTF8ToString(path)); });
// A voice with the same id is stopped and replaced, which is how new music takes over voice 0. If
// the file cannot be read or decoded, the voice is removed again.
EM_JS(void, jsAudioPlay, (int id, const char* path, bool loop, float rate, float pan, float gain), {
    Module.sweetfallAudio.play(id, UTF8ToString(path), !!loop, rate, pan, gain);
});
EM_JS(void, jsAudioStop, (int id), { Module.sweetfallAudio.stop(id); });
// The offset grows by elapsed time times rate: 4 seconds at rate 1.5 add 6 seconds of buffer. A
// voice still waiting for its decode is only marked paused and starts on resume.
EM_JS(void, jsAudioPause, (int id), { Module.sweetfallAudio.pause(id); });
// A source node can be started only once, so a new one is made at the saved offset. For a loop the
// offset wraps: 25 seconds into a 10 second buffer starts at 5.
EM_JS(void, jsAudioResume, (int id), { Module.sweetfallAudio.resume(id); });
// The number picks the function from the array, so its order must match EffectsStep. The walk uses
// a copy of the ids because stopping deletes voices, and it skips id 0, the music.
EM_JS(void, jsAudioEachEffect, (int what), {
    const A = Module.sweetfallAudio;
    A.each(true, [A.stop, A.pause, A.resume][what]);
});
// The value is kept for later voices and applied to those already playing, multiplied by each
// voice's own gain: 0.5 at volume 0.4 gives 0.2.
EM_JS(void, jsAudioGain, (bool music, float value), {
    Module.sweetfallAudio.setGain(!!music, value);
});
// Drops only the cached decode. A voice that is playing holds its own reference to the buffer and
// goes on; the next load reads and decodes the file again.
EM_JS(void, jsAudioUnload, (const char* path), {
    Module.sweetfallAudio.buffers.delete(UTF8ToString(path));
});
// clang-format on

constexpr int kMusicVoice = 0;
enum EffectsStep { kStopEffects = 0, kPauseEffects = 1, kResumeEffects = 2 };

}  // namespace

// Must come before the other page calls, since they all go through the object made here. The
// AudioContext itself waits for the first load or gesture.
WebAudioEngine::WebAudioEngine() {
    jsAudioInit();
}

std::string WebAudioEngine::pathOf(const std::string& file) {
    std::string path = engine::Files::shared().fullPathRemembered(file);
    // The insert succeeds only the first time a name is missing, which keeps a sound asked for
    // repeatedly from filling the log.
    if (path.empty() && missing_.insert(file).second)
        engine::Log::warning("web audio: no sound file \"" + file + "\"");
    return path;
}

// Starts the decode and leaves its promise in the cache, so a later playMusic() waits on the same
// work instead of starting it again.
void WebAudioEngine::preloadMusic(const std::string& file) {
    const std::string path = pathOf(file);
    if (!path.empty()) jsAudioLoad(path.c_str());
}

void WebAudioEngine::playMusic(const std::string& file, bool loop) {
    const std::string path = pathOf(file);
    // Done even when the new file is missing, so the old track ends and the flags say that nothing
    // plays.
    stopMusic();
    if (path.empty()) return;
    jsAudioPlay(kMusicVoice, path.c_str(), loop, 1, 0, 1);
    // The flags record what was asked for; the sound itself may start later, when decoding is
    // done.
    musicPlaying_ = true;
    musicPaused_ = false;
}

void WebAudioEngine::stopMusic() {
    jsAudioStop(kMusicVoice);
    musicPlaying_ = musicPaused_ = false;
}

void WebAudioEngine::pauseMusic() {
    // Acts only on music that is playing and not yet paused, so repeated calls change nothing.
    if (!musicPlaying_ || musicPaused_) return;
    jsAudioPause(kMusicVoice);
    musicPaused_ = true;
}

void WebAudioEngine::resumeMusic() {
    if (!musicPlaying_ || !musicPaused_) return;
    jsAudioResume(kMusicVoice);
    musicPaused_ = false;
}

void WebAudioEngine::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    jsAudioGain(true, musicVolume_);
}

int WebAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                               float gain) {
    const std::string path = pathOf(file);
    // No id is used up for a missing file. A file that exists but cannot be decoded still gets an
    // id, and stopping that id later finds no voice and does nothing.
    if (path.empty()) return kInvalidEffect;
    const int id = nextEffect_++;
    // A rate of zero or below becomes 1, pan is held to -1 to 1 and gain to 0 to 1; a gain of 1.5
    // plays as 1.
    jsAudioPlay(id, path.c_str(), loop, pitch > 0 ? pitch : 1, std::clamp(pan, -1.f, 1.f),
                std::clamp(gain, 0.f, 1.f));
    return id;
}

void WebAudioEngine::stopEffect(int id) {
    // Id 0 is the music, and stopping it here would leave musicPlaying_ set.
    if (id > kMusicVoice) jsAudioStop(id);
}

void WebAudioEngine::stopAllEffects() {
    jsAudioEachEffect(kStopEffects);
}

// Marks the voices that exist now; an effect played afterwards starts as usual.
void WebAudioEngine::pauseAllEffects() {
    jsAudioEachEffect(kPauseEffects);
}

void WebAudioEngine::resumeAllEffects() {
    jsAudioEachEffect(kResumeEffects);
}

void WebAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    jsAudioGain(false, effectsVolume_);
}

void WebAudioEngine::preloadEffect(const std::string& file) {
    const std::string path = pathOf(file);
    if (!path.empty()) jsAudioLoad(path.c_str());
}

void WebAudioEngine::unloadEffect(const std::string& file) {
    // Looked up directly and not through pathOf(), so unloading an unknown file writes no warning.
    const std::string path = engine::Files::shared().fullPathRemembered(file);
    if (!path.empty()) jsAudioUnload(path.c_str());
}

}  // namespace web
