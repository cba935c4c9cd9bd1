// Where a helper thread runs. A helper that shares its processor with the
// thread it is meant to relieve only takes turns with it: on a machine of
// two processors the scheduler often starts a new thread beside its
// maker and moves it only after some milliseconds, longer than a walk's
// helpers live.
#ifndef TARNWICK_PLATFORM_THREAD_PLACEMENT_H_
#define TARNWICK_PLATFORM_THREAD_PLACEMENT_H_

#include <thread>

namespace tarnwick {

// Keeps `helper` (just started) off the processor the calling thread runs
// on, when the process may use another. Does nothing otherwise, or where
// it cannot be done: a helper then runs wherever the scheduler puts it.
void PlaceApart(std::thread& helper);

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_THREAD_PLACEMENT_H_
