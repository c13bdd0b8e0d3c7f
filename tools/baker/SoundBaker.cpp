// Sounds: every effect and tune of assets/sound rendered by the synthesiser
// and written as MP3 (libmp3lame) or 16-bit WAV at the path the game names.
#include "tools/baker/Bake.h"

#include "assets/sound/Sounds.h"
#include "tools/baker/Parallel.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace baker {

namespace fs = std::filesystem;

namespace {

// `error` is written without a null check, so callers must pass a real string. Each return path
// closes the encoder handle, and a new early return must do the same.
bool writeMp3(const synth::Sound& s, int kbps, const std::string& path, std::string* error) {
    lame_t lame = lame_init();
    lame_set_in_samplerate(lame, synth::kRate);
    lame_set_out_samplerate(lame, synth::kRate);
    lame_set_num_channels(lame, s.channels);
    lame_set_mode(lame, s.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, kbps);
    lame_set_VBR(lame, vbr_off);
    lame_set_quality(lame, 2);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        *error = "lame refused the settings for " + path;
        return false;
    }
    const int frames = static_cast<int>(s.frames());
    // LAME's worst case for encoded output is 1.25 bytes a sample plus 7200; 1000 mono frames get
    // 8450 bytes. A smaller buffer can make the encoder return an error.
    std::vector<unsigned char> mp3(static_cast<size_t>(1.25 * frames + 7200) * s.channels);
    // The mono call takes separate left and right arrays, so the one channel is passed twice.
    // Stereo samples are interleaved and need the other entry point.
    int n = s.channels == 1
                ? lame_encode_buffer_ieee_float(lame, s.samples.data(), s.samples.data(), frames,
                                                mp3.data(), static_cast<int>(mp3.size()))
                : lame_encode_buffer_interleaved_ieee_float(
                      lame, s.samples.data(), frames, mp3.data(), static_cast<int>(mp3.size()));
    if (n < 0) {
        lame_close(lame);
        *error = "mp3 encoding failed for " + path;
        return false;
    }
    // The encoder holds back its last frames until flushed. They go after the first n bytes, and a
    // negative result is counted as no bytes when writing.
    int tail = lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Opened for reading as well as writing, because the tag call below seeks back and reads the
    // start of the file.
    FILE* f = std::fopen(path.c_str(), "wb+");
    if (!f) {
        lame_close(lame);
        *error = "cannot write " + path;
        return false;
    }
    std::fwrite(mp3.data(), 1, static_cast<size_t>(n + std::max(tail, 0)), f);
    // The LAME tag records encoder delay and padding, so gapless decoders loop
    // the tunes exactly.
    lame_mp3_tags_fid(lame, f);
    std::fclose(f);
    lame_close(lame);
    return true;
}

// WAV fields are little-endian, so the low byte goes first whatever the host's byte order.
void put16(std::ofstream& o, uint16_t v) {
    o.put(static_cast<char>(v & 255)).put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& o, uint32_t v) {
    put16(o, static_cast<uint16_t>(v & 0xffff));
    put16(o, static_cast<uint16_t>(v >> 16));
}

bool writeWav(const synth::Sound& s, const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::ofstream o(path, std::ios::binary);
    const uint32_t bytes = static_cast<uint32_t>(s.samples.size() * 2);
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 gives 36, plus the
    // samples.
    put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);
    put16(o, static_cast<uint16_t>(s.channels));
    put32(o, synth::kRate);
    put32(o, synth::kRate * 2 * s.channels);
    put16(o, static_cast<uint16_t>(2 * s.channels));
    put16(o, 16);
    o.write("data", 4);
    put32(o, bytes);
    for (float v : s.samples) {
        // Clamping first keeps loud mixes from wrapping round. 0.5 becomes 16384 and -1 becomes
        // -32767, stored as 0x8001.
        put16(o, static_cast<uint16_t>(
                     static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    }
    if (!o) *error = "cannot write " + path;
    return static_cast<bool>(o);
}

}  // namespace

// Workers write only to their own slot of `errors` and `lengths`, so they need no lock. `report`
// is touched after the threads have joined, which also keeps messages in recipe order.
void bakeSounds(const BakeOptions& opt, const std::string& out, BakeReport& report) {
    const std::vector<sound::Recipe>& recipes = sound::recipes();
    std::vector<std::string> errors(recipes.size());
    std::vector<double> lengths(recipes.size());
    parallelFor(static_cast<int>(recipes.size()), jobCount(opt), [&](int i) {
        const sound::Recipe& r = recipes[static_cast<size_t>(i)];
        synth::Sound s = r.make();
        lengths[static_cast<size_t>(i)] = s.seconds();
        const std::string path = out + "/" + r.path;
        // The writers' return values are dropped because a non-empty error string already marks
        // failure.
        if (r.path.size() > 4 && r.path.compare(r.path.size() - 4, 4, ".wav") == 0)
            writeWav(s, path, &errors[static_cast<size_t>(i)]);
        else
            writeMp3(s, r.kbps, path, &errors[static_cast<size_t>(i)]);
    });
    for (size_t i = 0; i < recipes.size(); ++i) {
        const sound::Recipe& r = recipes[i];
        if (!errors[i].empty()) report.error(errors[i]);
        // Both limits are inclusive, and the length is that of the synthesised samples, before
        // encoding.
        if (lengths[i] < r.minSeconds || lengths[i] > r.maxSeconds) {
            char buf[256];
            std::snprintf(buf, sizeof buf, "%s lasts %.2f s, outside %.2f-%.2f s", r.path.c_str(),
                          lengths[i], r.minSeconds, r.maxSeconds);
            report.error(buf);
        }
        report.counts[r.tune ? "tunes" : "sound effects"] += 1;
    }
}

}  // namespace baker
