// The macros fpc replaces in the file names and paths of its options and
// configuration files: $FPCVERSION, $FPCFULLVERSION, $FPCDATE, $FPCCPU,
// $FPCOS, $FPCTARGET, $FPCSUBARCH, $FPCABI, $FPCMEMORYMODEL (any letter
// case), then environment variables written $NAME$ (`env` null: none).
// Stateless functions.
#ifndef TARNWICK_PROJECT_FPC_MACROS_H_
#define TARNWICK_PROJECT_FPC_MACROS_H_

#include <string>
#include <string_view>

#include "project/compiler_info.h"
#include "project/process_environment.h"

namespace tarnwick {

// Replaces the macros in `text` as fpc's DefaultReplacements does. An
// environment variable that is not set ends the replacing of variables,
// leaving it and those after it as they stand. Values that would make fpc
// replace forever (a variable whose value names itself) are replaced a
// bounded number of times, and then the result is false.
bool ReplaceFpcMacros(const TCompilerInfo& compiler,
                      const TProcessEnvironment* env, std::string* text);

// Replaces each occurrence of `pattern` (matched ignoring ASCII letter
// case) by `value`, scanning again from the start after each, and stopping
// when the next match is where the last one was: fpc's own Replace.
void ReplaceIgnoringCase(std::string_view pattern, std::string_view value,
                         std::string* text);

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_FPC_MACROS_H_
