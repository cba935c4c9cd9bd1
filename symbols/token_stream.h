// The active tokens of one unit as the symbol layer reads them: each
// identifier interned, each token with its place (file, line, byte column,
// offset), and a few tokens of lookahead. Built on TPreprocessor, so only
// active code comes out and includes are expanded.
//
// A TTokenStream lives for one reading of a unit. It adds the files its
// tokens come from to `files` (the unit's file first), so a place's file
// number indexes that list. Tokens are values: they hold no text.
#ifndef TARNWICK_SYMBOLS_TOKEN_STREAM_H_
#define TARNWICK_SYMBOLS_TOKEN_STREAM_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pascal/preprocessor.h"
#include "symbols/names.h"
#include "symbols/unit_index.h"

namespace tarnwick {

enum class TTokKind : uint8_t { kEnd, kIdent, kNumber, kString, kSymbol };

// A symbol's bytes as one number: ";" is Sym(';'), ":=" is Sym(':', '=').
constexpr uint16_t Sym(char a, char b = 0) {
  return static_cast<uint16_t>(static_cast<unsigned char>(a) |
                               static_cast<unsigned char>(b) << 8);
}

struct TTok {
  TTokKind kind = TTokKind::kEnd;
  bool escaped = false;  // "&begin": a name even where a word is reserved
  uint16_t sym = 0;      // kSymbol
  TName name = kNoName;  // kIdent
  uint32_t length = 0;   // bytes
  uint32_t seq = 0;      // position in the unit's reading order
  TPlace place;
};

class TTokenStream {
 public:
  static constexpr size_t kLookahead = 32;

  TTokenStream(TPreprocessor& source, TNameTable& names,
               std::vector<std::string>* files);

  // The token `ahead` places on (0: the next one); kEnd past the end.
  const TTok& Peek(size_t ahead = 0) {
    while (count_ <= ahead) Fill();
    return ring_[(head_ + ahead) % kLookahead];
  }
  TTok Take() {
    TTok t = Peek();
    head_ = (head_ + 1) % kLookahead;
    --count_;
    return t;
  }
  // The host path of file `file` of the list, for warnings.
  const std::string& HostPath(uint32_t file) const { return hosts_[file]; }
  // The reading state so far: the mode and its switches.
  const TDialect& Dialect() const { return source_.dialect(); }
  // The changes of hint 5023 and of {$HINTS} seen so far, each before the
  // token it came with.
  std::vector<TUnitIndex::TMessageChange>& message_changes() {
    return message_changes_;
  }

 private:
  void Fill();
  // The list index of the file the last token came from; most tokens come
  // from the file of the one before.
  uint32_t FileIndex() {
    // The unit's own file is reading 0, told without a call.
    const int serial = source_.InUnitFile() ? 0 : source_.CurrentFile();
    return serial == serial_ ? file_ : SwitchFile(serial);
  }
  uint32_t SwitchFile(int serial);
  // The token's byte column; most tokens share the line of the one before.
  uint32_t Column(const TToken& token, uint32_t file) {
    if (file != line_file_ || token.line != line_) NewLine(token, file);
    return static_cast<uint32_t>(token.begin - line_start_ + 1);
  }
  void NewLine(const TToken& token, uint32_t file);
  // Notes the changes of hint 5023 and {$HINTS} before token `seq`.
  void NoteMessages(uint32_t seq) {
    // They change only at a directive.
    if (source_.directives_read() == directives_seen_) return;
    directives_seen_ = source_.directives_read();
    const TDialect& d = source_.dialect();
    // Mostly no {$WARN} was read: no search then.
    const bool hint_on = d.messages.empty() || HintOn(d);
    if (hint_on != hint_on_ || d.hints != hints_on_)
      MessagesChanged(seq, hint_on, d.hints);
  }
  static bool HintOn(const TDialect& d);
  void MessagesChanged(uint32_t seq, bool hint_on, bool hints_on);

  TPreprocessor& source_;
  TNameTable& names_;
  std::vector<std::string>* files_;
  std::vector<std::string> hosts_;
  std::vector<uint32_t> file_of_serial_;  // reading number -> list index
  std::array<TTok, kLookahead> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
  uint32_t seq_ = 0;
  int serial_ = -1;  // the reading the last token came from
  uint32_t file_ = 0;
  TPlace last_place_;
  // The line of the last token and where it starts, for columns.
  uint32_t line_file_ = kNone;
  int line_ = 0;
  size_t line_start_ = 0;
  std::vector<TUnitIndex::TMessageChange> message_changes_;
  bool hint_on_ = true;
  bool hints_on_ = true;
  uint64_t directives_seen_ = ~uint64_t{0};  // none yet: look at the first
};

}  // namespace tarnwick

#endif  // TARNWICK_SYMBOLS_TOKEN_STREAM_H_
