// The parts pass reads the stored parts and relations of an item's children in one go:
// every child still sends its lookups (a site's lookup sees each one and its answer wins),
// the default lookups answer what a read by the child's OBID answers, and a store written
// while the children are walked is read again.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "plt/query.h"
#include "transfer_fixture.h"

namespace {

using namespace transfertest;

struct Asked {
  std::vector<std::string> obids;        // what each child's lookup was asked, in order
  std::string renameOn, renameRel;       // on the lookup of renameOn, renameRel is renamed in the store
  std::string dropOn, dropRel;           // on the lookup of dropOn, dropRel leaves the store
  std::string dbOn, dbPart;              // on the lookup of dbOn, dbPart moves to the database "db2"
  std::string siteAnswers;               // the site answers this OBID itself
  bool byQuery = false;                  // the lookups read the store by the one OBID themselves
  std::vector<std::string> partsAsked;   // the items whose part was asked for
};

Asked& asked() {
  static Asked a;
  return a;
}

methodPtr_t standard(const char* key) {
  std::string k = key;
  methodPtr_t entry = nullptr;
  return getMethodPtr(k.data(), &entry) == 0 ? entry : nullptr;
}

// The first stored object of `cls` with the OBID, found by a query of that OBID alone.
ObjectPtr queried(const char* cls, const char* obid) {
  SqlPtr select = nullptr;
  oiSqlCreateSelect(&select);
  oiSqlWhereEQ(&select, "OBID", obid);
  SetOfObjects found = nullptr;
  integer mfail = 0;
  _QueryDbObject(cls, 0, cls, select, 0, 0, 1, &found, &mfail);
  oiSqlDispose(&select);
  ObjectPtr first = low_set_size(found) > 0 ? copyOf(static_cast<ObjectPtr>(low_set_get(found, 0))) : nullptr;
  ulyObjDisposeAll(&found);
  return first;
}

// A site's lookup of a child's relevant relation: it records the OBID, changes the store
// where the test says so, then answers itself or leaves the answer to the product.
PLTstatus siteLookup(void** args) {
  const std::string obid = arg<PLTconstString>(args, 1) ? arg<PLTconstString>(args, 1) : "";
  asked().obids.push_back(obid);
  if (obid == asked().renameOn && !asked().renameRel.empty()) {
    ObjectPtr rel = queried("AssmStrc", asked().renameRel.c_str());
    objSetAttribute(rel, "g0InstanceName", "renamed");
    EXPECT_EQ(dbStoreObject(rel), 0);
    objDispose(rel);
  }
  if (obid == asked().dbOn) {
    ObjectPtr part = nullptr;
    EXPECT_EQ(dbLoadObject(asked().dbPart.c_str(), &part), 0);
    objSetAttribute(part, "CurDbName", "db2");
    EXPECT_EQ(dbStoreObject(part), 0);
    objDispose(part);
  }
  if (obid == asked().dropOn) {
    EXPECT_EQ(dbDeleteObject(asked().dropRel.c_str()), 0);
  }
  ObjectPtr* out = arg<ObjectPtr*>(args, 3);
  if (obid == asked().siteAnswers || asked().byQuery) {
    *out = queried("AssmStrc", obid.c_str());
    if (!*out) *out = queried("g2PEStrc", obid.c_str());
    if (obid == asked().siteAnswers) (void)objSetAttribute(*out, "g0InstanceName", "the site's");
    arg<integer*>(args, 4) = 0;
    return 0;
  }
  methodPtr_t product = standard("x0WkBnchx3CusGetRlvRelViaObid");
  return product ? product(args) : PLT_ERR_NOMETHOD;
}

// A site's lookup of an item's part: it records the item, then reads the part as the
// generic layer's default does without any read ahead (the origin's part, else a load of
// its OBID), or leaves the answer to the default.
PLTstatus sitePart(void** args) {
  ObjectPtr item = arg<ObjectPtr>(args, 0);
  asked().partsAsked.push_back(obidOf(item));
  if (!asked().byQuery) {
    // The generic layer's library, loaded by the fixture, has the default.
    void* lib = dlopen("libsfep.so", RTLD_NOW | RTLD_NOLOAD);
    auto lookup = lib ? reinterpret_cast<getMethodPtr_t>(dlsym(lib, "getMethodPtr")) : nullptr;
    char key[] = "g0GenItmg3GetPartFromGenItem";
    methodPtr_t generic = nullptr;
    if (lib) dlclose(lib);
    return lookup && lookup(key, &generic) == 0 && generic ? generic(args) : PLT_ERR_NOMETHOD;
  }
  ObjectPtr* out = arg<ObjectPtr*>(args, 1);
  *out = nullptr;
  SetOfObjects orig = nullptr;
  objGetSetOfObjects(item, "g2GIOrigObjSet", &orig);
  ObjectPtr origin = static_cast<ObjectPtr>(low_set_get(orig, 0)), part = nullptr;
  string right = nullptr;
  if (origin) objGetObject(origin, "RightMember", &part);
  if (origin) objGetAttribute(origin, "Right", &right);
  if (part) objCopy(part, out);
  else if (right) dbLoadObject(right, out);
  arg<integer*>(args, 2) = 0;
  return 0;
}

class LevelLoad : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    asked() = Asked{};
    site_.replace("x0WkBnchx3CusGetRlvRelViaObid", siteLookup);
    site_.replace("x0CTItemg3GetPartFromGenItem", sitePart);
  }
  // Two levels below A: B and C (assembly relations), E (a part-to-element relation) and
  // L (no stored relation); B has F and G below it.
  void build() {
    ObjectPtr a = item("A", "PN-A");
    link(root_, a, "DA");
    const char* kids[][3] = {{"B", "RB", "AssmStrc"}, {"C", "RC", "AssmStrc"}, {"E", "RE", "g2PEStrc"},
                             {"L", "RL", nullptr}};
    ObjectPtr b = nullptr;
    for (const auto& [id, rel, cls] : kids) {
      ObjectPtr k = item(id, (std::string("PN-") + id).c_str());
      if (!b) b = k;
      link(a, k, (std::string("D") + id).c_str(), rel, cls, {{"", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", ""}},
           {{"g0InstanceName", (std::string(id) + ".1").c_str()}, {"Quantity", "1"}});
    }
    for (const char* id : {"F", "G"})
      link(b, item(id, (std::string("PN-") + id).c_str()), (std::string("D") + id).c_str(),
           (std::string("R") + id).c_str(), "AssmStrc", {{"", "2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", ""}},
           {{"g0InstanceName", (std::string(id) + ".1").c_str()}, {"Quantity", "2"}});
  }
  // Every item's object without the keys of its relation objects (a new object manager
  // numbers them on), with its relation objects in order.
  std::map<std::string, std::pair<Slots, std::vector<Slots>>> written() {
    std::map<std::string, std::pair<Slots, std::vector<Slots>>> out;
    for (auto [key, slots] : all())
      if (slots.count("CTITEM_ID")) {
        slots.erase("SUBASSRELATIONS");
        out[key] = {slots, relationsOf(key)};
      }
    return out;
  }
  std::string instanceOf(const char* parent, const char* child) {
    for (const Slots& r : relationsOf(parent))
      if (r.count("SUBASSRELATIONS") && r.at("SUBASSRELATIONS") == child)
        return r.count("INSTANCE_NAME") ? r.at("INSTANCE_NAME") : "<no name>";
    return "<no relation>";
  }
};

TEST_F(LevelLoad, EveryChildAsksAndTheProductAnswersAsAQueryByItsObidDoes) {
  build();
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(asked().obids, (std::vector<std::string>{"RB", "RF", "RG", "RC", "RE", "RL"}));
  const std::vector<std::string> partsAsked = asked().partsAsked;
  EXPECT_FALSE(partsAsked.empty());
  const auto level = written();
  ASSERT_EQ(level.size(), 7u);
  const std::vector<std::string> items = collected();

  // The same tree, every lookup querying the store by its one OBID.
  sys_objset_rm(&mgr_);
  mgr_ = sys_objset_create();
  objDisposeAll(items_);
  items_ = low_set_create(8);
  asked() = Asked{};
  asked().byQuery = true;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  EXPECT_EQ(written(), level);
  EXPECT_EQ(collected(), items);
  EXPECT_EQ(asked().partsAsked, partsAsked);
  EXPECT_EQ(level.count("L"), 0u) << "a child without a stored relation is left out";
  EXPECT_EQ(instanceOf("A", "E"), "E.1");
  EXPECT_EQ(instanceOf("B", "G"), "G.1");
}

TEST_F(LevelLoad, ASitesAnswerWins) {
  build();
  asked().siteAnswers = "RC";
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  EXPECT_EQ(instanceOf("A", "C"), "the site's");
  EXPECT_EQ(instanceOf("A", "B"), "B.1");
}

// What a site's lookup of `on` changes in the store.
enum class Change { Rename, Drop, PartDb };

struct Write {
  const char* on;
  const char* what;  // the relation renamed or taken out, or the part moved to "db2"
  Change change;
  const char* parent;
  const char* child;
};

class LevelLoadWritten : public LevelLoad, public ::testing::WithParamInterface<Write> {};

TEST_P(LevelLoadWritten, AStoreWrittenDuringTheWalkIsReadAgain) {
  const Write& w = GetParam();
  build();
  switch (w.change) {
    case Change::Rename: asked().renameOn = w.on, asked().renameRel = w.what; break;
    case Change::Drop: asked().dropOn = w.on, asked().dropRel = w.what; break;
    case Change::PartDb: asked().dbOn = w.on, asked().dbPart = w.what; break;
  }
  integer mfail = -1;
  ASSERT_EQ(parts("ASSEMBLY_READ", 0, "V4", &mfail), 0);
  switch (w.change) {
    case Change::Rename: EXPECT_EQ(instanceOf(w.parent, w.child), "renamed"); break;
    case Change::Drop:
      EXPECT_EQ(instanceOf(w.parent, w.child), "<no relation>");
      EXPECT_EQ(all().count(w.child), 0u);
      break;
    case Change::PartDb: EXPECT_EQ(slots(w.child)["DB_NAME"], "db2"); break;
  }
}

std::string nameOf(const ::testing::TestParamInfo<Write>& i) {
  const char* kinds[] = {"Renamed", "Gone", "MovedPart"};
  std::string what = i.param.what;
  what.erase(std::remove(what.begin(), what.end(), '-'), what.end());
  return std::string("On") + i.param.on + kinds[static_cast<int>(i.param.change)] + what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelLoadWritten,
    ::testing::Values(Write{"RB", "RC", Change::Rename, "A", "C"},   // later in the same level
                      Write{"RF", "RG", Change::Rename, "B", "G"},   // later in the level below
                      Write{"RG", "RC", Change::Rename, "A", "C"},   // the level above, the one below done
                      Write{"RB", "RE", Change::Drop, "A", "E"},     // a part-to-element relation gone
                      Write{"RF", "RC", Change::Drop, "A", "C"},     // gone while the level below is walked
                      Write{"RB", "P-C", Change::PartDb, "A", "C"},  // a later child's part
                      Write{"RF", "P-G", Change::PartDb, "B", "G"},  // a part of the level below
                      Write{"RG", "P-E", Change::PartDb, "A", "E"}),
    nameOf);

}  // namespace
