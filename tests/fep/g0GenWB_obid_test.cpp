// Lookups by OBID through the stubs: database objects of a class and its original class,
// in the session's databases and in a named one, with one relation found by its OBID, and
// in-memory workbench items among the context object's item display relations.
#include "tests/fep/wbfixture.h"

#include "plt/db.h"

// Stores objects, asks for them by OBID through the lookup stubs, and reduces each outcome to
// plain strings in a Found, so that cases compare by value. Lookups of persistent classes draw on
// stored objects and, when a relation OBID is passed, on the fake expansion below. Lookups of
// workbench items draw on the tree that storeTree writes into the context object. The fake methods
// are registered in SetUp after the base fixture, and the expansion counter they share with the
// tests is reset there.
extern "C" PLTstatus g7GetOrigClass(const char* sClass, string* sOrigClass, integer* mfail);

namespace {

// Expansions that the relation lookup asks of the test's relation class: every object has
// the relations "R1" and "R2"; the count shows whether an expansion was asked at all.
int gExpansions = 0;

// The slots hold the addresses of the call's arguments, so slots 5 and 6, themselves out pointers,
// take one dereference to reach the caller's sets. The object being expanded is not looked at: R1
// and R2 come back for whatever was asked. Each relation is added together with its part, which
// keeps the two sets in step by position.
PLTstatus expandRelations(void** args) {
  ++gExpansions;
  auto* others = *static_cast<SetOfObjects**>(args[5]);
  auto* rels = *static_cast<SetOfObjects**>(args[6]);
  *others = *rels = nullptr;
  for (const char* id : {"R1", "R2"}) {
    ObjectPtr rel = nullptr, other = nullptr;
    objNew("tstRel", &rel);
    objSetAttribute(rel, "OBID", id);
    objSetAttribute(rel, "Left", "P1");
    objNew("tstPart", &other);
    ulyAddObjectToSet(rels, rel);
    ulyAddObjectToSet(others, other);
  }
  return 0;
}

// A query class whose database holds two objects under one OBID.
PLTstatus queryTwins(void** args) {
  // The query condition is ignored and both twins are returned every time. The order of the loop
  // matters, because the test on several hits expects the object numbered "first".
  auto* result = *static_cast<SetOfObjects**>(args[5]);
  *result = nullptr;
  for (const char* number : {"first", "second"}) {
    ObjectPtr o = nullptr;
    objNew("tstTwin", &o);
    objSetAttribute(o, "OBID", "TW1");
    objSetAttribute(o, "PartNumber", number);
    ulyAddObjectToSet(result, o);
  }
  return 0;
}

// A workbench subclass's own dynamic lookup: it answers every OBID with one item.
PLTstatus subclassDynamic(void** args) {
  // Only the item is written; the relation stays as the caller set it. The fixed OBID differs from
  // any that the tests ask for, so the answer itself shows which class handled the call.
  auto* item = *static_cast<ObjectPtr**>(args[2]);
  objNew("tstItem", item);
  objSetAttribute(*item, "OBID", "FROM-SUBCLASS");
  return 0;
}

// A key is the class name directly followed by the method name: tstTwin and QueryDbObject give
// tstTwinQueryDbObject. A renamed test class needs its row renamed too, or its fake is no longer
// found.
const plttest::TestRow kRows[] = {
    {"tstRelExpandObject3", expandRelations},
    {"tstTwinQueryDbObject", queryTwins},
    {"tstWBg3GetDynamicObject", subclassDynamic},
};
PLTstatus testMethods(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

class Obid : public wbtest::WbTest {
 protected:
  // Set in the constructor, so that the schema text is complete before any SetUp runs. tstPart
  // sits below PdmItem for the subclass query, and tstTwin gets its PartNumber from tstPart.
  Obid() {
    schema_ =
        "class tstPart PdmItem persistent\n"
        "attr tstPart PartNumber string\n"
        "class tstTwin tstPart persistent\n"
        "class tstRel Relation persistent\n"
        "class tstItem g0GenItm dynamic\n"
        "class tstItDp Relation dynamic\n"
        "attr tstItDp RightMember object\n"
        "class tstWB g0GenWB dynamic\n";
  }
  void SetUp() override {
    WbTest::SetUp();
    registerLookup(testMethods);
    // The counter is a global that outlives the fixture object, so without this reset a test would
    // also count the expansions of earlier ones.
    gExpansions = 0;
  }
  // A null number or database name leaves that attribute unset. The ASSERT macros need a void
  // function, and a failed one leaves only this helper: the calling test goes on.
  static void store(const char* cls, const char* obid, const char* number, const char* db = nullptr) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(cls, &o), 0);
    objSetAttribute(o, "OBID", obid);
    if (number) objSetAttribute(o, "PartNumber", number);
    if (db) objSetAttribute(o, "CurDbName", db);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  // The context object's display relations: {relation OBID, item OBID or null}.
  static void storeTree(std::initializer_list<std::pair<const char*, const char*>> rels) {
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    // Restoring the context instead of making a new one keeps its other attributes. On a fresh
    // home the restore itself supplies an empty one.
    ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
    SetOfObjects list = nullptr;
    for (auto [relId, itemId] : rels) {
      ObjectPtr rel = nullptr;
      objNew("tstItDp", &rel);
      objSetAttribute(rel, "OBID", relId);
      // A null item OBID makes a relation without a right member, which the lookup has to pass
      // over.
      if (itemId) {
        ObjectPtr item = nullptr;
        objNew("tstItem", &item);
        objSetAttribute(item, "OBID", itemId);
        // The item carries its relation's OBID as its name, so two items with the same OBID can
        // still be told apart.
        objSetAttribute(item, "DisplayedName", relId);
        objSetObject(rel, "RightMember", item);
        // The item is released once it is set, but the relation is not: the list holds it until
        // objDisposeAll.
        objDispose(item);
      }
      ulyAddObjectToSet(&list, rel);
    }
    ASSERT_EQ(objSetSetOfObjects(ctx, "g2GnItDpList", list), 0);
    objDisposeAll(list);
    ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
    objDispose(ctx);
  }

  // A lookup's outcome: status, mfail and the two results' identifying attribute.
  struct Found {
    // Both codes start at -1, so an outcome that was never filled in cannot pass for success,
    // which is 0.
    PLTstatus status = -1;
    integer mfail = -1;
    std::string item, rel;
  };
  static Found take(PLTstatus st, integer mfail, ObjectPtr item, ObjectPtr rel, const char* itemAttr = "OBID") {
    Found f{st, mfail, item ? attr(item, itemAttr) : "<none>", rel ? attr(rel, "OBID") : "<none>"};
    objDispose(item);
    objDispose(rel);
    return f;
  }
  // The relation class and the expansion name are passed on every call, which leaves relobid alone
  // to decide whether an expansion is wanted. The receiver is the workbench class the call is sent
  // to.
  static Found viaObid(const char* cls, const char* obid, const char* relobid = nullptr,
                       const char* receiver = "g0GenWB") {
    ObjectPtr item = nullptr, rel = nullptr;
    integer mfail = -1;
    PLTstatus st = _g3GetObjectViaObid(receiver, 0, receiver, cls, obid, "tstRel", "PartMstrsInAssembly", relobid,
                                       &item, &rel, &mfail);
    return take(st, mfail, item, rel);
  }
  // Passes no relation arguments, so it serves to check the item and the codes only.
  static Found viaDb(const char* cls, const char* obid, const char* db) {
    ObjectPtr item = nullptr, rel = nullptr;
    integer mfail = -1;
    PLTstatus st = _g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", cls, obid, db, nullptr, nullptr, nullptr, &item,
                                         &rel, &mfail);
    return take(st, mfail, item, rel);
  }
};

// A miss is no error: status and mfail are 0 in all four cases. The last one asks for an OBID that
// exists, but under a class the stored object does not belong to.
TEST_F(Obid, ADatabaseObjectIsFoundByItsObidAndAnUnknownObidGivesNone) {
  store("tstPart", "P1", "4711");
  struct Case {
    const char* cls;
    const char* obid;
    const char* want;
  } cases[] = {
      {"tstPart", "P1", "P1"},
      {"PdmItem", "P1", "P1"},  // a query covers the subclasses
      {"tstPart", "P9", "<none>"},
      {"tstRel", "P1", "<none>"},
  };
  for (const Case& c : cases) {
    Found f = viaObid(c.cls, c.obid);
    EXPECT_EQ(f.status, 0) << c.cls << " " << c.obid;
    EXPECT_EQ(f.mfail, 0);
    EXPECT_EQ(f.item, c.want) << c.cls << " " << c.obid;
    EXPECT_EQ(f.rel, "<none>");
  }
  EXPECT_EQ(gExpansions, 0) << "no relation OBID: no expansion, although a relation class is named";
}

TEST_F(Obid, ADynamicCgmIsQueriedAsItsDatabaseClass) {
  store("CGM", "C1", nullptr);
  ObjectPtr item = nullptr, rel = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", "x0CatCgm", "C1", nullptr, nullptr, nullptr, &item, &rel,
                                &mfail),
            0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(attr(item, "Class"), "CGM");
  objDispose(item);
  string orig = nullptr;
  // Set back to -1, so that the 0 expected below has to come from this call.
  mfail = -1;
  EXPECT_EQ(g7GetOrigClass("tstItem", &orig, &mfail), 0);
  EXPECT_EQ(orig, nullptr);
  EXPECT_EQ(mfail, 0);
  // A missing out pointer is reported through mfail while the status stays 0.
  EXPECT_EQ(g7GetOrigClass("x0CatCgm", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001) << "no place for the answer";
}

TEST_F(Obid, TheRelationIsTheOneWithTheGivenObid) {
  store("tstPart", "P1", "4711");
  Found hit = viaObid("tstPart", "P1", "R2");
  EXPECT_EQ(hit.item, "P1");
  EXPECT_EQ(hit.rel, "R2");
  // The expansion runs here as well, but offers only R1 and R2, so nothing matches R7.
  Found miss = viaObid("tstPart", "P1", "R7");
  EXPECT_EQ(miss.status, 0);
  EXPECT_EQ(miss.mfail, 0);
  EXPECT_EQ(miss.item, "P1") << "the object stays found";
  EXPECT_EQ(miss.rel, "<none>");
  EXPECT_EQ(viaObid("tstPart", "P9", "R2").rel, "<none>");
  // One expansion each for R2 and R7 on P1 makes two; the lookup of P9 ends before it gets that
  // far.
  EXPECT_EQ(gExpansions, 2) << "no object found: nothing to expand";
}

TEST_F(Obid, OfSeveralHitsTheFirstCounts) {
  ObjectPtr item = nullptr, rel = nullptr;
  integer mfail = -1;
  // Called directly because viaObid reports the OBID, and that is TW1 for both twins; only
  // PartNumber shows which one came back.
  ASSERT_EQ(_g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", "tstTwin", "TW1", nullptr, nullptr, nullptr, &item, &rel,
                                &mfail),
            0);
  EXPECT_EQ(take(0, mfail, item, rel, "PartNumber").item, "first");
}

TEST_F(Obid, AWorkbenchItemIsFoundAmongTheDisplayRelationsAndTheLastMatchCounts) {
  // I1 hangs on D1 and D4, so the last match gives D4. D2 has no item and must not stop the search
  // before D3 and D4.
  storeTree({{"D1", "I1"}, {"D2", nullptr}, {"D3", "I2"}, {"D4", "I1"}});
  struct Case {
    const char* obid;
    const char* item;
    const char* rel;
  } cases[] = {{"I1", "I1", "D4"}, {"I2", "I2", "D3"}, {"I9", "<none>", "<none>"}};
  for (const Case& c : cases) {
    // R1 is a relation the fake expansion would offer. Getting D4 or D3 instead shows that the
    // relation comes from the tree.
    Found f = viaObid("tstItem", c.obid, "R1");
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.mfail, 0);
    EXPECT_EQ(f.item, c.item) << c.obid;
    EXPECT_EQ(f.rel, c.rel) << c.obid;
  }
  EXPECT_EQ(gExpansions, 0) << "the relation arguments play no part for workbench items";
  ObjectPtr item = nullptr, rel = nullptr;
  integer mfail = -1;
  // Asked directly, to read DisplayedName: both items have OBID I1, and only the name tells the
  // one under D4 from the one under D1.
  ASSERT_EQ(_g3GetDynamicObject("g0GenWB", 0, "g0GenWB", "I1", &item, &rel, &mfail), 0);
  EXPECT_EQ(attr(item, "DisplayedName"), "D4") << "the item is the right member of the last match";
  objDispose(item);
  objDispose(rel);
}

TEST_F(Obid, TheWorkbenchClassGivenReceivesTheDynamicLookup) {
  storeTree({{"D1", "I1"}});
  // Class, OBID and tree are the same in both calls; only the receiver differs, so it alone picks
  // the method that answers.
  EXPECT_EQ(viaObid("tstItem", "I1", nullptr, "tstWB").item, "FROM-SUBCLASS");
  EXPECT_EQ(viaObid("tstItem", "I1", nullptr, "g0GenWB").item, "I1");
}

TEST_F(Obid, ANamedDatabaseIsAskedOnlyForItsOwnObjects) {
  store("tstPart", "P1", "4711", "DB2");
  EXPECT_EQ(viaDb("tstPart", "P1", "DB2").item, "P1");
  EXPECT_EQ(viaDb("tstPart", "P1", "DB1").item, "<none>");
  Found plain = viaDb("tstPart", "P1", "");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.item, "P1") << "an empty name is the plain lookup";
  EXPECT_EQ(viaDb("tstItem", "I1", "DB2").item, "<none>") << "a workbench item is in no database";
  ObjectPtr item = nullptr, rel = nullptr;
  integer mfail = -1;
  // A null name is not treated like an empty one: the call returns status 10 and leaves the item
  // null.
  EXPECT_EQ(_g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", "tstPart", "P1", nullptr, nullptr, nullptr, nullptr, &item,
                                  &rel, &mfail),
            10);
  EXPECT_EQ(item, nullptr);
}

TEST_F(Obid, TheSessionsDatabaseScopeBoundsThePlainLookup) {
  store("tstPart", "P1", "4711", "DB1");
  store("tstPart", "P2", "4712", "DB2");
  ASSERT_EQ(smSetSessionDbName("DB1"), 0);
  EXPECT_EQ(viaObid("tstPart", "P1").item, "P1");
  EXPECT_EQ(viaObid("tstPart", "P2").item, "<none>") << "another database than the session's";
  // A database given by name is searched even outside the session's scope, whereas the empty name
  // on the next line falls back to that scope and misses P2.
  EXPECT_EQ(viaDb("tstPart", "P2", "DB2").item, "P2") << "asked by its name";
  EXPECT_EQ(viaDb("tstPart", "P2", "").item, "<none>");
  // Null lifts the scope again, and P2 in DB2 comes within reach of the plain lookup.
  ASSERT_EQ(smSetSessionDbName(nullptr), 0);
  EXPECT_EQ(viaObid("tstPart", "P2").item, "P2") << "no scope: every database of the home";
}

}  // namespace
