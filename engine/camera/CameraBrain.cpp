/*
 * Chooses the live camera once a frame and works out the pose to show. PostLateUpdate compares
 * Pick's choice with the current live camera, starts a blend or a cut when they differ, updates
 * the cameras involved and writes the result to state_. That pose carries over between frames, so
 * a blend can start from it even when its source camera is gone.
 */
#include "engine/camera/CameraBrain.hpp"

#include <algorithm>

#include "engine/camera/VirtualCamera.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

namespace engine {

namespace {
// Lives for the whole program because BlendFor returns a reference to it.
const CameraBlend kDefaultBlend{};
}

CameraBrain::CameraBrain(Scene& /*scene*/) {}

CameraBrain::~CameraBrain() = default;

void CameraBrain::Add(VirtualCamera* camera) {
  if (std::find(cameras_.begin(), cameras_.end(), camera) == cameras_.end())
    cameras_.push_back(camera);
}

void CameraBrain::Remove(VirtualCamera* camera) {
  std::erase(cameras_, camera);
}

float CameraBrain::blendProgress() const {
  if (!blending_ || blend_.time <= 0) return 1;
  return static_cast<float>(std::clamp(blendElapsed_ / blend_.time, 0.0, 1.0));
}

const CameraBlend& CameraBrain::BlendFor(const VirtualCamera* from, const VirtualCamera& to) const {
  if (!blends_) return kDefaultBlend;
  // With no previous camera the name is empty, so an entry from "*" can still match.
  return blends_->Find(from ? std::string_view(from->gameObject().name()) : std::string_view(),
                       to.gameObject().name());
}

VirtualCamera* CameraBrain::Pick() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* c : cameras_) {
    if (!best || c->priority() > best->priority() ||
        (c->priority() == best->priority() && c->raisedStamp() > best->raisedStamp())) {
      best = c;
    }
  }
  return best;
}

void CameraBrain::PostLateUpdate(float deltaTime) {
  const float step = ignoreTimeScale ? Time::unscaledDeltaTime() : deltaTime;
  auto enabled = [this](const VirtualCamera* c) {
    return c && std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end();
  };

  VirtualCamera* best = Pick();
  VirtualCamera* live = live_.get();
  bool switched = false;
  if (best != live) {
    switched = true;
    if (!best) {
      live_.reset();
      blending_ = false;
      from_.reset();
      return;  // no camera: keep showing the last pose
    }
    const CameraBlend& blend = BlendFor(live, *best);
    // The very first camera cuts, as there is no earlier pose to blend from.
    if (!hadCamera_ || blend.time <= 0) {
      blending_ = false;
      from_.reset();
    } else {
      // From the camera itself while it is still enabled and not mid-blend;
      // otherwise from the pose on screen now.
      if (!blending_ && enabled(live)) {
        from_ = live;
      } else {
        from_.reset();
      }
      // Taken before state_ is overwritten below. An interrupted blend therefore goes on from this
      // frozen pose without a jump.
      fromState_ = state_;
      blend_ = blend;
      blendElapsed_ = 0;
      blending_ = true;
    }
    live_ = best;
    hadCamera_ = true;
    live = best;
    live->UpdateState(step, true);
  } else if (live) {
    live->UpdateState(step, false);
  } else {
    return;
  }

  if (!blending_) {
    state_ = live->state();
    return;
  }
  // The switching frame doesn't count: a 2 s blend at 0.5 s steps shows progress 0, 0.25, 0.5,
  // 0.75, then ends.
  if (!switched) blendElapsed_ += step;
  if (VirtualCamera* from = from_.get(); from && from != live && enabled(from)) {
    from->UpdateState(step, false);
    fromState_ = from->state();
  } else {
    // A source removed in mid-blend is dropped, and fromState_ keeps its last pose for the rest of
    // the blend.
    from_.reset();
  }
  if (blendElapsed_ >= blend_.time) {
    blending_ = false;
    from_.reset();
    state_ = live->state();
    return;
  }
  state_ = Blend(fromState_, live->state(),
                 Evaluate(blend_.ease, static_cast<float>(blendElapsed_ / blend_.time)));
}

}  // namespace engine
