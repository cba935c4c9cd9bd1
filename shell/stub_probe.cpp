#include "shell/stub_probe.h"

#include <dlfcn.h>

namespace tarnwick {

void StubProbe(const char* call, const char* argument) {
  // Looked up on each call: the library's constructor probes before anyone
  // could have told it where to look.
  auto* probe =
      reinterpret_cast<TStubProbeFunc*>(dlsym(RTLD_DEFAULT, kStubProbeSymbol));
  if (probe) probe(call, argument);
}

}  // namespace tarnwick
