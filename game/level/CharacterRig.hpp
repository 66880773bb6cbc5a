// CharacterRig: the visible body of a character (player, guard, hostage,
// boss) built from the parts in game/models/CharacterModels.hpp, and its poses: idle, run, alert,
// attack leap, death, celebration and freed, and the boss's spin, strike and
// smash, each from a pose and a time (normalised for the one-shot poses,
// seconds for the cycles).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "game/data/CharacterLook.hpp"

namespace game {

enum class Pose {
  Idle,
  Run,
  Alert,
  AttackLeap,
  Death,
  Celebration,
  Freed,
  BossDormant,  // slumped, head bowed, slow breaths
  BossSpin,     // arms out, fists clenched, swaying
  BossStrike,   // wind-up with both fists back, then a two-fisted thrust forward
  BossSmash,    // both fists raised overhead, then slammed into the ground
};

// The pose an animator state stands for, from words in its name ("Run",
// "Idle", "Alert", "Attack", "Death", "Celebrate", "Freed" and kin), or
// none when its name says nothing the rig knows.
std::optional<Pose> PoseForState(std::string_view state);
// The same for a character of `kind`: the boss's states ("Dormant", "Spin",
// "Attack", "Smash") have poses of their own.
std::optional<Pose> PoseForState(CharacterKind kind, std::string_view state);
// Seconds of one pass of `pose` (a cycle, or the whole one-shot move).
float PoseSeconds(Pose pose, float strideRate);

// With an enabled Animator on the same object, the rig follows its current
// state and normalised time; otherwise it runs the pose set by SetPose.
class CharacterRig : public engine::Component {
 public:
  // Builds the body under `root` (a child named "Model") and adds the rig.
  static CharacterRig& Build(engine::GameObject& root, const CharacterLook& look);

  // Changes the pose and starts its clock from 0.
  void SetPose(Pose pose);
  Pose pose() const { return pose_; }
  // Seconds in the current pose.
  float poseTime() const { return time_; }
  // Leg cycles per second while running.
  float strideRate = 2.6f;

  // Guards: the sight fan on the ground, `halfAngle` degrees either side of
  // forward and `distance` units long; `alarm` paints it red.
  void SetVisionCone(float halfAngle, float distance);
  void SetAlarm(bool alarm);
  // Hostages: the ball and chain goes once freed.
  void SetChained(bool chained);

  // Applies the pose at `time` (LateUpdate does this each frame).
  void Apply(float time);

 protected:
  void LateUpdate() override;

 private:
  struct Part {
    engine::Ref<engine::GameObject> object;
    engine::Vec3 rest{0, 0, 0};
  };
  Part& Add(const char* name, const std::string& model, std::vector<std::string> colors,
            engine::Vec3 at, engine::Transform* parent);

  CharacterKind kind_ = CharacterKind::Player;
  float scale_ = 1;  // the look's size
  Pose pose_ = Pose::Idle;
  float time_ = 0;
  Part model_, torso_, head_, armL_, armR_, legL_, legR_;
  engine::Ref<engine::GameObject> cone_, chain_, mark_;
  std::vector<Part> extras_;
};

}  // namespace game
