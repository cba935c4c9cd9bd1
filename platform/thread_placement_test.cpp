#include "platform/thread_placement.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <thread>

namespace tarnwick {
namespace {

// The processors `thread` may run on.
cpu_set_t AllowedFor(pthread_t thread) {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(pthread_getaffinity_np(thread, sizeof set, &set), 0);
  return set;
}

// Places a helper apart from this thread, restricted beforehand to
// `allowed`; returns the helper's processors, once it has run, and in
// `*here` the caller's processor (-1 when it moved meanwhile).
cpu_set_t PlacedFrom(const cpu_set_t& allowed, int* here) {
  const cpu_set_t before = AllowedFor(pthread_self());
  EXPECT_EQ(pthread_setaffinity_np(pthread_self(), sizeof allowed, &allowed),
            0);
  std::atomic<bool> go{false}, ran{false};
  std::thread helper([&] {
    while (!go) std::this_thread::yield();
    ran = true;
  });
  // The caller may move meanwhile: then where it was is not known.
  const int was = sched_getcpu();
  PlaceApart(helper);
  *here = sched_getcpu() == was ? was : -1;
  const cpu_set_t placed = AllowedFor(helper.native_handle());
  go = true;
  helper.join();
  EXPECT_TRUE(ran);
  const cpu_set_t after = AllowedFor(pthread_self());
  EXPECT_TRUE(CPU_EQUAL(&allowed, &after))
      << "the caller's own processors changed";
  pthread_setaffinity_np(pthread_self(), sizeof before, &before);
  return placed;
}

TEST(ThreadPlacement, KeepsAHelperOffTheCallersProcessorWhenThereIsAnother) {
  const cpu_set_t all = AllowedFor(pthread_self());
  int here = -1;
  if (CPU_COUNT(&all) >= 2) {
    const cpu_set_t placed = PlacedFrom(all, &here);
    if (here >= 0) {
      EXPECT_FALSE(CPU_ISSET(here, &placed));
    }
    EXPECT_EQ(CPU_COUNT(&placed), CPU_COUNT(&all) - 1);
  }
  // With one processor there is nowhere else: the helper stays runnable.
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  const cpu_set_t placed = PlacedFrom(one, &here);
  EXPECT_TRUE(CPU_EQUAL(&placed, &one));
}

}  // namespace
}  // namespace tarnwick
