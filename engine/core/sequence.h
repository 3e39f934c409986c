// Sequence: timed behaviour written as a C++20 coroutine. Starting one runs its body at once up
// to its first wait; afterwards the scheduler resumes it once per frame when its wait is over.
// It belongs to a host component and stops when the host's object is deactivated or destroyed.
#pragma once
#include <coroutine>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Time;
class Lifetime_;

struct SequenceState {
    enum class Wait { None, Frame, GameTime, RealTime, Until };
    Wait wait = Wait::None;
    double until = 0;
    uint64_t frame = 0;
    std::function<bool()> predicate;
    std::coroutine_handle<> current;
    const Time* time = nullptr;
    Component* host = nullptr;
    std::shared_ptr<bool> hostLife;
    bool running = false, killed = false, finished = false;
};

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        std::shared_ptr<SequenceState> state;
        std::coroutine_handle<> continuation;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto c = h.promise().continuation;
                return c ? c : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Sequence() { reset(); }
    bool valid() const { return bool(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a sequence runs it inside the awaiting one and resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        h_.promise().state = parent.promise().state;
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() noexcept {}

private:
    void reset() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

// --- Waits --------------------------------------------------------------------------------------

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct NextFrame : WaitBase {
    void await_suspend(Sequence::Handle h) const;
};
struct WaitSeconds : WaitBase {
    double seconds;
    bool real;
    void await_suspend(Sequence::Handle h) const;
};
struct WaitUntil : WaitBase {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) const;
};

inline NextFrame nextFrame() { return {}; }
inline WaitSeconds seconds(double t) { return {{}, t, false}; }          // game time
inline WaitSeconds realSeconds(double t) { return {{}, t, true}; }       // unscaled time
inline WaitUntil until(std::function<bool()> p) { return {{}, std::move(p)}; }

// A handle to a started sequence, for stopping it; goes quiet when the sequence ends.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<SequenceState> s) : s_(std::move(s)) {}
    bool running() const;
    void stop();

private:
    std::weak_ptr<SequenceState> s_;
};

class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : time_(time) {}
    ~SequenceScheduler();
    SequenceHandle start(Component* host, Sequence s);
    // Resumes every sequence whose wait is over, once, in start order.
    void step();
    void stopHostedBy(Component* host);
    void stopAll();
    size_t count() const;

private:
    struct Task {
        Sequence root;
        std::shared_ptr<SequenceState> state;
    };
    void release(Task& t);
    void compact();
    bool ready(const SequenceState& s) const;
    const Time& time_;
    std::vector<std::unique_ptr<Task>> tasks_;
};

}  // namespace engine
