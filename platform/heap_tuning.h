// How the C library's heap grows, set once at the start of a process.
//
// A walk makes tens of thousands of small allocations in a few
// milliseconds. By default glibc grows the heap in steps of 128 KiB, each
// a system call with fresh pages behind it, and gives memory back as soon
// as the top of the heap is free: a run then pays dozens of such calls,
// about a tenth of a warm walk. Larger steps cost nothing until the memory
// is touched.
#ifndef TARNWICK_PLATFORM_HEAP_TUNING_H_
#define TARNWICK_PLATFORM_HEAP_TUNING_H_

namespace tarnwick {

// Call before the first allocation that matters; a no-op where the C
// library has no such setting.
void TuneHeapGrowth();

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_HEAP_TUNING_H_
