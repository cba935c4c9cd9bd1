#include "ide/lsp_framing.h"

#include <QJsonDocument>
#include <QList>
#include <algorithm>

namespace tarnwick {
namespace {

constexpr char kLengthField[] = "content-length:";

bool StartsWithLengthField(QByteArrayView line) {
  const qsizetype n = sizeof kLengthField - 1;
  return line.size() >= n &&
         line.first(n).compare(kLengthField, Qt::CaseInsensitive) == 0;
}

}  // namespace

void TLspFrameDecoder::Feed(const QByteArray& bytes) {
  // Consumed bytes go only now and then, so that many small messages in one
  // read cost no more than their bytes.
  if (start_ > 0 && start_ >= buffer_.size() / 2) {
    buffer_.remove(0, start_);
    start_ = 0;
  }
  buffer_ += bytes;
}

void TLspFrameDecoder::Consume(qsizetype n) { start_ += n; }

bool TLspFrameDecoder::Resync() {
  qsizetype from = start_;
  for (;;) {
    if (at_line_start_) {
      const QByteArrayView rest = QByteArrayView(buffer_).sliced(from);
      if (StartsWithLengthField(rest)) {
        start_ = from;
        resync_ = false;
        return true;
      }
      // Too short to tell yet: wait for more.
      if (rest.size() < qsizetype{sizeof kLengthField - 1} &&
          rest.indexOf('\n') < 0) {
        start_ = from;
        return false;
      }
    }
    const qsizetype line_end = buffer_.indexOf('\n', from);
    if (line_end < 0) {
      start_ = buffer_.size();
      at_line_start_ = false;
      return false;
    }
    from = line_end + 1;
    at_line_start_ = true;
  }
}

TLspFrameDecoder::TResult TLspFrameDecoder::ReadHeader(QString* error) {
  qsizetype end = -1;
  qsizetype body_start = -1;
  // The header ends at an empty line: "\r\n\r\n" or "\n\n".
  for (qsizetype at = buffer_.indexOf('\n', start_); at >= 0;
       at = buffer_.indexOf('\n', at + 1)) {
    const qsizetype next = at + 1;
    if (next < buffer_.size() && buffer_[next] == '\n') {
      end = at;
      body_start = next + 1;
      break;
    }
    if (next + 1 < buffer_.size() && buffer_[next] == '\r' &&
        buffer_[next + 1] == '\n') {
      end = at;
      body_start = next + 2;
      break;
    }
    if (next - start_ >= kMaxHeader) break;
  }
  if (end < 0) {
    if (buffer_.size() - start_ <= kMaxHeader) return TResult::kNeedMore;
    *error = "The language server wrote a header block without an end.";
    Consume(1);
    resync_ = true;
    at_line_start_ = false;
    return TResult::kError;
  }
  qint64 length = -1;
  bool bad = false;
  for (QByteArray line : buffer_.mid(start_, end - start_).split('\n')) {
    line = line.trimmed();
    if (line.isEmpty()) continue;
    // A line that is no field is passed over like an unknown field.
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    if (line.left(colon).trimmed().compare("content-length",
                                           Qt::CaseInsensitive) != 0) {
      continue;
    }
    bool ok = false;
    const QByteArray value = line.mid(colon + 1).trimmed();
    length = value.toLongLong(&ok);
    if (!ok || length < 0 || value.startsWith('+') || value.startsWith('-')) {
      bad = true;
      length = -1;
    }
  }
  start_ = body_start;
  if (bad || length < 0) {
    *error =
        "The language server wrote a header without a valid "
        "Content-Length.";
    resync_ = true;
    at_line_start_ = true;
    return TResult::kError;
  }
  if (length > kMaxBody) {
    *error = QString(
                 "The language server wrote a message of %1 bytes; it "
                 "was skipped.")
                 .arg(length);
    skip_ = length;
    return TResult::kError;
  }
  body_ = length;
  return TResult::kNeedMore;
}

TLspFrameDecoder::TResult TLspFrameDecoder::Next(QByteArray* out,
                                                 QString* error) {
  for (;;) {
    if (skip_ > 0) {
      const qsizetype n = static_cast<qsizetype>(
          std::min<qint64>(skip_, buffer_.size() - start_));
      Consume(n);
      skip_ -= n;
      if (skip_ > 0) return TResult::kNeedMore;
    }
    if (resync_ && !Resync()) return TResult::kNeedMore;
    if (body_ < 0) {
      const TResult header = ReadHeader(error);
      if (header == TResult::kError) return header;
      if (body_ < 0) return TResult::kNeedMore;
    }
    if (buffer_.size() - start_ < body_) return TResult::kNeedMore;
    *out = buffer_.mid(start_, static_cast<qsizetype>(body_));
    Consume(static_cast<qsizetype>(body_));
    body_ = -1;
    return TResult::kBody;
  }
}

QByteArray FrameMessage(const QJsonObject& message) {
  const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
  return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
         body;
}

}  // namespace tarnwick
