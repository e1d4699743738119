// Activity work of the helper outside the navigation check: typed-address clearing at quit, the
// helper objects' share in the activity hooks, and the idle watcher of each helper object.
#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "helper/Hooks.h"

namespace gv {

class TWaylockOP;

// How often a watcher looks at the idle time, and the length of an idle minute. A test-only
// build of the library shortens both through compile definitions; the shipped library has these.
#ifndef GV_IDLE_PERIOD_MS
#define GV_IDLE_PERIOD_MS 10000
#endif
#ifndef GV_IDLE_MINUTE_MS
#define GV_IDLE_MINUTE_MS 60000
#endif
inline constexpr DWORD kIdlePeriodMs = GV_IDLE_PERIOD_MS;
inline constexpr DWORD kIdleMinuteMs = GV_IDLE_MINUTE_MS;

// Empties the user's typed-address list when the user's ClearTypedURL value exists (any type,
// any data); the TypedUrls key itself stays. Called on the browser thread at OnQuit/Quit.
void ClearTypedUrls();

// Called by each helper object, on its thread, at the end of its creation and at the start of
// its destruction: the last object of a thread removes that thread's hooks.
void OnHelperObjectCreated(TWaylockOP& object);
void OnHelperObjectDestroyed(TWaylockOP& object);

// True when the time since `lastActivity` (ticks taken modulo 2^32 and read as a signed number,
// so a difference past 2^31 ms is negative) is more than `limitMinutes` idle minutes.
bool IdleLimitPassed(DWORD now, DWORD lastActivity, DWORD limitMinutes) noexcept;

// The idle watcher of one helper object: a thread that wakes every kIdlePeriodMs while watching
// and checks the library-wide idle time. It never calls the browser itself: its action goes to
// the object's thread through TWaylockOP::PostToBrowserThread, and it never waits for it.
class TJvTimerThread {
public:
    // Hands a task to the browser thread; false when it could not be queued.
    using Poster = std::function<bool(std::function<void()>)>;
    // The action on the browser thread: go home or close as the idle flags say; the watcher
    // pauses before each call and resumes when the call failed.
    using Action = std::function<void(TJvTimerThread&)>;

    // Null when the watcher cannot be created (the object's creation then fails).
    static std::unique_ptr<TJvTimerThread> CreatePaused(TWaylockOP& owner);
    // A watcher with its own poster and action (tests).
    static std::unique_ptr<TJvTimerThread> CreatePaused(Poster post, Action action);
    ~TJvTimerThread();
    TJvTimerThread(const TJvTimerThread&) = delete;
    TJvTimerThread& operator=(const TJvTimerThread&) = delete;

    // Any thread.
    void Resume();
    void Pause();
    bool Paused() const;
    // Asks the watcher to stop and waits for it; a stop ends the wait at once and a stopped
    // watcher takes no action. Idempotent. Not on the watcher's own thread.
    void Stop();

    // One idle test: when the limit is passed and no action is still queued, posts the action.
    void CheckInactivity();

    TWaylockOP* const OwnerObject;

private:
    TJvTimerThread(TWaylockOP* owner, Poster post, Action action);
    void Execute();
    void runAction();

    Poster post_;
    Action action_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool paused_ = true;
    bool stopping_ = false;
    std::atomic<bool> actionQueued_{false};
    std::thread thread_;
};

}  // namespace gv
