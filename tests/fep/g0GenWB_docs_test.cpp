// The generic workbench's document queries (all documents of a part, those in scope, the
// references hook), the models of one document, its capability answers and drop filters,
// the PDM item hooks, and the sequence filters of data items.
#include "tests/fep/docfix.h"
#include "support/fresh_process.h"

namespace {

using doctest::Ids;

// Arguments arrive as an array of addresses, so a[1] is the address of the caller's integer
// pointer and two dereferences reach the integer itself. Slot 1 is the scope answer and slot 2 is
// mfail. A return of 0 with mfail 0 means the answer is no, not that the call failed.
PLTstatus outOfScope(void** a) {
  **static_cast<integer**>(a[1]) = 0;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

// The same answer for a method with one more argument in front: the result moves to slot 2 and
// mfail to slot 3.
PLTstatus notForThisItem(void** a) {
  **static_cast<integer**>(a[2]) = 0;
  **static_cast<integer**>(a[3]) = 0;
  return 0;
}

const plttest::TestRow kOverrides[] = {
    {"tstOutDocg3CheckIfItemInScope", outOfScope},
    {"tstItemOutDocg3CheckIfDocInScope", notForThisItem},
};
PLTstatus overrides(char* key, methodPtr_t* e) { return plttest::lookupIn(kOverrides, key, e); }

class WbDocs : public doctest::DocTest {
 protected:
  // tstEmptyPart has a g4RelsC that names a value set without entries. The class tstNoRels merely
  // shares that set's name and has no g4RelsC of its own. The first gives an empty result, the
  // second a failure. tstSameWB changes one constant, the product document class.
  WbDocs() {
    schema_ =
        "class tstOutDoc ProdBI persistent\n"
        "class tstItemOutDoc ProdBI persistent\n"
        "class tstPrdSub x0PrdDoc persistent\n"
        "class tstEmptyPart Part persistent\n"
        "const tstEmptyPart g4RelsC \"tstNoRels\"\n"
        "valueset tstNoRels\n"
        "class tstSameWB g0GenWB dynamic\n"
        "const tstSameWB g4PrdDocClassC \"ProdBI\"\n"
        "class tstSeqBin g0GenPrc persistent\n"
        "class tstNoRels g0PdmItm persistent\n";
  }
  void SetUp() override {
    DocTest::SetUp();
    registerLookup(overrides);
    part_ = put("Part", "P");
    put("ProdBI", "D1");
    put("x0PrdDoc", "PD");
    put("tstPrdSub", "PS");
    put("tstOutDoc", "OUT");
    put("tstItemOutDoc", "IOUT");
    put("x0CatPrt", "M1");
    // D1 is related first and last, so the expected lists show that a query neither sorts nor
    // drops duplicates. M1 is a model and must turn up in no document list.
    for (const char* d : {"D1", "PD", "M1", "PS", "OUT", "IOUT", "D1"}) rel("PartDoc", "P", d);
  }
  // Any text other than "all" selects the scope query. mfail starts at -1 so that the expected 0
  // proves the method wrote it. A set is demanded even when there are no documents.
  Ids docs(const char* which, const char* wbClass, ObjectPtr part, ObjectPtr item = nullptr) {
    SetOfObjects d = nullptr;
    integer mfail = -1;
    PLTstatus st = std::string(which) == "all"
                       ? _g3GetAllDocsOfPart(wbClass, 0, wbClass, part, item, &d, &mfail)
                       : _g3GetDocsOfPartInScope(wbClass, 0, wbClass, part, item, &d, &mfail);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_NE(d, nullptr);
    return ids(keep(d));
  }
  ObjectPtr part_ = nullptr;
};

TEST_F(WbDocs, TheDocumentsOfAPartWithAndWithoutTheProductDocumentsAndScope) {
  ObjectPtr gi = workbench("g0GenItm");
  struct Case {
    const char* name;
    const char* which;
    const char* wbClass;
    ObjectPtr item;
    // Expected OBIDs in relation order. The query for all documents compares classes exactly: PD
    // goes, PS of a subclass stays, and for tstSameWB PD stays too. The scope query keeps PD but
    // asks the hooks: OUT goes in both cases, IOUT only when an item is passed.
    Ids out;
  } cases[] = {
      {"all: not exactly the product document", "all", "g0GenWB", nullptr, {"D1", "PS", "OUT", "IOUT", "D1"}},
      {"all: product document is the document class", "all", "tstSameWB", nullptr,
       {"D1", "PD", "PS", "OUT", "IOUT", "D1"}},
      {"in scope without an item", "scope", "g0GenWB", nullptr, {"D1", "PD", "PS", "IOUT", "D1"}},
      {"in scope for an item", "scope", "g0GenWB", gi, {"D1", "PD", "PS", "D1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(docs(c.which, c.wbClass, part_, c.item), c.out) << c.name;
  EXPECT_EQ(docs("all", "g0GenWB", put("tstEmptyPart", "E")), Ids{}) << "no pairs";
}

TEST_F(WbDocs, AnItemClassWithoutPairsFailsTheQueryAndTheCallerKeepsTheSets) {
  // X has no relation list to read, which is a failure, unlike the empty list of tstEmptyPart.
  ObjectPtr odd = put("tstNoRels", "X");
  SetOfObjects docs = nullptr;
  integer mfail = -1;
  // The stub hands a failing method status on in mfail.
  ASSERT_EQ(_g3GetAllDocsOfPart("g0GenWB", 0, "g0GenWB", odd, nullptr, &docs, &mfail), 0);
  EXPECT_NE(mfail, 0) << "no g4RelsC";
  ASSERT_NE(keep(docs), nullptr);
  EXPECT_EQ(low_set_size(docs), 0);
  SetOfObjects models = nullptr, pos = nullptr;
  mfail = 0;
  // The class argument picks the method of Part, while the object's class has no g4RelsC, so the
  // failure comes from the object. mfail was reset to 0, which makes the non-zero value this
  // call's own.
  ASSERT_EQ(_g3GetRelatedModelsAtClass("Part", 0, odd, workbench(), nullptr, &models, &pos, 0, &mfail), 0);
  EXPECT_NE(mfail, 0);
  ASSERT_NE(keep(models), nullptr) << "the part's sets exist from the start";
  ASSERT_NE(keep(pos), nullptr);
}

TEST_F(WbDocs, TheModelsOfADocumentAreCopiesInTheOrderOfTheRelationsWithoutPositions) {
  ObjectPtr doc = put("ProdBI", "D9");
  put("x0CatCgr", "G1");
  put("x0CatArc", "A1");
  put("x0CatRep", "R1");
  put("x0CatPrt", "N1");
  put("x0CatAna", "N2");
  put("x0CT4Fle", "N3");
  put("CGM", "C1");
  // Four of the eight relations lead to models that are kept: G1, A1, R1 and G1 again. The others
  // lie in between, so a filter that stopped at the first refused model would return G1 alone.
  for (const char* m : {"G1", "N1", "C1", "A1", "N2", "R1", "N3", "G1"}) rel("Attach", "D9", m);
  ObjectPtr wb = workbench("x0WkBnch");
  struct Case {
    const char* expandInfo;
  } cases[] = {{nullptr}, {"customer rule"}};
  for (const Case& c : cases) {
    // pos starts as a foreign non-null pointer, so the null expected below proves that the method
    // cleared the slot. It must not free what it finds there, since wb is used again in the next
    // round.
    SetOfObjects models = nullptr, pos = reinterpret_cast<SetOfObjects>(wb);
    integer mfail = -1;
    ASSERT_EQ(_g3GetAllModelsOfDocCus("g0GenWB", 0, "g0GenWB", c.expandInfo, doc, wb, &models, &pos, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(ids(keep(models)), (Ids{"G1", "A1", "R1", "G1"})) << "a model reached twice stands twice";
    EXPECT_EQ(pos, nullptr);
  }
  ObjectPtr bare = put("ProdBI", "D0");
  SetOfObjects models = nullptr, pos = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetAllModelsOfDoc("g0GenWB", 0, "g0GenWB", bare, wb, &models, &pos, &mfail), 0);
  ASSERT_NE(keep(models), nullptr);
  EXPECT_EQ(low_set_size(models), 0);
  EXPECT_EQ(pos, nullptr);
}

TEST_F(WbDocs, TheCapabilityAnswersOfTheGenericWorkbench) {
  integer mfail = -1;
  using Flag = PLTstatus (*)(PLTconstString, int, PLTconstString, int*, integer*);
  const Flag flags[] = {_g3CatPrtSupport, _g3CatPrdV5Support, _g3CatV5DrwSupport, _g3CatV4Support, _g3CatV5AnaSupport};
  for (Flag f : flags) {
    int answer = -1;
    ASSERT_EQ(f("g0GenWB", 0, "g0GenWB", &answer, &mfail), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(mfail, 0);
  }
  // wl points into a local array, so the method has to overwrite the pointer with null and must
  // not free the old text.
  char held[] = "before";
  string wl = held;
  ASSERT_EQ(_g3CatPrdV5Workloc("g0GenWB", 0, "g0GenWB", &wl, &mfail), 0);
  EXPECT_EQ(wl, nullptr);

  // The text has to be exactly 1. There is no trimming and no number parsing: "01" and "1 " would
  // give 1 with atoi, but 0 is expected. The "+" that a launch stores for its own switches does
  // not count here either, and null reads as off.
  struct Case {
    const char* value;
    int show;
  } cases[] = {{"1", 1}, {"0", 0}, {" 1", 0}, {"1 ", 0}, {"01", 0}, {"ON", 0}, {"+", 0}, {"", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    int show = -1;
    ASSERT_EQ(_g3GetShowModelsFlag("g0GenWB", 0, "g0GenWB", c.value, &show, &mfail), 0);
    EXPECT_EQ(show, c.show) << (c.value ? c.value : "null");
  }

  SetOfObjects& dropped = keep(setOf({"D1", "M1"}));
  // The pointer is kept to tell an untouched set from an equal copy: the generic filter must leave
  // the very same set in the slot.
  SetOfObjects before = dropped;
  integer allowed = -1;
  ASSERT_EQ(_g3DropAllowed("g0GenWB", 0, "g0GenWB", dropped, &allowed, &mfail), 0);
  EXPECT_EQ(allowed, 1);
  ASSERT_EQ(_g3FilterAllowedItems("g0GenWB", 0, "g0GenWB", &dropped, &mfail), 0);
  EXPECT_EQ(dropped, before);
  EXPECT_EQ(ids(dropped), (Ids{"D1", "M1"}));

  SetOfObjects refs = before, rels = before;
  ASSERT_EQ(_g3ExpandRefs("g0GenWB", 0, "g0GenWB", dropped, &refs, &rels, &mfail), 0);
  EXPECT_EQ(refs, nullptr);
  EXPECT_EQ(rels, nullptr);
}

TEST_F(WbDocs, ScopeAndOwnershipOfItemsAndTheSupplyOfOnlineObjects) {
  string user = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  const std::string me = user;
  put("DataItem", "DI");
  put("IndepBin", "IB");
  put("Online", "ON");
  put("Part", "MINE", {{"OwnerName", me.c_str()}});
  // The owner is the session user's name plus one letter, so a comparison of prefixes would
  // wrongly answer 1.
  put("Part", "THEIRS", {{"OwnerName", (me + "x").c_str()}});
  struct Case {
    const char* obid;
    integer inScope, perm;  // perm -1: a plain data item is no PDM item of the generic layer
  } cases[] = {{"DI", 0, -1}, {"IB", 0, -1}, {"M1", 1, 0}, {"D1", 1, 0}, {"MINE", 1, 1}, {"THEIRS", 1, 0}};
  for (const Case& c : cases) {
    SetOfObjects& one = keep(setOf({c.obid}));
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(one, 0));
    integer inScope = -1, perm = -1, mfail = -1;
    ASSERT_EQ(_g3CheckIfItemInScopeAtClass(nullptr, 0, o, &inScope, &mfail), 0);
    EXPECT_EQ(inScope, c.inScope) << c.obid;
    if (c.perm < 0) continue;
    ASSERT_EQ(_g3PermsOfItemAtClass(nullptr, 0, o, &perm, &mfail), 0);
    EXPECT_EQ(perm, c.perm) << c.obid;
  }
  SetOfObjects& one = keep(setOf({"ON"}));
  // The two output slots are treated differently: copy is set to null, vl keeps what the caller
  // put in.
  ObjectPtr on = static_cast<ObjectPtr>(low_set_get(one, 0)), vl = part_, copy = part_;
  integer mfail = -1;
  ASSERT_EQ(_g3SupplyObjectAtClass(nullptr, 0, on, 1, &vl, &copy, &mfail), 0);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(vl, part_);

  // The item class of a PDM item comes from its class, whatever the workbench: with the
  // product's schema parts and models are CATIA items and components component items.
  put("Cmponent", "C");
  put("tstNoRels", "G");
  struct Item {
    const char* obid;
    const char* cls;
  } items[] = {{"P", "x0CTItem"}, {"M1", "x0CTItem"}, {"C", "x0CTCmIt"}, {"G", "g0GenItm"}};
  for (const Item& it : items)
    for (const char* wb : {"g0GenWB", "x0WkBnch"}) {
      SetOfObjects& one = keep(setOf({it.obid}));
      string cls = nullptr;
      ASSERT_EQ(_g3GetClassOfWkBnchItemAtClass(nullptr, 0, static_cast<ObjectPtr>(low_set_get(one, 0)),
                                               workbench(wb), &cls, &mfail),
                0);
      EXPECT_STREQ(cls, it.cls) << it.obid << " on " << wb;
      nlsStrFree(cls);
    }
  ObjectPtr gi = workbench("g0GenItm");
  ASSERT_EQ(_g3CreateGIPostAtClass(nullptr, 0, gi, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

TEST_F(WbDocs, TheDataSequenceFiltersAndTheHighestSequence) {
  for (const char* f : {"A", "B", "S1", "S2", "S3", "X", "Y"}) put("tstSeqBin", f);
  succeeds("B", "A");
  succeeds("S2", "S1");
  succeeds("S3", "S2");
  struct Case {
    // An object goes when its successor is in the same set: of S1, S2 and S3 the first two go. A
    // survives next to X because B, though stored, is not in the set. For A and B the input order
    // makes no difference.
    Ids in, out;
  } cases[] = {{{"A", "B"}, {"B"}}, {{"B", "A"}, {"B"}}, {{"S1", "S2", "S3"}, {"S3"}}, {{"A", "X"}, {"A", "X"}}, {{}, {}}};
  for (const Case& c : cases) {
    for (const char* cls : {"g0GenBin", "g0GenPrc", "g0GenPrd", "g0GenClg"}) {
      SetOfObjects& set = keep(setOf(c.in));
      integer mfail = -1;
      const std::string k = cls;
      PLTstatus st = k == "g0GenBin"   ? _g3FilterDataWithSeq(cls, 0, cls, &set, &mfail)
                     : k == "g0GenPrc" ? _g3FilterPrcDataWithSeq(cls, 0, cls, &set, &mfail)
                     : k == "g0GenPrd" ? _g3FilterPrdDataWithSeq(cls, 0, cls, &set, &mfail)
                                       : _g3FilterClgDataWithSeq(cls, 0, cls, &set, &mfail);
      EXPECT_EQ(st, 0) << cls;
      EXPECT_EQ(ids(set), c.out) << cls;
    }
  }
  struct High {
    Ids in;
    // Without a succession between X and Y the first of the set wins. For an empty set an
    // untouched slot would still read P, so the empty text shows that best was written.
    const char* first;
  } highs[] = {{{"A", "B"}, "B"}, {{"X", "Y"}, "X"}, {{}, ""}};
  for (const High& h : highs) {
    ObjectPtr best = part_;
    integer mfail = -1;
    ASSERT_EQ(_g3FilterHighestSeq("IndepBin", 0, "IndepBin", keep(setOf(h.in)), &best, &mfail), 0);
    EXPECT_EQ(text(best, "OBID"), h.first);
    // The result is the caller's to dispose, but a slot the method left alone still holds the
    // fixture's part, which must not be freed here.
    if (best != part_) objDispose(best);
  }
}

}  // namespace

namespace {

class WbDocsTraced : public WbDocs {
 protected:
  std::string config() const override { return "PLENT_SERVER_DEBUG=ON\n"; }
};

// The developer reading the trace sees what the sequence filter kept, not what it removed.
TEST_F(WbDocsTraced, TheSequenceFilterDumpsTheSurvivorsToTheTrace) {
  put("tstSeqBin", "A");
  put("tstSeqBin", "B");
  succeeds("B", "A");
  // The capture covers the filter call alone. With A and B going in, a dump taken before the
  // filtering would contain OBID = A, so its absence fixes the order: filter first, then dump.
  EXPECT_IN_FRESH_PROCESS({
    auto& kept = keep(setOf(Ids{"A", "B"}));
    integer mfail = -1;
    testing::internal::CaptureStdout();
    ASSERT_EQ(_g3FilterDataWithSeq("g0GenBin", 0, "g0GenBin", &kept, &mfail), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ids(kept), Ids{"B"});
    EXPECT_NE(out.find("Object of class tstSeqBin"), std::string::npos) << out;
    EXPECT_NE(out.find("OBID = B"), std::string::npos) << out;
    EXPECT_EQ(out.find("OBID = A"), std::string::npos) << out;
  });
}

}  // namespace
