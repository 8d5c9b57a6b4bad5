/*
 * Runs coroutines on behalf of components. Start resumes a routine at once; a wait that suspends
 * it records its condition in the shared RoutineState, and ResumeFrameWaits or ResumeEndOfFrame
 * later tests that record and resumes what is due. Finish marks the state done and destroys the
 * coroutine frame, while the entry stays in `routines_` until Prune or Clear, so passes by index
 * are not disturbed. Stop does nothing for a handle whose state is gone.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows to recover the type. Nothing leaves this handler, so a routine that throws ends
    // like a finished one.
    throw;
  } catch (const std::exception& e) {
    LogException(std::string("Routine threw: ") + e.what());
  } catch (...) {
    LogException("Routine threw an unknown exception");
  }
}

void Routine::promise_type::SetWait(WaitKind kind) {
  state->wait = kind;
  state->frameSet = Time::frameCount;
}

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  h.promise().SetWait(WaitKind::Seconds);
  h.promise().state->wakeAt = Time::time + seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  h.promise().SetWait(WaitKind::SecondsRealtime);
  h.promise().state->wakeAt = Time::unscaledTime + seconds;
}

bool WaitForAsync::await_ready() const noexcept {
  return !op || op->isDone();
}

void WaitForAsync::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  h.promise().SetWait(WaitKind::Async);
  h.promise().state->async = op;
}

void WaitForRoutine::await_suspend(std::coroutine_handle<RoutinePromise> h) {
  h.promise().SetWait(WaitKind::Routine);
  h.promise().state->awaited = target;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  auto h = routine.release();
  if (!h) return {};
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->owner = Ref<Component>(owner);
  s->ownerObject = owner->gameObject()->id();
  // Must be set before the first resume, because awaiters write their condition through this
  // pointer.
  h.promise().state = s.get();
  routines_.push_back(s);
  RoutineHandle handle{s};
  Resume(s);  // runs to its first wait at once
  return handle;
}

void RoutineScheduler::Finish(RoutineState& s) {
  // Set before the frame is destroyed, so code run by destructors of its locals already sees the
  // routine as done.
  s.done = true;
  s.wait = WaitKind::None;
  if (s.handle) {
    s.handle.destroy();
    s.handle = {};
  }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
  if (s->done || !s->handle) return;
  if (!s->owner) {
    Finish(*s);
    return;
  }
  // Cleared before resuming, since the body sets its next wait while it runs.
  s->wait = WaitKind::None;
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->handle.done() || s->stopRequested) Finish(*s);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto s = handle.lock()) {
    if (s->running) {
      // A coroutine must not be destroyed while it runs, so Resume finishes it once control
      // returns.
      s->stopRequested = true;
    } else if (!s->done) {
      Finish(*s);
    }
  }
}

void RoutineScheduler::StopForComponent(const Component* c) {
  for (auto& s : routines_)
    if (!s->done && s->owner.get() == c) Stop(RoutineHandle{s});
}

void RoutineScheduler::StopForObject(ObjectId object) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    auto s = routines_[i];
    if (!s->done && s->ownerObject == object) Stop(RoutineHandle{s});
  }
}

void RoutineScheduler::ResumeFrameWaits() {
  auto due = [](const RoutineState& s) {
    // A wait set in frame 10 is first tested in frame 11, even for zero seconds.
    if (s.done || s.running || s.frameSet >= Time::frameCount) return false;
    switch (s.wait) {
      case WaitKind::Frame:
        return true;
      case WaitKind::Seconds:
        return Time::Reached(Time::time, s.wakeAt);
      case WaitKind::SecondsRealtime:
        return Time::Reached(Time::unscaledTime, s.wakeAt);
      case WaitKind::Async:
        return !s.async || s.async->isDone();
      case WaitKind::Routine: {
        auto t = s.awaited.lock();
        // A target whose state is gone counts as finished.
        return !t || t->done;
      }
      default:
        return false;
    }
  };
  // Two sweeps: a routine that waits on one which finished in the first sweep goes on at once.
  for (int sweep = 0; sweep < 2; ++sweep) {
    // The count is fixed first, so routines started during the sweep are left out of it; the
    // copied pointer below stays valid if the vector grows.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
      auto s = routines_[i];
      if (sweep == 1 && s->wait != WaitKind::Routine) continue;
      if (due(*s)) Resume(s);
    }
  }
  Prune();
}

void RoutineScheduler::ResumeEndOfFrame() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    auto s = routines_[i];
    // There is no frame check here: a wait made earlier in the same frame ends in it.
    if (!s->done && !s->running && s->wait == WaitKind::EndOfFrame) Resume(s);
  }
  Prune();
}

void RoutineScheduler::Prune() {
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::shared_ptr<RoutineState>& s) { return s->done; }),
                  routines_.end());
}

void RoutineScheduler::Clear() {
  for (auto& s : routines_)
    if (!s->done) Finish(*s);
  routines_.clear();
}

}  // namespace engine
