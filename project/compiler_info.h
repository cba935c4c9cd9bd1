// What the readers of project settings need to know of the compiler that
// will read the sources: the target's
// operating system and processor (fpc.cfg's $fpcos and $fpccpu, a Lazarus
// project's $(TargetOS)), the compiler's version and folder, and the
// symbols it defines before reading any option.
//
// The engine fills a TCompilerInfo from the target it made (pascal/ knows
// how to ask fpc); the project part only reads it. Plain values, copied
// freely.
#ifndef TARNWICK_PROJECT_COMPILER_INFO_H_
#define TARNWICK_PROJECT_COMPILER_INFO_H_

#include <string>
#include <vector>

namespace tarnwick {

struct TCompilerInfo {
  // True for Free Pascal, which reads fpc.cfg and takes fpc's options;
  // false for Delphi, which reads neither.
  bool fpc = false;
  // As fpc spells them: "linux", "x86_64" (fpc -iTO, -iTP).
  std::string os;
  std::string cpu;
  std::string version;       // "3.2.2" ($FPCVERSION)
  std::string full_version;  // "3.2.2+dfsg-20" ($FPCFULLVERSION)
  std::string date;          // "2023/03/30" ($FPCDATE)
  std::string subarch;       // "athlon64" ($FPCSUBARCH)
  std::string abi;           // "default" ($FPCABI)
  // The folder of the compiler proper (ppcx64), absolute Windows form;
  // fpc.cfg is looked for in its ../etc. "" when unknown.
  std::string compiler_dir;
  // The symbols the compiler defines before it reads fpc.cfg, upper case
  // (fpc defines some only afterwards; those are not here).
  std::vector<std::string> symbols;

  // "x86_64-linux" ($FPCTARGET).
  std::string Target() const { return cpu + "-" + os; }
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_COMPILER_INFO_H_
