#pragma once
// Timed routines as C++20 coroutines. A routine is started by a component and waits with
// co_await on one of the waits below, or on another routine (which hands back the last value that
// routine yielded). co_yield of a value records it and waits one frame.
#include <any>
#include <coroutine>
#include <memory>
#include <vector>

#include "engine/object.h"

namespace engine {

class Component;
class AsyncOperation;

enum class WaitKind { None, Frame, Seconds, SecondsRealtime, EndOfFrame, Async, Routine };

struct RoutineState {
  std::coroutine_handle<> handle;
  Ref<Component> owner;
  ObjectId ownerObject;
  WaitKind wait = WaitKind::None;
  float wakeAt = 0;
  int frameSet = 0;
  std::shared_ptr<AsyncOperation> async;
  std::weak_ptr<RoutineState> awaited;
  std::any last;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->done;
  }
  // The last value the routine yielded (empty when none or when it is gone).
  std::any lastValue() const {
    auto s = state_.lock();
    return s ? s->last : std::any{};
  }
  std::shared_ptr<RoutineState> lock() const { return state_.lock(); }
  explicit operator bool() const { return !state_.expired(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    template <class V>
    std::suspend_always yield_value(V&& value) {
      state->last = std::any(std::forward<V>(value));
      SetWait(WaitKind::Frame);
      return {};
    }
    void SetWait(WaitKind kind);
  };

  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  std::coroutine_handle<promise_type> release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

using RoutinePromise = Routine::promise_type;

// Base of the waits: always suspends and tells the scheduler what to wait for.
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

struct WaitForSeconds : WaitBase {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
};

struct WaitForSecondsRealtime : WaitBase {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
};

struct NextFrame : WaitBase {
  void await_suspend(std::coroutine_handle<RoutinePromise> h) {
    h.promise().SetWait(WaitKind::Frame);
  }
};

struct WaitForEndOfFrame : WaitBase {
  void await_suspend(std::coroutine_handle<RoutinePromise> h) {
    h.promise().SetWait(WaitKind::EndOfFrame);
  }
};

struct WaitForAsync : WaitBase {
  std::shared_ptr<AsyncOperation> op;
  explicit WaitForAsync(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
};
inline WaitForAsync operator co_await(std::shared_ptr<AsyncOperation> op) {
  return WaitForAsync(std::move(op));
}

// co_await on another routine: resumes when it has finished; yields its last value. Holds the
// awaited state strongly: a routine that ends at the end of a frame is pruned before the waiter
// resumes, and its last value must still be there.
struct WaitForRoutine {
  std::shared_ptr<RoutineState> target;
  bool await_ready() const noexcept { return !target || target->done; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h);
  std::any await_resume() const { return target ? target->last : std::any{}; }
};
inline WaitForRoutine operator co_await(const RoutineHandle& r) {
  return WaitForRoutine{r.lock()};
}

// Runs every started routine at the points of the frame order.
class RoutineScheduler {
 public:
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopForComponent(const Component* c);
  void StopForObject(ObjectId object);
  void ResumeFrameWaits();  // frame, seconds, async loads, other routines
  void ResumeEndOfFrame();
  void Clear();
  size_t count() const { return routines_.size(); }

 private:
  void Resume(const std::shared_ptr<RoutineState>& s);
  void Finish(RoutineState& s);
  void Prune();
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
