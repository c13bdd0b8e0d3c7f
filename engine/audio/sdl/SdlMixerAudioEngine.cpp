/*
 * Turns play, stop and volume requests into SDL_mixer calls. A file name is resolved and decoded
 * on first use, then cached; an effect may pass through the resampler before it takes a mixing
 * channel. Two vectors indexed by channel hold the id and gain last assigned there, and their size
 * has to match channelCount_. The open_ flag, set at the end of the constructor, gates later mixer
 * calls, and shutdown halts playback before it frees the caches.
 */
#include "engine/audio/sdl/SdlMixerAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr int kMaxChannels = 256;
constexpr float kMinPitch = 0.25f, kMaxPitch = 4.f;

// Scales 0..1 to the mixer's integer range, where MIX_MAX_VOLUME is 128: 0.5 gives 64, and 1.7 is
// clamped and gives 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerAudioEngine::SdlMixerAudioEngine(const SdlMixerOptions& options) {
    // Start SDL audio only if it is not running yet, and remember that, so shutdown leaves alone a
    // subsystem started elsewhere.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::error(std::string("Audio: no audio system: ") + SDL_GetError());
            return;
        }
        ownsSdlAudio_ = true;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        Log::warning(std::string("Audio: the mixer cannot decode MP3: ") + Mix_GetError());
    // Only the frequency may differ from the request, so samples stay signed 16-bit stereo, which
    // pitchedChunk relies on.
    if (Mix_OpenAudioDevice(options.frequency, AUDIO_S16SYS, 2, options.chunkSize, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        // The destructor returns early when open_ is false, so a failed open has to undo its own
        // setup here.
        Log::error(std::string("Audio: cannot open the audio device: ") + Mix_GetError());
        Mix_Quit();
        if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSdlAudio_ = false;
        return;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &deviceChannels_);
    channelCount_ = Mix_AllocateChannels(std::clamp(options.mixingChannels, 1, kMaxChannels));
    channelOwner_.assign(static_cast<size_t>(channelCount_), 0);
    channelGain_.assign(static_cast<size_t>(channelCount_), 1.f);
    open_ = true;
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // Halted channels no longer read the chunks, so they can go. Pitched chunks only point into
    // the samples of their map entry, which are freed later with the map.
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [key, r] : pitched_) Mix_FreeChunk(r.chunk);
    for (auto& [file, m] : music_) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudioEngine::resolve(const std::string& what, const std::string& file) {
    std::string path = Files::shared().fullPath(file);
    // Lookup and decode errors share reported_, so a bad file is logged once, though each request
    // tries it again.
    if (path.empty() && reported_.insert(file).second)
        Log::error("Audio: " + what + " file '" + file + "' not found");
    return path;
}

// ---- music ----

Mix_Music* SdlMixerAudioEngine::musicFor(const std::string& file) {
    auto it = music_.find(file);
    if (it != music_.end()) return it->second;
    const std::string path = resolve("music", file);
    if (path.empty()) return nullptr;
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        if (reported_.insert(file).second)
            Log::error("Audio: cannot decode music '" + file + "': " + Mix_GetError());
        return nullptr;
    }
    music_[file] = m;
    return m;
}

void SdlMixerAudioEngine::preloadMusic(const std::string& file) {
    if (open_) musicFor(file);
}

void SdlMixerAudioEngine::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // Look up the tune before halting, so the old one plays on while the new one loads. If the
    // load fails, the old tune still stops and silence follows.
    Mix_Music* m = musicFor(file);
    Mix_HaltMusic();
    currentMusic_ = nullptr;
    if (!m) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) {
        Log::error("Audio: cannot play music '" + file + "': " + Mix_GetError());
        return;
    }
    currentMusic_ = m;
}

void SdlMixerAudioEngine::stopMusic() {
    if (!open_) return;
    Mix_HaltMusic();
    currentMusic_ = nullptr;
}

void SdlMixerAudioEngine::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isMusicPlaying() const {
    // Mix_PlayingMusic stays true for a paused tune, hence the second test.
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioEngine::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

double SdlMixerAudioEngine::musicDuration(const std::string& file) {
    if (!open_) return -1;
    Mix_Music* m = musicFor(file);
    return m ? Mix_MusicDuration(m) : -1;
}

// ---- effects ----

Mix_Chunk* SdlMixerAudioEngine::chunkFor(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    const std::string path = resolve("sound", file);
    if (path.empty()) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        if (reported_.insert(file).second)
            Log::error("Audio: cannot decode sound '" + file + "': " + Mix_GetError());
        return nullptr;
    }
    chunks_[file] = chunk;
    return chunk;
}

Mix_Chunk* SdlMixerAudioEngine::pitchedChunk(const std::string& file, Mix_Chunk* original,
                                             float pitch) {
    // Round to hundredths to get an exact integer key: 1.004 becomes 100 and plays the original,
    // 1.5 becomes 150.
    const int step = static_cast<int>(std::lround(pitch * 100));
    if (step == 100) return original;
    auto key = std::make_pair(file, step);
    auto it = pitched_.find(key);
    if (it != pitched_.end()) return it->second.chunk;
    // Chunks hold the device format: signed 16-bit frames of deviceChannels_.
    const int ch = std::max(1, deviceChannels_);
    const auto* in = reinterpret_cast<const int16_t*>(original->abuf);
    const size_t frames = original->alen / (sizeof(int16_t) * ch);
    if (frames < 2) return original;
    const double speed = step / 100.0;
    const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(frames / speed));
    Resampled r;
    r.samples.resize(outFrames * ch * sizeof(int16_t));
    auto* out = reinterpret_cast<int16_t*>(r.samples.data());
    for (size_t i = 0; i < outFrames; ++i) {
        // Frame i of the copy lies at i * speed in the source, between frames a and b. At speed
        // 1.5, frame 1 reads position 1.5: a = 1, b = 2, f = 0.5, the mean of both. 1000 frames
        // shrink to 666.
        const double src = i * speed;
        const size_t a = std::min(static_cast<size_t>(src), frames - 1);
        const size_t b = std::min(a + 1, frames - 1);
        const double f = src - a;
        for (int c = 0; c < ch; ++c)
            out[i * ch + c] = static_cast<int16_t>(in[a * ch + c] * (1 - f) + in[b * ch + c] * f);
    }
    // The mixer wraps this buffer without copying it, so samples must live as long as the chunk.
    // Moving r into the map keeps the vector's heap block, and with it the pointer, unchanged.
    r.chunk = Mix_QuickLoad_RAW(r.samples.data(), static_cast<Uint32>(r.samples.size()));
    if (!r.chunk) return original;
    Mix_Chunk* chunk = r.chunk;
    pitched_[key] = std::move(r);
    return chunk;
}

void SdlMixerAudioEngine::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixVolume(channelGain_[channel] * effectsVolume_));
}

int SdlMixerAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
    if (!open_) return kInvalidEffect;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return kInvalidEffect;
    chunk = pitchedChunk(file, chunk, std::clamp(pitch, kMinPitch, kMaxPitch));
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && channelCount_ < kMaxChannels) {
        // Every channel busy: make more rather than drop the sound.
        channelCount_ = Mix_AllocateChannels(std::min(kMaxChannels, channelCount_ * 2));
        // Both vectors grow with the channel count, and new entries start with no owner. From 32
        // channels the doubling goes 64, 128, 256 and stops there.
        channelOwner_.resize(static_cast<size_t>(channelCount_), 0);
        channelGain_.resize(static_cast<size_t>(channelCount_), 1.f);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= channelCount_) {
        Log::warning("Audio: no free channel for '" + file + "'");
        return kInvalidEffect;
    }
    const int id = nextId_++;
    channelOwner_[channel] = id;
    channelGain_[channel] = std::clamp(gain, 0.f, 1.f);
    applyChannelVolume(channel);
    const float p = std::clamp(pan, -1.f, 1.f);
    // Pan only turns down the far side: p = 0.5 gives left 128 and right 255, and the centre
    // leaves both at 255.
    const auto left = static_cast<Uint8>(std::lround(255 * (p <= 0 ? 1 : 1 - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * (p >= 0 ? 1 : 1 + p)));
    Mix_SetPanning(channel, left, right);
    return id;
}

// The owner entry stays after a sound ends by itself, so the mixer decides whether the id still
// plays; a paused one counts as playing. Ids start at 1 and 0 marks no owner, hence the check on
// id.
bool SdlMixerAudioEngine::isEffectPlaying(int id) const {
    if (!open_ || id <= 0) return false;
    for (int c = 0; c < channelCount_; ++c)
        if (channelOwner_[c] == id) return Mix_Playing(c) != 0;
    return false;
}

void SdlMixerAudioEngine::stopEffect(int id) {
    if (!open_ || id <= 0) return;
    for (int c = 0; c < channelCount_; ++c) {
        if (channelOwner_[c] == id) {
            if (Mix_Playing(c)) Mix_HaltChannel(c);
            channelOwner_[c] = 0;
        }
    }
}

void SdlMixerAudioEngine::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
}

void SdlMixerAudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlMixerAudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    if (!open_) return;
    // A channel's volume is its own gain times the shared volume, so each one is set anew: gain
    // 0.5 at volume 0.5 gives 32 of 128.
    for (int c = 0; c < channelCount_; ++c) applyChannelVolume(c);
}

void SdlMixerAudioEngine::preloadEffect(const std::string& file) {
    if (open_) chunkFor(file);
}

void SdlMixerAudioEngine::unloadEffect(const std::string& file) {
    if (!open_) return;
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel plays it (or a copy of it).
    for (int c = 0; c < channelCount_; ++c) {
        Mix_Chunk* playing = Mix_GetChunk(c);
        if (!playing || !Mix_Playing(c)) continue;
        bool ours = playing == it->second;
        for (auto& [key, r] : pitched_) ours = ours || (key.first == file && r.chunk == playing);
        if (ours) Mix_HaltChannel(c);
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
    for (auto p = pitched_.begin(); p != pitched_.end();) {
        if (p->first.first == file) {
            Mix_FreeChunk(p->second.chunk);
            p = pitched_.erase(p);
        } else {
            ++p;
        }
    }
}

double SdlMixerAudioEngine::effectDuration(const std::string& file) {
    if (!open_) return -1;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return -1;
    // Loading converts a chunk to the device format, so the device's rate applies: 44100 * 2 * 2 =
    // 176400 bytes per second, and 88200 bytes last 0.5 s.
    const double bytesPerSecond = frequency_ * std::max(1, deviceChannels_) * sizeof(int16_t);
    return chunk->alen / bytesPerSecond;
}

}  // namespace engine
