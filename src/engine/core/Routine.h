#pragma once
// Timed routines as C++20 coroutines. A routine returns `Routine` and waits with
//   co_await Wait(s)          scaled seconds          co_await WaitRealtime(s)  real seconds
//   co_await NextFrame()      the next frame          co_await WaitFixedStep()  the next fixed step
//   co_await WaitUntil(pred)  until pred() is true    co_await tween            its completion or
//   kill co_await Other()          runs another routine to its end (its first step at once)
//   co_await EndWhenGone(ref) from here on, the routine ends at its next wait once ref's target is
//                             gone (destroyed), instead of checking it after every wait
// Wait objects hold no state of their own, so one can be made once and awaited again and again.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/Coro.h"
#include "engine/core/Life.h"

namespace engine {

class Scene;
class Component;

class Routine {
public:
    struct promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    enum class WaitKind { None, Scaled, Realtime, NextFrame, FixedStep, Until, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::uint64_t after = 0;
        std::function<bool()> condition;
        Handle child;
        std::exception_ptr error;
        Scene* scene = nullptr;
        /// The life the routine is bound to by EndWhenGone; once it is over, the routine ends at
        /// its next wait.
        LifePtr boundTo;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = o._handle;
            o._handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(_handle); }

    /// Awaiting a routine runs it to its end; its failure becomes the awaiting routine's.
    struct ChildAwaiter {
        Handle child;
        promise_type* parent = nullptr;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parentHandle);
        void await_resume();
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

private:
    Handle _handle;
};

namespace detail {
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    LifePtr ownerLife;
    bool running = false;
    bool stopped = false;
    bool done = false;
    void Destroy() {
        if (handle) handle.destroy();
        handle = {};
        done = true;
    }
    ~RoutineState() { Destroy(); }
};

void SetWait(Routine::promise_type& p, Routine::WaitKind kind, double amount);
}  // namespace detail

/// Stops a routine; harmless on a routine that has already ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : _state(std::move(s)) {}
    void Stop();
    bool IsRunning() const {
        auto s = _state.lock();
        return s && !s->done && !s->stopped;
    }

private:
    std::weak_ptr<detail::RoutineState> _state;
};

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise(), Routine::WaitKind::Scaled, seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise(), Routine::WaitKind::Realtime, seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise(), Routine::WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};
struct WaitForFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h.promise(), Routine::WaitKind::FixedStep, 0);
    }
    void await_resume() const noexcept {}
};
struct WaitForCondition {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().condition = condition;
        detail::SetWait(h.promise(), Routine::WaitKind::Until, 0);
    }
    void await_resume() const noexcept {}
};

/// Binds the routine to a life: see EndWhenGone. Does not wait.
struct BindToLife {
    LifePtr life;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) const {
        h.promise().boundTo = life;
        return false;  // goes on at once
    }
    void await_resume() const noexcept {}
};

inline WaitForSeconds Wait(float seconds) {
    return {seconds};
}
inline WaitForSecondsRealtime WaitRealtime(float seconds) {
    return {seconds};
}
inline WaitForNextFrame NextFrame() {
    return {};
}
inline WaitForFixedStep WaitFixedStep() {
    return {};
}
inline WaitForCondition WaitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

/// From this await on, the routine ends at its next wait once `target` is gone: each wait then
/// resumes only while the target lives, and the rest of the routine never runs on a dead one.
/// Awaited routines end with it. `target` must be alive here.
template <class T>
BindToLife EndWhenGone(const ObjectRef<T>& target) {
    return {target.LifeToken()};
}

}  // namespace engine
