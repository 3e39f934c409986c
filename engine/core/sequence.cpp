// Sequence scheduler: waits, host rules and resumption order.
#include "engine/core/sequence.h"

#include <cstdlib>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Frame times summed in floating point drift by a hair; a wait of 1 s at 60 frames a second
// must end on frame 60, not 61.
constexpr double kTimeEpsilon = 1e-6;
}

// Rethrowing the current exception is how its type is recovered for the log line. The abort means
// nothing thrown in a sequence body ever reaches the resume() calls in start() or step().
void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError("sequence threw: ", e.what());
    } catch (...) {
        logError("sequence threw an unknown exception");
    }
    std::abort();
}

// The state is shared by a sequence and those it awaits, so `current` becomes the innermost
// coroutine that is waiting, and step() resumes that one rather than the root.
void NextFrame::await_suspend(Sequence::Handle h) const {
    auto& s = *h.promise().state;
    s.wait = SequenceState::Wait::Frame;
    s.frame = s.time->nextFrameIndex();
    s.current = h;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const {
    auto& s = *h.promise().state;
    s.wait = real ? SequenceState::Wait::RealTime : SequenceState::Wait::GameTime;
    // Game time measured from the frame's start plus what has passed inside this frame.
    s.until = (real ? s.time->unscaledTime() : s.time->time()) + seconds;
    // Even a wait of 0 seconds ends no earlier than the next frame, because ready() tests the
    // frame as well as the time.
    s.frame = s.time->nextFrameIndex();
    s.current = h;
}

// Reached when the predicate was false at the co_await; if it was already true, await_ready() lets
// the body run on without suspending.
void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& s = *h.promise().state;
    s.wait = SequenceState::Wait::Until;
    s.predicate = predicate;
    s.current = h;
}

bool SequenceHandle::running() const {
    auto s = s_.lock();
    return s && !s->killed && !s->finished;
}

void SequenceHandle::stop() {
    // Just a mark: a sequence that stops itself still runs to its next wait, and its frame is
    // destroyed later by compact().
    if (auto s = s_.lock()) s->killed = true;
}

SequenceScheduler::~SequenceScheduler() { stopAll(); compact(); }

SequenceHandle SequenceScheduler::start(Component* host, Sequence s) {
    if (!s.valid()) return {};
    auto state = std::make_shared<SequenceState>();
    state->time = &time_;
    state->host = host;
    if (host) {
        // The shared flag lets step() and release() learn that the host is gone without touching
        // the host pointer.
        state->hostLife = host->lifetime();
        host->sequenceCount_++;
    }
    state->current = s.handle();
    // Must be set before the first resume, since each wait reads the state through the promise.
    s.handle().promise().state = state;
    auto task = std::make_unique<Task>(Task{std::move(s), state});
    // A host that is not in the world cannot host anything.
    if (host && (!host->object() || !host->object()->activeInHierarchy())) {
        logWarn("sequence started on inactive host ", host->typeName(), " was not run");
        state->killed = true;
    } else {
        state->running = true;
        state->current.resume();
        state->running = false;
    }
    SequenceHandle h(state);
    // Asks the root, not `current`, which may be an awaited sequence that has ended while its
    // parent goes on.
    if (task->root.done()) state->finished = true;
    if (state->finished || state->killed) {
        release(*task);
        return h;
    }
    // Added after the first run, so a sequence started by this body during that run comes before
    // it in the list.
    tasks_.push_back(std::move(task));
    return h;
}

bool SequenceScheduler::ready(const SequenceState& s) const {
    switch (s.wait) {
        case SequenceState::Wait::None: return true;
        case SequenceState::Wait::Frame: return time_.frameCount() >= s.frame;
        case SequenceState::Wait::GameTime: return time_.frameCount() >= s.frame && time_.time() + kTimeEpsilon >= s.until;
        case SequenceState::Wait::RealTime: return time_.frameCount() >= s.frame && time_.unscaledTime() + kTimeEpsilon >= s.until;
        case SequenceState::Wait::Until: return s.predicate && s.predicate();
    }
    return false;
}

void SequenceScheduler::step() {
    // The count is fixed up front: sequences started during this pass are first resumed in the
    // next one. Indexing survives the vector growing, and the Task itself does not move because it
    // is held by pointer.
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        Task& t = *tasks_[i];
        auto& s = *t.state;
        if (s.killed || s.finished) continue;
        if (s.hostLife && !*s.hostLife) { s.killed = true; continue; }
        // Deactivation ends the sequence for good; reactivating the host does not bring it back.
        if (s.host && !s.host->object()->activeInHierarchy()) { s.killed = true; continue; }
        if (!ready(s)) continue;
        // Cleared before resuming, because the body records its next wait in these same fields.
        s.wait = SequenceState::Wait::None;
        s.predicate = nullptr;
        s.running = true;
        s.current.resume();
        s.running = false;
        if (t.root.done()) s.finished = true;
    }
    compact();
}

void SequenceScheduler::stopHostedBy(Component* host) {
    for (auto& t : tasks_)
        if (t->state->host == host) t->state->killed = true;
}

void SequenceScheduler::stopAll() {
    for (auto& t : tasks_) t->state->killed = true;
}

size_t SequenceScheduler::count() const {
    size_t n = 0;
    for (auto& t : tasks_) n += !(t->state->killed || t->state->finished);
    return n;
}

void SequenceScheduler::release(Task& t) {
    auto& s = *t.state;
    // The host is dereferenced only while its lifetime flag is still true.
    if (s.host && s.hostLife && *s.hostLife) s.host->sequenceCount_--;
    s.host = nullptr;
    s.finished = true;
    // Destroying the root frame also destroys the sequences held in its locals.
    t.root = Sequence();
}

void SequenceScheduler::compact() {
    // Frames of sequences still on the stack (running) are released later.
    std::vector<std::unique_ptr<Task>> keep;
    keep.reserve(tasks_.size());
    std::vector<std::unique_ptr<Task>> drop;
    for (auto& t : tasks_) {
        if ((t->state->killed || t->state->finished) && !t->state->running) drop.push_back(std::move(t));
        else keep.push_back(std::move(t));
    }
    tasks_ = std::move(keep);
    // Released once tasks_ is whole again, as destroying a frame runs the destructors of its
    // locals.
    for (auto& t : drop) release(*t);
}

}  // namespace engine
