// Event<Args...>: a multicast event. Subscribe returns a Subscription that
// unsubscribes when destroyed, so a component that keeps its subscriptions as
// members is never called after it is gone. Raising an event with no
// subscribers is always safe; handlers may subscribe or unsubscribe (any
// handler, themselves included) while it is being raised: a handler added
// during a raise is first called on the next raise, one removed is not called
// again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventStateBase {
  virtual ~EventStateBase() = default;
  virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventStateBase> state, std::uint64_t id)
      : state_(std::move(state)), id_(id) {}
  Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      state_ = std::move(o.state_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unsubscribes now (idempotent).
  void Reset() {
    if (auto s = state_.lock(); s && id_) s->Remove(id_);
    state_.reset();
    id_ = 0;
  }
  bool active() const { return id_ != 0 && !state_.expired(); }

 private:
  std::weak_ptr<detail::EventStateBase> state_;
  std::uint64_t id_ = 0;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    if (!handler) handler = [](Args...) {};
    const std::uint64_t id = state_->nextId++;
    state_->slots.push_back({id, std::move(handler)});
    return Subscription(state_, id);
  }

  void Invoke(Args... args) const {
    // Keeps the state alive if a handler destroys the event's owner.
    std::shared_ptr<State> s = state_;
    const std::size_t n = s->slots.size();
    ++s->raising;
    for (std::size_t i = 0; i < n; ++i) {
      if (s->slots[i].fn) {
        Handler h = s->slots[i].fn;  // the slot may move while h runs
        h(args...);
      }
    }
    if (--s->raising == 0 && s->dead * 2 > s->slots.size()) s->Compact();
  }
  void operator()(Args... args) const { Invoke(args...); }

  // Subscribers still connected.
  std::size_t subscriberCount() const {
    return state_->slots.size() - state_->dead;
  }
  // Drops every subscriber.
  void Clear() {
    for (Slot& slot : state_->slots) {
      if (slot.fn) {
        slot.fn = nullptr;
        ++state_->dead;
      }
    }
    if (state_->raising == 0) state_->Compact();
  }

 private:
  struct Slot {
    std::uint64_t id;
    Handler fn;
  };
  struct State final : detail::EventStateBase {
    std::vector<Slot> slots;  // ordered by id, so a removal can bisect
    std::uint64_t nextId = 1;
    int raising = 0;
    std::size_t dead = 0;
    void Remove(std::uint64_t id) override {
      auto it = std::lower_bound(slots.begin(), slots.end(), id,
                                 [](const Slot& s, std::uint64_t v) { return s.id < v; });
      // Slots already cleared keep their old id, so the order holds.
      if (it == slots.end() || it->id != id || !it->fn) return;
      it->fn = nullptr;
      ++dead;
      // Compacting only once half the slots are dead keeps removal
      // amortised O(log n) when many subscribers leave at once.
      if (raising == 0 && dead * 2 > slots.size()) Compact();
    }
    void Compact() {
      if (dead == 0) return;
      std::erase_if(slots, [](const Slot& s) { return !s.fn; });
      dead = 0;
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
