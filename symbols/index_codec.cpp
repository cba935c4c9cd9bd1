/*
 * Turns a kept reading into a byte record that checks itself, and back. EncodeRecord writes the
 * unit index into a writer of its own first, which gives each table name a small local number in
 * the order of first use. The record is a header (magic, version, payload size, checksum) before a
 * payload of the head (key, read files with their stamps, include lookups, warnings), the local
 * names spelt out in local order, and then the index bytes. DecodeRecord checks the header, reads
 * the head, interns the spelt names into the caller's table so that local numbers map to its
 * names, and reads the index with that mapping. It accepts the result only when every byte is used
 * and Sound finds each followed number in range; the head-only decoders stop after the name texts.
 */
#include "symbols/index_codec.h"

#include <cstring>
#include <unordered_map>

namespace tarnwick {

namespace {

constexpr char kMagic[8] = {'T', 'W', 'K', 'I', 'N', 'D', 'X', '\n'};
// Changes whenever the payload or the parser's records change meaning.
constexpr uint32_t kVersion = 1;
// 8 bytes of magic, a 4-byte version, then the 8-byte payload size and the 8-byte checksum: 28
// bytes before the payload.
constexpr size_t kHeaderSize = sizeof kMagic + 4 + 8 + 8;

// Folds the data in 8 bytes at a time, as the host lays them out in a word, and then the 0 to 7
// bytes left over, padded with zero bytes. The length is mixed in at the start, so data that
// differs only by trailing zero bytes still sums differently.
uint64_t Checksum(std::string_view data) {
  uint64_t h = 0x9E3779B97F4A7C15ULL ^ data.size();
  size_t i = 0;
  for (; i + 8 <= data.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, data.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 32;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, data.data() + i, data.size() - i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ULL;
  return h ^ (h >> 29);
}

// Appends to out_ and renumbers table names locally; order() gives the names in local order, so
// position k of the written list is local number k.
class TWriter {
 public:
  explicit TWriter(const TNameTable& names) : names_(names) {}

  // Seven bits to a byte, low bits first, with the high bit set on every byte but the last. For
  // example, 300 is written as 0xAC then 0x02, and any value below 128 takes one byte.
  void Var(uint64_t v) {
    while (v >= 0x80) {
      out_ += static_cast<char>((v & 0x7F) | 0x80);
      v >>= 7;
    }
    out_ += static_cast<char>(v);
  }
  // Shifts each value up by one so that kNone is written as 0 in one byte; for example, 0 is
  // written as 1 and 5 as 6.
  void Opt(uint32_t v) { Var(v == kNone ? 0 : uint64_t{v} + 1); }
  // Always 8 bytes, lowest byte first, whatever the host's byte order.
  void Fixed(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_ += static_cast<char>(v >> (8 * i));
  }
  void Str(std::string_view s) {
    Var(s.size());
    out_.append(s);
  }
  // kNone, kNoName or a name of the table.
  void Name(uint32_t name) {
    // Codes 0 and 1 are kept for kNone and for no name; a name is written as its local number plus
    // 2, so the first name met is written as 2 and a repeated name reuses its number.
    if (name == kNone) return Var(0);
    // A number outside the table is written as no name, so the reader never gets a local number
    // without a spelling.
    if (name == kNoName || name >= names_.size()) return Var(1);
    auto [it, added] =
        local_.emplace(name, static_cast<uint32_t>(order_.size()));
    if (added) order_.push_back(name);
    Var(uint64_t{it->second} + 2);
  }
  void Place(const TPlace& p) {
    Var(p.file);
    Var(p.line);
    Var(p.col);
    Var(p.offset);
  }

  std::string& out() { return out_; }
  const std::vector<TName>& order() const { return order_; }

 private:
  const TNameTable& names_;
  std::string out_;
  std::unordered_map<TName, uint32_t> local_;
  std::vector<TName> order_;
};

// Failure is sticky: after one bad read, ok_ stays false and every later read returns 0 or kNone.
// Callers therefore check ok() once at the end instead of after each read.
class TReader {
 public:
  explicit TReader(std::string_view data) : data_(data) {}

  bool ok() const { return ok_; }
  bool AtEnd() const { return pos_ == data_.size(); }
  void Fail() { ok_ = false; }

  uint64_t Var() {
    // Most numbers fit one byte: taken without the loop.
    if (ok_ && pos_ < data_.size()) {
      const uint8_t first = static_cast<uint8_t>(data_[pos_]);
      if (first < 0x80) {
        ++pos_;
        return first;
      }
    }
    uint64_t v = 0;
    // At most ten bytes, for shifts 0 to 63; a tenth byte that still has its high bit set fails
    // the read.
    for (int shift = 0; shift < 64; shift += 7) {
      if (!ok_ || pos_ >= data_.size()) {
        ok_ = false;
        return 0;
      }
      const uint8_t byte = static_cast<uint8_t>(data_[pos_++]);
      v |= uint64_t{byte & 0x7Fu} << shift;
      if ((byte & 0x80) == 0) return v;
    }
    ok_ = false;
    return 0;
  }
  // The narrow readers fail on a value too large for their type instead of cutting it short.
  uint32_t U32() {
    const uint64_t v = Var();
    if (v > UINT32_MAX) ok_ = false;
    return ok_ ? static_cast<uint32_t>(v) : 0;
  }
  uint8_t U8() {
    const uint64_t v = Var();
    if (v > 0xFF) ok_ = false;
    return ok_ ? static_cast<uint8_t>(v) : 0;
  }
  uint16_t U16() {
    const uint64_t v = Var();
    if (v > 0xFFFF) ok_ = false;
    return ok_ ? static_cast<uint16_t>(v) : 0;
  }
  uint32_t Opt() {
    const uint64_t v = Var();
    if (v == 0) return kNone;
    // The inverse of TWriter::Opt: a stored value v means v - 1, which must lie below kNone.
    if (v - 1 >= kNone) ok_ = false;
    return ok_ ? static_cast<uint32_t>(v - 1) : kNone;
  }
  uint64_t Fixed() {
    // pos_ never passes the end of data_, so this subtraction cannot wrap.
    if (!ok_ || data_.size() - pos_ < 8) {
      ok_ = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v |= uint64_t{static_cast<uint8_t>(data_[pos_ + i])} << (8 * i);
    pos_ += 8;
    return v;
  }
  std::string Str() {
    const uint64_t n = Var();
    // The length is checked against the bytes left before substr, so a corrupt length fails the
    // read rather than giving a shorter string.
    if (!ok_ || n > data_.size() - pos_) {
      ok_ = false;
      return {};
    }
    std::string s(data_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A count of things that take at least a byte each.
  size_t Count() {
    const uint64_t n = Var();
    // Each counted item takes at least one byte, so a count above the bytes left must be corrupt;
    // failing here also keeps resize from growing a vector from a bad count.
    if (!ok_ || n > data_.size() - pos_) {
      ok_ = false;
      return 0;
    }
    return static_cast<size_t>(n);
  }
  // Maps a local number through `names`, which the caller built in the writer's local order; a
  // number past its end fails the read.
  uint32_t Name(const std::vector<TName>& names) {
    const uint64_t v = Var();
    if (v == 0) return kNone;
    if (v == 1) return kNoName;
    if (v - 2 >= names.size()) {
      ok_ = false;
      return kNoName;
    }
    return names[v - 2];
  }
  TPlace Place() {
    TPlace p;
    p.file = U32();
    p.line = U32();
    p.col = U32();
    p.offset = U32();
    return p;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Writes the fields in exactly the order ReadIndex reads them, one for one, so a field added here
// must also be read there.
void WriteIndex(const TUnitIndex& x, TWriter& w) {
  w.Name(x.name);
  w.Var(x.files.size());
  for (const std::string& f : x.files) w.Str(f);
  w.Str(x.mode);
  w.Var(x.modeswitches);
  // Two flags packed into one number: is_program as bit 0 and has_init_code as bit 1, so both set
  // is written as 3.
  w.Var((x.is_program ? 1u : 0u) | (x.has_init_code ? 2u : 0u));
  w.Opt(x.interface_scope);
  w.Opt(x.implementation_scope);
  w.Opt(x.unit_decl);
  w.Var(x.uses.size());
  for (const TUsedUnit& u : x.uses) {
    w.Name(u.name);
    w.Opt(u.chain);
    w.Var(u.implementation ? 1 : 0);
  }
  w.Var(x.decls.size());
  for (const TDecl& d : x.decls) {
    w.Name(d.name);
    w.Var(static_cast<uint8_t>(d.kind));
    w.Var(static_cast<uint8_t>(d.visibility));
    w.Var(d.flags);
    w.Opt(d.scope);
    w.Place(d.place);
    w.Var(d.seq);
    w.Opt(d.type);
    w.Opt(d.inner);
    w.Opt(d.canonical);
    w.Opt(d.qualifier);
    w.Var(d.params);
    w.Var(d.required);
    w.Var(d.signature);
  }
  w.Var(x.scopes.size());
  for (const TScope& s : x.scopes) {
    w.Var(static_cast<uint8_t>(s.kind));
    w.Opt(s.parent);
    w.Opt(s.owner);
    w.Opt(s.node);
  }
  w.Var(x.types.size());
  for (const TTypeNode& t : x.types) {
    w.Var(static_cast<uint8_t>(t.kind));
    w.Var(static_cast<uint8_t>(t.sub));
    // A string type keeps a name in a, and a member-of type keeps a name in b; these go through
    // the name renumbering, and other values are written as plain optional numbers.
    if (t.kind == TTypeKind::kString) {
      w.Name(t.a);
    } else {
      w.Opt(t.a);
    }
    if (t.kind == TTypeKind::kMemberOf) {
      w.Name(t.b);
    } else {
      w.Opt(t.b);
    }
    w.Opt(t.c);
    w.Opt(t.helped);
  }
  w.Var(x.lists.size());
  for (uint32_t v : x.lists) w.Opt(v);
  w.Var(x.chains.size());
  for (const TChain& c : x.chains) {
    w.Opt(c.scope);
    w.Var(c.first);
    w.Var(c.count);
    w.Var(c.seq);
    w.Var(static_cast<uint8_t>(c.start));
    w.Var(c.flags);
    w.Opt(c.base);
  }
  w.Var(x.steps.size());
  for (const TStep& s : x.steps) {
    w.Var(static_cast<uint8_t>(s.kind));
    w.Var(s.count);
    w.Name(s.name);
    w.Place(s.place);
    w.Opt(s.args);
  }
  w.Var(x.args.size());
  for (uint32_t v : x.args) w.Opt(v);
}

// Sizes come through Count, so a corrupt size cannot make a vector larger than the bytes left.
bool ReadIndex(TReader& r, const std::vector<TName>& names, TUnitIndex* x) {
  x->name = r.Name(names);
  x->files.resize(r.Count());
  for (std::string& f : x->files) f = r.Str();
  x->mode = r.Str();
  x->modeswitches = r.Var();
  const uint64_t bits = r.Var();
  x->is_program = (bits & 1) != 0;
  x->has_init_code = (bits & 2) != 0;
  x->interface_scope = r.Opt();
  x->implementation_scope = r.Opt();
  x->unit_decl = r.Opt();
  x->uses.resize(r.Count());
  for (TUsedUnit& u : x->uses) {
    u.name = r.Name(names);
    u.chain = r.Opt();
    u.implementation = r.Var() != 0;
  }
  x->decls.resize(r.Count());
  for (TDecl& d : x->decls) {
    d.name = r.Name(names);
    const uint8_t kind = r.U8();
    // Each enum byte is checked against the last enumerator, so an unknown kind fails the read
    // instead of giving an out-of-range enum value.
    if (kind > static_cast<uint8_t>(TDeclKind::kTypeParam)) r.Fail();
    d.kind = static_cast<TDeclKind>(kind);
    const uint8_t visibility = r.U8();
    if (visibility > static_cast<uint8_t>(TVisibility::kStrictProtected))
      r.Fail();
    d.visibility = static_cast<TVisibility>(visibility);
    d.flags = r.U16();
    d.scope = r.Opt();
    d.place = r.Place();
    d.seq = r.U32();
    d.type = r.Opt();
    d.inner = r.Opt();
    d.canonical = r.Opt();
    d.qualifier = r.Opt();
    d.params = r.U16();
    d.required = r.U16();
    d.signature = r.U32();
  }
  x->scopes.resize(r.Count());
  for (TScope& s : x->scopes) {
    const uint8_t kind = r.U8();
    if (kind > static_cast<uint8_t>(TScopeKind::kParams)) r.Fail();
    s.kind = static_cast<TScopeKind>(kind);
    s.parent = r.Opt();
    s.owner = r.Opt();
    s.node = r.Opt();
  }
  x->types.resize(r.Count());
  for (TTypeNode& t : x->types) {
    const uint8_t kind = r.U8();
    if (kind > static_cast<uint8_t>(TTypeKind::kTypeOfChain)) r.Fail();
    t.kind = static_cast<TTypeKind>(kind);
    const uint8_t sub = r.U8();
    if (sub > static_cast<uint8_t>(TStructKind::kTypeHelper)) r.Fail();
    t.sub = static_cast<TStructKind>(sub);
    t.a = t.kind == TTypeKind::kString ? r.Name(names) : r.Opt();
    t.b = t.kind == TTypeKind::kMemberOf ? r.Name(names) : r.Opt();
    t.c = r.Opt();
    t.helped = r.Opt();
  }
  x->lists.resize(r.Count());
  for (uint32_t& v : x->lists) v = r.Opt();
  x->chains.resize(r.Count());
  for (TChain& c : x->chains) {
    c.scope = r.Opt();
    c.first = r.U32();
    c.count = r.U32();
    c.seq = r.U32();
    const uint8_t start = r.U8();
    if (start > static_cast<uint8_t>(TChainStart::kUnitName)) r.Fail();
    c.start = static_cast<TChainStart>(start);
    c.flags = r.U8();
    c.base = r.Opt();
  }
  x->steps.resize(r.Count());
  for (TStep& s : x->steps) {
    const uint8_t kind = r.U8();
    if (kind > static_cast<uint8_t>(TStepKind::kGenericArgs)) r.Fail();
    s.kind = static_cast<TStepKind>(kind);
    s.count = r.U16();
    s.name = r.Name(names);
    s.place = r.Place();
    s.args = r.Opt();
  }
  x->args.resize(r.Count());
  for (uint32_t& v : x->args) v = r.Opt();
  return r.ok();
}

// Whether every number of `x` that the resolver follows stays inside what
// it indexes, and scopes nest without a circle.
bool Sound(const TUnitIndex& x) {
  const size_t decls = x.decls.size(), scopes = x.scopes.size(),
               types = x.types.size(), chains = x.chains.size(),
               steps = x.steps.size(), lists = x.lists.size(),
               files = x.files.size();
  // kNone passes, or else the number must index a vector of `size` items.
  auto opt = [](uint32_t v, size_t size) { return v == kNone || v < size; };
  // An empty slice passes whatever its start. Otherwise first + count must not pass size, tested
  // without overflow: first 3 and count 2 in size 5 passes, while first 4 and count 2 fails, since
  // 2 > 5 - 4.
  auto range = [](uint32_t first, uint32_t count, size_t size) {
    return count == 0 || count == kNone ||
           (first != kNone && first <= size && count <= size - first);
  };
  // Followed without a check for kNone: must point somewhere.
  auto must = [](uint32_t v, size_t size) { return v < size; };
  auto name = [](TName n) { return n != kNone; };
  if (!opt(x.interface_scope, scopes) || !opt(x.implementation_scope, scopes) ||
      !opt(x.unit_decl, decls) || !name(x.name))
    return false;
  for (const TUsedUnit& u : x.uses) {
    if (!name(u.name) || !opt(u.chain, chains)) return false;
  }
  for (const TDecl& d : x.decls) {
    if (!name(d.name) || !opt(d.scope, scopes) || d.place.file >= files ||
        !opt(d.type, types) || !opt(d.inner, scopes) ||
        !opt(d.canonical, decls) || !opt(d.qualifier, chains))
      return false;
  }
  for (size_t i = 0; i < scopes; ++i) {
    const TScope& s = x.scopes[i];
    // A parent comes first: the scopes nest without a circle.
    if (!(s.parent == kNone || s.parent < i) || !opt(s.owner, decls))
      return false;
    if ((s.kind == TScopeKind::kStruct || s.kind == TScopeKind::kParams) &&
        !opt(s.node, types))
      return false;
    if (s.kind == TScopeKind::kWith && !opt(s.node, chains)) return false;
    // A routine's scope always has its routine.
    if (s.kind == TScopeKind::kRoutine && !must(s.owner, decls)) return false;
  }
  for (const TTypeNode& t : x.types) {
    if (!opt(t.helped, types)) return false;
    bool ok = true;
    switch (t.kind) {
      case TTypeKind::kNamed:
      case TTypeKind::kTypeOfChain:
        ok = must(t.a, chains);
        break;
      case TTypeKind::kSpecialize:
        ok = must(t.a, chains) && range(t.b, t.c, lists);
        break;
      case TTypeKind::kPointer:
      case TTypeKind::kArray:
      case TTypeKind::kSet:
      case TTypeKind::kFile:
      case TTypeKind::kClassOf:
      case TTypeKind::kElementOf:
        ok = opt(t.a, types);
        break;
      case TTypeKind::kMemberOf:
        ok = opt(t.a, types) && name(t.b);
        break;
      case TTypeKind::kStruct:
        // A struct always has its scope of members.
        ok = must(t.a, scopes) && range(t.b, t.c, lists);
        break;
      case TTypeKind::kEnum:
        // An enum's a is its first declaration and b its count of declarations: with 10
        // declarations, a of 7 allows b up to 3.
        ok =
            t.a == kNone || (t.a < decls && t.b != kNone && t.b <= decls - t.a);
        break;
      case TTypeKind::kProc:
        ok = opt(t.a, scopes) && opt(t.b, types);
        break;
      case TTypeKind::kString:
        ok = name(t.a) || t.a == kNone;
        break;
      case TTypeKind::kRange:
        break;
    }
    if (!ok) return false;
  }
  for (uint32_t v : x.lists) {
    if (!opt(v, types)) return false;
  }
  for (const TChain& c : x.chains) {
    // A chain's steps must lie inside steps, tested in the same way as range, though here kNone
    // gets no exemption.
    if (!opt(c.scope, scopes) || c.count > steps || c.first > steps - c.count)
      return false;
    switch (c.start) {
      case TChainStart::kMemberOf:
      case TChainStart::kValueOf:
        if (!opt(c.base, types)) return false;
        break;
      case TChainStart::kSameAs:
        if (!must(c.base, chains)) return false;
        break;
      default:
        break;
    }
  }
  for (const TStep& s : x.steps) {
    if (!name(s.name) || s.place.file >= files) return false;
    if (s.args == kNone) continue;
    // Generic-argument steps index lists, and all other steps index args.
    const size_t size =
        s.kind == TStepKind::kGenericArgs ? lists : x.args.size();
    if (!range(s.args, s.count, size)) return false;
  }
  for (uint32_t v : x.args) {
    if (!opt(v, chains)) return false;
  }
  return true;
}

}  // namespace

std::string EncodeRecord(const TKeptReading& reading, const TNameTable& names) {
  // The index first, so that its names are known; then the rest, the
  // names, and the index again behind them.
  TWriter index(names);
  WriteIndex(reading.index, index);
  TWriter w(names);
  w.Str(reading.key);
  w.Var(reading.interface_only ? 1 : 0);
  w.Var(reading.files.size());
  for (const TReadFile& f : reading.files) {
    w.Str(f.path);
    w.Fixed(f.stamp.device);
    w.Fixed(f.stamp.inode);
    w.Fixed(static_cast<uint64_t>(f.stamp.size));
    w.Fixed(static_cast<uint64_t>(f.stamp.mtime_ns));
  }
  w.Var(reading.includes.size());
  for (const TIncludeLookup& i : reading.includes) {
    w.Str(i.includer);
    w.Str(i.name);
    w.Str(i.found);
  }
  w.Var(reading.warnings.size());
  for (const TKeptWarning& k : reading.warnings) {
    w.Str(k.path);
    // The reader keeps only the low 31 bits, so the line comes back as a non-negative int.
    w.Var(static_cast<uint32_t>(k.line));
    w.Str(k.text);
  }
  // The index has been written by now, so order() lists every name it used; they are spelt out in
  // that order for the reader to number.
  w.Var(index.order().size());
  for (TName n : index.order()) w.Str(names.Text(n));
  w.out() += index.out();
  const std::string& payload = w.out();
  // The header's numbers are written lowest byte first, the same as Fixed, so that CheckedPayload
  // can read them back with a TReader.
  std::string record(kMagic, sizeof kMagic);
  for (int i = 0; i < 4; ++i) record += static_cast<char>(kVersion >> (8 * i));
  const uint64_t size = payload.size();
  const uint64_t sum = Checksum(payload);
  for (int i = 0; i < 8; ++i) record += static_cast<char>(size >> (8 * i));
  for (int i = 0; i < 8; ++i) record += static_cast<char>(sum >> (8 * i));
  record += payload;
  return record;
}

namespace {

// The payload of the record `bytes` when its header is ours and its
// checksum holds.
bool CheckedPayload(std::string_view bytes, std::string_view* payload) {
  if (bytes.size() < kHeaderSize ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  uint32_t version = 0;
  for (int i = 0; i < 4; ++i)
    version |= uint32_t{static_cast<uint8_t>(bytes[sizeof kMagic + i])}
               << (8 * i);
  if (version != kVersion) return false;
  std::string_view rest = bytes.substr(sizeof kMagic + 4);
  // Only the 16 bytes after the version are read as size and checksum; the payload starts after
  // them.
  TReader sizes(rest.substr(0, 16));
  const uint64_t size = sizes.Fixed();
  const uint64_t sum = sizes.Fixed();
  *payload = bytes.substr(kHeaderSize);
  // The stored size must equal the payload length exactly, so a record that is cut short or has
  // extra bytes fails before its checksum is compared.
  return sizes.ok() && size == payload->size() && Checksum(*payload) == sum;
}

// What comes before the names and the index.
void ReadHead(TReader& r, TKeptReading* reading) {
  *reading = TKeptReading();
  reading->key = r.Str();
  reading->interface_only = r.Var() != 0;
  reading->files.resize(r.Count());
  for (TReadFile& f : reading->files) {
    f.path = r.Str();
    f.stamp.device = r.Fixed();
    f.stamp.inode = r.Fixed();
    f.stamp.size = static_cast<int64_t>(r.Fixed());
    f.stamp.mtime_ns = static_cast<int64_t>(r.Fixed());
  }
  reading->includes.resize(r.Count());
  for (TIncludeLookup& i : reading->includes) {
    i.includer = r.Str();
    i.name = r.Str();
    i.found = r.Str();
  }
  reading->warnings.resize(r.Count());
  for (TKeptWarning& k : reading->warnings) {
    k.path = r.Str();
    // Masking keeps a large stored number from turning negative as an int.
    k.line = static_cast<int>(r.U32() & 0x7FFFFFFF);
    k.text = r.Str();
  }
}

}  // namespace

bool DecodeRecord(std::string_view bytes, TNameTable& names,
                  TKeptReading* reading) {
  std::string_view payload;
  return CheckedPayload(bytes, &payload) &&
         DecodePayload(payload, names, reading);
}

// Gives the name texts without interning them, so no name table is touched.
bool DecodeRecordHead(std::string_view bytes, TKeptReading* reading,
                      std::vector<std::string>* name_texts) {
  std::string_view payload;
  return CheckedPayload(bytes, &payload) &&
         DecodePayloadHead(payload, reading, name_texts);
}

bool DecodePayloadHead(std::string_view payload, TKeptReading* reading,
                       std::vector<std::string>* name_texts) {
  TReader r(payload);
  ReadHead(r, reading);
  name_texts->resize(r.Count());
  for (std::string& text : *name_texts) {
    text = r.Str();
    // An empty name text fails the record.
    if (!r.ok() || text.empty()) return false;
  }
  return r.ok();
}

bool DecodePayload(std::string_view payload, TNameTable& names,
                   TKeptReading* reading) {
  TReader r(payload);
  ReadHead(r, reading);
  std::vector<TName> local(r.Count());
  for (TName& n : local) {
    const std::string text = r.Str();
    if (!r.ok() || text.empty()) return false;
    // Names are interned as they are read, before the index is read or checked, so a record that
    // fails later can still have added names to `names`.
    n = names.Intern(text);
  }
  // AtEnd rejects trailing bytes, and Sound runs only once every field has been read, so it checks
  // the complete index.
  if (!r.ok() || !ReadIndex(r, local, &reading->index) || !r.AtEnd() ||
      !Sound(reading->index))
    return false;
  // The lookup table is built only after the index has passed Sound.
  reading->index.table.Build(reading->index.decls);
  return true;
}

}  // namespace tarnwick
