/*
 * Assembles a character from separate mesh parts and moves them by code. Build creates the
 * hierarchy once: the shadow, vision cone and chain hang from the root, while the body hangs from
 * a model object that takes the scale, hop and lean. After that LateUpdate picks a pose and a
 * time, either from an animator or from its own clock, and Apply turns them into a Stance and
 * writes it to the transforms. Stances are pure functions of time, so a pose can be shown at any
 * moment without playing up to it.
 */
#include "game/level/CharacterRig.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/anim/Animator.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/data/Art.hpp"

namespace game {

namespace {

using engine::Euler;
using engine::Vec3;

constexpr float kTau = engine::kPi * 2;

// Smoothstep with clamped input: slow at both ends, 0.25 gives about 0.156 and 0.5 gives 0.5.
// Callers may pass times beyond the end.
float Ease(float t) {
  t = engine::Clamp01(t);
  return t * t * (3 - 2 * t);
}

// Sizes of the rig's skeleton: hip, shoulder and neck heights, shoulder width.
struct Frame {
  // The lengths are in the model's own units; `scale` is applied on the model object, so a boss's
  // neck at 0.48 stands 0.48 * 1.9, about 0.91, above the root.
  float hip, shoulder, neck, shoulderX, hipX, scale;
};

Frame KindFrame(CharacterKind kind) {
  switch (kind) {
    case CharacterKind::Guard:
      return {0.2f, 0.44f, 0.48f, 0.215f, 0.085f, 1.0f};
    case CharacterKind::Boss:
      return {0.2f, 0.44f, 0.48f, 0.215f, 0.085f, 1.9f};
    case CharacterKind::Hostage:
      return {0.2f, 0.42f, 0.46f, 0.19f, 0.075f, 0.88f};
    // Players take the default build below.
    case CharacterKind::Player:
      break;
  }
  return {0.2f, 0.42f, 0.46f, 0.19f, 0.075f, 1.0f};
}

// The kind's build at the look's size.
Frame FrameOf(CharacterKind kind, float scale) {
  Frame f = KindFrame(kind);
  f.scale *= scale;
  return f;
}

}  // namespace

// Creates one mesh part under `parent`, with `at` as its joint in the parent's space; the colours
// become material slots in the order given. The part is recorded in extras_, and the returned
// reference points into that vector, so copy it, as Build does, before later calls can make the
// vector grow.
CharacterRig::Part& CharacterRig::Add(const char* name, const std::string& model,
                                      std::vector<std::string> colors, Vec3 at,
                                      engine::Transform* parent) {
  const Art& art = Art::Get();
  engine::GameObject& o = scene().CreateObject(name, parent);
  o.transform().SetLocalPosition(at);
  std::vector<engine::MaterialRef> mats;
  for (const std::string& c : colors) mats.push_back(art.Material(c));
  o.AddComponent<engine::MeshRenderer>(model, std::move(mats));
  extras_.push_back({&o, at});
  return extras_.back();
}

CharacterRig& CharacterRig::Build(engine::GameObject& root, const CharacterLook& look) {
  CharacterRig& rig = root.AddComponent<CharacterRig>();
  rig.kind_ = look.kind;
  rig.scale_ = look.scale;
  // Room for the largest build, the boss with six body parts and four extras, so no reallocation
  // happens while parts are added.
  rig.extras_.reserve(16);
  const Frame f = FrameOf(look.kind, look.scale);
  engine::Scene& scene = root.scene();
  const Art& art = Art::Get();

  // Shadow at the feet; the body above it moves freely.
  auto& shadow =
      scene.CreateObject("Shadow", &root.transform()).AddComponent<engine::MeshRenderer>();
  shadow.blobShadowRadius = 0.3f * f.scale;

  engine::GameObject& model = scene.CreateObject("Model", &root.transform());
  model.transform().SetLocalScale(Vec3(f.scale));
  rig.model_ = {&model, Vec3(0)};
  engine::Transform* m = &model.transform();
  const bool guardLike = look.kind == CharacterKind::Guard || look.kind == CharacterKind::Boss;
  const std::string dark = "Eyes";

  rig.torso_ = rig.Add("Torso", guardLike ? "GuardTorso" : "CharacterTorso",
                       {look.body, look.accent}, {0, f.hip - 0.01f, 0}, m);
  // The boss glares with lit eyes.
  rig.head_ =
      rig.Add("Head", "CharacterHead",
              {look.skin, look.kind == CharacterKind::Boss ? "LampLit" : dark}, {0, f.neck, 0}, m);
  rig.armL_ =
      rig.Add("ArmL", "CharacterArm", {look.body, look.skin}, {-f.shoulderX, f.shoulder, 0}, m);
  rig.armR_ =
      rig.Add("ArmR", "CharacterArm", {look.body, look.skin}, {f.shoulderX, f.shoulder, 0}, m);
  rig.legL_ = rig.Add("LegL", "CharacterLeg", {look.pants, dark}, {-f.hipX, f.hip, 0}, m);
  rig.legR_ = rig.Add("LegR", "CharacterLeg", {look.pants, dark}, {f.hipX, f.hip, 0}, m);
  // Hats and helmets hang from the head and backpacks from the torso, so they follow without code
  // of their own.
  engine::Transform* head = &rig.head_.object->transform();
  engine::Transform* torso = &rig.torso_.object->transform();

  switch (look.kind) {
    case CharacterKind::Player:
      if (!look.hat.empty())
        rig.Add("Hat", look.hat, {look.hatColor.empty() ? look.accent : look.hatColor},
                {0, 0.25f, 0}, head);
      if (look.backpack) rig.Add("Backpack", "Backpack", {look.accent}, {0, 0.15f, -0.17f}, torso);
      break;
    case CharacterKind::Boss:
      rig.Add("Helmet", "GuardHelmet", {look.accent, look.body}, {0, 0.22f, 0}, head);
      rig.Add("Spikes", "BossSpikes", {look.accent}, {0, 0.26f, 0}, torso);
      rig.Add("FistL", "BossFist", {look.pants, look.accent}, {0, -0.21f, 0},
              &rig.armL_.object->transform());
      rig.Add("FistR", "BossFist", {look.pants, look.accent}, {0, -0.21f, 0},
              &rig.armR_.object->transform());
      break;
    case CharacterKind::Guard: {
      rig.Add("Helmet", "GuardHelmet", {look.accent, look.body}, {0, 0.22f, 0}, head);
      rig.Add("Baton", "GuardBaton", {look.accent}, {0, -0.2f, 0.05f},
              &rig.armR_.object->transform());
      // A child of the root, so the body's lean, hop and squash leave it flat on the ground. It
      // misses the model's scale too, which is why the distance below includes f.scale.
      engine::GameObject& cone = scene.CreateObject("VisionCone", &root.transform());
      cone.transform().SetLocalPosition({0, 0.02f, 0});
      cone.AddComponent<engine::MeshRenderer>(
          "VisionCone", std::vector<engine::MaterialRef>{art.Material("VisionCone", "glass")});
      // Must be set before SetVisionCone, which does nothing without a cone.
      rig.cone_ = &cone;
      rig.SetVisionCone(35, 3.2f * f.scale);
      break;
    }
    case CharacterKind::Hostage: {
      engine::GameObject& chain = scene.CreateObject("BallAndChain", &root.transform());
      chain.transform().SetLocalPosition({-f.hipX, 0, 0});
      chain.AddComponent<engine::MeshRenderer>(
          "BallAndChain", std::vector<engine::MaterialRef>{art.Material("Chain")});
      rig.chain_ = &chain;
      break;
    }
  }
  engine::GameObject& mark = scene.CreateObject("AlertMark", m);
  mark.transform().SetLocalPosition({0, f.neck + 0.5f, 0});
  mark.AddComponent<engine::MeshRenderer>(
      "AlertMark", std::vector<engine::MaterialRef>{art.Material("LampLit", "unlit")});
  mark.SetActive(false);
  rig.mark_ = &mark;
  // Puts the limbs in place at once, before the first LateUpdate. It needs kind_, scale_ and
  // model_, all set above.
  rig.Apply(0);
  return rig;
}

// Repeating the current pose changes nothing, so calling this every frame does not restart the
// motion. The mark shows during Alert alone. Freed hides the chain and no later pose brings it
// back; that takes SetChained(true).
void CharacterRig::SetPose(Pose pose) {
  if (pose == pose_) return;
  pose_ = pose;
  time_ = 0;
  if (mark_) mark_->SetActive(pose == Pose::Alert);
  if (pose == Pose::Freed) SetChained(false);
}

// Stretches the cone sideways by the tangent of the half angle and forward by the distance: 35
// degrees and 3.2 units give about 2.24 and 3.2. The clamp keeps the tangent away from 90 degrees,
// where it grows without bound. Characters without a cone ignore the call.
void CharacterRig::SetVisionCone(float halfAngle, float distance) {
  if (!cone_) return;
  const float a = std::clamp(halfAngle, 1.0f, 80.0f) * engine::kDeg2Rad;
  cone_->transform().SetLocalScale(Vec3(std::tan(a) * distance, 1, distance));
}

void CharacterRig::SetAlarm(bool alarm) {
  if (!cone_) return;
  if (auto* r = cone_->GetComponent<engine::MeshRenderer>()) {
    r->SetMaterial(Art::Get().Material(alarm ? "VisionConeAlarm" : "VisionCone", "glass"));
  }
}

void CharacterRig::SetChained(bool chained) {
  if (chain_) chain_->SetActive(chained);
}

// Looks for word fragments anywhere in the lower-cased state name, and the first matching group
// wins: "RunAttack" gives AttackLeap because attacks are tested before movement. Keep that order
// in mind when adding a word, and that it also matches inside longer words.
std::optional<Pose> PoseForState(std::string_view state) {
  std::string s(state);
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  auto has = [&](std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* w) { return s.find(w) != std::string::npos; });
  };
  if (has({"death", "dead", "die"})) return Pose::Death;
  if (has({"attack", "slam", "leap", "smash"})) return Pose::AttackLeap;
  if (has({"alert", "detect", "surpris", "notice"})) return Pose::Alert;
  if (has({"celebrat", "victory", "win", "dance", "cheer"})) return Pose::Celebration;
  if (has({"free", "rescue"})) return Pose::Freed;
  if (has({"run", "walk", "move", "chase"})) return Pose::Run;
  if (has({"idle", "stand", "wait"})) return Pose::Idle;
  return std::nullopt;
}

std::optional<Pose> PoseForState(CharacterKind kind, std::string_view state) {
  const std::optional<Pose> pose = PoseForState(state);
  if (kind != CharacterKind::Boss) return pose;
  // These names are matched with their capitals. "Smash" has to be tested before the general
  // attack line, since the shared table also maps it to AttackLeap and it would end as BossStrike.
  if (state.find("Dormant") != std::string_view::npos) return Pose::BossDormant;
  if (state.find("Smash") != std::string_view::npos) return Pose::BossSmash;
  if (pose == Pose::AttackLeap) return Pose::BossStrike;
  // A boss state with no known word lands here as well, so a boss never gets an empty result.
  if (!pose || pose == Pose::Idle || state.find("Spin") != std::string_view::npos)
    return Pose::BossSpin;
  return pose;
}

// The length of one cycle or one-shot, used to turn an animator's normalised time into seconds.
// Each number has to match the period inside the pose's stance function: BossStrike is 1.6 here
// and divides by 1.6 there, otherwise the blow drifts from the clip.
float PoseSeconds(Pose pose, float strideRate) {
  switch (pose) {
    case Pose::BossDormant:
      return 3.0f;
    case Pose::BossSpin:
      return 1.2f;
    case Pose::BossStrike:
      return 1.6f;
    case Pose::BossSmash:
      return 1.8f;
    case Pose::Idle:
      return 1 / 0.7f;
    case Pose::Run:
      // The floor avoids a division by zero when the stride rate is 0.
      return 1 / std::max(strideRate, 0.1f);
    case Pose::Alert:
      return 0.45f;
    case Pose::AttackLeap:
      return 0.9f;
    case Pose::Death:
      return 0.5f;
    case Pose::Celebration:
      return 0.7f;
    case Pose::Freed:
      return 0.6f;
  }
  return 1;
}

void CharacterRig::LateUpdate() {
  // With an animator on the character, its state and time set the pose.
  const auto* animator = GetComponent<engine::Animator>();
  if (animator && animator->controller() && animator->isActiveAndEnabled()) {
    if (auto pose = PoseForState(kind_, animator->currentStateName())) {
      // The pose is set first because PoseSeconds reads pose_. The zero that SetPose puts in time_
      // is overwritten at once by the animator's time.
      SetPose(*pose);
      time_ = animator->normalizedTime() * PoseSeconds(pose_, strideRate);
      Apply(time_);
      return;
    }
  }
  // Reached without a usable animator, or when its state names no pose: the last pose then runs on
  // the rig's own clock.
  time_ += engine::Time::deltaTime();
  Apply(time_);
}

namespace {

// A pose at one moment: angles in degrees about x (swing forward is
// negative: limbs hang along -y and forward is +z), the arms' spread about
// z, the body's lean, hop (units), spin about y and fall backward, and its
// squash along y.
struct Stance {
  float legL = 0, legR = 0, armL = 0, armR = 0, armSpread = 4;
  float lean = 0, hop = 0, spin = 0, fall = 0, squash = 1;
};

Stance IdleStance(float t) {
  Stance s;
  const float breath = std::sin(t * kTau * 0.7f);
  s.squash = 1 + 0.02f * breath;
  s.armL = s.armR = 3 * breath;
  return s;
}

// Each arm swings against the leg on its side. The hop follows the cosine, so it peaks twice a
// stride as the legs pass each other and is 0 at full swing.
Stance RunStance(float t, float strideRate) {
  Stance s;
  const float swing = std::sin(t * kTau * strideRate);
  s.legL = 42 * swing;
  s.legR = -42 * swing;
  s.armL = -50 * swing;
  s.armR = 50 * swing;
  s.hop = 0.035f * std::abs(std::cos(t * kTau * strideRate));
  s.lean = 12;
  return s;
}

// A hop with the arms thrown up and down again over the one-shot time `n`
// (0 to 1): `hop` units high, the arms `arms` degrees at the top.
Stance ArmsUpHop(float n, float hop, float arms) {
  Stance s;
  const float k = std::sin(engine::kPi * n);
  s.hop = hop * k;
  s.armL = s.armR = arms * k;
  return s;
}

Stance AlertStance(float t) {
  // From 0.45 seconds on, the clamp holds the end of the hop: back on the ground, arms lowered but
  // still spread.
  Stance s = ArmsUpHop(engine::Clamp01(t / 0.45f), 0.16f, -150);
  s.armSpread = 25;
  return s;
}

// Crouch, leap, then slam.
Stance AttackLeapStance(float t) {
  Stance s;
  const float n = engine::Clamp01(t / 0.9f);
  // Over 0.9 seconds the crouch lasts until 0.27, the leap until 0.72 and the slam fills the rest.
  // The clamp then holds the last frame, leaning 15 degrees.
  if (n < 0.3f) {
    const float c = Ease(n / 0.3f);
    s.squash = 1 - 0.18f * c;
    s.lean = -10 * c;
    s.armL = s.armR = 30 * c;
  } else if (n < 0.8f) {
    const float l = (n - 0.3f) / 0.5f;
    s.hop = 0.55f * std::sin(engine::kPi * l);
    s.lean = 25;
    s.armL = s.armR = -160;
    s.legL = 30;
    s.legR = -20;
  } else {
    const float e = Ease((n - 0.8f) / 0.2f);
    s.lean = 25 - 10 * e;
    s.armL = s.armR = -160 + 150 * e;
    s.squash = 1 - 0.1f * (1 - e);
  }
  return s;
}

Stance DeathStance(float t) {
  Stance s;
  const float n = Ease(t / 0.5f);
  // Ease clamps the time, so after half a second the body stays on its back.
  s.fall = -90 * n;
  s.armL = s.armR = -170 * n;
  s.armSpread = 4 + 30 * n;
  return s;
}

Stance CelebrationStance(float t) {
  Stance s;
  // Hop, arm sway and spin run on different periods: 0.7, 0.5 and 3 seconds.
  const float c = std::fmod(t, 0.7f) / 0.7f;
  s.hop = 0.22f * std::sin(engine::kPi * c);
  s.armL = s.armR = -165;
  s.armSpread = 20 + 10 * std::sin(t * kTau * 2);
  s.spin = std::fmod(t * 120, 360.0f);
  return s;
}

Stance FreedStance(float t) {
  const float n = engine::Clamp01(t / 0.6f);
  Stance s = ArmsUpHop(n, 0.25f, -170);
  s.armSpread = 30 * std::sin(engine::kPi * n);
  return s;
}

// The boss's guard between strikes: fists out and up, a heavy sway.
Stance BossSpinStance(float t) {
  Stance s;
  const float sway = std::sin(t * kTau / 1.2f);
  s.armL = s.armR = -55 + 8 * sway;
  s.armSpread = 50;
  s.squash = 1 + 0.03f * sway;
  s.lean = 6;
  return s;
}

// Asleep on its feet before the fight: hunched, fists hanging low.
Stance BossDormantStance(float t) {
  Stance s;
  const float breath = std::sin(t * kTau / 3.0f);
  s.lean = 7 + 2 * breath;
  s.squash = 0.94f + 0.03f * breath;
  s.armL = s.armR = 8;
  s.armSpread = 12;
  return s;
}

// Blends `from` into `to` by `k` (0 to 1).
Stance Mix(const Stance& from, const Stance& to, float k) {
  // A field added to Stance must be added here too, or boss blows will show its default.
  auto m = [k](float a, float b) { return a + (b - a) * k; };
  Stance s;
  s.legL = m(from.legL, to.legL);
  s.legR = m(from.legR, to.legR);
  s.armL = m(from.armL, to.armL);
  s.armR = m(from.armR, to.armR);
  s.armSpread = m(from.armSpread, to.armSpread);
  s.lean = m(from.lean, to.lean);
  s.hop = m(from.hop, to.hop);
  s.spin = m(from.spin, to.spin);
  s.fall = m(from.fall, to.fall);
  s.squash = m(from.squash, to.squash);
  return s;
}

// A strike over its normalised time `n`: the guard stance eases into the
// wind-up until `windUp`, snaps to the blow by `hit`, holds it until
// `hold`, then eases back.
Stance BossBlow(float n, const Stance& windUp, const Stance& blow, float windUpEnd, float hit,
                float hold) {
  // The guard stance at time 0, so a finished blow meets the start of BossSpin without a jump. The
  // limits must satisfy 0 < windUpEnd < hit < hold < 1, as their differences are divisors.
  const Stance rest = BossSpinStance(0);
  if (n < windUpEnd) return Mix(rest, windUp, Ease(n / windUpEnd));
  if (n < hit) return Mix(windUp, blow, (n - windUpEnd) / (hit - windUpEnd));
  if (n < hold) return blow;
  return Mix(blow, rest, Ease((n - hold) / (1 - hold)));
}

// The clip's strike lands at 0.375 of its time: both fists drawn back low
// while crouching, then thrust forward along the ground.
Stance BossStrikeStance(float t) {
  Stance windUp;
  windUp.armL = windUp.armR = 70;
  windUp.armSpread = 30;
  windUp.lean = -18;
  windUp.squash = 0.86f;
  windUp.legL = -20;
  windUp.legR = 25;
  Stance blow;
  blow.armL = blow.armR = -92;
  blow.armSpread = 6;
  blow.lean = 28;
  blow.legL = -35;
  blow.legR = 30;
  // In seconds: drawn back by 0.51, thrust out by 0.61, held until 1.09 and back on guard at 1.6.
  return BossBlow(engine::Clamp01(t / 1.6f), windUp, blow, 0.32f, 0.38f, 0.68f);
}

// The smash lands at 0.44 of its time: rise on the toes with both fists
// overhead, then bring them down into the floor.
Stance BossSmashStance(float t) {
  Stance windUp;
  windUp.armL = windUp.armR = -178;
  windUp.armSpread = 12;
  windUp.lean = -12;
  windUp.hop = 0.12f;
  windUp.squash = 1.08f;
  Stance blow;
  blow.armL = blow.armR = -40;
  blow.armSpread = 18;
  blow.lean = 34;
  blow.squash = 0.8f;
  // The fists come down between 0.72 and 0.80 seconds and stay down until about 1.19.
  return BossBlow(engine::Clamp01(t / 1.8f), windUp, blow, 0.4f, 0.445f, 0.66f);
}

Stance StanceOf(Pose pose, float t, float strideRate) {
  switch (pose) {
    case Pose::BossDormant:
      return BossDormantStance(t);
    case Pose::BossSpin:
      return BossSpinStance(t);
    case Pose::BossStrike:
      return BossStrikeStance(t);
    case Pose::BossSmash:
      return BossSmashStance(t);
    case Pose::Idle:
      return IdleStance(t);
    case Pose::Run:
      return RunStance(t, strideRate);
    case Pose::Alert:
      return AlertStance(t);
    case Pose::AttackLeap:
      return AttackLeapStance(t);
    case Pose::Death:
      return DeathStance(t);
    case Pose::Celebration:
      return CelebrationStance(t);
    case Pose::Freed:
      return FreedStance(t);
  }
  return {};
}

}  // namespace

void CharacterRig::Apply(float t) {
  // A rig that Build has not filled has no model to move.
  if (!model_.object) return;
  const Stance s = StanceOf(pose_, t, strideRate);
  const Frame f = FrameOf(kind_, scale_);
  engine::Transform& model = model_.object->transform();
  // The position is in the root's space, outside the model's own scale, so the hop is multiplied
  // by it here. A falling body is also raised in step with its tilt, by 0.06 * scale when it lies
  // at -90 degrees.
  model.SetLocalPosition(
      {0, s.hop * f.scale + (s.fall < 0 ? 0.06f * f.scale * (-s.fall / 90) : 0), 0});
  model.SetLocalRotation(Euler(s.lean + s.fall, s.spin, 0));
  model.SetLocalScale(Vec3(f.scale, f.scale * s.squash, f.scale));
  // The arm calls below give the spread opposite signs, so a positive spread moves both arms
  // outward.
  auto set = [](Part& p, Vec3 euler) {
    if (p.object) p.object->transform().SetLocalEulerAngles(euler);
  };
  set(legL_, {s.legL, 0, 0});
  set(legR_, {s.legR, 0, 0});
  set(armL_, {s.armL, 0, -s.armSpread});
  set(armR_, {s.armR, 0, s.armSpread});
  if (head_.object) {
    // Elsewhere the head takes back half of the body's lean: running leans 12, the head turns -6,
    // and the face ends 6 degrees forward.
    const float nod = pose_ == Pose::BossDormant ? 12.0f : -s.lean * 0.5f;  // the boss dozes
    head_.object->transform().SetLocalEulerAngles({pose_ == Pose::Death ? -20.0f : nod, 0, 0});
  }
}

}  // namespace game
