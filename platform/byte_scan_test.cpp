#include "platform/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tarnwick {
namespace {

TEST(FindEitherByte, AgreesWithAPlainLoopAtEveryOffset) {
  // Lengths and positions around the 8-byte words, and bytes whose
  // neighbours borrow in the word trick (0x00, 0x80, the targets minus 1).
  const char kBytes[] = {'\r', '\n', '\x0c', '\x0e', '\0', '\x80', 'a', '\xff'};
  std::mt19937 rng(3);
  for (int round = 0; round < 20000; ++round) {
    std::string s(rng() % 40, 'x');
    for (char& c : s) c = kBytes[rng() % sizeof kBytes];
    size_t from = s.empty() ? 0 : rng() % (s.size() + 1);
    size_t want = std::string_view::npos;
    for (size_t i = from; i < s.size(); ++i) {
      if (s[i] == '\r' || s[i] == '\n') {
        want = i;
        break;
      }
    }
    ASSERT_EQ(FindEitherByte(s, '\r', '\n', from), want) << "round " << round;
  }
}

}  // namespace
}  // namespace tarnwick
