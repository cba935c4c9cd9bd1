#include "lsp/frame_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/json_rpc.h"

namespace tarnwick {
namespace {

// Everything the reader makes of `stream`, as "body:..." and "error:..."
// lines, fed whole or one byte at a time.
std::vector<std::string> ReadAllFrames(const std::string& stream,
                                       bool byte_by_byte, uint64_t max_body) {
  TFrameReader reader(max_body);
  std::vector<std::string> got;
  auto drain = [&] {
    std::string out;
    for (;;) {
      TFrameReader::TResult r = reader.Next(&out);
      if (r == TFrameReader::TResult::kNeedMore) return;
      got.push_back((r == TFrameReader::TResult::kBody ? "body:" : "error:") +
                    out);
    }
  };
  if (byte_by_byte) {
    for (char c : stream) {
      reader.Feed(std::string_view(&c, 1));
      drain();
    }
  } else {
    reader.Feed(stream);
    drain();
  }
  return got;
}

TEST(FrameReader, CutsTheStreamAsTheBaseProtocolSays) {
  const std::string garbage(TFrameReader::kMaxHeaderBytes + 10, 'x');
  struct Case {
    const char* label;
    std::string stream;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"one message", "Content-Length: 2\r\n\r\n{}", {"body:{}"}},
      {"bare LF ends header lines", "Content-Length: 2\n\n{}", {"body:{}"}},
      {"Content-Type tolerated",
       "Content-Length: 3\r\nContent-Type: application/vscode-jsonrpc; "
       "charset=utf-8\r\n\r\n[1]",
       {"body:[1]"}},
      {"field names ignore case",
       "content-LENGTH:4\r\n\r\nnull",
       {"body:null"}},
      {"two messages back to back",
       "Content-Length: 1\r\n\r\n1Content-Length: 1\r\n\r\n2",
       {"body:1", "body:2"}},
      {"blank lines between messages",
       "\r\n\r\nContent-Length: 1\r\n\r\n1\r\nContent-Length: 1\r\n\r\n2",
       {"body:1", "body:2"}},
      {"empty body", "Content-Length: 0\r\n\r\n", {"body:"}},
      {"body holds header-like bytes",
       "Content-Length: 21\r\n\r\nContent-Length: 9\r\n\r\n",
       {"body:Content-Length: 9\r\n\r\n"}},
      {"no length, then a good message",
       "Content-Type: x\r\n\r\n{}\r\nContent-Length: 1\r\n\r\n7",
       {"error:header has no Content-Length", "body:7"}},
      {"bad length",
       "Content-Length: 1a\r\n\r\n{}\nContent-Length: 1\r\n\r\n7",
       {"error:bad Content-Length: 1a", "body:7"}},
      {"negative length",
       "Content-Length: -1\r\n\r\nContent-Length: 1\n\n7",
       {"error:bad Content-Length: -1", "body:7"}},
      {"length past 64 bits",
       "Content-Length: 99999999999999999999\r\n\r\n",
       {"error:bad Content-Length: 99999999999999999999"}},
      {"two lengths that differ",
       "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab",
       {"error:two different Content-Length fields"}},
      {"a line without a colon",
       "Content-Length 5\r\n\r\nhello Content-Length: 1\r\nContent-Length: "
       "1\r\n\r\n7",
       {"error:header line without a colon: Content-Length 5", "body:7"}},
      {"a body over the limit is skipped",
       "Content-Length: 40\r\n\r\n" + std::string(40, '7') +
           "Content-Length: 2\r\n\r\nok",
       {"error:message of 40 bytes is larger than the limit of 32", "body:ok"}},
      {"a header block without an end",
       garbage + "\nContent-Length: 1\r\n\r\n7",
       {"error:header block has no end", "body:7"}},
      {"stream ends inside a body", "Content-Length: 5\r\n\r\nab", {}},
  };
  for (const Case& c : cases) {
    for (bool byte_by_byte : {false, true}) {
      EXPECT_EQ(ReadAllFrames(c.stream, byte_by_byte, 32), c.want)
          << c.label << (byte_by_byte ? " (byte by byte)" : " (whole)");
    }
  }
}

TEST(ParseMessage, TellsRequestsNotificationsAndResponsesApart) {
  using K = TIncoming::TKind;
  struct Case {
    const char* label;
    std::string body;
    K kind;
    std::string id;  // dumped
    std::string method;
  };
  const Case cases[] = {
      {"request, number id",
       R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})",
       K::kRequest, "1", "initialize"},
      {"request, string id", R"({"jsonrpc":"2.0","id":"a","method":"m"})",
       K::kRequest, "\"a\"", "m"},
      {"notification", R"({"jsonrpc":"2.0","method":"exit"})", K::kNotification,
       "null", "exit"},
      {"response", R"({"jsonrpc":"2.0","id":7,"result":null})", K::kResponse,
       "7", ""},
      {"error response",
       R"({"jsonrpc":"2.0","id":7,"error":{"code":1,"message":"x"}})",
       K::kResponse, "7", ""},
  };
  for (const Case& c : cases) {
    TIncoming m = ParseMessage(c.body);
    EXPECT_EQ(m.kind, c.kind) << c.label << ": " << m.fault;
    EXPECT_EQ(m.id.dump(), c.id) << c.label;
    EXPECT_EQ(m.method, c.method) << c.label;
  }
}

TEST(ParseMessage, RefusesWhatIsNotAMessage) {
  struct Case {
    const char* label;
    std::string body;
    int code;
    std::string fault;  // a part of the fault's text
    std::string id;     // dumped: the id an answer may carry
  };
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const Case cases[] = {
      {"not JSON", "{\"jsonrpc\":", kParseError, "at line 1, column 12",
       "null"},
      {"trailing bytes", "{} x", kParseError, "column 4", "null"},
      {"bad UTF-8 in a string", "{\"a\":\"\xff\"}", kParseError,
       "invalid string", "null"},
      {"a number beyond a double", "{\"id\":22e0022222}", kParseError,
       "number overflow", "null"},
      {"too deep", deep, kParseError, "nested deeper than 200", "null"},
      {"an array", "[]", kInvalidRequest, "JSON object", "null"},
      {"no version", R"({"id":3,"method":"m"})", kInvalidRequest, "\"jsonrpc\"",
       "3"},
      {"float id", R"({"jsonrpc":"2.0","id":1.5,"method":"m"})",
       kInvalidRequest, "\"id\"", "null"},
      {"null id on a request", R"({"jsonrpc":"2.0","id":null,"method":"m"})",
       kInvalidRequest, "\"id\"", "null"},
      {"method not a string", R"({"jsonrpc":"2.0","id":2,"method":4})",
       kInvalidRequest, "\"method\"", "2"},
      {"params a number", R"({"jsonrpc":"2.0","id":2,"method":"m","params":1})",
       kInvalidRequest, "\"params\"", "2"},
      {"neither method nor result", R"({"jsonrpc":"2.0","id":2})",
       kInvalidRequest, "\"method\"", "2"},
  };
  for (const Case& c : cases) {
    TIncoming m = ParseMessage(c.body);
    EXPECT_EQ(m.kind, TIncoming::TKind::kInvalid) << c.label;
    EXPECT_EQ(m.fault_code, c.code) << c.label;
    EXPECT_NE(m.fault.find(c.fault), std::string::npos)
        << c.label << ": " << m.fault;
    EXPECT_EQ(m.id.dump(), c.id) << c.label;
  }
}

TEST(SerializeMessage, ReplacesBytesThatAreNotUtf8) {
  json message = NotificationMessage("m", {{"text", "caf\xe9"}});
  EXPECT_EQ(SerializeMessage(message),
            "{\"jsonrpc\":\"2.0\",\"method\":\"m\",\"params\":{\"text\":"
            "\"caf\xef\xbf\xbd\"}}");
  EXPECT_EQ(FrameMessage(json(1)), "Content-Length: 1\r\n\r\n1");
}

}  // namespace
}  // namespace tarnwick
