// Path formats by name and the last component of a path in a format, as the model names
// read them; and a name-value set written to the platform log.
#include <string>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

using plttest::str;

// Copies the text out before freeing the platform string, so a call's result can be compared in
// one expression without leaking.
std::string take(string s) {
  std::string out = str(s);
  nlsStrFree(s);
  return out;
}

TEST(PathFormats, NamedFormatsAreKnownInAnyCaseAndOthersAreNone) {
  struct Case {
    const char* name;
    integer format;
  } cases[] = {{"UNIX", PLT_PATH_UNIX}, {"unix", PLT_PATH_UNIX},   {"WINDOWS", PLT_PATH_WINDOWS},
               {"Windows", PLT_PATH_WINDOWS}, {"", -1},          {"MAC", -1},
               {nullptr, -1}};
  // The null name must give -1, just as the empty and unknown names do.
  for (const Case& c : cases) EXPECT_EQ(sysIndPathFormatFromStr(c.name), c.format) << str(c.name);
}

TEST(PathFormats, TheTailIsWhatFollowsTheFormatsLastSeparator) {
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
  // With the Windows format either slash separates: "D:\m/x.model" is cut at the later "/",
  // leaving "x.model". A path ending in its separator has an empty tail, not a null one.
  for (const Case& c : cases) EXPECT_EQ(take(sysIndGetPathTail(c.format, c.path)), c.tail) << c.path;
  // A null path or an unknown format yields null, so there is no string to pass through take.
  EXPECT_EQ(sysIndGetPathTail(PLT_PATH_UNIX, nullptr), nullptr);
  EXPECT_EQ(sysIndGetPathTail(-1, "/a/b"), nullptr);
}

class NvsDump : public plttest::PltHomeTest {};

TEST_F(NvsDump, EveryEntryIsWrittenUnderTheLabel) {
  NVSET nvs = nullptr;
  ASSERT_EQ(dlow_nvs_set(&nvs, "D3D_BEX1", "1.5"), 0);
  ASSERT_EQ(dlow_nvs_set(&nvs, "EMPTY", ""), 0);
  ASSERT_EQ(dlow_nvs_dump(nvs, "ModelInfos"), 0);
  // A null set is accepted and still writes its label line.
  ASSERT_EQ(dlow_nvs_dump(nullptr, "None"), 0);
  dlow_nvs_destroy(&nvs);
  const std::string log = plttest::slurp(dir_ + "/plt.log");
  // One contiguous match pins the entries' order, their indent and the space left after "=" when a
  // value is empty.
  EXPECT_NE(log.find("NvSet ModelInfos:\n  D3D_BEX1 = 1.5\n  EMPTY = \n"), std::string::npos) << log;
  EXPECT_NE(log.find("NvSet None:\n"), std::string::npos) << log;
}

}  // namespace
