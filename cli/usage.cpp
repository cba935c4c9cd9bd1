#include "cli/usage.h"

#include <cstdio>

namespace tarnwick {

const std::string& HelpText() {
  static const std::string text =
      R"(Usage: tarnwick COMMAND [ARGUMENTS]

Commands:
  units PROJECT [--refresh] [--missing] [--paths]
      Print the units of the Pascal project whose main file is PROJECT, one
      name per line, sorted ignoring letter case. The units are found by
      following the uses clauses of the main file and of every unit whose
      source (.PAS, else .DPR) lies in the project's folder, in a folder of
      the SearchPath in section [Directories] of the project's .DOF file, or
      in the project's folder as the current directory. The list comes from
      the project's .USC cache file when there is one; otherwise the sources
      are read and the cache is written.
        --refresh  read the sources even when a cache exists, and rewrite it
        --missing  print the names that could not be found instead, each
                   once (always reads the sources)
        --paths    print each unit's source file as a host path instead
      PROJECT is a host path (src/App.dpr, /home/me/App.dpr) or a Windows
      path (Z:\home\me\App.dpr, C:\Work\App.dpr).

  help, --help, -h
      Print this text.

Paths: Z: is the host's root folder; C: is $XDG_DATA_HOME/tarnwick/drive_c
(~/.local/share/tarnwick/drive_c). TARNWICK_DRIVES="C=/srv/c;D=/mnt/d" maps
drive letters to other folders. File names match ignoring letter case.

Exit status: 0 on success, 1 on a failure, 2 on bad usage.
)";
  return text;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "tarnwick: %s\nTry 'tarnwick --help'.\n",
               message.c_str());
  return 2;
}

void ReportFailure(const std::string& message, FILE* stream) {
  // One line, whatever the message holds: a file name may hold a break.
  std::string line = "tarnwick: ";
  for (char c : message) line += c == '\n' || c == '\r' ? ' ' : c;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
}

}  // namespace tarnwick
