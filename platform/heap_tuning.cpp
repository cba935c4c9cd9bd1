#include "platform/heap_tuning.h"

#include <cstdlib>  // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarnwick {

void TuneHeapGrowth() {
#if defined(__GLIBC__)
  // Grow (and keep) the heap 4 MiB at a time.
  mallopt(M_TOP_PAD, 4 << 20);
#endif
}

}  // namespace tarnwick
