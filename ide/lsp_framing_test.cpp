// The base protocol's framing as the client reads what a server writes.
#include "ide/lsp_framing.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace tarnwick {
namespace {

// Feeds `stream` in pieces of `step` bytes and lists what came out: each
// body as it is, each error as "!".
QStringList Decode(const QByteArray& stream, qsizetype step) {
  TLspFrameDecoder decoder;
  QStringList out;
  for (qsizetype at = 0; at < stream.size(); at += step) {
    decoder.Feed(stream.mid(at, step));
    for (;;) {
      QByteArray body;
      QString error;
      const auto result = decoder.Next(&body, &error);
      if (result == TLspFrameDecoder::TResult::kNeedMore) break;
      out << (result == TLspFrameDecoder::TResult::kBody ? QString(body)
                                                         : QString("!"));
    }
  }
  return out;
}

TEST(LspFrameDecoder, CutsBodiesAndRecoversFromBadHeaders) {
  const QByteArray big = "Content-Length: 999999999999\r\n\r\n";
  struct Case {
    const char* label;
    QByteArray stream;
    QStringList want;
  };
  const Case cases[] = {
      {"one", "Content-Length: 2\r\n\r\n{}", {"{}"}},
      {"two in a row",
       "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]",
       {"{}", "[1]"}},
      {"bare LF and other fields",
       "Content-Type: application/vscode-jsonrpc; charset=utf-8\n"
       "content-length:  4\n\n1234",
       {"1234"}},
      {"an empty body",
       "Content-Length: 0\r\n\r\nContent-Length: 1\r\n\r\nx",
       {"", "x"}},
      {"no length, then a good one",
       "Content-Type: x\r\n\r\n{}\r\nContent-Length: 1\r\n\r\nz",
       {"!", "z"}},
      {"a bad length",
       "Content-Length: -3\r\n\r\nabc\r\nContent-Length: 1\r\n\r\nq",
       {"!", "q"}},
      {"a line that is no field", "hello\r\nContent-Length: 1\r\n\r\nk", {"k"}},
      {"a body too large is skipped", big, {"!"}},
      {"a header without end", QByteArray(9000, 'h'), {"!"}},
  };
  for (const Case& c : cases) {
    for (const qsizetype step : {c.stream.size(), qsizetype{1}, qsizetype{5}}) {
      EXPECT_EQ(Decode(c.stream, step), c.want)
          << c.label << ", fed " << step << " at a time";
    }
  }
}

TEST(LspFrameDecoder, ManySmallMessagesInOneReadCostTheirBytes) {
  QByteArray stream;
  const int count = 100000;
  for (int i = 0; i < count; ++i) stream += "Content-Length: 2\r\n\r\n{}";
  EXPECT_EQ(Decode(stream, stream.size()).size(), count);
}

TEST(FrameMessage, WritesTheLengthOfTheUtf8Body) {
  const QByteArray framed = FrameMessage({{"text", "\u00e9"}});
  EXPECT_EQ(framed, "Content-Length: 13\r\n\r\n{\"text\":\"\xc3\xa9\"}");
}

}  // namespace
}  // namespace tarnwick
