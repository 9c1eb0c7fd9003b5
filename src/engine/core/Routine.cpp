/*
 * Suspends and ends routines: SetWait writes into the promise what a routine waits for,
 * Scene::StepRoutine tests that on later ticks, and ChildAwaiter links an awaited routine under
 * the one awaiting it.
 */
#include "engine/core/Routine.h"

#include "engine/core/Scene.h"

namespace engine {

namespace detail {
void SetWait(Routine::promise_type& p, Routine::WaitKind kind, double amount) {
    p.wait = kind;
    const Time& t = p.scene->GetTime();
    switch (kind) {
        case Routine::WaitKind::Scaled:
            p.until = t.TimeSinceStart() + amount;
            break;
        case Routine::WaitKind::Realtime:
            p.until = t.RealtimeSinceStart() + amount;
            break;
        case Routine::WaitKind::NextFrame:
            p.after = t.FrameCount();
            break;
        case Routine::WaitKind::FixedStep:
            p.after = t.FixedStepCount();
            break;
        default:
            break;
    }
}
}  // namespace detail

bool Routine::ChildAwaiter::await_suspend(Handle parentHandle) {
    parent = &parentHandle.promise();
    child.promise().scene = parent->scene;
    parent->child = child;
    parent->wait = WaitKind::Child;
    child.resume();  // the first step runs at once
    // A child that ended in its first step returns false here, so the parent goes on without
    // suspending.
    return !child.done();
}

void Routine::ChildAwaiter::await_resume() {
    if (!parent) return;  // nothing was awaited
    Handle c = parent->child;
    parent->child = {};
    parent->wait = WaitKind::None;
    // The error is copied out first because the promise dies with the child's frame.
    std::exception_ptr error = c ? c.promise().error : nullptr;
    if (c) c.destroy();
    if (error) std::rethrow_exception(error);
}

void RoutineHandle::Stop() {
    auto s = _state.lock();
    if (!s || s->done) return;
    // A coroutine cannot be destroyed while it runs, so the scene does it after the step.
    s->stopped = true;
    if (!s->running) s->Destroy();
}

}  // namespace engine
