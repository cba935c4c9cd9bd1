#include "pascal/builtin_targets.h"

#include <string>

namespace tarnwick {

namespace {

// Free Pascal 3.2.2 for Linux on x86_64, as "fpc -va" reports it.
constexpr const char* kFpcLinuxX8664[] = {"LINUX",
                                          "UNIX",
                                          "HASUNIX",
                                          "FPC_HAS_WINLIKERESOURCES",
                                          "CONSOLE",
                                          "FPC",
                                          "VER3",
                                          "VER3_2",
                                          "VER3_2_2",
                                          "FPC_HAS_OPERATOR_ENUMERATOR",
                                          "FPC_HAS_CONSTREF",
                                          "FPC_STATICRIPFIXED",
                                          "FPC_VARIANTCOPY_FIXED",
                                          "FPC_DYNARRAYCOPY_FIXED",
                                          "FPC_HAS_MEMBAR",
                                          "FPC_SETBASE_USED",
                                          "FPC_HAS_FEATURE_SUPPORT",
                                          "CPUX86_64",
                                          "CPUAMD64",
                                          "CPU64",
                                          "CPUX64",
                                          "CPUINT64",
                                          "FPC_HAS_INTERNAL_ABS_LONG",
                                          "FPC_HAS_INTERNAL_ABS_INT64",
                                          "FPC_HAS_UNICODESTRING",
                                          "FPC_RTTI_PACKSET1",
                                          "FPC_HAS_CPSTRING",
                                          "FPC_HAS_RIP_RELATIVE",
                                          "FPC_HAS_CEXTENDED",
                                          "FPC_HAS_RESSTRINITS",
                                          "FPC_HAS_INTERNAL_ROX",
                                          "FPC_HAS_INTERNAL_SAR",
                                          "INTERNAL_BACKTRACE",
                                          "STR_CONCAT_PROCS",
                                          "REGCALL",
                                          "ENDIAN_LITTLE",
                                          "FPC_LITTLE_ENDIAN",
                                          "CPUATHLON64",
                                          "FPUSSE64",
                                          "FPC_ABI_DEFAULT",
                                          "CPUX86_HAS_CMOV",
                                          "CPUX86_HAS_SSEUNIT",
                                          "CPUX86_HAS_SSE2",
                                          "FPC_HAS_TYPE_SINGLE",
                                          "FPC_HAS_TYPE_DOUBLE",
                                          "FPC_HAS_TYPE_EXTENDED",
                                          "FPC_HAS_INTERNAL_BSF",
                                          "FPC_HAS_INTERNAL_BSR",
                                          "FPC_LINK_STATIC",
                                          "FPC_HAS_INDIRECT_ENTRY_INFORMATION",
                                          "FPC_WIDESTRING_EQUAL_UNICODESTRING",
                                          "FPC_VERSION=3",
                                          "FPC_RELEASE=2",
                                          "FPC_PATCH=2",
                                          "FPC_FULLVERSION=30202",
                                          "FPC_STACKALIGNMENT=16"};

// How each system's set differs from Linux's, on x86_64 ("fpc -Tos -va"
// against "fpc -va"), and for a few systems x86_64 lacks, from fpc's
// sources (systems/i_*.pas).
struct TOsRow {
  const char* os;
  bool exact;  // reported by fpc for x86_64
  const char* added;
  const char* removed;
};
constexpr TOsRow kSystems[] = {
    {"linux", true, "", ""},
    {"win64", true,
     "FPC_COMP_IS_INT64 FPC_CROSSCOMPILING FPC_CURRENCY_IS_INT64 "
     "FPC_HAS_INDIRECT_VAR_ACCESS FPC_NO_GENERIC_STACK_CHECK "
     "FPC_USE_TLS_DIRECTORY FPC_USE_WIN64_SEH FPC_WINLIKEWIDESTRING "
     "MSWINDOWS WIN64 WINDOWS",
     "FPC_HAS_TYPE_EXTENDED FPC_WIDESTRING_EQUAL_UNICODESTRING HASUNIX LINUX "
     "UNIX"},
    {"darwin", true,
     "BSD DARWIN FPC_CROSSCOMPILING MAC_OS_X_VERSION_MIN_REQUIRED=1080",
     "LINUX"},
    {"freebsd", true, "BSD FPC_CROSSCOMPILING FREEBSD",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION LINUX"},
    {"netbsd", true, "BSD FPC_CROSSCOMPILING NETBSD",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION LINUX"},
    {"openbsd", true, "BSD FPC_CROSSCOMPILING OPENBSD",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION LINUX"},
    {"dragonfly", true, "BSD DRAGONFLY FPC_CROSSCOMPILING",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION LINUX"},
    {"android", true, "ANDROID FPC_CROSSCOMPILING",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION LINUX"},
    {"haiku", true, "BEOS FPC_CROSSCOMPILING HAIKU",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION LINUX"},
    {"solaris", true,
     "FPC_CROSSCOMPILING FPC_REQUIRES_PROPER_ALIGNMENT LIBC SOLARIS SUNOS",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION LINUX"},
    {"embedded", true, "EMBEDDED FPC_CROSSCOMPILING",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION FPC_HAS_WINLIKERESOURCES HASUNIX "
     "LINUX UNIX"},
    {"win32", false,
     "FPC_CROSSCOMPILING FPC_NO_GENERIC_STACK_CHECK FPC_USE_TLS_DIRECTORY "
     "FPC_WINLIKEWIDESTRING MSWINDOWS WIN32 WINDOWS",
     "FPC_WIDESTRING_EQUAL_UNICODESTRING HASUNIX LINUX UNIX"},
    {"wince", false,
     "FPC_CROSSCOMPILING FPC_OS_UNICODE FPC_WINLIKEWIDESTRING UNDER_CE WINCE "
     "WINDOWS",
     "FPC_WIDESTRING_EQUAL_UNICODESTRING HASUNIX LINUX UNIX"},
    {"go32v2", false, "DPMI FPC_CROSSCOMPILING GO32V2",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION HASUNIX LINUX UNIX"},
    {"msdos", false, "FPC_CROSSCOMPILING MSDOS",
     "FPC_HAS_INDIRECT_ENTRY_INFORMATION HASUNIX LINUX UNIX"},
};

// What fpc defines only after reading its options, on each system ("fpc
// -va" with an options file: these come after its lines).
constexpr const char* kLateSymbols =
    "CPUX86_HAS_CMOV CPUX86_HAS_SSE2 CPUX86_HAS_SSEUNIT ENDIAN_LITTLE "
    "ENDIAN_BIG FPC_BIG_ENDIAN FPC_FULLVERSION "
    "FPC_HAS_INDIRECT_ENTRY_INFORMATION FPC_HAS_INDIRECT_VAR_ACCESS "
    "FPC_HAS_INTERNAL_BSF FPC_HAS_INTERNAL_BSR FPC_HAS_TYPE_DOUBLE "
    "FPC_HAS_TYPE_EXTENDED FPC_HAS_TYPE_SINGLE FPC_LINK_STATIC "
    "FPC_LITTLE_ENDIAN FPC_PATCH FPC_RELEASE FPC_STACKALIGNMENT "
    "FPC_USE_TLS_DIRECTORY FPC_USE_WIN64_SEH FPC_VERSION "
    "FPC_WIDESTRING_EQUAL_UNICODESTRING MAC_OS_X_VERSION_MIN_REQUIRED";

// The processor symbols of x86_64, and those of the others, from the
// options of fpc's sources (def_cpu_macros).
constexpr const char* kX8664Symbols =
    "CPU64 CPUAMD64 CPUATHLON64 CPUINT64 CPUX64 CPUX86_64 CPUX86_HAS_CMOV "
    "CPUX86_HAS_SSE2 CPUX86_HAS_SSEUNIT FPUSSE64 FPC_HAS_RIP_RELATIVE";
struct TCpuRow {
  const char* cpu;
  const char* symbols;
};
constexpr TCpuRow kProcessors[] = {
    {"i386", "CPU86 CPU87 CPU386 CPUI386 CPU32 CPUX86 CPUINT32"},
    {"i8086", "CPU86 CPU87 CPUI8086 CPU16 CPUINT16"},
    {"arm", "CPUARM CPU32 CPUINT32"},
    {"aarch64", "CPUAARCH64 CPU64 CPUINT64"},
    {"powerpc", "CPUPOWERPC CPUPOWERPC32 CPU32 CPUINT32"},
    {"powerpc64", "CPUPOWERPC CPUPOWERPC64 CPU64 CPUINT64"},
    {"m68k", "CPU68 CPU68K CPUM68K CPU32 CPUINT32"},
    {"sparc", "CPUSPARCGEN CPUSPARC CPUSPARC32 CPU32 CPUINT32"},
    {"sparc64", "CPUSPARCGEN CPUSPARC64 CPU64 CPUINT64"},
    {"mips", "CPUMIPS CPUMIPS32 CPUMIPSEB CPUMIPSEB32 CPU32 CPUINT32"},
    {"mipsel", "CPUMIPS CPUMIPS32 CPUMIPSEL CPUMIPSEL32 CPU32 CPUINT32"},
    {"avr", "CPUAVR CPU16 CPUINT8"},
    {"jvm", "CPUJVM CPU32 CPUINT32"},
};

void ForEachWord(std::string_view words,
                 void (*apply)(std::string_view, TDefines*),
                 TDefines* defines) {
  while (!words.empty()) {
    size_t blank = words.find(' ');
    std::string_view word = words.substr(0, blank);
    if (!word.empty()) apply(word, defines);
    words.remove_prefix(blank == std::string_view::npos ? words.size()
                                                        : blank + 1);
  }
}

void DefineWord(std::string_view word, TDefines* defines) {
  size_t eq = word.find('=');
  if (eq == std::string_view::npos) {
    defines->Define(word);
  } else {
    defines->Define(word.substr(0, eq), word.substr(eq + 1));
  }
}

void UndefineWord(std::string_view word, TDefines* defines) {
  defines->Undefine(word.substr(0, word.find('=')));
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

bool BuiltinFpcTarget(std::string_view os, std::string_view cpu,
                      TTarget* target) {
  if (os.empty()) os = "linux";
  if (cpu.empty()) cpu = "x86_64";
  target->defines = TDefines();
  for (const char* item : kFpcLinuxX8664) DefineWord(item, &target->defines);
  target->os = std::string(os);
  target->cpu = std::string(cpu);
  target->version = "3.2.2";
  target->full_version = "3.2.2";
  target->date = "";
  target->subarch = cpu == "x86_64" ? "athlon64" : "";
  target->abi = "default";
  // Where Debian keeps the compiler; its ../etc may hold fpc.cfg.
  target->compiler_folder = "/usr/lib/x86_64-linux-gnu/fpc/3.2.2";
  bool exact = cpu == "x86_64";
  const TOsRow* system = nullptr;
  for (const TOsRow& row : kSystems) {
    if (os == row.os) system = &row;
  }
  if (system != nullptr) {
    ForEachWord(system->removed, UndefineWord, &target->defines);
    ForEachWord(system->added, DefineWord, &target->defines);
    exact = exact && system->exact;
  } else {
    // A system fpc names by itself alone, like Linux.
    ForEachWord("LINUX UNIX HASUNIX", UndefineWord, &target->defines);
    target->defines.Define(Upper(os));
    target->defines.Define("FPC_CROSSCOMPILING");
    exact = false;
  }
  if (cpu != "x86_64") {
    ForEachWord(kX8664Symbols, UndefineWord, &target->defines);
    for (const TCpuRow& row : kProcessors) {
      if (cpu == row.cpu)
        ForEachWord(row.symbols, DefineWord, &target->defines);
    }
    target->defines.Define("CPU" + Upper(cpu));
    target->defines.Define("FPC_CROSSCOMPILING");
    target->defines.Define("FPC_CPUCROSSCOMPILING");
  }
  std::string_view late = kLateSymbols;
  while (!late.empty()) {
    size_t blank = late.find(' ');
    std::string symbol(late.substr(0, blank));
    if (target->defines.IsDefined(symbol)) target->late_symbols.insert(symbol);
    late.remove_prefix(blank == std::string_view::npos ? late.size()
                                                       : blank + 1);
  }
  return exact;
}

}  // namespace tarnwick
