// What the processor can do, for the loops that have a wider version.
//
// Asked of what the C library found when the program started, not of the
// processor itself: on a virtual machine every such question traps into
// the hypervisor, and the compiler's own check asks a dozen of them
// before main, in every run of the tool.
#ifndef TARNWICK_PLATFORM_CPU_FEATURES_H_
#define TARNWICK_PLATFORM_CPU_FEATURES_H_

namespace tarnwick {

// True when the processor and the system let the program use AVX2.
bool CpuHasAvx2();

}  // namespace tarnwick

#endif  // TARNWICK_PLATFORM_CPU_FEATURES_H_
