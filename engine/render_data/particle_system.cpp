/*
 * Simulates short-lived particles on the CPU and keeps them in one bounded vector for others to
 * read. Births come from Play's burst, from direct calls to Emit or EmitAt, and from the steady
 * rate in Update; all of them end in Spawn, which enforces the pool's bound. The three emitters
 * share owed_, the fraction of a particle left over from rounding down, so slow rates and halved
 * counts still add up over time. Awake has to seed the generator before anything is spawned.
 */
#include "engine/render_data/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "engine/time.h"

namespace engine {

namespace {
// Below detail quality effects carry half their particles.
float QualityShare() {
  // Read afresh at each call, so a change of quality level acts on the next emission and on the
  // pool's bound.
  return QualitySettings::current().detail ? 1.0f : 0.5f;
}
}  // namespace

// Calling this while already playing restarts the duration and emits the burst again.
void ParticleSystem::Play() {
  playing = true;
  playStartedAt = Time::time;
  if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() {
  playing = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
  owed_ = 0;
}

// The playing flag stays set after a non-looping system runs out, so this method, not the flag,
// tells whether births continue.
bool ParticleSystem::isPlaying() const {
  if (!playing) return false;
  return looping || Time::time - playStartedAt < duration;
}

void ParticleSystem::Awake() {
  // Each system draws its own sequence, so effects never touch the game's seeded generator.
  rng_ = 0x9e3779b9u ^ (uint32_t(id().slot) * 2654435761u);
  // Play comes after the seeding because its burst draws random numbers at once.
  if (playOnAwake) Play();
}

int ParticleSystem::capacity() const {
  // The outer max keeps room for one particle: maxParticles 1 at half share would truncate to 0,
  // and Spawn needs a non-empty pool to replace from. The default 64 becomes 32 at half share.
  return std::max(1, int(float(std::clamp(maxParticles, 1, 4096)) * QualityShare()));
}

// A xorshift step; a zero state would stay zero. The top 24 bits fit a float exactly, so the
// result lies in 0..1 and never reaches 1.
float ParticleSystem::Random01() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return float(rng_ >> 8) / float(1 << 24);
}

float ParticleSystem::SizeAt(float t) const {
  const float end = endSize < 0 ? startSize * 0.4f : endSize;
  return std::max(LerpF(startSize, end, Clamp01(t)), 0.0f);
}

Color ParticleSystem::ColorAt(float t) const {
  Color end = endColor.r < 0 ? Color{startColor.r, startColor.g, startColor.b, 0} : endColor;
  t = Clamp01(t);
  return {LerpF(startColor.r, end.r, t), LerpF(startColor.g, end.g, t),
          LerpF(startColor.b, end.b, t), LerpF(startColor.a, end.a, t)};
}

// The extra velocity is added after the rotation, so it must already be in the space the particle
// lives in, as must the point.
void ParticleSystem::Spawn(Vec3 at, Vec3 extraVelocity, bool local) {
  if (lifetime <= 0) return;
  const Transform& t = transform();
  // A random direction: uniform on the sphere, then a random share of the spread.
  float z = Random01() * 2 - 1, a = Random01() * 2 * kPi, s = Random01();
  // Radius of the unit sphere's circle at height z; the max guards the root against a rounding
  // error below zero.
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vec3 dir{r * std::cos(a), z, r * std::sin(a)};
  Particle p;
  Vec3 own = velocity + dir * (spread * s);
  p.velocity = (local ? own : t.rotation() * own) + extraVelocity;
  p.position = at + dir * (radius * Random01());
  p.age = 0;
  // Lives differ a little, so a stream does not end in one hard line.
  p.life = lifetime * (0.8f + 0.4f * Random01());
  const size_t cap = size_t(capacity());
  // The bound can shrink between births when quality or maxParticles drops, so the surplus is cut
  // here.
  if (particles_.size() > cap) particles_.resize(cap);
  if (particles_.size() < cap) {
    particles_.push_back(p);
    return;
  }
  // Oldest means the largest share of life used, not the most seconds: 0.5 s of a 0.6 s life goes
  // before 0.6 s of a 1 s life.
  auto oldest = std::max_element(
      particles_.begin(), particles_.end(),
      [](const Particle& x, const Particle& y) { return x.age / x.life < y.age / y.life; });
  *oldest = p;
}

void ParticleSystem::Emit(int count) {
  // At half share, a count of 3 with nothing owed gives 1.5: one is born and 0.5 is carried, so
  // the next call with 3 yields two.
  float n = float(std::max(count, 0)) * QualityShare() + owed_;
  int whole = int(n);
  owed_ = n - float(whole);
  const Vec3 at = localSpace ? Vec3{} : transform().position();
  for (int i = 0; i < whole; ++i) Spawn(at, {}, localSpace);
}

void ParticleSystem::EmitAt(Vec3 worldPoint, Vec3 extraVelocity, int count) {
  float n = float(std::max(count, 0)) * QualityShare() + owed_;
  int whole = int(n);
  owed_ = n - float(whole);
  Vec3 at = worldPoint, extra = extraVelocity;
  if (localSpace) {
    at = transform().InverseTransformPoint(worldPoint);
    // Velocity is a direction, so it is turned into the object's axes without the object's
    // position.
    extra = Inverse(transform().rotation()) * extraVelocity;
  }
  for (int i = 0; i < whole; ++i) Spawn(at, extra, localSpace);
}

void ParticleSystem::Update() {
  const float dt = Time::deltaTime;
  if (dt <= 0) return;
  // Held at zero so that strong drag over a long frame stops a particle instead of reversing it.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last particle fills the gap and i stays put, because the moved one has not been
      // stepped yet. Order in the pool is therefore not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= gravity * dt;
    p.velocity = p.velocity * keep;
    p.position += p.velocity * dt;
    ++i;
  }
  // Births follow the movement step, so new particles are first drawn at their birth point with
  // age 0.
  if (isPlaying() && rate > 0) {
    float n = std::min(rate * dt, float(capacity())) * QualityShare() + owed_;
    int whole = int(n);
    owed_ = n - float(whole);
    const Vec3 at = localSpace ? Vec3{} : transform().position();
    for (int i = 0; i < whole; ++i) Spawn(at, {}, localSpace);
  }
}

HAULER_COMPONENT(ParticleSystem) {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("rate", &ParticleSystem::rate)
      .Field("burst", &ParticleSystem::burst)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("velocity", &ParticleSystem::velocity)
      .Field("spread", &ParticleSystem::spread)
      .Field("radius", &ParticleSystem::radius)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("localSpace", &ParticleSystem::localSpace)
      .Field("additive", &ParticleSystem::additive)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Probe("count", [](const ParticleSystem& p) { return int(p.particles().size()); });
}

}  // namespace engine
