// Expansions over stored relations (ExpandObject, GetRelatedObjects, QueryObjectRelation
// with QueryRelationObject, ExpSetGetRelObjs), the context of the user's database scope
// (SetUpContext, ValidateExpObjsCtxt), and the set and schema lookups beside them.
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"

namespace {

// The tests build small graphs of stored objects with readable OBIDs, expand them in several ways,
// and compare the OBIDs that come back. store() and relate() lay out the graph, and ids() reads a
// result in order, so object and relation sets can be checked against each other place by place.
// The context test adds a database name to each object and shows how a scope, once captured,
// filters later expansions. The last test leaves relations aside for lookups in sets and in the
// schema.
const char* kSchema =
    "class tDoc PdmItem persistent\n"
    "attr tDoc Name string\n"
    "class tSubDoc tDoc persistent\n"
    "class tMem PltRoot dynamic\n"
    "attr tMem Name string\n"
    "class tRel Relation persistent\n"
    "class tSubRel tRel persistent\n"
    "relation tRel holds heldBy\n"
    "class tEnds Relation persistent\n"
    "relation tEnds endsTo endsFrom tDoc tSubDoc\n";

class PltExpand : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    // tSubRel inherits the holds and heldBy relationship from tRel, which names no end classes,
    // while tEnds names both. tMem is dynamic and serves for objects kept in memory.
    addSchema(kSchema);
    openHome();
  }
  void TearDown() override {
    // Everything in owned_ is disposed of here, so a test frees only the sets and objects that a
    // call handed to it.
    for (ObjectPtr o : owned_) objDispose(o);
    PltHomeTest::TearDown();
  }
  // A stored object of `cls` with the OBID given, and the copy the test holds.
  ObjectPtr store(const char* cls, const char* obid, const char* db = nullptr) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    // The OBID is chosen by the test and kept by the store, which lets expected results be written
    // as plain names.
    objSetAttribute(o, "OBID", obid);
    if (db) objSetAttribute(o, "CurDbName", db);
    EXPECT_EQ(dbStoreObject(o), 0);
    owned_.push_back(o);
    return o;
  }
  void relate(const char* cls, const char* obid, const char* left, const char* right) {
    // The relation is stored twice: store() writes it without ends, and the second store updates
    // it under the same OBID. The ends are OBID strings and need not name a stored object, which
    // one test uses for an end that is gone.
    ObjectPtr r = store(cls, obid);
    objSetAttribute(r, "Left", left);
    objSetAttribute(r, "Right", right);
    EXPECT_EQ(dbStoreObject(r), 0);
  }
  static std::vector<std::string> ids(SetOfObjects set) {
    std::vector<std::string> v;
    for (int i = 0; i < low_set_size(set); ++i) {
      string id = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(set, i)), "OBID", &id);
      // An unset OBID shows up as "null" rather than being skipped, so positions still match those
      // in the set.
      v.push_back(id ? id : "null");
    }
    return v;
  }
  using Ids = std::vector<std::string>;
  std::vector<ObjectPtr> owned_;
};

// D is the Left end of R1 and R2 and the Right end of R3. Following holds from D gives F1 and F2,
// the second through the subclass tSubRel; following heldBy gives only F3.
TEST_F(PltExpand, ExpandObjectGivesBothSidesOverTheClassAndItsSubclassesInCreationOrder) {
  ObjectPtr d = store("tDoc", "D");
  store("tDoc", "F1");
  store("tSubDoc", "F2");
  store("tDoc", "F3");
  relate("tRel", "R1", "D", "F1");
  relate("tSubRel", "R2", "D", "F2");
  relate("tRel", "R3", "F3", "D");
  relate("tEnds", "R4", "D", "F3");  // another relation class is not followed
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_ExpandObject("tRel", 0, "tRel", d, "holds", &objs, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(objs), (Ids{"F1", "F2"}));
  EXPECT_EQ(ids(rels), (Ids{"R1", "R2"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);

  ASSERT_EQ(_ExpandObject("tRel", 0, "tRel", d, "heldBy", &objs, &rels, &mfail), 0);
  EXPECT_EQ(ids(objs), (Ids{"F3"}));
  EXPECT_EQ(ids(rels), (Ids{"R3"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);

  // None gives null sets; a relationship the class does not have is refused.
  ObjectPtr lone = store("tDoc", "L");
  // The sets were disposed of above through their addresses and are used again; a result without
  // hits must leave both null.
  ASSERT_EQ(_ExpandObject("tRel", 0, "tRel", lone, "holds", &objs, &rels, &mfail), 0);
  EXPECT_EQ(objs, nullptr);
  EXPECT_EQ(rels, nullptr);
  // The refusal is in mfail only: the send itself succeeds with 0, so a caller that looks just at
  // the status would miss it.
  ASSERT_EQ(_ExpandObject("tRel", 0, "tRel", d, "endsTo", &objs, &rels, &mfail), 0);
  EXPECT_EQ(mfail, PLT_ERR_NOTFOUND);
}

TEST_F(PltExpand, GetRelatedObjectsGivesTheSuccessors) {
  ObjectPtr a = store("tDoc", "A");
  store("tDoc", "B");
  store("tDoc", "C");
  relate("Successr", "S1", "A", "B");
  relate("Successr", "S2", "A", "C");
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = -1;
  // The relation class comes from the standard schema here, and both successors of A are expected
  // in the order in which their relations were stored.
  ASSERT_EQ(_GetRelatedObjects("Successr", 0, "Successr", 0, 1, "SuccessorOfItem", a, nullptr, &objs, &rels, &mfail),
            0);
  EXPECT_EQ(ids(objs), (Ids{"B", "C"}));
  EXPECT_EQ(ids(rels), (Ids{"S1", "S2"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
}

// B stands in the middle: A and Z lead to it, and it leads to C. The successor direction from B
// therefore gives C alone, and the predecessor direction gives A and Z.
TEST_F(PltExpand, ExpandObject4GoesTheWayTheRelationshipNames) {
  ObjectPtr a = store("tDoc", "A");
  ObjectPtr b = store("tDoc", "B");
  store("tDoc", "C");
  store("tDoc", "Z");
  relate("Successr", "S1", "A", "B");
  relate("Successr", "S2", "B", "C");
  relate("Successr", "S3", "Z", "B");
  SetOfObjects objs = nullptr, rels = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_ExpandObject4("Successr", 0, "Successr", b, "SuccessorOfItem", &objs, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(objs), (Ids{"C"}));
  EXPECT_EQ(ids(rels), (Ids{"S2"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
  ASSERT_EQ(_ExpandObject4("Successr", 0, "Successr", b, "PredecessorOfItem", &objs, &rels, &mfail), 0);
  EXPECT_EQ(ids(objs), (Ids{"A", "Z"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
  ASSERT_EQ(_ExpandObject4("Successr", 0, "Successr", a, "PredecessorOfItem", &objs, &rels, &mfail), 0);
  EXPECT_EQ(objs, nullptr) << "no predecessor: null sets";
  EXPECT_EQ(rels, nullptr);
}

TEST_F(PltExpand, QueriesGiveTheRelationsOfAnEndAndTheObjectsAtTheOtherEnd) {
  ObjectPtr d = store("tDoc", "D");
  store("tDoc", "F1");
  store("tDoc", "F2");
  relate("tRel", "R1", "D", "F1");
  relate("tRel", "R2", "D", "GONE");  // its other end is no longer stored
  relate("tSubRel", "R3", "D", "F2");
  relate("tRel", "R4", "F1", "D");
  SetOfObjects rels = nullptr, objs = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_QueryObjectRelation("tRel", 0, "tRel", d, 1, 0, nullptr, &rels, &mfail), 0);
  // R2 is listed although its other end is gone, since this query looks at relations only. R4 is
  // not, because D is its Right end.
  EXPECT_EQ(ids(rels), (Ids{"R1", "R2", "R3"}));
  ASSERT_EQ(_QueryRelationObject("tRel", 0, "tRel", rels, 2, 0, 1, nullptr, &objs, &mfail), 0);
  // Three relations lead to two objects: the missing end of R2 is passed over without an error.
  // Unlike the sets of an expansion, these two do not match place by place.
  EXPECT_EQ(ids(objs), (Ids{"F1", "F2"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);

  ObjectPtr unstored = nullptr;
  objNew("tDoc", &unstored);
  owned_.push_back(unstored);
  // An object never stored can have no stored relations, so the answer is a null set and no error.
  ASSERT_EQ(_QueryObjectRelation("tRel", 0, "tRel", unstored, 1, 0, nullptr, &rels, &mfail), 0);
  EXPECT_EQ(rels, nullptr);
}

TEST_F(PltExpand, TheContextKeepsTheUsersDatabasesAndValidationRemovesTheOthersInPairs) {
  ObjectPtr d = store("tDoc", "D", "db1");
  store("tDoc", "F1", "db1");
  store("tDoc", "F2", "db2");
  store("tDoc", "F3", "db1");
  relate("tRel", "R1", "D", "F1");
  relate("tRel", "R2", "D", "F2");
  relate("tRel", "R3", "D", "F3");
  integer mfail = -1;
  ObjectPtr unstored = nullptr, ctx = nullptr;
  objNew("tDoc", &unstored);
  owned_.push_back(unstored);
  // The call succeeds and answers a null context, so callers have to check the pointer as well as
  // the status.
  ASSERT_EQ(_SetUpContext("tDoc", 0, "tDoc", unstored, &ctx, &mfail), 0);
  EXPECT_EQ(ctx, nullptr) << "an object not stored has no context";

  SetOfStrings scope = low_set_create_str(2);
  low_set_add_str(scope, "db1");
  // The scope must be set before the context is made, because the context takes it over at that
  // moment.
  ASSERT_EQ(smSetSessionDbScope(scope), 0);
  low_set_destroy(&scope);
  ASSERT_EQ(_SetUpContext("tDoc", 0, "tDoc", d, &ctx, &mfail), 0);
  ASSERT_NE(ctx, nullptr);
  ASSERT_EQ(smSetSessionDbName(nullptr), 0);  // the context keeps the scope it was set up in

  SetOfObjects objs = nullptr, rels = nullptr;
  ASSERT_EQ(_ExpandObject("tRel", 0, "tRel", d, "holds", &objs, &rels, &mfail), 0);
  // The plain expansion still includes F2, which lies in db2; sorting it out is left to the
  // validation that follows.
  ASSERT_EQ(ids(objs), (Ids{"F1", "F2", "F3"}));
  // Both sets are changed in place. F2 is outside the scope of db1, so it and R2, at the same
  // position in the other set, go together and the remaining pairs still match.
  ASSERT_EQ(_ValidateExpObjsCtxt("tRel", 0, "tRel", "holds", ctx, &objs, &rels, &mfail), 0);
  EXPECT_EQ(ids(objs), (Ids{"F1", "F3"}));
  EXPECT_EQ(ids(rels), (Ids{"R1", "R3"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);

  // The set expansion: every member's objects in the set's order, in the context's scope.
  ObjectPtr e = store("tDoc", "E", "db1");
  store("tDoc", "G1", "db1");
  relate("tRel", "R5", "E", "G1");
  SetOfObjects from = low_set_create(2);
  low_set_add(from, e);
  low_set_add(from, d);
  // E was added to the set before D, so its G1 comes first although it was stored last. The
  // context filters in the same call, and F2 with R2 is missing again.
  ASSERT_EQ(_ExpSetGetRelObjs("tRel", 0, "tRel", from, "holds", nullptr, ctx, 1, &objs, &rels, &mfail), 0);
  EXPECT_EQ(ids(objs), (Ids{"G1", "F1", "F3"}));
  EXPECT_EQ(ids(rels), (Ids{"R5", "R1", "R3"}));
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
  // Only the set is destroyed; its members d and e are in owned_ and are disposed of in TearDown.
  low_set_destroy(&from);
  objDispose(ctx);
}

TEST_F(PltExpand, SetAndSchemaLookups) {
  // `b` and `b2` are two objects in memory with the same OBID, which separates a search by value
  // from a search by identity.
  ObjectPtr a = store("tDoc", "A"), b = store("tDoc", "B"), b2 = store("tDoc", "B");
  objSetAttribute(a, "Name", "x");
  SetOfObjects set = low_set_create(4);
  low_set_add(set, a);
  // The null member takes up position 1. A search has to step over it and still count it, which
  // puts `b` at 2 and `b2` at 3.
  low_set_add(set, nullptr);
  low_set_add(set, b);
  low_set_add(set, b2);
  int pos = 99;
  // "B" occurs twice and the first place, 2, is expected. A value not found gives -1 with status
  // 0, and so does a null value, even though Name is unset on `b` and `b2`.
  struct Case {
    const char* attr;
    const char* value;
    int pos;
  } cases[] = {{"OBID", "B", 2}, {"OBID", "A", 0}, {"OBID", "Z", -1}, {"Name", "x", 0}, {"OBID", nullptr, -1}};
  for (const Case& c : cases) {
    ASSERT_EQ(ulyFindObjectInSet(set, c.attr, c.value, &pos), 0);
    EXPECT_EQ(pos, c.pos) << c.attr << "=" << (c.value ? c.value : "null");
  }
  EXPECT_EQ(low_set_find(set, b2), 3) << "by identity, not by OBID";
  EXPECT_EQ(low_set_find(set, reinterpret_cast<void*>(&pos)), -1);
  low_set_destroy(&set);

  ObjectPtr m = nullptr;
  objNew("tMem", &m);
  owned_.push_back(m);
  // The copy goes between classes that are not related; it is enough that both have an attribute
  // called Name.
  ASSERT_EQ(objCopyAttribute(m, a, "Name"), 0);
  string v = nullptr;
  objGetAttribute(m, "Name", &v);
  EXPECT_STREQ(v, "x");
  // `m` holds "x" from the copy before, so this also shows that copying an unset attribute removes
  // an older value.
  ASSERT_EQ(objCopyAttribute(m, b, "Name"), 0);
  objGetAttribute(m, "Name", &v);
  EXPECT_EQ(v, nullptr) << "an unset attribute is copied as unset";

  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  int flag = -1;
  // Name is declared on tDoc and asked of tSubDoc, so inherited attributes count. A known class
  // without the attribute answers flag 0; an unknown class is an error.
  ASSERT_EQ(metaIsClassAttribute(meta, "tSubDoc", "Name", &flag), 0);
  EXPECT_EQ(flag, 1);
  ASSERT_EQ(metaIsClassAttribute(meta, "tMem", "OwnerName", &flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_NE(metaIsClassAttribute(meta, "tNoSuch", "Name", &flag), 0);

  string lr = nullptr, lc = nullptr, rr = nullptr, rc = nullptr;
  // The subclass answers the names declared on tRel. End classes that were not declared come back
  // as null, not as empty strings.
  ASSERT_EQ(metaGetRelation(meta, "tSubRel", &lr, &lc, &rr, &rc), 0);
  EXPECT_STREQ(lr, "holds");
  EXPECT_STREQ(rr, "heldBy");
  EXPECT_EQ(lc, nullptr) << "no end classes declared";
  EXPECT_EQ(rc, nullptr);
  ASSERT_EQ(metaGetRelation(meta, "tEnds", &lr, &lc, &rr, &rc), 0);
  EXPECT_STREQ(lc, "tDoc");
  EXPECT_STREQ(rc, "tSubDoc");
  // tDoc is a known class but not a relation, and that is reported as a failure rather than as
  // four null names.
  EXPECT_NE(metaGetRelation(meta, "tDoc", &lr, &lc, &rr, &rc), 0);
}

}  // namespace
