// Times the language server as an editor meets it, each figure beside a
// peer run in the same loop. A report: the exit status is 0 whatever the
// figures, and 1 only when a case could not be run at all.
//
//   bench_lsp [--reps N] [--places N] TARNWICK LABEL PROJECT
//             [-- LABEL PROJECT]...
//
// For each case:
//   - first diagnostics: from sending `initialize` to a fresh `tarnwick
//     lsp` until its first textDocument/publishDiagnostics, against the
//     whole run of `tarnwick units --exact PROJECT` (medians of N runs,
//     taking turns). Target: at most 2x.
//   - definition and references: the round trip of each request at N
//     random identifiers of the project's units (a fixed seed; comments
//     and strings left out), against `cat` of the file asked about, run
//     as a process at each place. The median and the 99th percentile of
//     each. Targets: a definition's median within cat's, and a median
//     reference search within 10x cat's. The server has indexed the
//     whole project first (the time that took is shown), and it walks
//     the project again whenever its last walk is over a second old, as
//     it does for an editor: that is in the figures.
//   - memory: the server's peak resident memory (VmHWM) once it has
//     indexed every unit and answered, per unit of the project, against
//     the unit files' size.
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "lsp/testing/lsp_client.h"
#include "lsp/uri.h"

namespace {

using namespace tarnwick_bench;
using tarnwick::json;
using tarnwick::TLspClient;

constexpr double kMaxFirstDiagnosticsToUnits = 2.0;
constexpr double kMaxDefinitionToCat = 1.0;
constexpr double kMaxReferencesToCat = 10.0;

struct TCase {
  std::string label;
  std::string project;  // absolute host path
};

struct TPlace {
  std::string path;
  int line = 0;       // 0-based
  int character = 0;  // bytes: the server is asked for UTF-8
};

std::string Folder(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t rank =
      static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
  return values[std::min(values.size(), std::max<size_t>(rank, 1)) - 1];
}

bool IsReserved(std::string word) {
  static const char* const kWords[] = {"AND",        "ARRAY",
                                       "AS",         "BEGIN",
                                       "CASE",       "CLASS",
                                       "CONST",      "CONSTRUCTOR",
                                       "DESTRUCTOR", "DIV",
                                       "DO",         "DOWNTO",
                                       "ELSE",       "END",
                                       "EXCEPT",     "FILE",
                                       "FINALLY",    "FOR",
                                       "FUNCTION",   "GOTO",
                                       "IF",         "IMPLEMENTATION",
                                       "IN",         "INHERITED",
                                       "INTERFACE",  "IS",
                                       "LABEL",      "MOD",
                                       "NIL",        "NOT",
                                       "OBJECT",     "OF",
                                       "ON",         "OR",
                                       "OUT",        "PRIVATE",
                                       "PROCEDURE",  "PROGRAM",
                                       "PROPERTY",   "PROTECTED",
                                       "PUBLIC",     "PUBLISHED",
                                       "RECORD",     "REPEAT",
                                       "SET",        "SHL",
                                       "SHR",        "STRING",
                                       "THEN",       "TO",
                                       "TRY",        "TYPE",
                                       "UNIT",       "UNTIL",
                                       "USES",       "VAR",
                                       "WHILE",      "WITH",
                                       "XOR",        "OVERRIDE",
                                       "VIRTUAL",    "OVERLOAD",
                                       "READ",       "WRITE",
                                       "DEFAULT"};
  for (char& c : word) c = static_cast<char>(std::toupper(c));
  return std::find(std::begin(kWords), std::end(kWords), word) !=
         std::end(kWords);
}

// The identifiers of `text` outside comments, strings and directives.
void Identifiers(const std::string& path, const std::string& text,
                 std::vector<TPlace>* places) {
  int line = 0;
  size_t line_start = 0;
  size_t i = 0;
  auto skip_to = [&](const std::string& end) {
    const size_t at = text.find(end, i);
    const size_t stop = at == std::string::npos ? text.size() : at + end.size();
    for (; i < stop; ++i) {
      if (text[i] == '\n') {
        ++line;
        line_start = i + 1;
      }
    }
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      line_start = ++i;
    } else if (c == '{') {
      skip_to("}");
    } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
      skip_to("*)");
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t nl = text.find('\n', i);
      i = nl == std::string::npos ? text.size() : nl;
    } else if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      i = end == std::string::npos || text[end] == '\n' ? text.size() : end + 1;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const size_t begin = i;
      while (
          i < text.size() &&
          (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'))
        ++i;
      const bool after_sign =
          begin > 0 && (text[begin - 1] == '#' || text[begin - 1] == '$' ||
                        text[begin - 1] == '&');
      if (!after_sign && !IsReserved(text.substr(begin, i - begin))) {
        places->push_back({path, line, static_cast<int>(begin - line_start)});
      }
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < text.size() &&
             std::isalnum(static_cast<unsigned char>(text[i])))
        ++i;
    } else {
      ++i;
    }
  }
}

std::unique_ptr<TLspClient> StartServer(const std::string& tarnwick,
                                        const TCase& c, double* initialized) {
  auto client = TLspClient::Start({tarnwick, "lsp"}, Folder(c.project));
  if (!client) return nullptr;
  const double start = NowMs();
  const json response = client->Call(
      "initialize", {{"processId", nullptr},
                     {"rootUri", tarnwick::UriOfHostPath(Folder(c.project))},
                     {"capabilities",
                      {{"general", {{"positionEncodings", {"utf-8"}}}},
                       {"window", {{"workDoneProgress", true}}}}},
                     {"initializationOptions", {{"project", c.project}}}});
  if (!response.contains("result")) return nullptr;
  client->Notify("initialized", json::object());
  if (client->Notification("textDocument/publishDiagnostics").is_null())
    return nullptr;
  *initialized = NowMs() - start;
  return client;
}

void StopServer(TLspClient& client) {
  client.Call("shutdown", nullptr);
  client.Notify("exit", nullptr);
  client.WaitExit();
}

long PeakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct TTimes {
  std::vector<double> ms;
  double median() const { return Median(ms); }
  double p99() const { return Percentile(ms, 0.99); }
};

bool CaseBench(TLauncher& launcher, const std::string& tarnwick, const TCase& c,
               int reps, int place_count) {
  std::printf("\n%s: %s\n", c.label.c_str(), c.project.c_str());
  // First diagnostics against the walk's command, taking turns; rep 0
  // warms the caches.
  TTimes server, units;
  for (int rep = 0; rep <= reps; ++rep) {
    TRunResult r = launcher.Run({tarnwick, "units", "--exact", c.project});
    if (!Succeeded(r.status)) {
      std::fprintf(stderr, "bench_lsp: tarnwick units --exact failed\n");
      return false;
    }
    double ms = 0;
    auto client = StartServer(tarnwick, c, &ms);
    if (!client) {
      std::fprintf(stderr, "bench_lsp: the server published nothing\n");
      return false;
    }
    StopServer(*client);
    if (rep == 0) continue;
    units.ms.push_back(r.wall_ms);
    server.ms.push_back(ms);
  }
  const double first_ratio = server.median() / units.median();
  std::printf(
      "  first diagnostics   %8.1f ms   tarnwick units --exact %8.1f ms  "
      "%5.2fx  <= %.1fx %s\n",
      server.median(), units.median(), first_ratio, kMaxFirstDiagnosticsToUnits,
      Verdict(first_ratio <= kMaxFirstDiagnosticsToUnits));

  // The places, from the files of the project's units, before the
  // server starts: its first reference search then waits for the whole
  // index.
  std::optional<std::string> paths =
      Capture({tarnwick, "units", "--exact", "--paths", c.project});
  if (!paths) return false;
  const std::vector<std::string> files = Lines(*paths);
  std::vector<TPlace> all;
  size_t source_bytes = 0;
  for (const std::string& file : files) {
    const std::string text = ReadAll(file);
    source_bytes += text.size();
    Identifiers(file, text, &all);
  }
  if (all.empty()) return false;
  auto params = [](const TPlace& p) {
    return json{{"textDocument", {{"uri", tarnwick::UriOfHostPath(p.path)}}},
                {"position", {{"line", p.line}, {"character", p.character}}}};
  };
  double first_ms = 0;
  auto client = StartServer(tarnwick, c, &first_ms);
  if (!client) return false;
  const double index_start = NowMs();
  client->Call("textDocument/references", params(all.front()));
  const double index_ms = first_ms + NowMs() - index_start;

  std::mt19937 random(20240501);
  std::uniform_int_distribution<size_t> pick(0, all.size() - 1);
  TTimes definition, references, cat_definition, cat_references;
  size_t resolved = 0, found = 0;
  for (int n = 0; n < place_count; ++n) {
    const TPlace& place = all[pick(random)];
    double t = NowMs();
    const json d = client->Call("textDocument/definition", params(place));
    definition.ms.push_back(NowMs() - t);
    if (!d.contains("result")) return false;
    resolved += !d["result"].is_null();
    cat_definition.ms.push_back(launcher.Run({"cat", place.path}).wall_ms);
    t = NowMs();
    const json r = client->Call("textDocument/references", params(place));
    references.ms.push_back(NowMs() - t);
    if (!r.contains("result")) return false;
    if (r["result"].is_array()) found += r["result"].size();
    cat_references.ms.push_back(launcher.Run({"cat", place.path}).wall_ms);
  }
  const long peak = PeakKib(client->pid());
  StopServer(*client);

  std::printf(
      "  whole index         %8.1f ms from initialize (a first reference "
      "search waits for it)\n",
      index_ms);
  std::printf("  %d places, %zu of them resolved, %zu references in all\n",
              place_count, resolved, found);
  auto row = [](const char* what, const TTimes& ours, const TTimes& cat,
                double target) {
    const double ratio = ours.median() / cat.median();
    std::printf(
        "  %-11s median %7.2f ms  cat %6.2f ms %6.2fx  <= %.0fx %s;  "
        "p99 %7.2f ms  cat %6.2f ms %6.2fx\n",
        what, ours.median(), cat.median(), ratio, target,
        Verdict(ratio <= target), ours.p99(), cat.p99(),
        ours.p99() / cat.p99());
  };
  row("definition", definition, cat_definition, kMaxDefinitionToCat);
  row("references", references, cat_references, kMaxReferencesToCat);
  if (peak > 0 && !files.empty()) {
    const double per_unit = static_cast<double>(peak) / files.size();
    const double source_per_unit =
        static_cast<double>(source_bytes) / 1024.0 / files.size();
    std::printf(
        "  memory              %ld KiB peak / %zu units = %.0f KiB a unit; "
        "its source %.1f KiB: %.1fx\n",
        peak, files.size(), per_unit, source_per_unit,
        per_unit / source_per_unit);
  }
  return true;
}

int Usage() {
  std::fputs(
      "usage: bench_lsp [--reps N] [--places N] TARNWICK LABEL PROJECT "
      "[-- LABEL PROJECT]...\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TLauncher launcher;  // first, while the driver is at its smallest
  ::signal(SIGPIPE, SIG_IGN);

  int reps = 7;
  int places = 200;
  int i = 1;
  while (i + 1 < argc && std::string(argv[i]).rfind("--", 0) == 0 &&
         std::string(argv[i]) != "--") {
    const std::string option = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (value < 1) return Usage();
    if (option == "--reps") {
      reps = value;
    } else if (option == "--places") {
      places = value;
    } else {
      return Usage();
    }
    i += 2;
  }
  if (i >= argc) return Usage();
  const std::string tarnwick = argv[i++];
  std::vector<TCase> cases;
  while (i < argc) {
    if (argc - i < 2) return Usage();
    cases.push_back({argv[i], argv[i + 1]});
    i += 2;
    if (i < argc && std::string(argv[i]) == "--") ++i;
  }
  if (cases.empty()) return Usage();

  std::printf(
      "Medians of %d runs (first diagnostics) and of %d places "
      "(definition, references), each beside its peer.\n",
      reps, places);
  bool all_ran = true;
  for (const TCase& c : cases) {
    if (!CaseBench(launcher, tarnwick, c, reps, places)) {
      std::fprintf(stderr, "bench_lsp: case %s could not run\n",
                   c.label.c_str());
      all_ran = false;
    }
  }
  return all_ran ? 0 : 1;
}
