// Path names by their own form: the format a path is written in, the last extension split
// off and put back, the directory and the last component of a path, for UNIX and WINDOWS
// paths; path formats by name; and a name-value set written to the platform log.
#include <string>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

using plttest::str;

// A platform string as a std::string, freed; "<null>" for null.
std::string take(string s) {
  // The text is copied into out before the free, because s must not be read afterwards. A null s
  // takes the same route: the split cases below hand in a null extension and compare against
  // "<null>".
  std::string out = str(s);
  nlsStrFree(s);
  return out;
}

TEST(Paths, SysExpandPathTellsTheFormatAPathIsWrittenIn) {
  // A drive letter or a backslash is enough for WINDOWS, so "d:/ws/a" counts despite its forward
  // slashes; a bare name with neither is UNIX.
  struct Case {
    const char* path;
    integer format;
  } cases[] = {
      {"/vault/a.CATPart", PLT_PATH_UNIX}, {"bracket.CATPart", PLT_PATH_UNIX}, {"sub/a.model", PLT_PATH_UNIX},
      {"D:\\ws\\a.CATPart", PLT_PATH_WINDOWS}, {"d:/ws/a", PLT_PATH_WINDOWS}, {"ws\\a", PLT_PATH_WINDOWS},
  };
  for (const Case& c : cases) {
    string expanded = nullptr;
    integer format = 0;
    ASSERT_EQ(sysExpandPath(c.path, &expanded, &format), 0) << c.path;
    EXPECT_EQ(format, c.format) << c.path;
    // The path comes back character for character: "d:/ws/a" keeps its slashes, and the relative
    // "sub/a.model" is not made absolute.
    EXPECT_EQ(take(expanded), c.path);
  }
  string expanded = nullptr;
  // Starts at 0, so the -1 expected below must have been written by the refused call.
  integer format = 0;
  EXPECT_EQ(sysExpandPath("", &expanded, &format), PLT_ERR_ARG);
  EXPECT_EQ(format, -1);
  EXPECT_EQ(sysExpandPath(nullptr, &expanded, &format), PLT_ERR_ARG);
  EXPECT_EQ(expanded, nullptr);
}

TEST(Paths, OnlyTheLastExtensionIsSplitOffAndCombiningPutsItBack) {
  // A null extension and an empty one differ: "/v/.profile" has none, while "a." has one of no
  // characters. take turns the null into "<null>" so that both fit in one column.
  struct Case {
    integer format;
    const char* path;
    const char* name;
    const char* ext;
  } cases[] = {
      {PLT_PATH_UNIX, "bracket.CATPart", "bracket", "CATPart"},
      {PLT_PATH_UNIX, "bracket.CATPart.cgr", "bracket.CATPart", "cgr"},
      {PLT_PATH_UNIX, "/v/a.b/bracket", "/v/a.b/bracket", "<null>"},  // a full stop of a directory
      {PLT_PATH_UNIX, "/v/.profile", "/v/.profile", "<null>"},
      {PLT_PATH_UNIX, "a.", "a", ""},
      {PLT_PATH_UNIX, "a.b\\c", "a", "b\\c"},  // "\" separates nothing on UNIX
      {PLT_PATH_WINDOWS, "D:\\a.b\\c", "D:\\a.b\\c", "<null>"},
      {PLT_PATH_WINDOWS, "D:\\w\\x.model.bak", "D:\\w\\x.model", "bak"},
      {PLT_PATH_WINDOWS, "D:/a.b/c", "D:/a.b/c", "<null>"},
  };
  for (const Case& c : cases) {
    string name = nullptr, ext = nullptr;
    ASSERT_EQ(sysIndSplitNameExt(c.format, c.path, &name, &ext), 0) << c.path;
    const std::string n = take(name), e = take(ext);
    EXPECT_EQ(n, c.name) << c.path;
    EXPECT_EQ(e, c.ext) << c.path;
    // Combined again, name and extension give the path back; "a." does not come back,
    // since an empty extension adds no bare full stop.
    if (e != "") {
      // The "<null>" text becomes a real null again, or it would be appended as an extension. For
      // "bracket.CATPart.cgr" the parts "bracket.CATPart" and "cgr" are joined to the same path.
      EXPECT_EQ(take(sysIndCombineNameExt(c.format, n.c_str(), e == "<null>" ? nullptr : e.c_str())), c.path);
    }
  }
  // An extension already in the name is kept, not replaced.
  EXPECT_EQ(take(sysIndCombineNameExt(PLT_PATH_UNIX, "bracket.CATPart", "cgr")), "bracket.CATPart.cgr");
  EXPECT_EQ(take(sysIndCombineNameExt(PLT_PATH_UNIX, "bracket", "")), "bracket");
  EXPECT_EQ(take(sysIndCombineNameExt(PLT_PATH_UNIX, "bracket", nullptr)), "bracket");
  // A refused call returns null, so there is nothing to free.
  EXPECT_EQ(sysIndCombineNameExt(-1, "bracket", "x"), nullptr);
  EXPECT_EQ(sysIndCombineNameExt(PLT_PATH_UNIX, nullptr, "x"), nullptr);
  string name = nullptr, ext = nullptr;
  EXPECT_EQ(sysIndSplitNameExt(-1, "a.b", &name, &ext), PLT_ERR_ARG);
  EXPECT_EQ(sysIndSplitNameExt(PLT_PATH_UNIX, nullptr, &name, &ext), PLT_ERR_ARG);
  EXPECT_EQ(name, nullptr);
}

TEST(Paths, ThePathHeadIsTheDirectoryAndKeepsTheRoot) {
  // The separator before the last component is dropped unless it belongs to the root:
  // "/vault/v1/a.CATPart" gives "/vault/v1", but "/a.CATPart" gives "/" and "D:\a.CATPart" keeps
  // "D:\". Read as UNIX, "D:\ws\a" has no separator and so no directory.
  struct Case {
    integer format;
    const char* path;
    const char* head;
  } cases[] = {
      {PLT_PATH_UNIX, "/vault/v1/a.CATPart", "/vault/v1"},
      {PLT_PATH_UNIX, "/a.CATPart", "/"},
      {PLT_PATH_UNIX, "a.CATPart", ""},
      {PLT_PATH_UNIX, "sub/a.CATPart", "sub"},
      {PLT_PATH_WINDOWS, "D:\\ws\\a.CATPart", "D:\\ws"},
      {PLT_PATH_WINDOWS, "D:\\a.CATPart", "D:\\"},
      {PLT_PATH_WINDOWS, "D:/ws/a", "D:/ws"},
      {PLT_PATH_UNIX, "D:\\ws\\a", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(take(sysIndGetPathHead(c.format, c.path)), c.head) << c.path;
  // Null marks a bad argument; a path without a directory gives an empty string instead.
  EXPECT_EQ(sysIndGetPathHead(PLT_PATH_UNIX, nullptr), nullptr);
  EXPECT_EQ(sysIndGetPathHead(7, "/a/b"), nullptr);
}

TEST(PathFormats, NamedFormatsAreKnownInAnyCaseAndOthersAreNone) {
  struct Case {
    const char* name;
    integer format;
  } cases[] = {{"UNIX", PLT_PATH_UNIX}, {"unix", PLT_PATH_UNIX},   {"WINDOWS", PLT_PATH_WINDOWS},
               {"Windows", PLT_PATH_WINDOWS}, {"", -1},          {"MAC", -1},
               {nullptr, -1}};
  // Empty, unknown and null names all give -1, a value that the split, combine and tail calls
  // refuse as a format.
  for (const Case& c : cases) EXPECT_EQ(sysIndPathFormatFromStr(c.name), c.format) << str(c.name);
}

TEST(PathFormats, TheTailIsWhatFollowsTheFormatsLastSeparator) {
  // WINDOWS takes either separator, whichever comes last: "D:\m/x.model" is cut at the slash. A
  // path ending in its separator has an empty tail, not a null one.
  struct Case {
    integer format;
    const char* path;
    const char* tail;
  } cases[] = {
      {PLT_PATH_UNIX, "models/engine/Part1.CATPart", "Part1.CATPart"},
      {PLT_PATH_UNIX, "Part1.CATPart", "Part1.CATPart"},
      {PLT_PATH_UNIX, "a\\b.CATPart", "a\\b.CATPart"},  // no separator on UNIX
      {PLT_PATH_WINDOWS, "models\\engine\\Part1.CATPart", "Part1.CATPart"},
      {PLT_PATH_WINDOWS, "D:\\m/x.model", "x.model"},
      {PLT_PATH_UNIX, "/dir/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(take(sysIndGetPathTail(c.format, c.path)), c.tail) << c.path;
  EXPECT_EQ(sysIndGetPathTail(PLT_PATH_UNIX, nullptr), nullptr);
  EXPECT_EQ(sysIndGetPathTail(-1, "/a/b"), nullptr);
}

class NvsDump : public plttest::PltHomeTest {};

TEST_F(NvsDump, EveryEntryIsWrittenUnderTheLabel) {
  NVSET nvs = nullptr;
  ASSERT_EQ(dlow_nvs_set(&nvs, "D3D_BEX1", "1.5"), 0);
  ASSERT_EQ(dlow_nvs_set(&nvs, "EMPTY", ""), 0);
  ASSERT_EQ(dlow_nvs_dump(nvs, "ModelInfos"), 0);
  // A null set is no error: its heading is still written.
  ASSERT_EQ(dlow_nvs_dump(nullptr, "None"), 0);
  dlow_nvs_destroy(&nvs);
  const std::string log = plttest::slurp(dir_ + "/plt.log");
  // One search over the whole block pins the order of the entries, the indent and the blank left
  // after "=" by an empty value.
  EXPECT_NE(log.find("NvSet ModelInfos:\n  D3D_BEX1 = 1.5\n  EMPTY = \n"), std::string::npos) << log;
  EXPECT_NE(log.find("NvSet None:\n"), std::string::npos) << log;
}

}  // namespace

TEST(Paths, SysCheckValidDirPathTakesOnlyAbsoluteDirectoriesThatStayWhereTheySeem) {
  // Absolute means a leading slash, a drive with a separator after it, or a double backslash, so
  // "D:xfer" is refused. A component that is exactly "." or ".." is refused after either
  // separator, as are a tab and a newline.
  struct Case {
    const char* path;
    PLTstatus status;
  } cases[] = {
      {"/data/xfer", 0}, {"/data/xfer/", 0}, {"/", 0}, {"D:\\xfer", 0}, {"d:/xfer\\in", 0}, {"\\\\srv\\xfer", 0},
      {"/data/..x/a.b", 0},  // a name that only starts with full stops is a name
      {nullptr, 10}, {"", 10}, {"xfer", 10}, {"data/xfer", 10}, {"D:xfer", 10}, {"C\\xfer", 10},
      {"/data/../etc", 10}, {"/data/.", 10}, {"/data/./x", 10}, {"D:\\xfer\\..\\x", 10}, {"D:\\xfer/../x", 10},
      {"\\\\srv\\..", 10}, {"/data/x\tfer", 10}, {"/data/x\nfer", 10},
  };
  for (const Case& c : cases) EXPECT_EQ(sysCheckValidDirPath(c.path), c.status) << str(c.path);
}
