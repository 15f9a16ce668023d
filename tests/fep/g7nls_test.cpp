// The generic layer's string utilities: the XML escape, and truncation and search with
// null arguments.
#include <gtest/gtest.h>

#include <string>

#include "fep/feputil/g7nls.h"
#include "plt/nls.h"

namespace {

// Checks the string helpers on plain C strings, with no home opened. The escape hands out a new
// string that the test frees, truncation changes the caller's buffer, and the search returns a
// pointer into the searched text. The escape does not recognise text already escaped, so "&amp;"
// becomes "&amp;amp;", and bytes above ASCII pass unchanged.
TEST(G7StrToXml, EscapesTheFiveSpecialCharactersAndKeepsEverythingElse) {
  struct Case {
    const char* source;
    const char* escaped;
  } cases[] = {
      {"a<b", "a&lt;b"},
      {"'", "&apos;"},
      {"", ""},
      {"\"x\" & 'y' <z>", "&quot;x&quot; &amp; &apos;y&apos; &lt;z&gt;"},
      {"&amp;", "&amp;amp;"},
      {"M\xc3\xbcller \xff", "M\xc3\xbcller \xff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    string result = reinterpret_cast<string>(1);
    EXPECT_EQ(g7StrToXml(const_cast<char*>(c.source), &result), 0);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, c.escaped);
    nlsStrFree(result);
  }
}

TEST(G7StrToXml, ANullSourceGivesANullResult) {
  string result = reinterpret_cast<string>(1);
  EXPECT_EQ(g7StrToXml(nullptr, &result), 0);
  EXPECT_EQ(result, nullptr);
}

TEST(G7StrToXml, ALongTextOfSpecialCharactersIsEscapedWhole) {
  std::string source(10000, '"');
  string result = nullptr;
  ASSERT_EQ(g7StrToXml(source.data(), &result), 0);
  ASSERT_NE(result, nullptr);
  // Each quote becomes the six characters of &quot;, so 10000 of them give 60000.
  EXPECT_EQ(std::string(result).size(), 60000u);
  EXPECT_EQ(std::string(result).substr(0, 12), "&quot;&quot;");
  nlsStrFree(result);
}

TEST(G7StrTrunc, CutsInPlaceAndRefusesNull) {
  char text[] = "abcdef";
  EXPECT_EQ(g7StrTrunc(text, 3), 0);
  EXPECT_STREQ(text, "abc");
  // A length beyond the text's end leaves it as it is.
  EXPECT_EQ(g7StrTrunc(text, 10), 0);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(g7StrTrunc(nullptr, 3), -1);
}

TEST(G7StrStr, FindsTheFirstOccurrenceAndIsNullSafe) {
  const char* text = "one two two";
  // "two" occurs at offsets 4 and 8; the first one counts.
  EXPECT_EQ(g7StrStr(text, "two"), text + 4);
  EXPECT_EQ(g7StrStr(text, "three"), nullptr);
  EXPECT_EQ(g7StrStr(text, nullptr), nullptr);
  EXPECT_EQ(g7StrStr(nullptr, "two"), nullptr);
}

}  // namespace
