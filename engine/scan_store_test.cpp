/*
 * Tests the scan file codec. EncodeScanFile writes a key, the scans, a lookup memo and folder
 * stamps, and DecodeScanFile must either give back exactly those or refuse. FullScan fills every
 * part of a scan with edge values. Signed wraps a hand-built payload in a valid header, so that
 * only the payload's own checks can reject it, and kBare is a small payload the reader accepts. A
 * failed decode must leave its output at the default, and CacheBytesHash must change when any byte
 * of its input changes.
 */
#include "engine/scan_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/byte_codec.h"

namespace tarnwick {
namespace {

// A scan with something in every part.
TUnitScan FullScan(const std::string& path) {
  TUnitScan scan;
  scan.path = path;
  scan.read = true;
  TUsesEntry a;
  a.name = "SYSTEM.SYSUTILS";
  a.written = "System.SysUtils";
  a.line = 3;
  a.begin = 20;
  a.end = 35;
  TUsesEntry b;
  b.name = "B";
  b.written = "b";
  b.in_path = "sub\\b.pas";
  // A line far above the others, 2^30, checks that large values survive the round trip.
  b.line = 1 << 30;
  b.begin = 5;
  b.end = 6;
  b.in_unit_file = false;
  scan.clauses.interface_uses = {a, b};
  // The implementation clause repeats b, so one entry sits in both clauses.
  scan.clauses.implementation_uses = {b};
  // The second include has no resolved path, which matches the "include file not found: none"
  // warning below; the second lookup likewise resolves to "".
  scan.includes = {{path, 4, 40, 45, "names", "Z:\\p\\names.inc"},
                   {path, 9, 90, 95, "none", ""}};
  scan.skipped = {{path, 100, 120}, {"Z:\\p\\names.inc", 0, 3}};
  scan.warnings = {{"/p/u.pas", 9, "include file not found: none"},
                   {"", 0, "a warning of no file"}};
  scan.local_paths = {{true, path, "lib;../x"}, {false, path, "inc"}};
  // The last field counts local paths seen before the lookup. A count of 2 equals the two
  // local_paths entries above, and RefusesScansThatCannotBe shows that 3 is refused.
  scan.lookups = {{path, "names", "Z:\\p\\names.inc", 0},
                  {path, "none", "", 2}};
  TFileSystem::TStamp stamp;
  // Extreme stamp fields: an all-ones device, a zero size and a negative mtime.
  stamp.device = ~uint64_t{0};
  stamp.inode = 12345;
  stamp.size = 0;
  stamp.mtime_ns = -1;
  TFileSystem::TStamp other;
  // This stamp leaves device and inode at their defaults, while size and mtime sit at 2^40 and
  // INT64_MAX.
  other.size = int64_t{1} << 40;
  other.mtime_ns = INT64_MAX;
  // The first file's path equals the scan's own path; the decoder refuses a scan whose files start
  // with another.
  scan.files = {{path, stamp}, {"Z:\\p\\names.inc", other}};
  scan.outside_text = false;
  scan.has_non_code = true;
  scan.non_code = {{0, 3}, {10, 10000}, {10001, 10002}};
  // 64 bytes is a grams size the reader accepts; RefusesScansThatCannotBe shows that 65 is
  // refused.
  scan.grams = std::string(64, '\x5A');
  return scan;
}

// A file of this version made of `payload`, signed as the writer signs it,
// so that only the reader's own checks stand between it and the scans.
std::string Signed(const std::string& payload) {
  // The first 20 bytes of a real, empty file serve as the header, so they carry whatever the
  // writer puts there, including the version byte at offset 16.
  std::string file = EncodeScanFile("", {}).substr(0, 20);
  // The payload's size and then its hash follow, each as 8 little-endian bytes, so the payload
  // starts at offset 36 (20 + 8 + 8).
  for (uint64_t value : {uint64_t{payload.size()}, CacheBytesHash(payload)}) {
    for (int i = 0; i < 8; ++i)
      file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  return file + payload;
}

// The payload for key "k" of one scan of the file "p" that holds nothing,
// byte by byte: the key, the string table, the count of scans, then the
// scan: its path, read, its error, two clauses, includes, skipped ranges,
// warnings, local paths, lookups, one file with its stamp, two flags and no
// grams; then no folders, unit lookups, include lookups or host paths.
const std::string kBare(
    "\x01k"
    "\x01\x01p"
    "\x01"
    "\x00\x01\x00"
    "\x00\x00"
    "\x00\x00\x00\x00\x00"
    "\x01\x00\x00\x00\x01\x00"
    "\x00\x00\x00"
    "\x00\x00\x00\x00",
    29);

// Round-trips three scans: a full one, one with non-code cleared and outside_text set, and a bare
// one. It adds lookups and folder stamps, then decodes again with the grams taken apart.
TEST(ScanStore, GivesBackWhatItWasGiven) {
  const TUnitScan one = FullScan("Z:\\p\\u.pas");
  TUnitScan two = FullScan("Z:\\p\\v.pas");
  two.has_non_code = false;
  two.non_code.clear();
  two.outside_text = true;
  TUnitScan bare;
  bare.path = "Z:\\p\\w.pas";
  bare.read = true;
  // Even a bare scan needs one file whose path is its own; a default stamp will do.
  bare.files = {{bare.path, TFileSystem::TStamp()}};
  TLookupMemo lookups;
  // Memo keys are newline-joined fields, some of them empty, and the entries cover the compiled,
  // missing and source kinds.
  lookups.units["SysUtils\n\n"] = {TUnitKind::kCompiled,
                                   "Z:\\rtl\\sysutils.ppu", "SYSUTILS"};
  lookups.units["Gone\n\n"] = {TUnitKind::kMissing, "", "GONE"};
  lookups.units["U\nsub\\u.pas\nZ:\\lib"] = {TUnitKind::kSource,
                                             "Z:\\p\\sub\\u.pas", "U"};
  lookups.includes["Z:\\p\nnames"] = "Z:\\p\\names.inc";
  // An empty value keeps the memo of an include that was not found.
  lookups.includes["Z:\\p\nnone"] = "";
  lookups.hosts["Z:\\p\\u.pas"] = "/p/u.pas";
  TFileSystem::TStamp folder;
  folder.inode = 7;
  folder.size = 4096;
  folder.mtime_ns = 1;
  const std::vector<std::pair<std::string, TFileSystem::TStamp>> folders = {
      {"Z:\\p", folder}, {"Z:\\none", TFileSystem::TStamp()}};
  TScanFile file;
  ASSERT_TRUE(DecodeScanFile(
      EncodeScanFile("key", {&one, &two, &bare}, lookups, folders), "key",
      &file));
  ASSERT_EQ(file.scans.size(), 3u);
  EXPECT_EQ(file.scans[0], one);
  EXPECT_EQ(file.scans[1], two);
  EXPECT_EQ(file.scans[2], bare);
  EXPECT_EQ(file.lookups, lookups);
  EXPECT_EQ(file.folders, folders);
  // The grams apart, as views into the bytes, one a scan.
  const std::string bytes =
      EncodeScanFile("key", {&one, &two, &bare}, lookups, folders);
  // The vector is filled beforehand, so the size check below shows that the decoder replaces its
  // contents rather than appending to them.
  std::vector<std::string_view> grams = {"left over"};
  ASSERT_TRUE(DecodeScanFile(bytes, "key", &file, &grams));
  ASSERT_EQ(grams.size(), 3u);
  const TUnitScan* given[] = {&one, &two, &bare};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(grams[i], given[i]->grams) << i;
    // Each non-empty view must lie inside `bytes`, so the grams are not copied out and `bytes`
    // must outlive the views.
    EXPECT_TRUE(grams[i].empty() || (grams[i].data() >= bytes.data() &&
                                     grams[i].data() + grams[i].size() <=
                                         bytes.data() + bytes.size()))
        << i;
    TUnitScan whole = file.scans[i];
    // When a grams vector is passed, the scans themselves carry no grams, and putting each view
    // back makes the scan equal to what was encoded.
    EXPECT_TRUE(whole.grams.empty()) << i;
    whole.grams = grams[i];
    EXPECT_EQ(whole, *given[i]) << i;
  }
  // A mismatched key fails the decode and also empties the grams vector.
  ASSERT_FALSE(DecodeScanFile(bytes, "other key", &file, &grams));
  EXPECT_TRUE(grams.empty());
  // An empty key with no scans, no memo and no folders decodes to a default TScanFile.
  ASSERT_TRUE(DecodeScanFile(EncodeScanFile("", {}), "", &file));
  EXPECT_EQ(file, TScanFile());
}

// Every case must be refused and must reset a filled-in TScanFile to its default.
TEST(ScanStore, TrustsNothingElse) {
  TScanFile bare;
  // Checks first that kBare itself is accepted, so each case built on it fails only through its
  // one change.
  ASSERT_TRUE(DecodeScanFile(Signed(kBare), "k", &bare));
  ASSERT_EQ(bare.scans.size(), 1u);
  EXPECT_EQ(bare.scans[0].path, "p");
  const TUnitScan one = FullScan("Z:\\p\\u.pas");
  const std::string file = EncodeScanFile("key", {&one});
  struct Case {
    const char* label;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty", ""},
      {"another key", EncodeScanFile("key2", {&one})},
      {"a text file", "unit U;\ninterface\nimplementation\nend.\n"},
      {"another version",
       [&] {
         std::string f = file;
         // Offset 16 is where this test takes the header's version to be; a later version must be
         // refused.
         f[16] = static_cast<char>(kScanFileVersion + 1);
         return f;
       }()},
      {"a byte more", file + "x"},
      {"a string beyond the table",
       Signed(std::string(kBare).replace(6, 1, "\x05"))},
      {"a count beyond the bytes",
       Signed(std::string(kBare).replace(5, 1, "\x7E"))},
      {"a number that never ends",
       Signed(kBare.substr(0, 5) + std::string(11, '\xFF'))},
      {"a flag that is no flag",
       Signed(std::string(kBare).replace(7, 1, "\x02"))},
      {"a line beyond an int",
       Signed(kBare.substr(0, 9) + "\x01" + std::string(3, '\0') +
              "\x80\x80\x80\x80\x10" + std::string(3, '\0') +
              kBare.substr(10))},
      {"the end cut off", Signed(kBare.substr(0, kBare.size() - 1))},
      {"a unit lookup of no kind",
       Signed(kBare.substr(0, 26) + "\x01" + std::string(1, '\0') + "\x03" +
              std::string(2, '\0') + std::string(2, '\0'))},
  };
  // Every file cut short, and every byte damaged.
  for (size_t size = 0; size < file.size(); ++size)
    cases.push_back({"cut short", file.substr(0, size)});
  // Flipping bit 0x20 in each byte in turn covers the header, the size, the hash and the payload;
  // every variant must fail.
  for (size_t at = 0; at < file.size(); ++at) {
    std::string damaged = file;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    cases.push_back({"one byte damaged", damaged});
  }
  for (const Case& c : cases) {
    TScanFile decoded;
    // A scan is put in first so the test can see the decoder clear it on failure.
    decoded.scans = {one};
    // Chooses "k" for files whose byte 37, the second after the 36-byte header, is 'k', as in
    // those built on kBare, and "key" for the rest.
    const bool ours = c.bytes.size() > 36 && c.bytes[37] == 'k';
    EXPECT_FALSE(DecodeScanFile(c.bytes, ours ? "k" : "key", &decoded))
        << c.label;
    EXPECT_EQ(decoded, TScanFile()) << c.label;
  }
}

// Each spoil makes a scan that the encoder still writes but the decoder must refuse, so the reader
// checks these rules itself rather than relying on the writer.
TEST(ScanStore, RefusesScansThatCannotBe) {
  struct Case {
    const char* label;
    std::function<void(TUnitScan*)> spoil;
  };
  const Case cases[] = {
      {"a scan that was not read", [](TUnitScan* s) { s->read = false; }},
      {"no files", [](TUnitScan* s) { s->files.clear(); }},
      {"another file first",
       [](TUnitScan* s) { std::swap(s->files[0], s->files[1]); }},
      {"a lookup after more local paths than there are",
       [](TUnitScan* s) { s->lookups[1].local_paths = 3; }},
      {"grams of no size a set has",
       [](TUnitScan* s) { s->grams = std::string(65, '\x01'); }},
  };
  // Every case starts from a fresh FullScan, so each one breaks exactly one rule.
  for (const Case& c : cases) {
    TUnitScan scan = FullScan("Z:\\p\\u.pas");
    c.spoil(&scan);
    TScanFile file;
    EXPECT_FALSE(DecodeScanFile(EncodeScanFile("key", {&scan}), "key", &file))
        << c.label;
  }
}

// A changed byte at any position, an appended NUL, and the empty string against a single NUL must
// all give different hashes, so the length counts as well as the content.
TEST(ScanStore, HashTellsEveryByte) {
  std::string text(100, 'a');
  const uint64_t hash = CacheBytesHash(text);
  for (size_t at = 0; at < text.size(); ++at) {
    std::string other = text;
    other[at] = 'b';
    EXPECT_NE(CacheBytesHash(other), hash) << at;
  }
  EXPECT_NE(CacheBytesHash(text + '\0'), hash);
  EXPECT_NE(CacheBytesHash(""), CacheBytesHash(std::string(1, '\0')));
}

}  // namespace
}  // namespace tarnwick
