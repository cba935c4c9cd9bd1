// The command line of tarnwick-ide:
//   tarnwick-ide [--addin LIBRARY | --no-addin] [--screenshot FILE] [PROJECT]
//   tarnwick-ide --help | --version
// Plain data, parsed once in main.
#ifndef TARNWICK_IDE_COMMAND_LINE_H_
#define TARNWICK_IDE_COMMAND_LINE_H_

#include <QString>
#include <QStringList>
#include <optional>

namespace tarnwick {

struct TCommandLine {
  QString project;  // empty: none
  QString addin;    // empty: the default library
  bool no_addin = false;
  QString screenshot;  // empty: a normal run
  bool help = false;
  bool version = false;
};

// The usage text, for --help and errors.
extern const char kIdeUsage[];

// Parses the arguments after the program's name; nothing, with the reason
// in `error`, on bad usage.
std::optional<TCommandLine> ParseCommandLine(const QStringList& arguments,
                                             QString* error);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_COMMAND_LINE_H_
