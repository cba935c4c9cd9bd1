// fpc-style compiler options, applied as the Free Pascal compiler applies
// them: -Fu (units), -Fi (includes), -d/-u (symbols), -M (mode), -T/-P
// (target), -FN (unit scopes), -Sm (macros). Every project format ends up
// here: fpc.cfg holds such options, lazbuild turns an .lpi into them, and
// the command line gives them.
//
// The compiler keeps two kinds: options from a configuration file, and
// options from the command line (which includes what lazbuild passes for
// a project). Their search paths combine in the compiler's order, so the
// options are gathered first and put into a TProjectConfig at the end.
// A TFpcOptions lives for one reading; it refers to the file system and
// the sink, which must outlive it.
#ifndef TARNWICK_PROJECT_FPC_OPTIONS_H_
#define TARNWICK_PROJECT_FPC_OPTIONS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/project_config.h"

namespace tarnwick {

enum class TOptionOrigin {
  kConfigFile,   // fpc.cfg and the files it includes
  kCommandLine,  // the command line, and what a project file passes
};

class TFpcOptions {
 public:
  TFpcOptions(TFileSystem& fs, const TWarningSink& warn);

  // Applies one option ("-Fu../lib", "-dDEBUG", "-Mobjfpc"). Relative
  // paths are taken from `base_dir` (absolute, Windows form). `where` and
  // `line` name the option's place for warnings ("" for the command line).
  // Options that do not change how sources are read are ignored quietly.
  void Apply(std::string_view option, TOptionOrigin origin,
             const std::string& base_dir, const std::string& where = "",
             int line = 0);

  // Adds what was gathered to `config`, the search paths in the order the
  // compiler searches them, before the folders `config` already holds.
  void Finish(TProjectConfig* config) const;

 private:
  // Options files that name each other end here.
  static constexpr int kMaxFileDepth = 16;
  int depth_ = 0;
  TFileSystem& fs_;
  TWarningSink warn_;
  std::vector<std::string> config_units_, config_includes_;
  std::vector<std::string> command_units_, command_includes_;
  TProjectConfig gathered_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_FPC_OPTIONS_H_
