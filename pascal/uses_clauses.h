// The uses clauses of one Pascal file, read from its active tokens: a
// unit's interface and implementation clauses, a program's or library's
// one clause, a package's contains clause.
#ifndef TARNWICK_PASCAL_USES_CLAUSES_H_
#define TARNWICK_PASCAL_USES_CLAUSES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "pascal/preprocessor.h"

namespace tarnwick {

// One name of a uses clause (or of a package's contains clause).
struct TUsesEntry {
  std::string name;     // upper case, dots kept
  std::string written;  // as written ("System.SysUtils"), dots kept
  std::string in_path;  // the path of "X in 'path'", or ""
  int line = 0;
  // Byte offsets of the name as written (its first identifier through its
  // last), in the file the name came from.
  size_t begin = 0;
  size_t end = 0;
  // False when the name came from an include file rather than from the
  // file read: its offsets are then in that include file.
  bool in_unit_file = true;
  bool operator==(const TUsesEntry&) const = default;
};

struct TUsesClauses {
  std::vector<TUsesEntry> interface_uses;  // a program's uses count here
  std::vector<TUsesEntry> implementation_uses;
  bool operator==(const TUsesClauses&) const = default;
};

// Reads the uses clauses of one file from its active tokens; stops after
// the implementation section's clause.
TUsesClauses ReadUsesClauses(TPreprocessor& source);

}  // namespace tarnwick

#endif  // TARNWICK_PASCAL_USES_CLAUSES_H_
