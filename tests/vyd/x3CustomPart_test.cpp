// Standard parts and the part lookups through their stubs: the standard-part switch and
// mark, an item's part, the part of a number, of an OBID with and without a database, the
// newest part for the CAD side and the filter that picks it.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;

class Parts : public ExitsTest {
 protected:
  Parts() {
    config_ = "[host stdYES]\nVYD_STDPART=YES\n[host stdyes]\nVYD_STDPART=yes\n[host stdEmpty]\nVYD_STDPART=\n"
              "[host none]\n";
    schema_ = "class tstPartSub Part persistent\n";
  }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
  }
  void TearDown() override {
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  std::string store(std::vector<std::pair<const char*, const char*>> attrs, const char* cls = "Part") {
    ObjectPtr o = make(cls);
    objSetAttribute(o, "CurDbName", "main");
    for (auto& [a, v] : attrs) EXPECT_EQ(objSetAttribute(o, a, v), 0) << a;
    EXPECT_EQ(dbStoreObject(o), 0);
    return text(o, "OBID");
  }
  std::string named(ObjectPtr o, const char* attr = "Nomenclature") {
    std::string s = o ? text(o, attr) : "<null>";
    objDispose(o);
    return s;
  }
};

TEST_F(Parts, OnlyYesMakesTheMarkCountAndOnlyPlusIsStandard) {
  const char* marks[] = {"+", "-", "++", "", nullptr};
  struct Case {
    const char* host;
    std::vector<int> answers;  // per mark
  } cases[] = {{"stdYES", {1, 0, 0, 0, 0}}, {"stdyes", {0, 0, 0, 0, 0}}, {"stdEmpty", {0, 0, 0, 0, 0}},
               {"none", {0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(std::string(c.host) + " " + (marks[i] ? marks[i] : "unset"));
      ObjectPtr part = make("Part");
      if (marks[i]) objSetAttribute(part, "StdPartIndicator", marks[i]);
      int answer = -1;
      integer mfail = -1;
      ASSERT_EQ(_x3IsStandardPartAtClass(nullptr, 0, part, nullptr, &answer, &mfail), 0);
      EXPECT_EQ(mfail, 0);
      EXPECT_EQ(answer, c.answers[i]);
    }
  }
}

TEST_F(Parts, AnItemAsksItsPartAndAnItemWithoutPartIsNoStandardPart) {
  ASSERT_EQ(cfgSetHostName("stdYES"), 0);
  ObjectPtr part = make("Part", {{"StdPartIndicator", "+"}});
  ObjectPtr rel = make("g2GnItDp");
  ASSERT_EQ(objSetObject(rel, "RightMember", part), 0);
  ObjectPtr item = make("x0CTItem");
  SetOfObjects orig = nullptr;
  ObjectPtr relCopy = nullptr;
  objCopy(rel, &relCopy);
  ulyAddObjectToSet(&orig, relCopy);
  ASSERT_EQ(objSetSetOfObjects(item, "g2GIOrigObjSet", orig), 0);
  ulyObjDisposeAll(&orig);  // the item keeps a copy
  int answer = -1;
  integer mfail = -1;
  ASSERT_EQ(_x3IsStandardPartAtClass(nullptr, 0, item, nullptr, &answer, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer, 1);

  site_.replace("x0CTItemg3GetPartFromGenItem", [](void** a) {
    *arg<ObjectPtr*>(a, 1) = nullptr;
    *arg<integer*>(a, 2) = 0;
    return PLTstatus(0);
  });
  answer = -1;
  ASSERT_EQ(_x3IsStandardPartAtClass(nullptr, 0, make("x0CTItem"), nullptr, &answer, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(answer, 0);
}

TEST_F(Parts, TheInformationOfANumberTellsExistenceStandardClassAndObid) {
  ASSERT_EQ(cfgSetHostName("stdYES"), 0);
  const std::string a = store({{"PartNumber", "STD-1"}, {"Revision", "A"}, {"StdPartIndicator", "+"}});
  store({{"PartNumber", "STD-1"}, {"Revision", "B"}});
  int standard = -1, exists = -1;
  string cls = nullptr, obid = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetStandardPartInfo("x0WkBnch", 0, "x0WkBnch", "STD-1", &standard, &exists, &cls, &obid, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(exists, 1);
  EXPECT_EQ(standard, 1) << "of two revisions the first stored answers";
  EXPECT_EQ(taken(cls), "Part");
  EXPECT_EQ(taken(obid), a);

  cls = obid = reinterpret_cast<string>(1);
  ASSERT_EQ(_x3GetStandardPartInfo("x0WkBnch", 0, "x0WkBnch", "NONE", &standard, &exists, &cls, &obid, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(exists, 0);
  EXPECT_EQ(standard, 0);
  EXPECT_EQ(cls, nullptr);
  EXPECT_EQ(obid, nullptr);
}

PLTstatus siteByAttributes(void** a) {
  ObjectPtr o = nullptr;
  objNew("Part", &o);
  objSetAttribute(o, "Nomenclature", "site's answer");
  *arg<ObjectPtr*>(a, 5) = o;
  *arg<integer*>(a, 6) = 0;
  return 0;
}

TEST_F(Parts, AnObidIsLookedUpInTheNamedDatabaseOrThroughTheReceivingClasssOwnLookup) {
  const std::string here = store({{"Nomenclature", "current"}});
  ObjectPtr far = make("Part", {{"CurDbName", "far"}, {"Nomenclature", "far"}});
  ASSERT_EQ(dbStoreObject(far), 0);
  const std::string farId = text(far, "OBID");
  ObjectPtr got = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetPartByAttrsAndDb("x0WkBnch", 0, "x0WkBnch", "far", farId.c_str(), "N", "A", "1", &got, &mfail), 0);
  EXPECT_EQ(named(got), "far");
  ASSERT_EQ(_x3GetPartByAttrsAndDb("x0WkBnch", 0, "x0WkBnch", "far", here.c_str(), "N", "A", "1", &got, &mfail), 0);
  EXPECT_EQ(got, nullptr) << "not in that database";
  ASSERT_EQ(_x3GetPartByAttrsAndDb("x0WkBnch", 0, "x0WkBnch", "", here.c_str(), "N", "A", "1", &got, &mfail), 0);
  EXPECT_EQ(named(got), "current");
  ASSERT_EQ(_x3GetPartByAttributes("x0WkBnch", 0, "x0WkBnch", "NOSUCH", nullptr, nullptr, "1", &got, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(got, nullptr);

  site_.replace("x0WkBnchx3GetPartByAttributes", siteByAttributes);
  ASSERT_EQ(_x3GetPartByAttrsAndDb("x0WkBnch", 0, "x0WkBnch", nullptr, here.c_str(), "N", "A", "1", &got, &mfail), 0);
  EXPECT_EQ(named(got), "site's answer");
  ASSERT_EQ(_x3GetPartByAttrsAndDb("x0WkBnch", 0, "x0WkBnch", "far", farId.c_str(), "N", "A", "1", &got, &mfail), 0);
  EXPECT_EQ(named(got), "far") << "with a database the exit queries itself";
}

TEST_F(Parts, TheDocumentsPartIsTheOnePartOfTheObidElseMfail) {
  const std::string p = store({{"Nomenclature", "p"}});
  ObjectPtr far = make("Part", {{"CurDbName", "far"}, {"Nomenclature", "far"}});
  ASSERT_EQ(dbStoreObject(far), 0);
  ObjectPtr got = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetPrdPartObjViaObid("ProdBI", 0, "ProdBI", p.c_str(), nullptr, &got, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(named(got), "p");
  ASSERT_EQ(_x3GetPrdPartObjViaObid("ProdBI", 0, "ProdBI", "NOSUCH", nullptr, &got, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(got, nullptr);
  ASSERT_EQ(_x3GetPrdPartViaObidDb("ProdBI", 0, "ProdBI", text(far, "OBID").c_str(), "far", nullptr, &got, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(named(got), "far");
  ASSERT_EQ(_x3GetPrdPartViaObidDb("ProdBI", 0, "ProdBI", p.c_str(), "far", nullptr, &got, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
}

TEST_F(Parts, ThePartForTheCadSideMatchesTheGivenCriteriaAndIsTheNewest) {
  store({{"PartNumber", "N"}, {"Revision", "A"}, {"Sequence", "1"}, {"Nomenclature", "A1"}});
  store({{"PartNumber", "N"}, {"Revision", "B"}, {"Sequence", "1"}, {"Nomenclature", "B1"}});
  store({{"PartNumber", "N"}, {"Revision", "A"}, {"Sequence", "2"}, {"Nomenclature", "A2"}});
  store({{"PartNumber", "N"}, {"Revision", "C"}, {"Sequence", "1"}, {"Nomenclature", "sub C1"}}, "tstPartSub");
  struct Case {
    const char* cls;
    const char* rev;
    const char* seq;
    const char* answer;
  } cases[] = {
      {nullptr, nullptr, nullptr, "sub C1"}, {"", "", "", "sub C1"},  {"Part", "A", nullptr, "A2"},
      {"Part", "A", "1", "A1"},              {"tstPartSub", "", "", "sub C1"}, {"Part", "Z", nullptr, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls ? c.cls : "null") + "/" + (c.rev ? c.rev : "null") + "/" + (c.seq ? c.seq : "null"));
    ObjectPtr got = reinterpret_cast<ObjectPtr>(1);
    integer mfail = -1;
    ASSERT_EQ(_x3GetPartForCatiaApi("x0WkBnch", 0, "x0WkBnch", c.cls, "N", c.rev, c.seq, &got, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(named(got), c.answer);
  }
  ObjectPtr got = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3GetPartByPartNumber("x0WkBnch", 0, "x0WkBnch", "N", &got, &mfail), 0);
  EXPECT_EQ(named(got), "A1") << "by number alone the first stored, unfiltered";
}

// The filter keeps one object: the highest revision, within it the highest sequence number,
// within both the highest version number; of equals the earlier in the set.
TEST_F(Parts, TheFilterKeepsTheNewestByRevisionThenSequenceThenVersion) {
  struct Member {
    const char *rev, *seq, *ver;
  };
  struct Case {
    const char* label;
    std::vector<Member> set;
    size_t kept;
  } cases[] = {
      {"sequence 10 above 9", {{"A", "9", "1"}, {"A", "10", "1"}}, 1},
      {"2 and 02 are equal: the earlier", {{"A", "2", "1"}, {"A", "02", "5"}}, 0},
      {"only the same sequence text competes by version", {{"A", "02", "1"}, {"A", "2", "1"}, {"A", "02", "3"}}, 2},
      {"version within revision and sequence", {{"A", "1", "3"}, {"A", "1", "12"}, {"A", "1", "7"}}, 1},
      {"equal revisions: the first", {{"A", "1", "1"}, {"A", "1", "1"}}, 0},
      {"B below AA", {{"AA", "1", "1"}, {"B", "9", "9"}}, 0},
      {"a higher revision wins over any sequence", {{"A", "99", "9"}, {"B", "1", "1"}}, 1},
      {"a 30-digit sequence", {{"A", "999999999999999999999999999999", "1"}, {"A", "1000000000000000000000000000000", "1"}}, 1},
      {"no digits count as 0", {{"A", "x", "1"}, {"A", "0", "1"}, {"A", "1a", "1"}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetOfObjects set = nullptr;
    std::vector<ObjectPtr> members;
    for (const Member& m : c.set) {
      ObjectPtr o = nullptr;
      objNew("Part", &o);
      objSetAttribute(o, "Revision", m.rev);
      objSetAttribute(o, "Sequence", m.seq);
      objSetAttribute(o, "VersionNumber", m.ver);
      ulyAddObjectToSet(&set, o);
      members.push_back(o);
    }
    integer mfail = -1;
    ASSERT_EQ(_x3FilterPartByVersion("Part", 0, "Part", &set, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_EQ(low_set_size(set), 1);
    EXPECT_EQ(low_set_get(set, 0), members[c.kept]);
    ulyObjDisposeAll(&set);
  }
}

PLTstatus failingCompare(void** a) {
  *arg<integer*>(a, 4) = 0;
  return PLT_ERR_DB;
}

TEST_F(Parts, AFailingComparisonLeavesTheSetAsItWas) {
  site_.replace("PartCompareRevisions", failingCompare);
  SetOfObjects set = nullptr;
  for (const char* rev : {"A", "B"}) {
    ObjectPtr o = nullptr;
    objNew("Part", &o);
    objSetAttribute(o, "Revision", rev);
    ulyAddObjectToSet(&set, o);
  }
  integer mfail = -1;
  ASSERT_EQ(_x3FilterPartByVersion("Part", 0, "Part", &set, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_DB);
  EXPECT_EQ(low_set_size(set), 2);
  ulyObjDisposeAll(&set);
}

}  // namespace
