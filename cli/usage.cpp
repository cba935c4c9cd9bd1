#include "cli/usage.h"

#include <algorithm>
#include <cstdio>

namespace tarnwick {

const std::string& HelpText() {
  static const std::string text =
      R"(Usage: tarnwick COMMAND [ARGUMENTS]

Commands:
  units PROJECT [--refresh] [--missing] [--paths] [--no-cache]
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
        --no-cache neither read nor write the cache; a cache that cannot
                   be written is only a warning
      PROJECT is a host path (src/App.dpr, /home/me/App.dpr) or a Windows
      path (Z:\home\me\App.dpr, C:\Work\App.dpr).

  units --exact [--define NAME[=VALUE]]... [--undefine NAME]... [--target T]
        [--config NAME] [--platform NAME] [--build-mode NAME]
        [--lazarus-dir DIR] [FPC-OPTION]...
        [--missing | --paths | --compiled [--paths] | --graph |
         --cycles [--explain]]
        [--strict] [--no-cache] PROJECT
      Exact mode: the units the compilers would compile, found by reading
      the sources as they do (comments, strings, {$IFDEF}/{$IF}, include
      files, X in 'path'). Names are upper-cased identifiers sorted by
      their bytes. PROJECT is a main source (.dpr, .lpr, .pas, .pp), a
      Lazarus project (.lpi), a Lazarus package (.lpk, whose units are
      all walked) or a Delphi project (.dproj). A main source takes its
      settings from the .lpi beside it, else from the .dproj, else from
      its .DOF (SearchPath, split at ";", entries trimmed). A Lazarus
      project gives what lazbuild passes to fpc: its build mode's search
      paths and options, and those of the packages it requires, found
      through Lazarus' package links. Settings apply in the compilers'
      order: fpc.cfg (fpc targets only; the first of ./fpc.cfg,
      ~/.fpc.cfg, $PPC_CONFIG_PATH/fpc.cfg or else the compiler's
      ../etc/fpc.cfg, /etc/fpc.cfg), then the project file, then the
      command line. Later settings win; unit folders combine as fpc
      combines them. Files are looked up as the target's compiler does,
      with the project's folder as its current folder. Free Pascal: the
      in-path (.pp, then .pas), then the project's folder, the main file's
      folder and the search path, NAME.pp before NAME.pas, each name as
      written, in lower and in upper case, matched exactly; includes
      beside the including file, in the project's folder and the include
      path. delphi-win32: .pas only, ignoring letter case. A unit found
      only compiled (.ppu, .dcu) is compiled, not missing. Never reads or
      writes the .USC cache. What each unit file's reading found is kept
      in $XDG_CACHE_HOME/tarnwick (or ~/.cache/tarnwick), one file for
      each project and its settings; the next run takes it for every
      file whose stamp (and whose includes' stamps) did not change. The
      project's settings are kept there too, with every file and
      variable they came from, and read again when one of those changed.
      That cache may be deleted at any time.
        --define NAME[=VALUE], --undefine NAME
                   the same as -dNAME[:=VALUE] and -uNAME
        --target T fpc (the installed compiler's symbols, asked and cached;
                   the default when fpc is on the PATH), fpc-linux-x86_64
                   (built in; the default otherwise) or delphi-win32
        --config NAME, --platform NAME
                   the configuration (Debug, Release) and platform (Win32,
                   Win64) of a .dproj; its own defaults otherwise
        --build-mode NAME
                   the Lazarus project's build mode (default: the active
                   one, else the first)
        --lazarus-dir DIR
                   the Lazarus folder, for its packages (default:
                   $LAZARUSDIR, else where lazbuild is installed)
        FPC-OPTION fpc's options, before or after PROJECT, taken as fpc
                   takes them; relative folders from the current folder:
                   -FuDIRS, -FiDIRS  unit and include folders (";"
                       between them, "*" for each subfolder)
                   -FNSCOPES  unit scope names (System;Vcl)
                   -dNAME[:=VALUE], -uNAME  define, undefine a symbol
                   -MMODE, -S2, -Sd, -So  the language mode; -Sm macros
                   -TOS, -PCPU  the target: its predefined symbols and
                       fpc.cfg's $fpcos, $fpccpu
                   -n  read no fpc.cfg
                   @FILE  more options from FILE, read as fpc reads it
                   A Delphi IDE's library path is kept in the Windows
                   registry: give it with -Fu.
        --missing  the names that were found neither as a source nor
                   compiled instead
        --paths    the units' source files instead
        --compiled the units found only compiled instead; with --paths,
                   their compiled files
        --graph    the uses graph in Graphviz DOT (implementation uses
                   dashed)
        --cycles   the circular references among interface uses, as
                   A -> B -> A: for each use on a circle one shortest cycle
                   through it (unless a cycle listed already takes it),
                   shortest first; exit status 1 when there is one, 3 when
                   the run failed
        --explain  with --cycles, under each cycle one line per name that
                   makes an edge A -> B needed, "  PATH:LINE:COL: A uses
                   B.NAME" at the place where A's interface first names it
                   ("A may use B.NAME: not resolved" for a name that cannot
                   be resolved but B declares); or, when A's interface
                   takes nothing of B, "  PATH:LINE:COL: A needs nothing of
                   B in its interface: the entry can move to its
                   implementation" at the place of the uses entry
        --strict   exit status 1 when a warning was given
        --no-cache neither read nor write exact mode's cache; one that
                   cannot be written is passed over in silence
      Faults go to stderr as HOSTPATH:LINE: warning: TEXT and the walk goes
      on (a HOSTPATH with a line break or another control character in it
      is written in double quotes with C's escapes). A unit or include
      file above 64 MiB, or one that memory runs out on, is such a fault:
      it is skipped. So are a unit's includes once it
      has read files it included before 10000 times. Exit status: 0 the
      walk finished, 1 the project file cannot be read, a project or
      options file is malformed (or --strict and a
      warning), 2 bad usage.

  find PROJECT TEXT [--match-case] [--no-cache]
      Print every occurrence of TEXT in the saved files of the project's
      units (the list of "units", from the cache or the sources), one per
      line as PATH:LINE:COLUMN:LINE TEXT. Units are searched in list order;
      only the first occurrence in a line counts. Letter case is ignored
      unless --match-case is given. COLUMN counts bytes from 1.
      Exit status: 0 something found, 1 nothing found, 2 an error (the
      search stops there, keeping what it printed) or bad usage.

  replace PROJECT FIND REPLACE [--match-case] [--all] [--dry-run]
          [--no-cache] [--break-links]
      Replace the occurrences "find" reports. For each one it shows the
      place and asks: y (yes), n (no), a (all the rest), q (quit). Without
      a terminal to ask on, give --all or --dry-run.
        --all      replace every occurrence without asking
        --dry-run  print a unified diff of --all and write nothing, not
                   even the cache
        --break-links  also replace a unit that has other hard links (it
                   is skipped and reported otherwise)
      Each changed file is written once, when the search is done (also
      after q), and nothing else in it changes: line ends and other bytes
      stay as they were. A file that cannot be written is left whole and
      reported; the others are still written. A run locks the project's
      folder (a second run waits), and a file another program changes
      meanwhile is left as it is and reported. Prints how many occurrences
      were replaced and skipped, and how many files changed (on stderr
      under --dry-run). Exit status: 0 when every chosen replacement was
      written, 1 when a file could not be written or another failure
      occurred, 2 on bad usage.

  find --exact [--word] [--code] [--no-cache] PROJECT TEXT
  replace --exact [--word] [--code] [--no-cache] PROJECT FIND REPLACE [--all]
          [--dry-run] [--break-links] [--outside]
      The same in exact mode's units, with every occurrence in a line.
      They take --define, --undefine, --target, --config, --platform,
      --build-mode, --lazarus-dir, --no-cache and the FPC-OPTIONs as
      units --exact does; replace --exact writes as replace does.
        --word     whole identifiers only
        --code     not in comments, strings or inactive {$IFDEF} branches
        --outside  also replace in units outside the project's folder and
                   the folders of its search path (a unit named with
                   in '..\elsewhere\X.pas', or behind a link leading out).
                   Without it such files are listed and asked about, and
                   under --all or --dry-run left whole and reported (exit
                   status 1).

  why [--define NAME[=VALUE]]... [--undefine NAME]... [--target T]
      [--config NAME] [--platform NAME] [--build-mode NAME]
      [--lazarus-dir DIR] [FPC-OPTION]... PROJECT UNIT
      Why UNIT is in the build: the shortest chain of uses from the main
      file to it, as exact mode reads the sources, one step a line as
      "PATH:LINE:COL: UNIT uses NEXT" with the place of the uses entry.
      Exit status: 0 a chain was printed, 1 nothing uses UNIT or the
      project cannot be read, 2 bad usage.

  uses --unused [--define NAME[=VALUE]]... [--undefine NAME]...
      [--target T] [--config NAME] [--platform NAME] [--build-mode NAME]
      [--lazarus-dir DIR] [FPC-OPTION]... [--strict] PROJECT
      The uses entries nothing is used from, as the Free Pascal compiler's
      hint "Unit X not used in Y" (fpc -vh) gives them, found by reading
      the sources as exact mode does. One line each:
      "PATH:LINE:COL: hint: unit "NAME" not used in UNIT", PATH the file
      holding the entry, LINE:COL its name, NAME as written there and UNIT
      the using unit's name as it declares it. As the compiler does, it
      spares units with initialization or finalization code and follows
      {$HINTS} and {$WARN 5023}. Where a name cannot be resolved, every
      unit that could hold it counts as used. Exit status: 0 no hint, 1
      hints printed (or, with --strict, a warning given), 2 bad usage, 3
      the project cannot be read or the run failed.

  def [--define NAME[=VALUE]]... [--undefine NAME]... [--target T]
      [--fpc-source DIR] [--no-cache] [PROJECT] FILE:LINE:COL
      The declaration the name at FILE:LINE:COL stands for, found by
      Pascal's scoping as exact mode reads the sources, printed as
      PATH:LINE:COL of the declared identifier. LINE and COL count from 1,
      COL in bytes; any byte of the name will do. A routine's body leads to
      its declaration. Without PROJECT, FILE is the main file and its
      folder the project's. Names from units the project has only
      compiled (the RTL, FCL, LCL...) are resolved in their sources, read
      as their Makefile.fpc, fpmake.pp or Lazarus package builds them:
      Free Pascal's tree is --fpc-source DIR, else $FPCDIR, else
      /usr/share/fpcsrc/VERSION. Exit status: 0 printed, 1 no name is
      resolved there ("not found": never a guess) or the project cannot be
      read, 2 bad usage.

  refs [--define NAME[=VALUE]]... [--undefine NAME]... [--target T]
       [--fpc-source DIR] [--no-cache] [PROJECT] FILE:LINE:COL
      Every place in the project's units that names the declaration the
      name at FILE:LINE:COL stands for, the declaration included, one per
      line as PATH:LINE:COL:LINE TEXT. Other declarations of the same name
      are never listed. Exit status as def.
      Both keep each unit's reading in $XDG_CACHE_HOME/tarnwick/symbols
      and read again only the units whose files changed; --no-cache
      neither reads nor writes it.

  rename [--define NAME[=VALUE]]... [--undefine NAME]... [--target T]
         [PROJECT] FILE:LINE:COL NEWNAME [--dry-run] [--break-links]
         [--outside]
      Rename the declaration the name at FILE:LINE:COL stands for, and
      every place refs lists, to NEWNAME, together with what must keep its
      name (the methods that override a virtual method, a property's
      redeclarations, the methods that implement an interface's), and the
      names in the form files (.lfm, .dfm, text forms only) of units that
      name theirs with {$R *.lfm}: component fields (object Button1:
      TButton), the form's class and other classes, event handlers
      (OnClick = Button1Click), published properties and enumeration
      values. It refuses, saying where and why, and writes nothing when
      NEWNAME is not an identifier or is a reserved word in a unit's mode,
      when a name would then mean another declaration or another name
      would come to mean the renamed one, when the declaration is not the
      project's own (the runtime library, a package it requires, a unit),
      when a name spelled like it cannot be resolved where it could be
      one of its references (a unit searched first cannot be read), and
      when a form file cannot be read. Files are written as replace
      writes them, all of them or none: a file that cannot be written,
      has other hard links or changed meanwhile stops every file.
        --dry-run  print the unified diff and write nothing
        --break-links  also rename in a file that has other hard links
        --outside  also rename in files outside the project's folders
                   (asked about at a terminal otherwise)
      Prints "renamed "OLD" to "NEW": N places in M files". Exit status: 0
      renamed (or shown), 1 refused or not written, 2 bad usage.

  Put -- before a TEXT that starts with "-", or with "@" in exact mode.

  lsp [--stdio]
      Run the language server (LSP 3.17) for editors on stdin and stdout.
      It answers from exact mode's reading of the project, with the
      editor's unsaved text in place of the saved files: missing units and
      include files, interface cycles and the preprocessor's warnings as
      diagnostics, links and go-to-definition on uses entries and {$I}
      names, inactive {$IFDEF} code, and the commands tarnwick.units,
      tarnwick.why and tarnwick.graph. The project is the initialization
      option "project", else the nearest .lpi, .dproj, .lpr or .dpr above
      the workspace folder or the first file opened; symbols and the
      target come from the options "defines", "undefines" and "target"
      and from PROJECT.tarnwick beside the project. --stdio is accepted
      and changes nothing. Exit status: 0 after shutdown and exit, 1
      otherwise, 2 on bad usage.

  help, --help, -h
      Print this text.

  --version
      Print the version.

Paths: Z: is the host's root folder; C: is $XDG_DATA_HOME/tarnwick/drive_c
(~/.local/share/tarnwick/drive_c). TARNWICK_DRIVES="C=/srv/c;D=/mnt/d" maps
drive letters to other folders. File names match ignoring letter case.

Exit status of units: 0 on success, 1 on a failure, 2 on bad usage.
)";
  return text;
}

std::string LinePath(const std::string& path) {
  const bool plain = (path.empty() || path[0] != '"') &&
                     std::none_of(path.begin(), path.end(), [](char c) {
                       return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
                     });
  if (plain) return path;
  std::string quoted = "\"";
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                static_cast<char>('0' + ((byte >> 3) & 7)),
                                static_cast<char>('0' + (byte & 7))};
          quoted.append(octal, sizeof octal);
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "tarnwick: %s\nTry 'tarnwick --help'.\n",
               message.c_str());
  return 2;
}

void PrintLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

void ReportFailure(const std::string& message, FILE* stream) {
  // One line, whatever the message holds: a file name may hold a break.
  std::string line = "tarnwick: ";
  for (char c : message) line += c == '\n' || c == '\r' ? ' ' : c;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
}

}  // namespace tarnwick
