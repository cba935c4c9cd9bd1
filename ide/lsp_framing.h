// The language server protocol's base protocol on the client's side: each
// message is a header block ("Content-Length: N", other fields ignored,
// lines ended by CR LF or LF, an empty line last) followed by N bytes of
// JSON. TLspFrameDecoder cuts what the server writes into message bodies;
// FrameMessage writes one message.
//
// A header block without a usable Content-Length is reported once, and the
// decoder then skips to the next line that starts "Content-Length:", so a
// server that writes garbage costs the messages it spoilt and no more. A
// body above the cap is reported and skipped without being kept.
//
// A plain value for one thread; it owns the bytes it buffered.
#ifndef TARNWICK_IDE_LSP_FRAMING_H_
#define TARNWICK_IDE_LSP_FRAMING_H_

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tarnwick {

class TLspFrameDecoder {
 public:
  static constexpr qsizetype kMaxHeader = 8192;
  static constexpr qint64 kMaxBody = qint64{256} << 20;

  void Feed(const QByteArray& bytes);

  enum class TResult {
    kNeedMore,  // nothing whole yet
    kBody,      // `*out` is one message body
    kError,     // `*error` says what was wrong; call Next again
  };
  TResult Next(QByteArray* out, QString* error);

 private:
  TResult ReadHeader(QString* error);
  // Drops bytes up to the next line that starts "Content-Length:"; false
  // when none has come yet (what could still start one is kept).
  bool Resync();
  void Consume(qsizetype n);

  QByteArray buffer_;
  qsizetype start_ = 0;  // bytes of buffer_ before it are consumed
  qint64 body_ = -1;     // the size of the body being read, once its header is
  qint64 skip_ = 0;      // bytes of an oversized body still to drop
  bool resync_ = false;
  bool at_line_start_ = true;  // while resync_: start_ begins a line
};

// The bytes of one message: its header and its body, compact JSON.
QByteArray FrameMessage(const QJsonObject& message);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_LSP_FRAMING_H_
