// fpc-style compiler options, taken as the Free Pascal compiler 3.2.2 takes
// them: -Fu (units), -Fi (includes), -FN (unit scopes), -d/-u (symbols),
// -M, -S2/-Sd/-So (mode), -Sm (macros), -T/-P (target), -n (no fpc.cfg),
// the -S, -C and -X letters that change {$IFOPT} or predefined symbols,
// and @FILE. Every project format ends up here: fpc.cfg holds such
// options, lazbuild turns an .lpi into them, a Delphi project's search
// path is added as the command line's, and the user gives them.
//
// The compiler reads its options in passes, and this class follows it:
//   1. the command line's -d, -u, -T, -P and -n, so that fpc.cfg's #IFDEF
//      sees them and $FPCTARGET names the target;
//   2. fpc.cfg (ReadConfigFile), whose -Fu goes in front of the folders
//      before it;
//   3. the command line again, in order, @FILE read where it stands; its
//      -Fu keep their order and go in front of all the others at the end.
// Command-line options are therefore only collected by Apply; Finish runs
// passes 1 and 3 around whatever ReadConfigFile read.
//
// Relative paths are taken from the folder given with each option: the
// compiler's working folder (the project's), or for the user's own options
// the folder the user gave them in. Folders that do not exist are dropped
// and "*" stands for each subfolder, as fpc does.
//
// A TFpcOptions lives for one reading; it refers to the file system and
// the sink, which must outlive it.
#ifndef TARNWICK_PROJECT_FPC_OPTIONS_H_
#define TARNWICK_PROJECT_FPC_OPTIONS_H_

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/warning_sink.h"
#include "project/compiler_info.h"
#include "project/process_environment.h"
#include "project/project_config.h"

namespace tarnwick {

enum class TOptionOrigin {
  kConfigFile,   // fpc.cfg and the files it includes
  kCommandLine,  // the command line, and what a project file passes
};

class TFpcOptions {
 public:
  // `compiler` names the target for the macros and gives the symbols
  // defined before any option; `env` gives HOME, PPC_CONFIG_PATH and the
  // $NAME$ variables (null: the process's own); it must outlive this.
  TFpcOptions(TFileSystem& fs, const TWarningSink& warn,
              TCompilerInfo compiler = {},
              const TProcessEnvironment* env = nullptr);

  // Takes one option ("-Fu../lib", "-dDEBUG", "-Mobjfpc", "@more.cfg").
  // Relative paths are taken from `base_dir` (absolute, Windows form).
  // `where` (a host path) and `line` name the option's place for messages
  // ("" for the command line). Options that do not change how sources
  // are read are passed over quietly.
  void Apply(std::string_view option, TOptionOrigin origin,
             const std::string& base_dir, const std::string& where = "",
             int line = 0);

  // A project's own search path (a Delphi project's): absolute folders,
  // taken as they stand and in order, as if given on the command line
  // here.
  void AddProjectFolders(const std::vector<std::string>& units,
                         const std::vector<std::string>& includes);

  // Reads the compiler's configuration file as fpc does at start, after
  // the command line's first pass, unless -n was given or the compiler is
  // not fpc. `working_dir` is the compiler's working folder, searched
  // first. Returns the file read (Windows form), or "".
  std::string ReadConfigFile(const std::string& working_dir);

  // Runs the command line's last pass and adds what was gathered to
  // `config`: the search paths in the order the compiler searches them,
  // before the folders `config` already holds; the symbol changes after
  // its own, later ones winning; mode, macros and target where given.
  // Call once, after which the object is spent.
  void Finish(TProjectConfig* config);

  // The fault that stopped the reading, as fpc stops at a malformed
  // options file: "PATH:LINE: TEXT". "" while there is none. After one,
  // nothing more is read.
  const std::string& error() const { return error_; }

  // The files read so far (fpc.cfg, #INCLUDE, @FILE), host paths, in order.
  const std::vector<std::string>& files_read() const { return files_read_; }

 private:
  struct TCommandOption {
    std::string text;  // the option, or "" for project folders
    std::string base_dir, where;
    int line = 0;
    std::vector<std::string> units, includes;  // project folders
  };
  enum class TPass { kFirst, kConfig, kLast };

  void FirstPass();
  // Interprets one option as interpret_option does; `from_command_line`
  // is fpc's "ispara".
  void Interpret(std::string_view option, bool from_command_line,
                 const std::string& base_dir, const std::string& where,
                 int line);
  void ChangeSymbol(std::string_view text, bool define,
                    const std::string& where, int line, bool report);
  void SetSymbol(const std::string& name, bool define,
                 const std::string& value = "");
  void ApplySwitchLetters(char option, std::string_view letters,
                          const std::string& where, int line,
                          const std::string& full);
  // fpc's TSearchPathList.AddPath.
  void AddPath(std::string value, bool add_first, const std::string& base_dir,
               std::vector<std::string>* list);
  // fpc's DefaultReplacements, with a warning where fpc would loop.
  void ExpandMacros(std::string* text, const std::string& where, int line);
  // A path of an option made absolute (host paths and "~" included).
  std::string ExpandPath(std::string_view path, const std::string& base_dir);
  void Warn(const std::string& where, int line, const std::string& text);
  void Fail(const std::string& where, int line, const std::string& text);

  // The options file reader (fpc_options_file.cpp): fpc's Interpret_file.
  void ReadOptionsFile(const std::string& name, const std::string& base_dir,
                       const std::string& where, int line);
  void InterpretFileText(const std::string& text, const std::string& host,
                         const std::string& base_dir);
  std::string FindOptionsFile(const std::string& name,
                              const std::string& base_dir);
  bool IsOpen(const std::string& path) const;
  bool IsDefined(const std::string& name) const;

  TFileSystem& fs_;
  TWarningSink warn_;
  TCompilerInfo compiler_;
  const TProcessEnvironment& env_;
  TPass pass_ = TPass::kFirst;
  bool first_pass_done_ = false;
  bool no_config_file_ = false;
  std::vector<TCommandOption> command_line_;
  // The symbols defined now, upper case, with their values.
  std::map<std::string, std::string> defined_;
  // Every change after the first pass, in order: what Finish hands on.
  std::vector<TSymbolChange> symbol_changes_;
  // fpc's UnitSearchPath and IncludeSearchPath (options files add in
  // front), and the command line's ParaUnitPath and ParaIncludePath.
  std::vector<std::string> units_, includes_;
  std::vector<std::string> command_units_, command_includes_;
  std::vector<std::string> config_dirs_;  // #CFGDIR
  std::vector<std::string> scopes_;       // -FN, in the order given
  std::string unit_output_, exe_output_;  // -FU, -FE
  std::string mode_;
  std::vector<std::string> mode_switches_;
  std::optional<bool> macros_;
  std::map<char, bool> switches_;
  bool link_type_chosen_ = false;
  std::string command_os_, config_os_, cpu_;
  std::vector<std::string> open_files_;  // the options files being read
  std::vector<std::string> files_read_;
  std::string error_;
};

}  // namespace tarnwick

#endif  // TARNWICK_PROJECT_FPC_OPTIONS_H_
