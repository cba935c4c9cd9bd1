/*
 * Narrows a just-started helper's processors to the caller's allowed set minus the one the caller
 * runs on now.
 */
#include "platform/thread_placement.h"

#include <pthread.h>
#include <sched.h>

namespace tarnwick {

void PlaceApart(std::thread& helper) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  const int here = sched_getcpu();
  // An unknown or disallowed current processor leaves the helper alone.
  if (here < 0 || here >= CPU_SETSIZE || !CPU_ISSET(here, &allowed)) return;
  CPU_CLR(here, &allowed);
  if (CPU_COUNT(&allowed) == 0) return;  // one processor: nowhere else
  pthread_setaffinity_np(helper.native_handle(), sizeof allowed, &allowed);
}

}  // namespace tarnwick
