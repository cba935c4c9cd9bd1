// Feeds arbitrary text to the reading of fpc's options: the first line is
// the command line (words split at blanks), the rest is cut at "\n--\n"
// into fpc.cfg and the files a.cfg, b.cfg, c.cfg... beside it, which
// #INCLUDE and @ may name. Nothing may crash or hang, an error names a
// place, and every folder found is absolute.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mem_file_system.h"
#include "project/fpc_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t eol = text.find('\n');
  std::string_view command = text.substr(0, eol);
  text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);

  tarnwick::TMemFileSystem fs;
  for (const char* dir : {"Z:\\p\\lib\\a", "Z:\\p\\lib\\b\\rtl", "Z:\\home"})
    fs.AddDir(dir);
  for (int index = 0;; ++index) {
    size_t cut = text.find("\n--\n");
    std::string name =
        index == 0 ? "fpc.cfg" : std::string(1, char('a' + index - 1)) + ".cfg";
    fs.AddFile("Z:\\p\\" + name, std::string(text.substr(0, cut)));
    if (cut == std::string_view::npos || index > 8) break;
    text.remove_prefix(cut + 4);
  }

  tarnwick::TCompilerInfo compiler;
  compiler.fpc = true;
  compiler.os = "linux";
  compiler.cpu = "x86_64";
  compiler.version = "3.2.2";
  compiler.symbols = {"LINUX", "FPC"};
  // A variable that names itself: fpc would replace it forever.
  tarnwick::TMapEnvironment env;
  env.variables = {{"HOME", "/home"}, {"LOOP", "x$LOOP$y"}};
  tarnwick::TFpcOptions options(fs, nullptr, compiler, &env);
  while (!command.empty()) {
    size_t blank = command.find(' ');
    std::string_view word = command.substr(0, blank);
    if (!word.empty())
      options.Apply(word, tarnwick::TOptionOrigin::kCommandLine, "Z:\\p");
    command.remove_prefix(blank == std::string_view::npos ? command.size()
                                                          : blank + 1);
  }
  options.ReadConfigFile("Z:\\p");
  tarnwick::TProjectConfig config;
  options.Finish(&config);
  for (const auto* list : {&config.unit_path, &config.include_path}) {
    for (const std::string& folder : *list) {
      if (folder.size() < 3 || folder[1] != ':') __builtin_trap();
    }
  }
  return 0;
}
