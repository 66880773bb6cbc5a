/*
 * Suspends and resumes coroutines for the frame loop. Each co_await goes through await_transform,
 * which records in the promise what to wait for; Tick checks that record and resumes the body once
 * the wait is over. Begin and Tick set g_now before resuming, so scaled waits count from the
 * scheduler's clock.
 */
#include "engine/core/Routine.hpp"

#include "engine/core/Time.hpp"

namespace engine {

namespace {
double g_now = 0;  // scheduler clock of the routine being resumed
}

using Suspend = Routine::promise_type::Suspend;

Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = Wait::Seconds;
  until = g_now + w.seconds;
  suspendedFrame = Time::frameCount();
  return {};
}

Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = Wait::Realtime;
  until = Time::unscaledTime() + w.seconds;
  suspendedFrame = Time::frameCount();
  return {};
}

Suspend Routine::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  suspendedFrame = Time::frameCount();
  return {};
}

Suspend Routine::promise_type::await_transform(WaitUntil w) {
  wait = Wait::Until;
  condition = std::move(w.condition);
  suspendedFrame = Time::frameCount();
  return {};
}

Suspend Routine::promise_type::await_transform(Routine&& r) {
  Handle h = r.Release();
  if (!h) return {true};
  // The child starts at once; if it finishes without suspending, the parent carries on without
  // suspending either.
  if (Begin(h, g_now)) {
    h.destroy();
    return {true};
  }
  wait = Wait::Child;
  child = h;
  return {};
}

bool Routine::Begin(Handle h, double scaledNow) {
  g_now = scaledNow;
  h.resume();
  return h.done();
}

bool Routine::Tick(Handle h, double scaledNow) {
  if (h.done()) return true;
  promise_type& p = h.promise();
  switch (p.wait) {
    case Wait::Child:
      if (!Tick(p.child, scaledNow)) return false;
      p.child.destroy();
      p.child = {};
      break;
    case Wait::None:
      break;
    default:
      // Keeps a routine from resuming in the frame it suspended in, even after a zero wait.
      if (Time::frameCount() <= p.suspendedFrame) return false;
      if (p.wait == Wait::Seconds && scaledNow < p.until) return false;
      if (p.wait == Wait::Realtime && Time::unscaledTime() < p.until) return false;
      if (p.wait == Wait::Until && !(p.condition && p.condition())) return false;
      break;
  }
  // Cleared before resuming, because the body may record its next wait during resume.
  p.wait = Wait::None;
  p.condition = nullptr;
  g_now = scaledNow;
  h.resume();
  return h.done();
}

}  // namespace engine
