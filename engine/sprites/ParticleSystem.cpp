/*
 * Reads particle settings from JSON and runs emitters with them. loadParticleConfig finds the file
 * and answers from a cache or passes the text to parseParticleConfig, which fills the config an
 * emitter copies. From then on update does the work: it emits what the rate owes, ages and moves
 * the particles, drops the dead and may take the node out of its parent. buildQuads only reads the
 * resulting particles. Random values come from the emitter's own generator, so the order of draws
 * in emit decides what a given seed looks like.
 */
#include "engine/sprites/ParticleSystem.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

constexpr const char* kFormat = "sweetfall-particles";
constexpr int kMaxParticles = 10000;
constexpr const char* kDotKey = "engine:particle-dot";

// Reads the fields of a particle file; the first problem is kept for the log.
class ConfigReader {
public:
    // Keeps a reference, so the document must outlive the reader.
    explicit ConfigReader(const rapidjson::Value& root) : root_(root) {}
    const std::string& problem() const { return problem_; }

    // An absent key leaves `out` at the caller's default, and a bad value records a problem
    // without touching it. The other readers keep the same rule.
    void number(const char* key, float& out) {
        const rapidjson::Value* v = find(key);
        if (!v) return;
        if (!v->IsNumber() || !std::isfinite(v->GetDouble()))
            return fail(std::string("'") + key + "' must be a number");
        out = static_cast<float>(v->GetDouble());
    }
    void integer(const char* key, int& out, int lo, int hi) {
        const rapidjson::Value* v = find(key);
        if (!v) return;
        // RapidJSON holds 50.0 as a double, so it is refused here; the file must say 50.
        if (!v->IsInt() || v->GetInt() < lo || v->GetInt() > hi)
            return fail(std::string("'") + key + "' must be a whole number from " +
                        std::to_string(lo) + " to " + std::to_string(hi));
        out = v->GetInt();
    }
    void text(const char* key, std::string& out) {
        const rapidjson::Value* v = find(key);
        if (!v) return;
        if (!v->IsString()) return fail(std::string("'") + key + "' must be a string");
        out = v->GetString();
    }
    void color(const char* key, Color4F& out) {
        const rapidjson::Value* v = find(key);
        if (!v) return;
        float c[4];
        if (!floats(*v, c, 4)) return fail(std::string("'") + key + "' must be [r, g, b, a]");
        out = Color4F(c[0], c[1], c[2], c[3]);
    }
    void vec(const char* key, Vec2& out) {
        const rapidjson::Value* v = find(key);
        if (!v) return;
        float c[2];
        if (!floats(*v, c, 2)) return fail(std::string("'") + key + "' must be [x, y]");
        out = Vec2(c[0], c[1]);
    }
    template <typename E, size_t N>
    void choice(const char* key, E& out, const std::pair<const char*, E> (&options)[N]) {
        const rapidjson::Value* v = find(key);
        if (!v) return;
        std::string names;
        for (const auto& o : options) {
            // The type is tested before GetString, which may only be called on a string. A value
            // of another type falls through to the message that lists the names.
            if (v->IsString() && std::strcmp(v->GetString(), o.first) == 0) {
                out = o.second;
                return;
            }
            names += (names.empty() ? "" : ", ") + std::string(o.first);
        }
        fail(std::string("'") + key + "' must be one of " + names);
    }
    void fail(const std::string& why) {
        // Reading goes on after a failure, so the first problem must not be overwritten by later
        // ones.
        if (problem_.empty()) problem_ = why;
    }

private:
    const rapidjson::Value* find(const char* key) const {
        auto it = root_.FindMember(key);
        return it == root_.MemberEnd() ? nullptr : &it->value;
    }
    static bool floats(const rapidjson::Value& v, float* out, rapidjson::SizeType n) {
        // The length must match exactly: [1, 1, 1] is not accepted as a colour.
        if (!v.IsArray() || v.Size() != n) return false;
        for (rapidjson::SizeType i = 0; i < n; ++i) {
            if (!v[i].IsNumber() || !std::isfinite(v[i].GetDouble())) return false;
            // May fill part of `out` before a later element fails, which is why callers pass a
            // temporary array and copy it only on success.
            out[i] = static_cast<float>(v[i].GetDouble());
        }
        return true;
    }

    const rapidjson::Value& root_;
    std::string problem_;
};

template <typename Draws>
Color4F randColor(Color4F base, Color4F var, Draws& random) {
    // Spreads evenly around the base, then clamps: base 0.9 with a variance of 0.3 reaches from
    // 0.6 to 1, with the upper part of the range piling up at 1.
    auto one = [&random](float b, float v) {
        return std::clamp(b + v * random.signedUnit(), 0.f, 1.f);
    };
    // Braces fix the order of the four draws as red, green, blue, alpha.
    return {one(base.r, var.r), one(base.g, var.g), one(base.b, var.b), one(base.a, var.a)};
}

uint8_t toByte(float f) {
    // Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. The clamp is needed because a
    // cast from a float outside the byte's range is undefined.
    return static_cast<uint8_t>(std::clamp(f, 0.f, 1.f) * 255.f + 0.5f);
}

// A soft round dot, for particle files that name no picture.
Texture2D* dotTexture() {
    if (Texture2D* cached = TextureCache::shared().getTextureForKey(kDotKey)) return cached;
    constexpr int kSide = 32;
    // Starts as opaque white; the loop rewrites only the alpha byte of each pixel.
    std::vector<uint8_t> rgba(kSide * kSide * 4, 255);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Maps pixel centres onto -1 to 1: column 0 lands on -0.96875 and column 31 on
            // 0.96875. The falloff reaches 0 at distance 1, so the clamp leaves the corners fully
            // transparent.
            const float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            const float falloff = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
            rgba[(y * kSide + x) * 4 + 3] = static_cast<uint8_t>(falloff * falloff * 255);
        }
    }
    Texture2D* dot = Texture2D::createWithPixels(kDotKey, kSide, kSide, std::move(rgba));
    // Stored in the cache so that later emitters share this texture instead of building another.
    TextureCache::shared().addTexture(dot);
    return dot;
}

}  // namespace

bool parseParticleConfig(const std::string& text, const std::string& name, ParticleConfig& out) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        Log::error("Particles: '" + name + "' is not JSON (" +
                   rapidjson::GetParseError_En(doc.GetParseError()) + " at byte " +
                   std::to_string(doc.GetErrorOffset()) + ")");
        return false;
    }
    if (!doc.IsObject()) {
        Log::error("Particles: '" + name + "' must hold a JSON object");
        return false;
    }
    // From here on values are gathered in locals, and problems are logged together at the end, so
    // `out` changes only when the whole file is good.
    ConfigReader r(doc);
    std::string format;
    r.text("format", format);
    // Skipped if 'format' had the wrong type, so that message stands. A file without the key fails
    // here.
    if (r.problem().empty() && format != kFormat)
        r.fail(std::string("'format' must be \"") + kFormat + "\"");
    // A file without a version counts as version 1; any other number is refused.
    int version = 1;
    r.integer("version", version, 1, 1);

    ParticleConfig c;
    r.text("texture", c.texture);
    r.choice("blend", c.blend,
             {std::pair{"additive", BlendMode::Additive}, {"alpha", BlendMode::Alpha}});
    r.choice("mode", c.mode,
             {std::pair{"gravity", EmitterMode::Gravity}, {"radius", EmitterMode::Radius}});
    r.choice("positionType", c.positionType,
             {std::pair{"free", ParticlePositionType::Free},
              {"grouped", ParticlePositionType::Grouped}});
    // The upper limit bounds the memory and the work per frame that one file can ask for.
    r.integer("totalParticles", c.totalParticles, 1, kMaxParticles);
    r.number("duration", c.duration);
    r.number("emissionRate", c.emissionRate);
    r.number("life", c.life);
    r.number("lifeVar", c.lifeVar);
    r.number("angle", c.angle);
    r.number("angleVar", c.angleVar);
    r.number("startSize", c.startSize);
    r.number("startSizeVar", c.startSizeVar);
    r.number("endSize", c.endSize);
    r.number("endSizeVar", c.endSizeVar);
    r.number("startSpin", c.startSpin);
    r.number("startSpinVar", c.startSpinVar);
    r.number("endSpin", c.endSpin);
    r.number("endSpinVar", c.endSpinVar);
    r.color("startColor", c.startColor);
    r.color("startColorVar", c.startColorVar);
    r.color("endColor", c.endColor);
    r.color("endColorVar", c.endColorVar);
    r.vec("sourcePositionVar", c.sourcePositionVar);
    r.vec("gravity", c.gravity);
    r.number("speed", c.speed);
    r.number("speedVar", c.speedVar);
    r.number("radialAccel", c.radialAccel);
    r.number("radialAccelVar", c.radialAccelVar);
    r.number("tangentialAccel", c.tangentialAccel);
    r.number("tangentialAccelVar", c.tangentialAccelVar);
    r.number("startRadius", c.startRadius);
    r.number("startRadiusVar", c.startRadiusVar);
    r.number("endRadius", c.endRadius);
    r.number("endRadiusVar", c.endRadiusVar);
    r.number("rotatePerSecond", c.rotatePerSecond);
    r.number("rotatePerSecondVar", c.rotatePerSecondVar);
    // Only these two are refused when negative. A negative endSize, endRadius, emissionRate or
    // duration is a setting in its own right, which emit and update act on.
    if (r.problem().empty() && c.life < 0) r.fail("'life' must not be negative");
    if (r.problem().empty() && c.startSize < 0) r.fail("'startSize' must not be negative");
    if (!r.problem().empty()) {
        Log::error("Particles: '" + name + "': " + r.problem());
        return false;
    }
    out = c;
    return true;
}

namespace {

// Files read without fault, by the full path they were read from: a layout
// with an emitter is built again and again (pooled effects, goal-bar stars),
// and each build would otherwise find, read and parse its file anew. The
// file's size and time of change are checked at every use, so a file written
// again is read again.
struct ReadConfig {
    std::filesystem::file_time_type changed;
    std::uintmax_t size = 0;
    ParticleConfig config;
};

struct ConfigCache {
    // Guards the map only; reading and parsing happen outside the lock.
    std::mutex mutex;
    std::unordered_map<std::string, ReadConfig> byFullPath;
};

ConfigCache& configCache() {
    // Built on first use, which C++ makes safe even when several threads arrive together.
    static ConfigCache cache;
    return cache;
}

bool stampOf(const std::string& full, std::filesystem::file_time_type& changed,
             std::uintmax_t& size) {
    // The overloads taking an error code report failure instead of throwing. After a false return,
    // neither output may be relied on.
    std::error_code ec;
    changed = std::filesystem::last_write_time(full, ec);
    if (ec) return false;
    size = std::filesystem::file_size(full, ec);
    return !ec;
}

}  // namespace

bool loadParticleConfig(const std::string& file, ParticleConfig& out) {
    const std::string full = Files::shared().fullPathRemembered(file);
    std::filesystem::file_time_type changed;
    std::uintmax_t size = 0;
    // The stamp is taken before the text is read. If the file is written in between, the new text
    // is kept under the old stamp and simply read again next time; a stamp taken afterwards could
    // tie old text to the new time.
    const bool stamped = !full.empty() && stampOf(full, changed, size);
    ConfigCache& cache = configCache();
    if (stamped) {
        std::lock_guard<std::mutex> lock(cache.mutex);
        auto known = cache.byFullPath.find(full);
        // Both must match, so a rewrite within the clock's resolution is still noticed when the
        // length differs.
        if (known != cache.byFullPath.end() && known->second.changed == changed &&
            known->second.size == size) {
            out = known->second.config;
            return true;
        }
    }
    // Without a stamp the file is read by its given name and the result is not remembered.
    std::optional<std::string> text = Files::shared().readText(stamped ? full : file);
    if (!text) {
        Log::error("Particles: particle file '" + file + "' not found");
        return false;
    }
    ParticleConfig read;
    // A file that fails to parse is never cached, so each attempt reads it and logs the problem
    // again.
    if (!parseParticleConfig(*text, file, read)) return false;
    if (stamped) {
        std::lock_guard<std::mutex> lock(cache.mutex);
        cache.byFullPath[full] = ReadConfig{changed, size, read};
    }
    out = read;
    return true;
}

void ParticleSystem::Draws::reseed(uint32_t seed) {
    // PCG32's own seeding, on its default stream.
    state_ = 0;
    // The first step from 0 makes the state equal to the increment; the second mixes in the seed.
    // Both results are thrown away, and nothing of the earlier state remains, so equal seeds give
    // equal sequences.
    next();
    state_ += seed;
    next();
}

uint32_t ParticleSystem::Draws::next() {
    // The result is made from the old state while the new one is stored. The multiplication wraps
    // at 64 bits by design.
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ull + 1442695040888963407ull;
    const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by `rot`. The mask matters when rot is 0: a shift by 32 would be undefined,
    // while 32 & 31 gives 0.
    return (shifted >> rot) | (shifted << ((32u - rot) & 31u));
}

float ParticleSystem::Draws::signedUnit() {
    // The top 24 bits, exact in a float: [0, 1) scaled onto [-1, 1).
    return static_cast<float>(next() >> 8) * (2.f / 16777216.f) - 1.f;
}

ParticleSystem* ParticleSystem::create(const std::string& file) {
    ParticleConfig config;
    // The result can be ignored because a failed load leaves `config` at its defaults.
    loadParticleConfig(file, config);
    return createWithConfig(config);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* system = new ParticleSystem();
    system->init();
    system->setAnchorPoint({0.5f, 0.5f});
    system->setConfig(config);
    system->autorelease();
    return system;
}

void ParticleSystem::setConfig(const ParticleConfig& config) {
    config_ = config;
    // Covers configs built in code, which have not been through the parser's range check. update
    // relies on the count being at least 1 when it converts it to an unsigned size.
    config_.totalParticles = std::clamp(config_.totalParticles, 1, kMaxParticles);
    // Dropped so that the next getTexture looks up the new config's picture.
    texture_.reset();
    resetSystem();
}

void ParticleSystem::resetSystem() {
    // The random stream is left where it is, so a restart does not repeat the same particles
    // unless the seed is set again.
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

Texture2D* ParticleSystem::getTexture() const {
    // Loaded at first use, hence the mutable field. A picture that fails to load is replaced by
    // the dot, and the dot is kept, so the load is not retried until setConfig.
    if (!texture_) {
        Texture2D* file =
            config_.texture.empty() ? nullptr : TextureCache::shared().addImage(config_.texture);
        texture_ = file && file->load() ? file : dotTexture();
    }
    return texture_.get();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emit(Vec2 emitterWorld) {
    const ParticleConfig& c = config_;
    Particle p;
    // A variance larger than the life can give 0; such a particle is dropped in the same update
    // that emitted it.
    p.timeToLive = std::max(0.f, rand(c.life, c.lifeVar));
    p.pos = Vec2(rand(0, c.sourcePositionVar.x), rand(0, c.sourcePositionVar.y));
    // Recorded for grouped particles too, so setPositionType can change while particles are alive.
    p.start = emitterWorld;
    p.color = randColor(c.startColor, c.startColorVar, random_);
    const Color4F end = randColor(c.endColor, c.endColorVar, random_);
    // Keeps the divisions below finite when the particle has no life left.
    const float life = std::max(p.timeToLive, 1e-6f);
    // Changes are stored per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - p.color.r) / life, (end.g - p.color.g) / life,
                           (end.b - p.color.b) / life, (end.a - p.color.a) / life);
    p.size = std::max(0.f, rand(c.startSize, c.startSizeVar));
    // A negative end size takes no random draw, so it also shifts the values drawn after it.
    const float endSize = c.endSize < 0 ? p.size : std::max(0.f, rand(c.endSize, c.endSizeVar));
    p.deltaSize = (endSize - p.size) / life;
    p.rotation = rand(c.startSpin, c.startSpinVar);
    p.deltaRotation = (rand(c.endSpin, c.endSpinVar) - p.rotation) / life;
    const float angle = degreesToRadians(rand(c.angle, c.angleVar));
    if (c.mode == EmitterMode::Gravity) {
        const float speed = rand(c.speed, c.speedVar);
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = rand(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = rand(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        p.radius = rand(c.startRadius, c.startRadiusVar);
        const float endRadius = c.endRadius < 0 ? p.radius : rand(c.endRadius, c.endRadiusVar);
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = angle;
        // Holds radians per second despite its name, because update adds it to `angle`, which is
        // in radians.
        p.degreesPerSecond = degreesToRadians(rand(c.rotatePerSecond, c.rotatePerSecondVar));
    }
    particles_.push_back(p);
}

int ParticleSystem::quietUpdates(float, int limit) {
    // Matches the early return in update: during fast-forward an update would change nothing here.
    return Director::getInstance().isFastForward() ? limit : 0;
}

void ParticleSystem::update(float dt) {
    if (dt <= 0 || Director::getInstance().isFastForward()) return;
    const ParticleConfig& c = config_;
    if (active_) {
        // With a negative rate, 50 particles living 1 second give 50 per second, enough to keep
        // the count near its limit. The floor under life avoids dividing by zero.
        const float rate =
            c.emissionRate >= 0 ? c.emissionRate : c.totalParticles / std::max(c.life, 1e-3f);
        emitCounter_ += dt * rate;
        // Taken once, so the particles emitted in one update share a starting point.
        const Vec2 world = getNodeToWorldTransform().apply(getAnchorPointInPoints());
        // The whole particles owed, emitted as far as there is room: counting
        // them down one by one never ends once the debt is too large for a
        // float to step by one.
        const float owed = std::floor(emitCounter_);
        // Carries the fraction over: at 50 per second and a step of 0.016 the counter goes to 0.8
        // and emits none, then to 1.6, emits one and keeps 0.6. Whole particles that find no room
        // are forgotten, not saved up for a later burst.
        emitCounter_ = std::isfinite(emitCounter_) ? emitCounter_ - owed : 0.f;
        // The min keeps this unsigned subtraction from wrapping round.
        const size_t room = static_cast<size_t>(c.totalParticles) -
                            std::min(particles_.size(), static_cast<size_t>(c.totalParticles));
        // Compared as floats first, since converting a float too large for size_t is undefined.
        const size_t count = owed >= static_cast<float>(room) ? room : static_cast<size_t>(owed);
        for (size_t k = 0; k < count; ++k) emit(world);
        elapsed_ += dt;
        // Checked after emitting, so a duration of 0 still gives one update's worth of particles.
        // A negative duration never ends.
        if (c.duration >= 0 && elapsed_ >= c.duration) stopSystem();
    }
    // Survivors are moved down over the dead in the same pass, which keeps their order and needs
    // no second list. Particles emitted above are aged and moved here as well.
    size_t alive = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (c.mode == EmitterMode::Gravity) {
            const float len = p.pos.length();
            // A particle exactly on the emitter has no outward direction; a zero vector leaves it
            // to gravity alone and avoids dividing by zero.
            const Vec2 radial = len > 0 ? p.pos / len : Vec2();
            // The radial direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential(-radial.y, radial.x);
            const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
            // Velocity changes before position, so the new speed already counts in this step.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Worked out afresh from angle and radius, replacing the previous position rather than
            // adding to it.
            p.pos = Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Stops at 0, as a negative size would turn the square inside out.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) particles_[alive] = p;
        ++alive;
    }
    particles_.resize(alive);
    // Stays last: leaving the parent may release the final reference to this node, so no member
    // may be touched afterwards.
    if (!active_ && particles_.empty() && autoRemove_) removeFromParent();
}

void ParticleSystem::buildQuads(const AffineTransform& nodeToWorld,
                                std::vector<Vertex2D>& out) const {
    // Free particles take only a size factor from nodeToWorld, the square root of its
    // determinant's magnitude. A scale of 2 by 2 gives 2, a scale of 2 by 0.5 gives 1, and turning
    // or mirroring the emitter changes nothing.
    const bool free = config_.positionType == ParticlePositionType::Free;
    const Vec2 anchor = getAnchorPointInPoints();
    // Free particles were placed in the world; the emitter's scale still sizes them.
    const float scale =
        std::sqrt(std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c));
    const float opacity = getDisplayedOpacity() / 255.f;
    const Color3B tint = getDisplayedColor();
    for (const Particle& p : particles_) {
        // Opacity scales alpha alone and the tint scales the other three. Stepping can carry a
        // colour slightly outside 0 to 1, which toByte clamps.
        const Color4B color(toByte(p.color.r * tint.r / 255.f), toByte(p.color.g * tint.g / 255.f),
                            toByte(p.color.b * tint.b / 255.f), toByte(p.color.a * opacity));
        const float half = p.size / 2;
        const float r = -degreesToRadians(p.rotation);  // spin is clockwise
        const float cr = std::cos(r), sr = std::sin(r);
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        for (int k = 0; k < 4; ++k) {
            // The corner turns about the particle's own centre, so this must come before its
            // position is added.
            const Vec2 local(corners[k].x * cr - corners[k].y * sr,
                             corners[k].x * sr + corners[k].y * cr);
            Vec2 world;
            if (free)
                world = p.start + (p.pos + local) * scale;
            else
                world = nodeToWorld.apply(anchor + p.pos + local);
            out.push_back({world, uvs[k], color});
        }
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!particles_.empty()) renderer.drawParticles(*this, nodeToWorld);
}

}  // namespace engine
