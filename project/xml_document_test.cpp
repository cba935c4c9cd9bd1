#include "project/xml_document.h"

#include <gtest/gtest.h>

#include "platform/mem_file_system.h"

namespace tarnwick {
namespace {

TEST(XmlDocument, EntitiesAreNeitherExpandedNorFetched) {
  TMemFileSystem fs;
  fs.AddFile("Z:\\etc\\secret", "TOP SECRET");
  fs.AddFile("Z:\\p\\a.lpi",
             "<?xml version=\"1.0\"?>\n"
             "<!DOCTYPE CONFIG [\n"
             "  <!ENTITY lol \"lol\">\n"
             "  <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
             "  <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
             "  <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
             "  <!ENTITY xxe SYSTEM \"file:///etc/secret\">\n"
             "  <!ENTITY xxw SYSTEM \"Z:\\etc\\secret\">\n"
             "]>\n"
             "<CONFIG>\n"
             "  <A Value=\"&lol3;\"/>\n"
             "  <B Value=\"&xxe;&xxw;\">&xxe;</B>\n"
             "  <C Value=\"&amp;&#65;\"/>\n"
             "</CONFIG>\n");
  TXmlDocument doc;
  ASSERT_EQ(doc.Load(fs, "Z:\\p\\a.lpi"), TXmlDocument::TStatus::kRead)
      << doc.error();
  EXPECT_EQ(fs.ReadCount(), 1);
  pugi::xml_node root = doc.Root();
  EXPECT_STREQ(root.name(), "CONFIG");
  EXPECT_STREQ(root.child("A").attribute("Value").value(), "&lol3;");
  EXPECT_STREQ(root.child("B").attribute("Value").value(), "&xxe;&xxw;");
  EXPECT_STREQ(root.child("B").text().get(), "&xxe;");
  // The predefined entities and character references still hold.
  EXPECT_STREQ(root.child("C").attribute("Value").value(), "&A");
  EXPECT_EQ(doc.LineOf(root.child("B")), 12);
}

TEST(XmlDocument, FailuresNameTheFileAndLine) {
  struct Case {
    const char* label;
    std::string text;
    TXmlDocument::TStatus status;
    std::string error;
  } cases[] = {
      {"unclosed element on line 3", "<CONFIG>\n  <A>\n  </B>\n</CONFIG>\n",
       TXmlDocument::TStatus::kMalformed,
       "/p/a.lpi:3: not well-formed XML: Start-end tags mismatch"},
      {"empty file", "", TXmlDocument::TStatus::kMalformed,
       "/p/a.lpi:1: not well-formed XML: No document element found"},
      {"too large", std::string(TXmlDocument::kMaxBytes + 1, ' '),
       TXmlDocument::TStatus::kMalformed,
       "/p/a.lpi:0: file too large for a project file (33554433 bytes)"},
  };
  for (const Case& c : cases) {
    TMemFileSystem fs;
    fs.AddFile("Z:\\p\\a.lpi", c.text);
    TXmlDocument doc;
    EXPECT_EQ(doc.Load(fs, "Z:\\p\\a.lpi"), c.status) << c.label;
    EXPECT_EQ(doc.error(), c.error) << c.label;
    EXPECT_FALSE(doc.Root()) << c.label;
  }
  TMemFileSystem fs;
  fs.AddUnreadableFile("Z:\\p\\a.lpi");
  TXmlDocument doc;
  EXPECT_EQ(doc.Load(fs, "Z:\\p\\a.lpi"), TXmlDocument::TStatus::kUnreadable);
  EXPECT_EQ(doc.Load(fs, "Z:\\p\\none.lpi"),
            TXmlDocument::TStatus::kUnreadable);
}

}  // namespace
}  // namespace tarnwick
