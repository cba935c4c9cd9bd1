/*
 * Turns a project's unit scans into the bytes of the cache file and back. TWriter writes each scan
 * and then the lookups into its body, and stores every string once in a table; Payload then puts
 * the key, the table and the scan count in front of that body. EncodeScanFile frames the payload
 * with the magic and the version. DecodeScanFile unframes the bytes and checks the key, then reads
 * the table, the scans and the lookups in the same order and with the same field kinds the writer
 * used. Any failed check, or any byte left over at the end, empties the result and returns false.
 * Writer and reader therefore change together, and so does kScanFileVersion.
 */
#include "engine/scan_store.h"

#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/byte_codec.h"
#include "engine/text_grams.h"

namespace tarnwick {

namespace {

// "TARNWICK-SCANS" and a line break and NUL: no text file starts so.
constexpr char kMagic[16] = {'T', 'A', 'R', 'N', 'W', 'I', 'C',  'K',
                             '-', 'S', 'C', 'A', 'N', 'S', '\n', '\0'};

class TWriter : public TByteWriter {
 public:
  // `text` must outlive the writer: each is a field of the scans or of the
  // lookups being encoded, so the table holds views, not copies.
  void Text(const std::string& text) {
    // A string's first use gets the next free index, and each later use writes that same index.
    // For example, "Z:\p\A.pas" becomes 0 the first time and is written as 0 again afterwards,
    // with no new table entry. The map's keys are views of `text`.
    auto [it, inserted] = index_.try_emplace(text, table_.size());
    if (inserted) table_.push_back(text);
    Number(it->second);
  }

  void Scan(const TUnitScan& scan) {
    Text(scan.path);
    Flag(scan.read);
    // A negative error is written as 0, because the reader rejects anything above INT_MAX.
    Number(static_cast<uint64_t>(scan.read_error < 0 ? 0 : scan.read_error));
    for (const auto* clause :
         {&scan.clauses.interface_uses, &scan.clauses.implementation_uses}) {
      // The reader reads each clause as a count followed by that many entries, so this count must
      // match the entries written after it.
      Number(clause->size());
      for (const TUsesEntry& e : *clause) {
        Text(e.name);
        Text(e.written);
        Text(e.in_path);
        Signed(e.line);
        Number(e.begin);
        Number(e.end);
        Flag(e.in_unit_file);
      }
    }
    Number(scan.includes.size());
    for (const TIncludeDirective& d : scan.includes) {
      Text(d.includer);
      Signed(d.line);
      Number(d.name_begin);
      Number(d.name_end);
      Text(d.name);
      Text(d.found);
    }
    Number(scan.skipped.size());
    for (const TSkippedRange& r : scan.skipped) {
      Text(r.path);
      Number(r.begin);
      Number(r.end);
    }
    Number(scan.warnings.size());
    for (const TScanWarning& w : scan.warnings) {
      Text(w.host_path);
      Signed(w.line);
      Text(w.text);
    }
    Number(scan.local_paths.size());
    for (const TLocalPath& l : scan.local_paths) {
      Flag(l.unit_path);
      Text(l.unit_file);
      Text(l.value);
    }
    Number(scan.lookups.size());
    for (const TIncludeLookup& l : scan.lookups) {
      Text(l.includer);
      Text(l.name);
      Text(l.found);
      Number(l.local_paths);
    }
    Number(scan.files.size());
    for (const auto& [path, stamp] : scan.files) {
      Text(path);
      Stamp(stamp);
    }
    Flag(scan.outside_text);
    Flag(scan.has_non_code);
    if (scan.has_non_code) {
      // Sorted and disjoint: each as the gap after the last and a length.
      Number(scan.non_code.size());
      // Ranges are written as gaps from the previous end, which keeps the numbers small. For
      // example, {(4,10),(15,20)} is written as 4,6 and then 5,5. Because the ranges are sorted
      // and disjoint, begin - last cannot wrap.
      size_t last = 0;
      for (const auto& [begin, end] : scan.non_code) {
        Number(begin - last);
        Number(end - begin);
        last = end;
      }
    }
    // The grams are written as one length-prefixed run of bytes, so the decoder can hand them out
    // as views.
    Bytes(scan.grams);
  }

  void Lookups(
      const TLookupMemo& memo,
      const std::vector<std::pair<std::string, TFileSystem::TStamp>>& folders) {
    Number(folders.size());
    for (const auto& [path, stamp] : folders) {
      Text(path);
      Stamp(stamp);
    }
    Number(memo.units.size());
    for (const auto& [asked, found] : memo.units) {
      Text(asked);
      Number(static_cast<uint64_t>(found.kind));
      Text(found.path);
      Text(found.name);
    }
    Number(memo.includes.size());
    for (const auto& [asked, found] : memo.includes) {
      Text(asked);
      Text(found);
    }
    Number(memo.hosts.size());
    for (const auto& [path, host] : memo.hosts) {
      Text(path);
      Text(host);
    }
  }

  // The payload: the key, the string table, then the scans.
  std::string Payload(std::string_view key, size_t scans) {
    // The table has to come before the scans but is complete only after every Text call, so the
    // body built so far is moved aside and appended after the header. Call this once, after Scan
    // and Lookups, because it empties the writer's body.
    std::string body = std::move(this->body());
    this->body().clear();
    Bytes(key);
    Number(table_.size());
    for (std::string_view text : table_) Bytes(text);
    Number(scans);
    this->body().append(body);
    return std::move(this->body());
  }

 private:
  std::unordered_map<std::string_view, size_t> index_;
  std::vector<std::string_view> table_;
};

class TReader : public TByteReader {
 public:
  using TByteReader::TByteReader;

  int Line() { return Int(); }
  size_t Offset() {
    const uint64_t value = Number();
    // This can fail only where size_t is narrower than 64 bits, and it rejects offsets that would
    // be cut short.
    if (value > std::numeric_limits<size_t>::max()) return Fail();
    return static_cast<size_t>(value);
  }
  void ReadTable() {
    // Counts are checked against the bytes left, so a forged count cannot make reserve allocate a
    // huge amount.
    const size_t count = Count(1);
    table_.reserve(count);
    for (size_t i = 0; i < count && ok(); ++i) table_.emplace_back(Bytes());
  }
  // A view into the bytes read: each field makes its own string once.
  std::string_view Text() {
    const uint64_t index = Number();
    // ok() is checked first so that a failed Number never indexes the table. An index past the
    // table marks the whole read as failed.
    if (!ok() || index >= table_.size()) {
      Fail();
      return {};
    }
    // The returned view points into the payload, so it is valid only while the decoded bytes are.
    return table_[static_cast<size_t>(index)];
  }

  // Paths with their stamps.
  void Stamped(
      std::vector<std::pair<std::string, TFileSystem::TStamp>>* stamped) {
    const size_t count = Count(5);
    stamped->clear();
    stamped->reserve(count);
    for (size_t i = 0; i < count && ok(); ++i) {
      std::string path(Text());
      stamped->emplace_back(std::move(path), Stamp());
    }
  }

  void Lookups(TScanFile* file) {
    Stamped(&file->folders);
    const size_t units = Count(4);
    // Counts are checked against the bytes left, so reserving is safe.
    file->lookups.units.reserve(units);
    for (size_t i = 0; i < units && ok(); ++i) {
      std::string asked(Text());
      TUnitLookup found;
      const uint64_t kind = Number();
      // Any kind above kMissing fails the reader. The cast below still runs, but the file is
      // thrown away.
      if (kind > static_cast<uint64_t>(TUnitKind::kMissing)) Fail();
      found.kind = static_cast<TUnitKind>(kind);
      found.path = Text();
      found.name = Text();
      file->lookups.units.emplace(std::move(asked), std::move(found));
    }
    const size_t includes = Count(2);
    file->lookups.includes.reserve(includes);
    for (size_t i = 0; i < includes && ok(); ++i) {
      std::string asked(Text());
      file->lookups.includes.emplace(std::move(asked), Text());
    }
    const size_t hosts = Count(2);
    file->lookups.hosts.reserve(hosts);
    for (size_t i = 0; i < hosts && ok(); ++i) {
      std::string path(Text());
      file->lookups.hosts.emplace(std::move(path), Text());
    }
  }

  // With `grams_view`, the grams go there instead of into the scan.
  void Scan(TUnitScan* scan, std::string_view* grams_view = nullptr) {
    scan->path = Text();
    scan->read = Flag();
    const uint64_t error = Number();
    // This bound mirrors the writer's clamp. Values that do not fit an int are rejected rather
    // than wrapped.
    if (error > static_cast<uint64_t>(std::numeric_limits<int>::max())) Fail();
    scan->read_error = static_cast<int>(error);
    for (auto* clause :
         {&scan->clauses.interface_uses, &scan->clauses.implementation_uses}) {
      clause->resize(Count(7));
      for (TUsesEntry& e : *clause) {
        e.name = Text();
        e.written = Text();
        e.in_path = Text();
        e.line = Line();
        e.begin = Offset();
        e.end = Offset();
        e.in_unit_file = Flag();
      }
    }
    scan->includes.resize(Count(6));
    for (TIncludeDirective& d : scan->includes) {
      d.includer = Text();
      d.line = Line();
      d.name_begin = Offset();
      d.name_end = Offset();
      d.name = Text();
      d.found = Text();
    }
    scan->skipped.resize(Count(3));
    for (TSkippedRange& r : scan->skipped) {
      r.path = Text();
      r.begin = Offset();
      r.end = Offset();
    }
    scan->warnings.resize(Count(3));
    for (TScanWarning& w : scan->warnings) {
      w.host_path = Text();
      w.line = Line();
      w.text = Text();
    }
    scan->local_paths.resize(Count(3));
    for (TLocalPath& l : scan->local_paths) {
      l.unit_path = Flag();
      l.unit_file = Text();
      l.value = Text();
    }
    scan->lookups.resize(Count(4));
    for (TIncludeLookup& l : scan->lookups) {
      l.includer = Text();
      l.name = Text();
      l.found = Text();
      l.local_paths = Offset();
      // An include lookup may refer only to local paths the scan itself holds.
      if (l.local_paths > scan->local_paths.size()) Fail();
    }
    Stamped(&scan->files);
    scan->outside_text = Flag();
    scan->has_non_code = Flag();
    if (scan->has_non_code) {
      scan->non_code.resize(Count(2));
      size_t last = 0;
      for (auto& [begin, end] : scan->non_code) {
        const size_t gap = Offset();
        const size_t length = Offset();
        constexpr size_t kMax = std::numeric_limits<size_t>::max();
        // The first test catches last + gap overflowing, and the second catches begin + length
        // overflowing. For example, with last=10, gap=5 and length=3, begin is 15, end is 18 and
        // last becomes 18.
        if (gap > kMax - last || length > kMax - last - gap) {
          Fail();
          break;
        }
        begin = last + gap;
        end = begin + length;
        last = end;
      }
    }
    const std::string_view grams = Bytes();
    // Empty grams are accepted, since a walk without a search keeps none. Grams that are present
    // must be valid.
    if (!grams.empty() && !ValidTextGrams(grams)) Fail();
    if (grams_view) {
      *grams_view = grams;
    } else {
      scan->grams = grams;
    }
    // What only a scan that was read has: its unit file first.
    if (!scan->read || scan->files.empty() ||
        scan->files[0].first != scan->path)
      Fail();
  }

 private:
  std::vector<std::string_view> table_;
};

}  // namespace

std::string EncodeScanFile(
    std::string_view key, const std::vector<const TUnitScan*>& scans,
    const TLookupMemo& lookups,
    const std::vector<std::pair<std::string, TFileSystem::TStamp>>& folders) {
  TWriter writer;
  for (const TUnitScan* scan : scans) writer.Scan(*scan);
  writer.Lookups(lookups, folders);
  const std::string payload = writer.Payload(key, scans.size());
  return FrameCacheBytes(kMagic, kScanFileVersion, payload);
}

bool DecodeScanFile(std::string_view bytes, std::string_view key,
                    TScanFile* file, std::vector<std::string_view>* grams) {
  *file = TScanFile();
  if (grams) grams->clear();
  std::string_view payload;
  if (!UnframeCacheBytes(bytes, kMagic, kScanFileVersion, &payload))
    return false;
  TReader reader(payload);
  // A file written for another key, such as other defines, decodes to nothing, and the caller
  // scans again.
  if (reader.Bytes() != key || !reader.ok()) return false;
  reader.ReadTable();
  const size_t count = reader.Count(16);
  file->scans.resize(count);
  if (grams) grams->resize(count);
  for (size_t i = 0; i < count; ++i) {
    // The loop stops at the first failure. Lookups then reads nothing more, and the checks below
    // discard everything.
    reader.Scan(&file->scans[i], grams ? &(*grams)[i] : nullptr);
    if (!reader.ok()) break;
  }
  reader.Lookups(file);
  // AtEnd rejects trailing bytes, so a payload with anything after the lookups does not count as a
  // whole file.
  if (!reader.ok() || !reader.AtEnd()) {
    *file = TScanFile();
    if (grams) grams->clear();
    return false;
  }
  return true;
}

}  // namespace tarnwick
