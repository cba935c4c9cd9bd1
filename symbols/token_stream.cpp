#include "symbols/token_stream.h"

#include <cstring>

namespace tarnwick {

TTokenStream::TTokenStream(TPreprocessor& source, TNameTable& names,
                           std::vector<std::string>* files)
    : source_(source), names_(names), files_(files) {
  // The unit's file is the first, even when no token comes from it.
  files_->push_back(source_.CurrentPath());
  hosts_.push_back(source_.CurrentHostPath());
  file_of_serial_.push_back(0);
  serial_ = 0;
}

uint32_t TTokenStream::SwitchFile(int serial) {
  serial_ = serial;
  const size_t s = static_cast<size_t>(serial);
  if (s < file_of_serial_.size() && file_of_serial_[s] != kNone) {
    file_ = file_of_serial_[s];
    return file_;
  }
  if (file_of_serial_.size() <= s) file_of_serial_.resize(s + 1, kNone);
  // The same file included twice is one file.
  const std::string& path = source_.CurrentPath();
  uint32_t index = 0;
  while (index < files_->size() && (*files_)[index] != path) ++index;
  if (index == files_->size()) {
    files_->push_back(path);
    hosts_.resize(files_->size());
  }
  if (hosts_.size() < files_->size()) hosts_.resize(files_->size());
  hosts_[index] = source_.CurrentHostPath();
  file_of_serial_[s] = index;
  file_ = index;
  return index;
}

void TTokenStream::NewLine(const TToken& token, uint32_t file) {
  // The text before the token, in its own file: back to the line's
  // start. (A macro's token stands where the macro's name was.)
  const char* base = source_.CurrentFileText().data();
  const void* nl =
      token.begin == 0 ? nullptr : memrchr(base, '\n', token.begin);
  line_start_ = nl == nullptr ? 0 : static_cast<const char*>(nl) - base + 1;
  line_file_ = file;
  line_ = token.line;
}

bool TTokenStream::HintOn(const TDialect& d) {
  auto hint = d.messages.find(5023);
  return hint == d.messages.end() || hint->second;
}

void TTokenStream::MessagesChanged(uint32_t seq, bool hint_on, bool hints_on) {
  if (hint_on != hint_on_) {
    message_changes_.push_back({seq, false, hint_on});
    hint_on_ = hint_on;
  }
  if (hints_on != hints_on_) {
    message_changes_.push_back({seq, true, hints_on});
    hints_on_ = hints_on;
  }
}

void TTokenStream::Fill() {
  TTok& t = ring_[(head_ + count_) % kLookahead];
  ++count_;
  const TToken token = source_.Next();
  t.seq = seq_++;
  t.escaped = false;
  t.sym = 0;
  t.name = kNoName;
  // The directives read on the way to this token.
  NoteMessages(t.seq);
  if (token.kind == TTokenKind::kEnd) {
    // Faults at the end are shown at the last token.
    t.kind = TTokKind::kEnd;
    t.length = 0;
    t.place = last_place_;
    return;
  }
  // Made in a local and stored twice: copying the token's place back out
  // of the ring would read what was just written piecewise, and stall.
  TPlace place;
  place.file = FileIndex();
  place.line = static_cast<uint32_t>(token.line);
  place.offset = static_cast<uint32_t>(token.begin);
  place.col = Column(token, place.file);
  t.place = place;
  last_place_ = place;
  t.length = static_cast<uint32_t>(token.end - token.begin);
  switch (token.kind) {
    case TTokenKind::kIdent:
      t.kind = TTokKind::kIdent;
      t.name = names_.Intern(token.text);
      break;
    case TTokenKind::kNumber:
      if (token.text.size() > 1 && token.text[0] == '&' &&
          !(token.text[1] >= '0' && token.text[1] <= '9')) {
        // "&name" escapes a reserved word; "&17" is an octal number.
        t.kind = TTokKind::kIdent;
        t.escaped = true;
        t.name = names_.Intern(token.text.substr(1));
        ++t.place.offset;
        ++t.place.col;
        --t.length;
      } else {
        t.kind = TTokKind::kNumber;
      }
      break;
    case TTokenKind::kString:
      t.kind = TTokKind::kString;
      break;
    default:
      t.kind = TTokKind::kSymbol;
      t.sym = Sym(token.text.empty() ? '\0' : token.text[0],
                  token.text.size() > 1 ? token.text[1] : '\0');
      break;
  }
}

}  // namespace tarnwick
