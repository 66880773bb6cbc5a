/*
 * Runs delayed calls and coroutine routines against one accumulated clock, now_. Calls wait in a
 * heap ordered by due time, then by sequence number; routines sit in a vector whose entries own
 * their handles. Advance runs the calls first, then continues routines through Resume, which
 * StartRoutine also uses for the first run. Stopping a routine empties its handle at once, but the
 * entry stays until the end of Advance, so indices hold during a pass.
 */
#include "engine/core/Scheduler.hpp"

#include <algorithm>

#include "engine/core/Component.hpp"

namespace engine {

Scheduler::~Scheduler() {
  for (RoutineEntry& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
}

void Scheduler::Invoke(Component* owner, float delay, std::function<void()> action, float interval) {
  calls_.push({now_ + std::max(0.0f, delay), seq_++, owner != nullptr, Ref<Component>(owner),
               std::move(action), interval});
}

void Scheduler::CancelInvokes(const Component* owner) {
  std::vector<Call> keep;
  keep.reserve(calls_.size());
  while (!calls_.empty()) {
    // The move leaves due and seq readable, so pop() can still reorder the heap by them.
    Call c = std::move(const_cast<Call&>(calls_.top()));
    calls_.pop();
    if (!(c.owned && c.owner.get() == owner)) keep.push_back(std::move(c));
  }
  for (Call& c : keep) calls_.push(std::move(c));
}

void Scheduler::Destroy(Routine::Handle h) {
  // A coroutine must not be destroyed while it is executing, so this only raises a flag that
  // Resume acts on once control returns.
  if (h == resuming_) {
    stopResuming_ = true;
  } else {
    h.destroy();
  }
}

bool Scheduler::Resume(Routine::Handle h, bool begin) {
  // A running routine may start another, so the outer handle and its stop flag are saved here and
  // restored afterwards.
  Routine::Handle outer = std::exchange(resuming_, h);
  const bool outerStop = std::exchange(stopResuming_, false);
  const bool finished = begin ? Routine::Begin(h, now_) : Routine::Tick(h, now_);
  const bool stopped = stopResuming_;
  resuming_ = outer;
  stopResuming_ = outerStop;
  if (stopped) {
    h.destroy();
    return false;
  }
  if (finished) h.destroy();
  return finished;
}

std::uint64_t Scheduler::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  const std::uint64_t id = nextRoutine_++;
  if (owner) owner->routines_ = true;
  routines_.push_back({id, owner, Ref<Component>(owner), h});
  const std::size_t index = routines_.size() - 1;
  const bool finished = Resume(h, true);
  // Looked up by index because the routine may have started others and reallocated the vector. A
  // changed handle means it was stopped from inside.
  if (finished || routines_[index].handle != h) {
    routines_[index].handle = {};
    return 0;
  }
  return id;
}

void Scheduler::StopRoutine(std::uint64_t id) {
  for (RoutineEntry& r : routines_) {
    if (r.id == id && r.handle) Destroy(std::exchange(r.handle, {}));
  }
}

void Scheduler::StopRoutines(const Component* owner) {
  for (RoutineEntry& r : routines_) {
    if (r.key == owner && r.handle) Destroy(std::exchange(r.handle, {}));
  }
}

std::size_t Scheduler::runningRoutines() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return bool(r.handle); }));
}

void Scheduler::Advance(float scaledDelta) {
  now_ += scaledDelta;

  // Delayed calls that were due before this pass; calls they schedule wait
  // for the next pass even with no delay.
  const std::uint64_t limit = seq_;
  while (!calls_.empty() && calls_.top().due <= now_ && calls_.top().seq < limit) {
    Call c = std::move(const_cast<Call&>(calls_.top()));
    calls_.pop();
    if (c.owned && !c.owner) continue;  // owner destroyed
    if (c.interval >= 0) {
      // Queued before the action runs, so the action can cancel its own repeat.
      Call next{c.due + std::max(c.interval, 0.0f), seq_++, c.owned, c.owner, c.action, c.interval};
      // Missed intervals are not made up: with now_ 1.0, due 0.5 and interval 0.25, the next due
      // of 0.75 becomes 1.0. Left at 0.75, it could sort ahead of older due calls and, with its
      // seq not below limit, end the loop before they ran.
      if (next.due <= now_) next.due = now_;
      calls_.push(std::move(next));
    }
    c.action();
  }

  // Routines: entries started during this pass are appended and wait for
  // the next one.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle) continue;
    if (!r.owner) {
      Routine::Handle h = std::exchange(r.handle, {});
      h.destroy();
      continue;
    }
    Routine::Handle h = r.handle;
    const bool finished = Resume(h, false);
    // Finished, or stopped from inside (Resume destroyed it).
    if (finished && routines_[i].handle == h) routines_[i].handle = {};
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

}  // namespace engine
