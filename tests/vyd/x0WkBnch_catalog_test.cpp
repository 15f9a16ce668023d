// The catalog lookups through their stubs: only one hit answers (a copy), none or several
// answer no object without failure; the database takes part only with VYD_USE_DB_NAME
// "ON"; for a catalog part the one CATIA V5 part file among its models is answered, and an
// object that is no part answers itself.
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "fep/msg/fepmethod.h"

namespace {

using exits::arg;
using exits::ExitsTest;

std::vector<std::string> asked;      // "plain CLASS" or "db CLASS NAME"
// The obids also choose the class: hits() turns one that begins with "F" into a CATIA part file,
// so a test sets both the number and the kind of hits here.
std::vector<std::string> hitObids;   // what the queries answer
std::vector<std::string> modelClasses;

// With an empty list nothing is added and the set stays null, so a query without hits hands out a
// null set, not an empty one.
SetOfObjects objects(const std::vector<std::pair<std::string, std::string>>& of) {
  SetOfObjects s = nullptr;
  for (const auto& [cls, obid] : of) {
    ObjectPtr o = nullptr;
    objNew(cls.c_str(), &o);
    objSetAttribute(o, "OBID", obid.c_str());
    ulyAddObjectToSet(&s, o);
  }
  return s;
}
SetOfObjects hits(const char* cls) {
  std::vector<std::pair<std::string, std::string>> of;
  // Asked for "Part", "P1" becomes a Part but "F7" an x0CatPrt.
  for (const std::string& o : hitObids) of.push_back({o.rfind("F", 0) == 0 ? "x0CatPrt" : cls, o});
  return objects(of);
}
// Each argument is reached by its position: the class at 0, the set handed out at 2 and mfail at
// 3. A changed signature of the query has to be followed here by hand.
PLTstatus plainQuery(void** a) {
  asked.push_back(std::string("plain ") + arg<PLTconstString>(a, 0));
  *arg<SetOfObjects*>(a, 2) = hits(arg<PLTconstString>(a, 0));
  *arg<integer*>(a, 3) = 0;
  return 0;
}
// The database name at position 3 moves the set and mfail one place on, to 4 and 5.
PLTstatus dbQuery(void** a) {
  asked.push_back(std::string("db ") + arg<PLTconstString>(a, 0) + " " + arg<PLTconstString>(a, 3));
  *arg<SetOfObjects*>(a, 4) = hits(arg<PLTconstString>(a, 0));
  *arg<integer*>(a, 5) = 0;
  return 0;
}
// (this, WorkBnchObj, GenItemObj, modelsOfPart, posOfPart, bVisuMode, mfail)
PLTstatus relatedModels(void** a) {
  std::vector<std::pair<std::string, std::string>> of;
  // The obid tells the position in the list: {"x0CatDrw", "x0CatPrt"} gives M0 and M1, so an
  // answer of "M1" proves that the second model was picked.
  for (size_t i = 0; i < modelClasses.size(); ++i) of.push_back({modelClasses[i], "M" + std::to_string(i)});
  *arg<SetOfObjects*>(a, 3) = objects(of);
  *arg<SetOfObjects*>(a, 4) = nullptr;
  *arg<integer*>(a, 6) = 0;
  return 0;
}

class CatalogLookups : public ExitsTest {
 protected:
  // The host name picks the section. The cases also use a host "off", which has no section here,
  // so the switch is not set for it.
  CatalogLookups() { config_ = "[host on]\nVYD_USE_DB_NAME=ON\n[host lower]\nVYD_USE_DB_NAME=on\n"; }
  void SetUp() override {
    ExitsTest::SetUp();
    loadMethodLibrary("libsfep.so");
    // Both queries of each class are replaced, so a lookup is answered from hitObids until a test
    // restores the real query.
    for (const char* cls : {"Part", "x0CatClg", "x0CatPrt"}) {
      site_.replace(std::string(cls) + "QueryWhere", plainQuery);
      site_.replace(std::string(cls) + "QueryWhereByDbName", dbQuery);
    }
    site_.replace("Partg3GetRelatedModels", relatedModels);
    // These lists are at file scope and outlive a test, so each test starts by resetting them.
    asked.clear();
    hitObids = {"P1"};
    modelClasses.clear();
  }
  void TearDown() override {
    cfgSetHostName(nullptr);
    ExitsTest::TearDown();
  }
  using Lookup = PLTstatus (*)(PLTconstString, int, PLTconstString, PLTconstString, PLTconstString, PLTconstString,
                               ObjectPtr*, integer*);
  std::string answer(Lookup lookup, const char* cls, const char* db, integer* mfail) {
    // The preset is an address that is no object: a lookup that finds nothing has to write null
    // itself, or text() below would read this address.
    ObjectPtr found = reinterpret_cast<ObjectPtr>(this);  // preset away
    PLTstatus st = lookup("x0WkBnch", 0, "x0WkBnch", cls, "P1", db, &found, mfail);
    EXPECT_EQ(st, 0);
    std::string obid = found ? text(found, "OBID") : "<none>";
    objDispose(found);
    return obid;
  }
};

TEST_F(CatalogLookups, OnlyOneHitAnswersAndTheDatabaseCountsOnlyWhenSwitchedOn) {
  struct Case {
    const char* host;  // which configuration
    const char* db;
    std::vector<std::string> hits;
    std::string want, asked;
  } cases[] = {
      {"on", "db1", {"P1"}, "P1", "db Part db1"},
      {"on", "", {"P1"}, "P1", "plain Part"},
      {"on", nullptr, {"P1"}, "P1", "plain Part"},
      {"lower", "db1", {"P1"}, "P1", "plain Part"},  // "on" is not "ON"
      {"off", "db1", {"P1"}, "P1", "plain Part"},
      {"on", "db1", {}, "<none>", "db Part db1"},
      {"off", nullptr, {"P1", "P2"}, "<none>", "plain Part"},
  };
  for (Lookup lookup : {&_x3GetPartForCatalog, &_x3GetClgObjViaObid}) {
    for (const Case& c : cases) {
      ASSERT_EQ(cfgSetHostName(c.host), 0);
      asked.clear();
      hitObids = c.hits;
      // Starting from -1 shows that the lookup itself wrote the 0.
      integer mfail = -1;
      EXPECT_EQ(answer(lookup, "Part", c.db, &mfail), c.want) << c.host << " " << (c.db ? c.db : "null");
      EXPECT_EQ(mfail, 0);
      // The whole list is compared, so a lookup that asked both queries, or one of them twice,
      // fails too.
      EXPECT_EQ(asked, std::vector<std::string>{c.asked}) << c.host;
    }
  }
}

TEST_F(CatalogLookups, ACatalogPartAnswersItsOneCatPart) {
  struct Case {
    std::vector<std::string> models;
    std::string want;
  } cases[] = {
      {{"x0CatPrt", "x0CatDrw"}, "M0"},
      {{"x0CatDrw", "x0CatPrt"}, "M1"},
      {{"x0CatPrt", "x0CatPrt"}, "<none>"},
      {{"x0CatDrw"}, "<none>"},
      {{}, "<none>"},
  };
  for (const Case& c : cases) {
    // The query still answers the Part "P1" from SetUp, so only the models decide the answer.
    modelClasses = c.models;
    integer mfail = -1;
    EXPECT_EQ(answer(&_x3GetUdfPartForCatalog, "Part", nullptr, &mfail), c.want) << c.models.size();
    EXPECT_EQ(mfail, 0);
  }
}

TEST_F(CatalogLookups, AnObjectThatIsNoPartAnswersItself) {
  hitObids = {"F7"};  // the query answers a CATIA part file
  // This model would be answered as "M0" if the lookup went on to the models, so "F7" proves that
  // it did not.
  modelClasses = {"x0CatPrt"};
  integer mfail = -1;
  ObjectPtr found = nullptr;
  ASSERT_EQ(_x3GetUdfPartForCatalog("x0WkBnch", 0, "x0WkBnch", "x0CatPrt", "F7", nullptr, &found, &mfail), 0);
  EXPECT_EQ(text(found, "OBID"), "F7");
  objDispose(found);
}

TEST_F(CatalogLookups, AStoredPartIsFoundThroughTheRealQuery) {
  site_.restore("PartQueryWhere");
  ObjectPtr part = make("Part", {{"PartNumber", "4711"}});
  ASSERT_EQ(dbStoreObject(part), 0);
  const std::string obid = text(part, "OBID");
  integer mfail = -1;
  ObjectPtr found = nullptr;
  ASSERT_EQ(_x3GetPartForCatalog("x0WkBnch", 0, "x0WkBnch", "Part", obid.c_str(), nullptr, &found, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(text(found, "PartNumber"), "4711");
  objDispose(found);
  // The variable still holds the disposed object's address, so the null expected below must come
  // from this second lookup.
  ASSERT_EQ(_x3GetPartForCatalog("x0WkBnch", 0, "x0WkBnch", "Part", "nothing", nullptr, &found, &mfail), 0);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
