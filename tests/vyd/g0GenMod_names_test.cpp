// The names a CATIA file carries for the CAD side: its bare exchange-map name from the
// working relative path in UNIX and WINDOWS formats, its description, its class's
// extension, and its cgr file's place in the release map.
#include "save_fixture.h"

namespace {

using namespace savetest;

class Names : public SaveTest {
 protected:
  ObjectPtr file(const char* cls, const char* rel, const char* format) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    owned_.push_back(o);
    objSetAttribute(o, "WorkingRelativePath", rel);
    objSetAttribute(o, "WorkingPathFormat", format);
    return o;
  }
};

TEST_F(Names, TheExchangeMapNameIsTheLastComponentWithoutItsLastExtension) {
  struct Case {
    const char* rel;
    const char* format;
    const char* name;
  } cases[] = {
      {"models/engine/Part1.CATPart", "UNIX", "Part1"},
      {"models\\engine\\Part1.CATPart", "WINDOWS", "Part1"},
      {"models/engine/Part1", "UNIX", "Part1"},
      {"a.b.CATPart", "UNIX", "a.b"},
  };
  for (const Case& c : cases) {
    for (bool v5 : {true, false}) {
      ObjectPtr o = file("x0CatPrt", c.rel, c.format);
      integer mfail = -1;
      ASSERT_EQ(v5 ? _x3InflateExMapNameV5AtClass(nullptr, 0, o, &mfail) : _x3InflateExMapNameAtClass(nullptr, 0, o, &mfail), 0);
      EXPECT_EQ(mfail, 0);
      EXPECT_EQ(text(o, "x0ExMapName"), c.name) << c.rel << (v5 ? " V5" : "");
    }
  }
}

TEST_F(Names, TheDescriptionInCatiaIsTheObjectsDescription) {
  for (const char* desc : {"Bracket", ""}) {
    ObjectPtr o = file("x0CatPrt", "a.CATPart", "UNIX");
    objSetAttribute(o, "DataItemDesc", desc);
    objSetAttribute(o, "x0DescInCatia", "before");
    integer mfail = -1;
    ASSERT_EQ(_InflateModelnameAtClass(nullptr, 0, o, &mfail), 0);
    EXPECT_EQ(text(o, "x0DescInCatia"), desc);
  }
}

TEST_F(Names, TheExtensionIsTheClassSuffixAndAClassWithoutOneHasNone) {
  ObjectPtr part = file("x0CatPrt", "a.CATPart", "UNIX");
  string ext = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetCatiaFileExtAtClass(nullptr, 0, part, &ext, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(taken(ext), "CATPart");
  ObjectPtr bin = file("g0GenBin", "a.x", "UNIX");
  ext = nullptr;
  ASSERT_EQ(_x3GetCatiaFileExtAtClass(nullptr, 0, bin, &ext, &mfail), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_EQ(ext, nullptr);
  mfail = -1;
  EXPECT_EQ(_x3SetCatiaFileExtAtClass(nullptr, 0, part, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

TEST_F(Names, TheCgrFileGoesIntoTheReleaseMapWithItsSeparator) {
  struct Case {
    const char* map;
    const char* path;
  } cases[] = {{"/net/rel", "/net/rel/Part1.CATPart.cgr"}, {"D:\\rel", "D:\\rel\\Part1.CATPart.cgr"}};
  ObjectPtr o = file("x0CatPrt", "m/Part1.CATPart", "UNIX");
  for (const Case& c : cases) {
    putExchVar("g0ReleaseMap", c.map);
    string host = nullptr, user = nullptr, path = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_x3GetDestCgrFilePathAtClass(nullptr, 0, o, &host, &user, &path, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(taken(path), c.path);
    EXPECT_EQ(taken(host), "ux");
    EXPECT_EQ(taken(user), plttest::ownUser());
  }
}

TEST_F(Names, WithoutReleaseMapThereIsNoCgrDestination) {
  ObjectPtr o = file("x0CatPrt", "m/Part1.CATPart", "UNIX");
  string host = nullptr, user = nullptr, path = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetDestCgrFilePathAtClass(nullptr, 0, o, &host, &user, &path, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(host, nullptr);
  EXPECT_EQ(user, nullptr);
  EXPECT_EQ(path, nullptr);
}

}  // namespace
