#include "platform/cp1252.h"

#include "platform/upcase.h"

namespace tarnwick {

namespace {

constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t Cp1252Char(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80]
                                     : char16_t{byte};
}

int Cp1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

bool Utf8ToCp1252(std::string_view utf8, std::string* out) {
  out->clear();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  for (size_t i = 0; i < n;) {
    unsigned char lead = p[i];
    char32_t c;
    size_t length;
    if (lead < 0x80) {
      c = lead;
      length = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F;
      length = 3;
    } else {
      return false;  // beyond the 16-bit range, or not UTF-8
    }
    if (i + length > n) return false;
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (p[i + k] & 0x3F);
    int byte = Cp1252Byte(static_cast<char16_t>(c));
    if (byte < 0) return false;
    out->push_back(static_cast<char>(byte));
    i += length;
  }
  return true;
}

bool TypedTextIn(std::string_view contents, std::string_view typed,
                 std::string* out) {
  out->assign(typed);
  if (!IsValidUtf8(typed) || IsValidUtf8(contents)) return true;
  return Utf8ToCp1252(typed, out);
}

}  // namespace tarnwick
