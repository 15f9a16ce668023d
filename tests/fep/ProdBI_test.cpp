// The document class's defaults: its name, its product and process files, the filters by
// scope, highest revision and sequence, the count of the user's models, and the
// document's representation node and generic item.
#include "tests/fep/docfix.h"

namespace {

using doctest::calls;
using doctest::Ids;

// Every entry of a is the address of one argument, so an integer* output takes two dereferences to
// reach. Zero in both outputs with status 0 makes the scope filter drop a tstOutDoc document
// without reporting a failure.
PLTstatus outOfScope(void** a) {
  **static_cast<integer**>(a[1]) = 0;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

// The outputs sit at a[2] and a[3] here, one place later than in outOfScope. The casts are
// unchecked, so the indices have to follow the argument list of the message.
PLTstatus notForThisItem(void** a) {
  **static_cast<integer**>(a[2]) = 0;
  **static_cast<integer**>(a[3]) = 0;
  return 0;
}

// The node's own attributes come with the representation work of the part items.
PLTstatus docRepAttrs(void** a) {
  string id = nullptr;
  objGetAttribute(*static_cast<ObjectPtr*>(a[1]), "OBID", &id);
  // A null id is noted as an empty text, because building a std::string from a null pointer is
  // undefined.
  calls().sent.push_back(std::string("g3SetSpecificAttrs ") + (id ? id : ""));
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

// A key is a class name directly followed by a message name. tstDocRep2 has no row of its own: it
// derives from tstDocRep, and the last test expects its nodes to reach docRepAttrs as well.
const plttest::TestRow kOverrides[] = {
    {"tstOutDocg3CheckIfItemInScope", outOfScope},
    {"tstItemOutDocg3CheckIfDocInScope", notForThisItem},
    {"tstDocRepg3SetSpecificAttrs", docRepAttrs},
};
PLTstatus overrides(char* key, methodPtr_t* e) { return plttest::lookupIn(kOverrides, key, e); }

class Docs : public doctest::DocTest {
 protected:
  Docs() {
    // Set in the constructor, which runs before SetUp, so the schema is in place when the base
    // fixtures start. The two workbench classes differ only in the node class their
    // g0WorkBenchDocC names, and tstPrdSub exists to show that subclasses of x0CatPrd count as
    // product files.
    schema_ =
        "class tstOutDoc ProdBI persistent\n"
        "class tstItemOutDoc ProdBI persistent\n"
        "class tstPrdSub x0CatPrd persistent\n"
        "class tstWB g0GenWB dynamic\n"
        "const tstWB g0WorkBenchDocC \"tstDocRep\"\n"
        "class tstWB2 g0GenWB dynamic\n"
        "const tstWB2 g0WorkBenchDocC \"tstDocRep2\"\n"
        "class tstDocRep g0PdmItm dynamic\n"
        "attr tstDocRep DocumentName string\n"
        "attr tstDocRep Revision string\n"
        "attr tstDocRep Sequence string\n"
        "attr tstDocRep VersionNumber string\n"
        "const tstDocRep CreateDialogC \"tstDocRepCre\"\n"
        "class tstDocRepCre PltRoot dynamic\n"
        "class tstDocRep2 tstDocRep dynamic\n";
  }
  void SetUp() override {
    DocTest::SetUp();
    registerLookup(overrides);
  }
  struct Doc {
    const char* obid;
    const char* cls;
    const char* name;
    const char* rev;
  };
  void putDocs(std::initializer_list<Doc> docs) {
    // Name and revision are both set for every row, so a document that has to lack one is stored
    // with put directly.
    for (const Doc& d : docs) put(d.cls, d.obid, {{"DocumentName", d.name}, {"Revision", d.rev}});
  }
  // Runs one class filter of ProdBI on the documents given; the OBIDs left.
  Ids filter(const char* which, const Ids& in, ObjectPtr item = nullptr, PLTstatus* st = nullptr,
             integer* mfailOut = nullptr) {
    // The reference leads into the fixture's list, so if a filter replaces the set through &set,
    // the fixture still disposes the current one.
    SetOfObjects& set = keep(setOf(in));
    // Starts at -1 so that a filter that never writes its mfail is noticed.
    integer mfail = -1;
    PLTstatus s = 0;
    const std::string w = which;
    // Any word other than rev, seq and scope runs the composite filter. The item reaches only the
    // scope and composite filters.
    if (w == "rev") s = _g3FilterDocsWithRev("ProdBI", 0, "ProdBI", &set, &mfail);
    else if (w == "seq") s = _g3FilterDocsWithSeq("ProdBI", 0, "ProdBI", &set, &mfail);
    else if (w == "scope") s = _g3FilterDocsInScope("ProdBI", 0, "ProdBI", item, &set, &mfail);
    else s = _g3FilterDocs("ProdBI", 0, "ProdBI", item, &set, &mfail);
    // A result the caller asks for is handed over unchecked, and one it does not ask for must be
    // 0. A test that takes only mfail therefore still checks the status.
    if (st) *st = s;
    else EXPECT_EQ(s, 0) << which;
    if (mfailOut) *mfailOut = mfail;
    else EXPECT_EQ(mfail, 0) << which;
    return ids(set);
  }
};

TEST_F(Docs, TheRevisionFilterKeepsTheHighestRevisionsOfEachNameAndClass) {
  putDocs({{"A1", "ProdBI", "N", "A"},
           {"B1", "ProdBI", "N", "B"},
           {"B2", "ProdBI", "N", "B"},
           {"R9", "ProdBI", "M", "9"},
           {"R10", "ProdBI", "M", "10"},
           {"K1", "ProdBI", "K", "A"},
           {"K2", "x0PrdDoc", "K", "B"},
           {"K3", "x0PrdDoc", "K", "A"},
           {"O1", "ProdBI", "O", "C"}});
  struct Case {
    const char* name;
    // K1 and K3 both have revision A below the B of K2, yet only K1 goes: its class ProdBI is met
    // first, and K3 is of the other class. R9 beats R10 as in a comparison by characters, where
    // '9' is above '1'. Null members keep their places in the result.
    Ids in, out;
  } cases[] = {
      {"revisions A, B, B", {"A1", "B1", "B2"}, {"B1", "B2"}},
      {"in another order", {"B1", "A1", "B2"}, {"B1", "B2"}},
      {"9 is above 10", {"R10", "R9"}, {"R9"}},
      // The highest over both classes, marks only in the class met first.
      {"one name in two classes", {"K1", "K2", "K3"}, {"K2", "K3"}},
      {"other names stay", {"O1", "A1", "R9", "B1"}, {"O1", "R9", "B1"}},
      {"null members are passed over", {"-", "A1", "-", "B1"}, {"-", "-", "B1"}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(filter("rev", c.in), c.out) << c.name;
}

TEST_F(Docs, ADocumentWithoutNameFailsTheRevisionFilterAndEndsTheComposite) {
  putDocs({{"A1", "ProdBI", "N", "A"}, {"B1", "ProdBI", "N", "B"}});
  // X has a revision but no DocumentName, which is what makes the revision filter fail.
  put("ProdBI", "X", {{"Revision", "C"}});
  put("ProdBI", "S1", {{"DocumentName", "S"}, {"Revision", "A"}});
  put("ProdBI", "S2", {{"DocumentName", "S"}, {"Revision", "A"}});
  succeeds("S2", "S1");
  integer mfail = 0;
  // The failure arrives in mfail while the status stays 0. A1 would have gone against B1, so its
  // presence shows that nothing was removed before the filter gave up.
  EXPECT_EQ(filter("rev", {"A1", "X", "B1"}, nullptr, nullptr, &mfail), (Ids{"A1", "X", "B1"})) << "unchanged";
  EXPECT_EQ(mfail, 1001);
  // S1 is superseded by S2 in the same set, so a sequence step would have removed it.
  EXPECT_EQ(filter("all", {"S1", "X", "S2"}, nullptr, nullptr, &mfail), (Ids{"S1", "X", "S2"}))
      << "the sequence step is not sent";
  EXPECT_EQ(mfail, 1001);
  // Without X both steps run: the revision step drops A1 below B1, and the sequence step drops S1,
  // which has the same revision as S2.
  EXPECT_EQ(filter("all", {"A1", "S1", "B1", "S2"}), (Ids{"B1", "S2"}));
}

TEST_F(Docs, TheSequenceFilterRemovesWhatASuccessorInTheSetSupersedes) {
  for (const char* id : {"S1", "S2", "S3", "T1", "T2", "U1"}) put("ProdBI", id, {{"DocumentName", id}});
  succeeds("S2", "S1");
  succeeds("S3", "S2");
  succeeds("T2", "T1");
  // Written by hand because succeeds would mark V1 with "+". V1 has a successor in the set but
  // another mark, so it has to stay.
  put("ProdBI", "V1", {{"DocumentName", "V"}, {"Superseded", "x"}});
  rel("Successr", "V1", "U1");
  struct Case {
    const char* name;
    // A document goes only if its direct successor is in the set too. In {S1, S3} the successor of
    // S1 is S2, which is absent, and the filter does not follow the chain on to S3.
    Ids in, out;
  } cases[] = {
      {"a chain of three", {"S1", "S2", "S3"}, {"S3"}},
      {"reversed", {"S3", "S2", "S1"}, {"S3"}},
      {"chain without its middle", {"S1", "S3"}, {"S1", "S3"}},
      {"successor outside the set", {"T1", "S3"}, {"T1", "S3"}},
      {"only a plus marks", {"V1", "U1"}, {"V1", "U1"}},
      {"null members", {"-", "T1", "T2"}, {"-", "T2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(filter("seq", c.in), c.out) << c.name;
}

TEST_F(Docs, TheScopeFilterAsksEachDocumentAndTheItemOnlyWhenThereIsOne) {
  put("ProdBI", "D1", {{"DocumentName", "a"}});
  put("tstOutDoc", "O1", {{"DocumentName", "b"}});
  put("tstOutDoc", "O2", {{"DocumentName", "c"}});
  put("tstItemOutDoc", "I1", {{"DocumentName", "d"}});
  put("ProdBI", "D2", {{"DocumentName", "e"}});
  ObjectPtr gi = workbench("g0GenItm");
  // I1 stays because the row that rejects it is asked only when an item is given. With gi in the
  // next call it goes too.
  EXPECT_EQ(filter("scope", {"D1", "O1", "O2", "I1", "D2"}), (Ids{"D1", "I1", "D2"})) << "no item";
  EXPECT_EQ(filter("scope", {"D1", "O1", "O2", "I1", "D2"}, gi), (Ids{"D1", "D2"})) << "with an item";
  // O1 is out of scope but stands behind the null, so it is never asked. The revision and sequence
  // filters differ here: they step over a null and go on.
  EXPECT_EQ(filter("scope", {"D1", "-", "O1"}), (Ids{"D1", "-", "O1"})) << "a null ends the walk";
}

TEST_F(Docs, TheNameOfADocumentAndOfAClassWithoutIt) {
  ObjectPtr named = put("ProdBI", "D1", {{"DocumentName", "Wheel"}});
  ObjectPtr unnamed = put("ProdBI", "D2");
  ObjectPtr part = put("Part", "P1");
  struct Case {
    // A missing name is no error: the unnamed document and the Part both give a null name with
    // mfail 0.
    const char* cls;
    int parent;
    ObjectPtr obj;
    const char* name;
  } cases[] = {{nullptr, 0, named, "Wheel"}, {nullptr, 0, unnamed, nullptr}, {"x0PrdDoc", 1, part, nullptr}};
  for (const Case& c : cases) {
    char before[] = "before";
    string name = before;  // the answer replaces what the caller held
    integer mfail = -1;
    EXPECT_EQ(_g3GetDocumentNameAtClass(c.cls, c.parent, c.obj, &name, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    if (c.name) EXPECT_STREQ(name, c.name);
    else EXPECT_EQ(name, nullptr);
    // Only a replaced pointer is freed, since before is an array on the stack and must not reach
    // nlsStrFree.
    if (name != before) nlsStrFree(name);
  }
}

TEST_F(Docs, ProductAndProcessFilesAreCopiesOfTheDataItemsOfTheirClass) {
  ObjectPtr wb = workbench();
  ObjectPtr d1 = put("ProdBI", "D1"), d2 = put("ProdBI", "D2");
  put("x0CatPrd", "P1");
  put("x0CatPrd", "P2", {{"g0ContainedByBlackBox", "+"}});
  put("tstPrdSub", "P3");
  put("x0CatPrt", "M1");
  put("x0CatPrc", "C1", {{"g0ContainedByBlackBox", "+"}});
  for (const char* f : {"P1", "P2", "M1", "P3", "C1"}) rel("Attach", "D1", f);
  rel("Attach", "D2", "P1");
  // The sets must exist before the calls, because the methods append to them. The fixture disposes
  // their members as well as the objects from put, so the answers have to be copies; P1, found
  // through D1 and D2, is in the set as two objects.
  SetOfObjects& products = keep(low_set_create(4));
  SetOfObjects& processes = keep(low_set_create(4));
  integer mfail = -1;
  ASSERT_EQ(_g3GetProductFilesAtClass(nullptr, 0, d1, wb, &products, &mfail), 0);
  ASSERT_EQ(_g3GetProductFilesAtClass(nullptr, 0, d2, wb, &products, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(products), (Ids{"P1", "P3", "P1"})) << "black box left out, a shared item twice";
  ASSERT_EQ(_g3GetProcessFilesAtClass(nullptr, 0, d1, wb, &processes, &mfail), 0);
  // C1 carries the same "+" that kept P2 out of the product files.
  EXPECT_EQ(ids(processes), (Ids{"C1"})) << "the black-box mark does not count";
  ObjectPtr lone = put("ProdBI", "D3");
  // A document without attachments leaves what the set already holds untouched.
  ASSERT_EQ(_g3GetProcessFilesAtClass(nullptr, 0, lone, wb, &processes, &mfail), 0);
  EXPECT_EQ(ids(processes), (Ids{"C1"}));
  // A null set is refused with a status, and no set is created for the caller.
  SetOfObjects none = nullptr;
  EXPECT_EQ(_g3GetProductFilesAtClass(nullptr, 0, d1, wb, &none, &mfail), PLT_ERR_ARG);
  EXPECT_EQ(none, nullptr);
}

TEST_F(Docs, CheckedOutModelsAreThoseTheUserOwns) {
  string user = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  ASSERT_NE(user, nullptr);
  // The owner is the session's own user as read above, so the test does not depend on who runs it.
  // M3 has no owner at all and must not count.
  put("x0CatPrt", "M1", {{"OwnerName", user}});
  put("x0CatPrt", "M2", {{"OwnerName", "somebody"}});
  put("x0CatPrt", "M3");
  put("x0CatPrt", "M4", {{"OwnerName", user}});
  struct Case {
    Ids in;
    integer count;
  } cases[] = {{{"M1", "M2", "M3", "M4"}, 2}, {{"-", "M2", "-"}, 0}, {{}, 0}};
  for (const Case& c : cases) {
    integer n = -1, mfail = -1;
    ASSERT_EQ(_g3CheckedOutModels("ProdBI", 0, "ProdBI", keep(setOf(c.in)), &n, &mfail), 0);
    EXPECT_EQ(n, c.count);
    EXPECT_EQ(mfail, 0);
  }
}

TEST_F(Docs, ADocumentBelongsToNoDocumentAndSaysSo) {
  ObjectPtr doc = put("ProdBI", "D1");
  // The shown messages add up over the calls, so the size has to equal the call number: the second
  // call must report again.
  for (int call = 1; call <= 2; ++call) {
    // Preset to the document, so that a null afterwards proves the method cleared it.
    ObjectPtr answer = doc;
    integer mfail = 0;
    ASSERT_EQ(_g3GetDocOfModelAtClass(nullptr, 0, doc, &answer, &mfail), 0);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(shownIds().size(), static_cast<size_t>(call));
    EXPECT_EQ(shownIds().back(), "23GenDoc001");
  }
}

TEST_F(Docs, TheGenericItemOfADocumentTakesTheNameCutToFifteenCharacters) {
  // The first name has 18 characters and loses its last three, while the second has exactly 15 and
  // stays whole. Without a name the number reads as empty.
  struct Case {
    const char* name;
    const char* number;
  } cases[] = {{"ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNO"},
               {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
               {"Wheel", "Wheel"},
               {nullptr, ""}};
  int n = 0;
  for (const Case& c : cases) {
    ObjectPtr doc = put("ProdBI", "D" + std::to_string(++n));
    // Set after put has stored the document, so the name is only in the object that is passed on.
    if (c.name) objSetAttribute(doc, "DocumentName", c.name);
    ObjectPtr gi = workbench("g0GenItm");
    integer mfail = -1;
    ASSERT_EQ(_g3SetGIPartNumberAtClass(nullptr, 0, doc, &gi, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(gi, "PartNumber"), c.number) << (c.name ? c.name : "no name");
  }
}

TEST_F(Docs, TheRepresentationNodeIsOfTheClassThatTheWorkbenchNames) {
  ObjectPtr doc = put("ProdBI", "D1",
                      {{"DocumentName", "Wheel"}, {"Revision", "B"}, {"Sequence", "2"}, {"VersionNumber", "7"}});
  struct Case {
    const char* wbClass;
    const char* nodeClass;
  } cases[] = {{"tstWB", "tstDocRep"}, {"tstWB2", "tstDocRep2"}};
  for (const Case& c : cases) {
    ObjectPtr node = nullptr;
    integer mfail = -1;
    // The node class comes from the constant of the workbench class: tstWB leads to tstDocRep and
    // tstWB2 to tstDocRep2.
    ASSERT_EQ(_g3CreateDocRepAtClass(nullptr, 0, doc, workbench(c.wbClass), &node, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(attr(node, "Class"), c.nodeClass);
    EXPECT_EQ(attr(node, "DocumentName"), "Wheel");
    EXPECT_EQ(attr(node, "Revision"), "B");
    EXPECT_EQ(attr(node, "Sequence"), "2");
    EXPECT_EQ(attr(node, "VersionNumber"), "7");
    EXPECT_NE(attr(node, "WidgetId"), "<none>");
    // The node belongs to the caller and is not in the fixture's list.
    objDispose(node);
  }
  // One entry for each of the two nodes, and no others, since the set-up clears the list before
  // every test.
  EXPECT_EQ(calls().sent, (Ids{"g3SetSpecificAttrs D1", "g3SetSpecificAttrs D1"}));
}

}  // namespace
