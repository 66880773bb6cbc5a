// Scheduler: the delayed calls and routines of one scene, counted in scaled
// game time. Each entry belongs to a component (or to the scene itself) and
// is dropped when its owner is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/core/Routine.hpp"

namespace engine {

class Component;

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // `owner` nullptr: the call belongs to the scene. `interval` < 0: once.
  void Invoke(Component* owner, float delay, std::function<void()> action, float interval = -1);
  void CancelInvokes(const Component* owner);
  std::size_t pendingCalls() const { return calls_.size(); }

  // Starts `routine` for `owner` (runs it to its first wait). Returns its id,
  // or 0 when it finished at once or was not valid.
  std::uint64_t StartRoutine(Component* owner, Routine routine);
  void StopRoutine(std::uint64_t id);
  void StopRoutines(const Component* owner);
  std::size_t runningRoutines() const;

  // Advances the clock by `scaledDelta` seconds, runs the calls that fell
  // due (in due order, then in order of scheduling) and resumes routines.
  void Advance(float scaledDelta);
  double now() const { return now_; }

 private:
  struct Call {
    double due;
    std::uint64_t seq;
    bool owned;
    Ref<Component> owner;
    std::function<void()> action;
    float interval;
  };
  struct Later {
    bool operator()(const Call& a, const Call& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct RoutineEntry {
    std::uint64_t id;
    const Component* key;
    Ref<Component> owner;
    Routine::Handle handle;
  };

  double now_ = 0;
  std::uint64_t seq_ = 0;
  std::uint64_t nextRoutine_ = 1;
  std::priority_queue<Call, std::vector<Call>, Later> calls_;
  std::vector<RoutineEntry> routines_;
  // The routine being resumed; stopping it from inside defers its destruction
  // until it suspends.
  Routine::Handle resuming_;
  bool stopResuming_ = false;
  void Destroy(Routine::Handle h);
  bool Resume(Routine::Handle h, bool begin);
};

}  // namespace engine
