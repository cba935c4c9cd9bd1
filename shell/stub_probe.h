// The stand-ins' probe. Until the later layers provide the windows, the
// About box and the application object, the shell's stand-ins for them
// report each call here, so that a test can watch the shell drive them.
//
// The probe passes the call on to the function kStubProbeSymbol when the
// program that loaded the library exports one (a test host does), and does
// nothing otherwise. A failure that function throws comes back out of the
// stand-in as the failure of its work. The library exports nothing for this;
// the probe goes away with the last stand-in.
#ifndef TARNWICK_SHELL_STUB_PROBE_H_
#define TARNWICK_SHELL_STUB_PROBE_H_

namespace tarnwick {

// The name, and the type, of the loading program's function.
inline constexpr char kStubProbeSymbol[] = "TarnwickStubProbe";
extern "C" {
typedef void TStubProbeFunc(const char* call, const char* argument);
}

// `argument` is null for a call that takes none.
void StubProbe(const char* call, const char* argument = nullptr);

}  // namespace tarnwick

#endif  // TARNWICK_SHELL_STUB_PROBE_H_
