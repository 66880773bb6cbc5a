// Routine: a frame-driven sequence written as a C++20 coroutine.
//
//   engine::Routine Blink(Lamp* lamp) {
//     for (;;) {
//       lamp->Toggle();
//       co_await engine::WaitForSeconds{0.5f};
//     }
//   }
//   ...
//   StartRoutine(Blink(this));
//
// A routine runs synchronously up to its first co_await when started and is
// resumed in the frame loop's routine phase, after Update, never in the frame
// it suspended. Waits count scaled game time unless stated: while the time
// scale is 0 they do not elapse. Awaiting another Routine runs it to its end
// first. A routine belongs to the component that started it and is destroyed
// (locals included) when that component is destroyed or its object is
// deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class Wait : std::uint8_t { None, Seconds, Realtime, Frame, Until, Child };

  struct promise_type {
    Wait wait = Wait::None;
    double until = 0;                 // clock value to resume at
    std::int64_t suspendedFrame = 0;  // frame of the last suspension
    std::function<bool()> condition;
    Handle child;  // awaited routine, owned

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    ~promise_type() {
      if (child) child.destroy();
    }

    struct Suspend {
      bool ready = false;
      bool await_ready() const noexcept { return ready; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Suspend await_transform(WaitForSeconds w);
    Suspend await_transform(WaitForSecondsRealtime w);
    Suspend await_transform(NextFrame);
    Suspend await_transform(WaitUntil w);
    Suspend await_transform(Routine&& r);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  bool done() const { return !h_ || h_.done(); }
  // Hands the coroutine over to the caller.
  Handle Release() { return std::exchange(h_, {}); }

  // Runs the routine at `h` if its wait is over; true once it has finished.
  // `scaledNow` is the scheduler's game clock.
  static bool Tick(Handle h, double scaledNow);
  // Runs until the first suspension; true if it finished already.
  static bool Begin(Handle h, double scaledNow);

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

}  // namespace engine
