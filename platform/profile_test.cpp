#include "platform/profile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

using namespace std::string_view_literals;

constexpr char kSection[] = "Directories";
constexpr char kKey[] = "SearchPath";
constexpr char kDefault[] = "<default>";

struct TProfileCase {
  const char* label;
  std::string_view text;
  std::string_view want;
};

// Each text is searched for SearchPath in [Directories], default
// "<default>".
constexpr TProfileCase kProfileCases[] = {
    {"plain value", "[Directories]\r\nSearchPath=C:\\lib;..\\src\r\n",
     "C:\\lib;..\\src"},
    {"section and key ignore letter case", "[DIRECTORIES]\nsearchPATH=x\n",
     "x"},
    {"blanks and tabs around header, key and value",
     " \t[ Directories ]\t\n \tSearchPath \t=\t  a b  \t\n", "a b"},
    {"text after the closing bracket", "[Directories] ; note\nSearchPath=x",
     "x"},
    {"double quotes removed", "[Directories]\nSearchPath=\"a;b\"", "a;b"},
    {"single quotes removed", "[Directories]\nSearchPath='a;b'", "a;b"},
    {"quotes removed after trimming, blanks inside kept",
     "[Directories]\nSearchPath=  \" a \"  ", " a "},
    {"only one pair of quotes removed", "[Directories]\nSearchPath=\"\"a\"\"",
     "\"a\""},
    {"mismatched quotes kept", "[Directories]\nSearchPath=\"a'", "\"a'"},
    {"quote at one end only kept", "[Directories]\nSearchPath=\"a", "\"a"},
    {"a lone quote is kept", "[Directories]\nSearchPath=\"", "\""},
    {"two quotes give an empty value", "[Directories]\nSearchPath=\"\"", ""},
    {"equals sign inside the value kept", "[Directories]\nSearchPath=a=b",
     "a=b"},
    {"empty value is not the default", "[Directories]\nSearchPath=\n", ""},
    {"missing section", "[Compiler]\nSearchPath=x\n", "<default>"},
    {"missing key", "[Directories]\nOutputDir=x\n", "<default>"},
    {"key in a later section not found",
     "[Directories]\nOutputDir=x\n[Compiler]\nSearchPath=y\n", "<default>"},
    {"key before any section not found",
     "SearchPath=x\n[Directories]\nOutputDir=y\n", "<default>"},
    {"indented header ends the section",
     "[Directories]\nOutputDir=x\n  [Compiler]\nSearchPath=y\n", "<default>"},
    {"key that only starts alike", "[Directories]\nSearchPathX=x\nSearch=y\n",
     "<default>"},
    {"first of two keys wins",
     "[Directories]\nSearchPath=one\nsearchpath=two\n", "one"},
    {"first of two sections wins",
     "[Directories]\nSearchPath=one\n[Directories]\nSearchPath=two\n", "one"},
    {"only the first of two sections is searched",
     "[Directories]\nOutputDir=x\n[Directories]\nSearchPath=two\n",
     "<default>"},
    {"lines without an equals sign ignored",
     "[Directories]\nSearchPath\n; SearchPath\nSearchPath=x\n", "x"},
    {"equals sign alone ignored", "[Directories]\n=\nSearchPath=x\n", "x"},
    {"empty lines ignored", "\n\n[Directories]\n\n\nSearchPath=x\n\n", "x"},
    {"header without closing bracket names the rest of the line",
     "[Directories\nSearchPath=x\n", "x"},
    {"earlier non-ASCII section skipped",
     "[Répertoires]\nSearchPath=no\n[Directories]\nSearchPath=x\n", "x"},
    {"CR line ends", "[Other]\rSearchPath=no\r[Directories]\rSearchPath=x\r",
     "x"},
    {"LF line ends", "[Other]\nSearchPath=no\n[Directories]\nSearchPath=x\n",
     "x"},
    {"LF CR is two line ends", "[Directories]\n\rSearchPath=x\n\r", "x"},
    {"nul ends the text", "[Directories]\nOutputDir=x\0\nSearchPath=y\n"sv,
     "<default>"},
    {"nul ends the value", "[Directories]\nSearchPath=ab\0cd\n"sv, "ab"},
    {"empty text", "", "<default>"},
};

TEST(ProfileStringFromTextTest, Cases) {
  for (const TProfileCase& c : kProfileCases) {
    EXPECT_EQ(ProfileStringFromText(c.text, kSection, kKey, kDefault), c.want)
        << c.label;
  }
}

TEST(ProfileStringFromTextTest, NonAsciiSectionMatchedIgnoringCase) {
  EXPECT_EQ(ProfileStringFromText("[Répertoires]\nA=x\n", "RÉPERTOIRES", "a",
                                  kDefault),
            "x");
}

TEST(ProfileStringFromTextTest, AtMostBufferSizeLessOneCharacters) {
  const std::string long_value(2000, 'v');
  const std::string long_text = "[Directories]\nSearchPath=" + long_value;
  struct TCase {
    const char* label;
    std::string_view text;
    std::string_view default_value;
    size_t buffer_size;
    std::string want;
  };
  const TCase kCases[] = {
      {"long value cut at the default size", long_text, "", 1024,
       std::string(1023, 'v')},
      {"long default cut too", "", long_value, 1024, std::string(1023, 'v')},
      {"value that fits exactly", "[Directories]\nSearchPath=abc", "", 4,
       "abc"},
      {"value one too long", "[Directories]\nSearchPath=abcd", "", 4, "abc"},
      {"cut after the quotes are removed",
       "[Directories]\nSearchPath=\"abcdef\"", "", 4, "abc"},
      {"buffer of one holds nothing", "[Directories]\nSearchPath=abc", "", 1,
       ""},
      {"buffer of zero holds nothing", "[Directories]\nSearchPath=abc", "", 0,
       ""},
      {"default with buffer of zero", "", "default", 0, ""},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(ProfileStringFromText(c.text, kSection, kKey, c.default_value,
                                    c.buffer_size),
              c.want)
        << c.label;
  }
}

// Malformed and hostile texts must come back with some bounded answer,
// never a crash (the sanitizer build watches the memory side).
TEST(ProfileStringFromTextTest, SurvivesMalformedText) {
  std::string every_byte;
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string huge_line =
      "[Directories]\nSearchPath=" + std::string(1 << 20, 'x');
  const std::string huge_header = "[" + std::string(1 << 20, 'D');
  std::string texts[] = {
      "[",
      "]",
      "=",
      "[]",
      "[=]",
      "[Directories]",
      "[Directories]\n[",
      "[Directories]\n=\n==\n= =",
      "\r\n\r\n\n\r",
      "[Directories]\n" + every_byte,
      every_byte + "\n[Directories]\nSearchPath=x",
      huge_line,
      huge_header,
  };
  for (const std::string& text : texts) {
    std::string got = ProfileStringFromText(text, kSection, kKey, kDefault, 64);
    EXPECT_LE(got.size(), 63u) << text.substr(0, 40);
  }
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> pick(0, 7);
  const char kPieces[] = {'[', ']', '=', '\r', '\n', ' ', 'a', '"'};
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += kPieces[pick(random)];
    std::string got = ProfileStringFromText(text, "a", "a", kDefault, 16);
    EXPECT_LE(got.size(), 15u) << text;
  }
}

TEST(GetPrivateProfileStringTest, ReadsThroughTheFileSystem) {
  TMemFileSystem fs("C:\\Work");
  fs.AddFile("C:\\Work\\App.dof",
             "[Compiler]\r\nA=8\r\n[Directories]\r\nSearchPath=lib;src\r\n");
  fs.AddUnreadableFile("C:\\Work\\Locked.dof");
  TScopedFileSystem scoped(&fs);

  struct TCase {
    const char* label;
    std::string_view file_name;
    size_t buffer_size;
    std::string_view want;
  };
  const TCase kCases[] = {
      {"file found", "C:\\Work\\App.dof", 1024, "lib;src"},
      {"file name ignores letter case and is relative", "app.DOF", 1024,
       "lib;src"},
      {"value cut to the buffer", "App.dof", 4, "lib"},
      {"missing file gives the default", "C:\\Work\\NoSuch.dof", 1024,
       "<default>"},
      {"missing file cuts the default", "NoSuch.dof", 4, "<de"},
      {"missing file with buffer of zero", "NoSuch.dof", 0, ""},
      {"unreadable file gives the default", "Locked.dof", 1024, "<default>"},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(GetPrivateProfileString(kSection, kKey, kDefault, c.file_name,
                                      c.buffer_size),
              c.want)
        << c.label;
  }
}

}  // namespace
}  // namespace tarnwick
