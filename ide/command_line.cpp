#include "ide/command_line.h"

namespace tarnwick {

const char kIdeUsage[] =
    "usage: tarnwick-ide [--addin LIBRARY | --no-addin] [--screenshot FILE] "
    "[PROJECT]\n"
    "\n"
    "A small IDE for Pascal projects that loads the Tarnwick add-in.\n"
    "\n"
    "  PROJECT            a project's main file (.dpr) to open\n"
    "  --addin LIBRARY    the add-in library to load (default: "
    "$TARNWICK_IDE_ADDIN,\n"
    "                     else libtarnwick.so in the installed private "
    "folder,\n"
    "                     else ../lib/libtarnwick.so from the program's "
    "folder)\n"
    "  --no-addin         run without the add-in\n"
    "  --screenshot FILE  open PROJECT, wait for the add-in's unit list, save\n"
    "                     a PNG of the screen to FILE and exit; renders\n"
    "                     offscreen and answers the add-in's notices itself\n"
    "  --version          print the version and exit\n";

std::optional<TCommandLine> ParseCommandLine(const QStringList& arguments,
                                             QString* error) {
  TCommandLine line;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    auto value = [&](QString* into) {
      if (i + 1 >= arguments.size()) {
        *error = argument + " needs a value";
        return false;
      }
      *into = arguments[++i];
      return true;
    };
    if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else if (argument == "--addin") {
      if (!value(&line.addin)) return std::nullopt;
    } else if (argument == "--no-addin") {
      line.no_addin = true;
    } else if (argument == "--screenshot") {
      if (!value(&line.screenshot)) return std::nullopt;
    } else if (argument.startsWith("-") && argument.size() > 1) {
      *error = "unknown option " + argument;
      return std::nullopt;
    } else if (line.project.isEmpty()) {
      line.project = argument;
    } else {
      *error = "one project at a time: " + argument;
      return std::nullopt;
    }
  }
  if (!line.screenshot.isEmpty() && line.project.isEmpty()) {
    *error = "--screenshot needs a PROJECT";
    return std::nullopt;
  }
  if (!line.screenshot.isEmpty() && line.no_addin) {
    *error = "--screenshot shows the add-in's window: it needs the add-in";
    return std::nullopt;
  }
  return line;
}

}  // namespace tarnwick
