#include "engine/settings_store.h"

#include <utility>

#include "engine/byte_codec.h"

namespace tarnwick {

namespace {

// "TARNWICK-OPTS", a line break and NULs: no text file starts so.
constexpr char kMagic[16] = {'T', 'A', 'R', 'N', 'W', 'I',  'C',  'K',
                             '-', 'O', 'P', 'T', 'S', '\n', '\0', '\0'};

// Packages hold configs that may hold packages: no file of ours nests
// them deeper than this.
constexpr int kMaxDepth = 8;

class TWriter : public TByteWriter {
 public:
  void List(const std::vector<std::string>& texts) {
    Number(texts.size());
    for (const std::string& text : texts) Bytes(text);
  }
  void Config(const TProjectConfig& c) {
    Bytes(c.main_source);
    List(c.roots);
    List(c.unit_path);
    List(c.include_path);
    Number(c.symbols.size());
    for (const TSymbolChange& s : c.symbols) {
      Flag(s.define);
      Bytes(s.name);
      Bytes(s.value);
    }
    Bytes(c.mode);
    List(c.mode_switches);
    Flag(c.macros);
    Number(c.switches.size());
    for (const auto& [letter, on] : c.switches) {
      Number(static_cast<unsigned char>(letter));
      Flag(on);
    }
    Flag(c.link_type_chosen);
    Bytes(c.target_os);
    Bytes(c.target_cpu);
    List(c.unit_scopes);
    Bytes(c.unit_output_dir);
    List(c.read_from);
    Number(c.packages.size());
    for (const TPackageBuild& p : c.packages) {
      Bytes(p.name);
      Bytes(p.dir);
      Config(p.config);
      Flag(p.compiled_first);
    }
  }
};

class TReader : public TByteReader {
 public:
  using TByteReader::TByteReader;

  std::string Text() { return std::string(Bytes()); }
  void List(std::vector<std::string>* texts) {
    const size_t count = Count(1);
    texts->reserve(count);
    for (size_t i = 0; i < count && ok(); ++i) texts->push_back(Text());
  }
  void Config(TProjectConfig* c, int depth) {
    if (depth > kMaxDepth) {
      Fail();
      return;
    }
    c->main_source = Text();
    List(&c->roots);
    List(&c->unit_path);
    List(&c->include_path);
    const size_t symbols = Count(3);
    for (size_t i = 0; i < symbols && ok(); ++i) {
      TSymbolChange s;
      s.define = Flag();
      s.name = Text();
      s.value = Text();
      c->symbols.push_back(std::move(s));
    }
    c->mode = Text();
    List(&c->mode_switches);
    c->macros = Flag();
    const size_t switches = Count(2);
    for (size_t i = 0; i < switches && ok(); ++i) {
      const uint64_t letter = Number();
      if (letter > 0xFF) Fail();
      c->switches[static_cast<char>(letter)] = Flag();
    }
    c->link_type_chosen = Flag();
    c->target_os = Text();
    c->target_cpu = Text();
    List(&c->unit_scopes);
    c->unit_output_dir = Text();
    List(&c->read_from);
    const size_t packages = Count(3);
    for (size_t i = 0; i < packages && ok(); ++i) {
      TPackageBuild p;
      p.name = Text();
      p.dir = Text();
      Config(&p.config, depth + 1);
      p.compiled_first = Flag();
      c->packages.push_back(std::move(p));
    }
  }
};

}  // namespace

std::string EncodeSettingsFile(std::string_view key,
                               const TSettingsRecord& record) {
  TWriter w;
  w.Bytes(key);
  w.Config(record.config);
  w.Number(record.warnings.size());
  for (const TKeptWarning& warning : record.warnings) {
    w.Bytes(warning.host_path);
    w.Signed(warning.line);
    w.Bytes(warning.text);
  }
  w.Number(record.questions.size());
  for (const TSettingsQuestion& q : record.questions) {
    w.Number(static_cast<uint64_t>(q.kind));
    w.Bytes(q.subject);
    w.Flag(q.yes);
    w.Bytes(q.text);
    w.Stamp(q.stamp);
    w.Bytes(q.absent_below);
    if (!q.absent_below.empty()) w.Stamp(q.absent_stamp);
  }
  return FrameCacheBytes(kMagic, kSettingsFileVersion, w.body());
}

bool DecodeSettingsFile(std::string_view bytes, std::string_view key,
                        TSettingsRecord* record) {
  *record = TSettingsRecord();
  std::string_view payload;
  if (!UnframeCacheBytes(bytes, kMagic, kSettingsFileVersion, &payload))
    return false;
  TReader r(payload);
  if (r.Bytes() != key || !r.ok()) return false;
  r.Config(&record->config, 0);
  const size_t warnings = r.Count(3);
  for (size_t i = 0; i < warnings && r.ok(); ++i) {
    TKeptWarning warning;
    warning.host_path = r.Text();
    warning.line = r.Int();
    warning.text = r.Text();
    record->warnings.push_back(std::move(warning));
  }
  const size_t questions = r.Count(8);
  for (size_t i = 0; i < questions && r.ok(); ++i) {
    TSettingsQuestion q;
    const uint64_t kind = r.Number();
    if (kind >= TSettingsQuestion::kKinds) r.Fail();
    q.kind = static_cast<TSettingsQuestion::TKind>(kind);
    q.subject = r.Text();
    q.yes = r.Flag();
    q.text = r.Text();
    q.stamp = r.Stamp();
    q.absent_below = r.Text();
    if (!q.absent_below.empty()) q.absent_stamp = r.Stamp();
    record->questions.push_back(std::move(q));
  }
  if (!r.ok() || !r.AtEnd()) {
    *record = TSettingsRecord();
    return false;
  }
  return true;
}

}  // namespace tarnwick
