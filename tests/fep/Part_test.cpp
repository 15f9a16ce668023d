// A part's models end to end (its documents over the pairs of its class, the document
// filter, the models of each document by the workbench's representation classes, black
// boxes out, the model filter), its process files, its product and black-box documents
// with the black-box files, and its mapping documents and files.
#include "tests/fep/docfix.h"

namespace {

using doctest::Ids;

PLTstatus supported(void** a) {
  **static_cast<int**>(a[1]) = 1;
  **static_cast<integer**>(a[2]) = 0;
  return 0;
}

// With these two answers tstCatWB also takes part and drawing models. That is why M1 and M3 appear
// for it but not for its parent class x0WkBnch, which gets just M2 and M4.
const plttest::TestRow kOverrides[] = {
    {"tstCatWBg3CatPrtSupport", supported},
    {"tstCatWBg3CatV5DrwSupport", supported},
};
PLTstatus overrides(char* key, methodPtr_t* e) { return plttest::lookupIn(kOverrides, key, e); }

class PartModels : public doctest::DocTest {
 protected:
  // The schema is set in the constructor so that it is in place before SetUp runs. The value set
  // pairs each relation class with its role, and tstPart thereby reaches documents over two
  // relation classes. tstMapSub exists to show that a subclass of the mapping-file class is not
  // enough.
  PartModels() {
    schema_ =
        "class tstPart Part persistent\n"
        "const tstPart g4RelsC \"tstPartRels\"\n"
        "valueset tstPartRels PartDoc DocumentsDescribingPart tstAlsoDoc AlsoDescribing\n"
        "class tstAlsoDoc Relation persistent\n"
        "relation tstAlsoDoc AlsoDescribing AlsoDescribed\n"
        "class tstCatWB x0WkBnch dynamic\n"
        "class tstMapSub x0MapFle persistent\n";
  }
  // D1 and D2 are revisions A and B of the same document, and the filter keeps B. OLD hangs on D1
  // alone, so it would show up in a result if the superseded revision were not dropped.
  void SetUp() override {
    DocTest::SetUp();
    registerLookup(overrides);
    part_ = put("tstPart", "P");
    put("ProdBI", "D1", {{"DocumentName", "Wheel"}, {"Revision", "A"}});
    put("ProdBI", "D2", {{"DocumentName", "Wheel"}, {"Revision", "B"}});
    put("x0PrdDoc", "D3", {{"DocumentName", "Product"}});
    put("ProdBI", "D4", {{"DocumentName", "Axle"}});
    for (const char* d : {"D1", "D2", "D3", "D4"}) rel("PartDoc", "P", d);
    // D4 is now reached over both pairs and is not merged, so its model M4 stands twice in the
    // results.
    rel("tstAlsoDoc", "P", "D4");
    put("x0CatPrt", "M1", {{"RelativePath", "wheel.CATPart"}});
    put("x0CatCgr", "M2");
    put("x0CatDrw", "M3");
    put("x0CatPrt", "BB1", {{"g0ContainedByBlackBox", "+"}});
    put("CGM", "C1", {{"RelativePath", "wheel.cgm"}});
    put("x0CatArc", "M4");
    put("x0CatPrt", "OLD");
    // The expected lists follow this attachment order, with BB1 falling out because of its
    // black-box mark.
    for (const char* m : {"M1", "M2", "BB1", "M3", "C1"}) rel("Attach", "D2", m);
    rel("Attach", "D1", "OLD");
    rel("Attach", "D4", "M4");
  }
  struct Models {
    PLTstatus st = -1;
    integer mfail = -1;
    SetOfObjects models = nullptr, positions = nullptr;
  };
  // Both sets go to the fixture, so a test can read them without freeing them.
  Models related(ObjectPtr part, const char* wbClass, int visu = 0) {
    Models r;
    r.st = _g3GetRelatedModelsAtClass(nullptr, 0, part, workbench(wbClass), nullptr, &r.models, &r.positions, visu,
                                      &r.mfail);
    keep(r.models);
    keep(r.positions);
    return r;
  }
  ObjectPtr part_ = nullptr;
};

// The same part is asked through different workbenches, so the differences come from the
// representation classes each one supports and not from the stored data.
TEST_F(PartModels, TheModelsOfAPartByTheWorkbenchsRepresentationClasses) {
  struct Case {
    const char* name;
    const char* wbClass;
    bool cgm;
    Ids models;
  } cases[] = {
      // The generic workbench names no representation class: it takes no model.
      {"generic workbench", "g0GenWB", false, {}},
      // The product workbench with the generic flags: cgr and archives, no CGM.
      {"generic flags", "x0WkBnch", false, {"M2", "M4", "M4"}},
      {"overriding workbench", "tstCatWB", false, {"M1", "M2", "M3", "M4", "M4"}},
      {"CGM on", "tstCatWB", true, {"M1", "M2", "M3", "C1", "M4", "M4"}},
  };
  // The CGM case has to stay last: the library and the preferences set for it remain in force, and
  // would change the results of any case after it.
  for (const Case& c : cases) {
    // The CGM stands in the list as the product's dynamic CGM object, which takes the
    // stored CGM as its source; the generic cases run without the product.
    if (c.cgm) loadMethodLibrary("libsvyd.so");
    if (c.cgm)
      filterPref({{"x1UseModelFilter", "+"}},
                 {{"VydCatiaStdType", "+"}, {"VydCatiaV5VisuType", "+"}, {"VydCatiaV5CgmType", "-"}});
    Models r = related(part_, c.wbClass);
    EXPECT_EQ(r.st, 0) << c.name;
    EXPECT_EQ(r.mfail, 0) << c.name;
    EXPECT_EQ(ids(r.models), c.models) << c.name;
    ASSERT_NE(r.positions, nullptr) << c.name;
    EXPECT_EQ(low_set_size(r.positions), 0) << c.name << ": the generic documents give no positions";
  }
  // This call relies on the state the last case left behind. Index 3 is C1, which keeps its
  // identifier although its class is now x0CatCgm instead of the stored CGM.
  Models r = related(part_, "tstCatWB");
  ASSERT_EQ(low_set_size(r.models), 6);
  EXPECT_EQ(text(static_cast<ObjectPtr>(low_set_get(r.models, 3)), "Class"), "x0CatCgm");
}

// Having no documents is a success with two empty sets, not null ones, so a caller can go through
// them without a null check.
TEST_F(PartModels, APartWithoutDocumentsHasEmptySets) {
  ObjectPtr lone = put("Part", "LONE");
  Models r = related(lone, "tstCatWB");
  EXPECT_EQ(r.st, 0);
  EXPECT_EQ(r.mfail, 0);
  ASSERT_NE(r.models, nullptr);
  ASSERT_NE(r.positions, nullptr);
  EXPECT_EQ(low_set_size(r.models), 0);
}

// Models are collected when the flag is "1" or visu is set; an unset flag counts as off. The 5 are
// M1, M2, M3 and M4 twice. When nothing is shown both sets come back null, unlike the empty sets
// of the message above.
TEST_F(PartModels, TheShowFlagDecidesWhetherModelsAreCollected) {
  struct Case {
    const char* show;
    int visu;
    int shown;
    size_t models;
  } cases[] = {{"1", 0, 1, 5}, {"0", 0, 0, 0}, {nullptr, 0, 0, 0}, {"0", 1, 1, 5}};
  for (const Case& c : cases) {
    ObjectPtr wb = workbench("tstCatWB");
    objSetAttribute(wb, "g0showModel", c.show);
    // The address of the workbench serves as a non-null starting value that is no real set. It
    // must not be read or freed as one, and the null checks below prove that the call overwrote
    // it.
    SetOfObjects models = reinterpret_cast<SetOfObjects>(wb), pos = models;  // to see them reset
    int shown = -1;
    integer mfail = -1;
    ASSERT_EQ(_g3GetModelsForDisplayAtClass(nullptr, 0, part_, wb, nullptr, &models, &pos, &shown, c.visu, &mfail), 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ids(keep(models)).size(), c.models);
    keep(pos);
    if (!c.shown) {
      EXPECT_EQ(models, nullptr);
      EXPECT_EQ(pos, nullptr);
    }
  }
}

// Subclasses count as the needed class: g0GenMod keeps all five, x0CatPrt just M1, and x0CT4Fle
// matches none. V1 is an x0CatPrt on a document in use, but its visualization type keeps it out of
// every list.
TEST_F(PartModels, OnlyModelsOfTheNeededClassAreKept) {
  filterPref({{"x1UseModelFilter", "-"}});
  put("x0CatPrt", "V1", {{"g0ModelType", "VydCatiaV5VisuType"}});
  rel("Attach", "D4", "V1");
  struct Case {
    const char* needed;
    Ids models;
  } cases[] = {{"x0CatPrt", {"M1"}}, {"g0GenMod", {"M1", "M2", "M3", "M4", "M4"}}, {"x0CT4Fle", {}}};
  for (const Case& c : cases) {
    SetOfObjects models = nullptr, pos = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GetAndFilterModelsAtClass(nullptr, 0, part_, workbench("tstCatWB"), nullptr, c.needed, &models, &pos,
                                           &mfail),
              0);
    EXPECT_EQ(ids(keep(models)), c.models) << c.needed << ": always without visualization mode";
    keep(pos);
  }
}

// Positions are paired with models by index, but just when both sets have the same size. Three of
// each lose index 1 together, leaving P1 and P3. With two positions for three models the pairing
// is unknown, so BB1 goes and both positions stay.
TEST_F(PartModels, BlackBoxModelsGoWithTheirPositions) {
  struct Case {
    Ids positions;
    Ids models, left;
  } cases[] = {{{"P1", "P2", "P3"}, {"M1", "M3"}, {"P1", "P3"}}, {{}, {"M1", "M3"}, {}}, {{"P1", "P2"}, {"M1", "M3"}, {"P1", "P2"}}};
  for (const char* p : {"P1", "P2", "P3"}) put("Attach", p);
  for (const Case& c : cases) {
    SetOfObjects& m = keep(setOf({"M1", "BB1", "M3"}));
    SetOfObjects& p = keep(setOf(c.positions));
    integer mfail = -1;
    ASSERT_EQ(_g3RemoveBlackBoxObjsAtClass(nullptr, 0, part_, &m, &p, &mfail), 0);
    EXPECT_EQ(ids(m), c.models);
    EXPECT_EQ(ids(p), c.left);
  }
  // The black box stands first here, and the positions are a null set, which the call accepts.
  SetOfObjects& m = keep(setOf({"BB1", "M1"}));
  SetOfObjects none = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3RemoveBlackBoxObjsAtClass(nullptr, 0, part_, &m, &none, &mfail), 0);
  EXPECT_EQ(ids(m), (Ids{"M1"}));
}

// Revision A of "Proc" is kept over revision 0, so PR0 drops out with E0. On E1, PR3 succeeds PR2
// and replaces it, leaving PR1 and PR3; E2 then adds PR1 again. The sequence filter does not
// remove such a repeat across documents.
TEST_F(PartModels, ProcessFilesOfTheFilteredDocumentsAfterTheSequenceFilter) {
  ObjectPtr part = put("Part", "Q");
  put("ProdBI", "E1", {{"DocumentName", "Proc"}, {"Revision", "A"}});
  put("ProdBI", "E2", {{"DocumentName", "Other"}});
  put("ProdBI", "E0", {{"DocumentName", "Proc"}, {"Revision", "0"}});
  for (const char* d : {"E0", "E1", "E2"}) rel("PartDoc", "Q", d);
  for (const char* f : {"PR1", "PR2", "PR3"}) put("x0CatPrc", f);
  put("x0CatPrc", "PR0");
  succeeds("PR3", "PR2");
  for (const char* f : {"PR1", "PR2", "PR3"}) rel("Attach", "E1", f);
  rel("Attach", "E2", "PR1");
  rel("Attach", "E0", "PR0");
  rel("Attach", "E1", "M1");  // a model is no process file
  SetOfObjects files = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetAllProcessFilesAtClass(nullptr, 0, part, workbench(), nullptr, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(keep(files)), (Ids{"PR1", "PR3", "PR1"}));
  // A part without documents gives an empty set here, not null.
  SetOfObjects none = nullptr;
  ASSERT_EQ(_g3GetAllProcessFilesAtClass(nullptr, 0, put("Part", "R"), workbench(), nullptr, &none, &mfail), 0);
  ASSERT_NE(keep(none), nullptr);
  EXPECT_EQ(low_set_size(none), 0);
}

// The product documents have three outcomes a caller must allow for: a filled set, an empty set
// when the part has documents but none of the class, and null when it has no documents at all.
TEST_F(PartModels, ProductAndBlackBoxDocumentsAndTheBlackBoxFiles) {
  SetOfObjects prd = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_g3GetProductDocumentsAtClass(nullptr, 0, part_, workbench(), &prd, &mfail), 0);
  EXPECT_EQ(ids(keep(prd)), (Ids{"D3"}));
  ObjectPtr other = put("Part", "O");
  rel("PartDoc", "O", "D1");
  ASSERT_EQ(_g3GetProductDocumentsAtClass(nullptr, 0, other, workbench(), &prd, &mfail), 0);
  ASSERT_NE(keep(prd), nullptr) << "documents of other classes: an empty set";
  EXPECT_EQ(low_set_size(prd), 0);
  ASSERT_EQ(_g3GetProductDocumentsAtClass(nullptr, 0, put("Part", "N"), workbench(), &prd, &mfail), 0);
  EXPECT_EQ(prd, nullptr);

  // Of the two revisions, B is chosen. NOTDOC hangs on the same relation but is a Part, so it must
  // not be taken for a document.
  put("ProdBI", "BBA", {{"DocumentName", "BB"}, {"Revision", "A"}});
  put("ProdBI", "BBB", {{"DocumentName", "BB"}, {"Revision", "B"}});
  put("Part", "NOTDOC");
  for (const char* d : {"BBA", "BBB", "NOTDOC"}) rel("x2PrtBBx", "P", d);
  put("x0CatPrt", "F1", {{"g0ContainedByBlackBox", "+"}});
  put("x0CatPrt", "F2");
  put("x0CatPrt", "F3", {{"g0ContainedByBlackBox", "+"}});
  put("x0CatPrt", "F4", {{"g0ContainedByBlackBox", "+"}});
  // F3 carries the black-box mark but is superseded by F4, and F2 has no mark, so F1 and F4
  // remain. The relations are cut down in step, so A1 still belongs to F1 and A4 to F4.
  succeeds("F4", "F3");
  rel("Attach", "BBB", "F1", "A1");
  rel("Attach", "BBB", "F2", "A2");
  rel("Attach", "BBB", "F3", "A3");
  rel("Attach", "BBB", "F4", "A4");
  ObjectPtr doc = nullptr;
  ASSERT_EQ(_g3GetBlackBoxDocumentAtClass(nullptr, 0, part_, &doc, &mfail), 0);
  EXPECT_EQ(text(doc, "OBID"), "BBB") << "the highest revision";
  // The document is handed over to the caller, who has to dispose of it.
  objDispose(doc);
  SetOfObjects files = nullptr, rels = nullptr;
  ASSERT_EQ(_g3GetBlackBoxFilesAtClass(nullptr, 0, part_, &files, &rels, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(keep(files)), (Ids{"F1", "F4"}));
  EXPECT_EQ(ids(keep(rels)), (Ids{"A1", "A4"}));

  // Both outputs start at a set the fixture owns. A caller has to initialise them itself, because
  // a part without a black-box document still gives status 0 and mfail 0.
  SetOfObjects& mine = keep(low_set_create(1));
  SetOfObjects f = mine, r = mine;
  ASSERT_EQ(_g3GetBlackBoxFilesAtClass(nullptr, 0, other, &f, &r, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(f, mine) << "without a black-box document the outputs are not written";
  EXPECT_EQ(r, mine);
}

// Finding no mapping document gives null in both cases, whether the part has none or just objects
// of another class. This differs from the product documents, where the second case gives an empty
// set.
TEST_F(PartModels, MappingDocumentsAndTheirFiles) {
  put("ProdBI", "MD1", {{"DocumentName", "Map"}});
  put("x0PrdDoc", "MD2", {{"DocumentName", "Map2"}});
  // The relation to NOTDOC is made before the object itself is stored on the next line; both exist
  // by the time the message runs.
  for (const char* d : {"MD1", "NOTDOC", "MD2"}) rel("x2PrtMap", "P", d);
  put("Part", "NOTDOC");
  SetOfObjects docs = nullptr;
  integer mfail = -1;
  ObjectPtr wb = workbench();
  ASSERT_EQ(_g3GetMappingDocsAtClass(nullptr, 0, part_, wb, &docs, &mfail), 0);
  EXPECT_EQ(ids(keep(docs)), (Ids{"MD1", "MD2"}));
  ObjectPtr other = put("Part", "O");
  rel("x2PrtMap", "O", "NOTDOC");
  ASSERT_EQ(_g3GetMappingDocsAtClass(nullptr, 0, other, wb, &docs, &mfail), 0);
  EXPECT_EQ(docs, nullptr) << "none of the mapping-document class";
  ASSERT_EQ(_g3GetMappingDocsAtClass(nullptr, 0, put("Part", "N"), wb, &docs, &mfail), 0);
  EXPECT_EQ(docs, nullptr);

  // MF2 is of the subclass tstMapSub and M1 is a model, so both are left out. MF3 comes from the
  // second document, which shows that the search does not stop at the first one with a hit.
  put("x0MapFle", "MF1");
  put("tstMapSub", "MF2");
  put("x0MapFle", "MF3");
  rel("Attach", "MD1", "MF1");
  rel("Attach", "MD1", "MF2");
  rel("Attach", "MD1", "M1");
  rel("Attach", "MD2", "MF3");
  SetOfObjects files = nullptr;
  ASSERT_EQ(_g3GetMappingFiles("GenDoc", 0, "GenDoc", keep(setOf({"MD1", "MD2"})), wb, &files, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(ids(keep(files)), (Ids{"MF1", "MF3"})) << "exactly the mapping-file class, over the whole set";
  // An empty set of documents resets the output to null, although the variable still held the
  // files of the previous call.
  ASSERT_EQ(_g3GetMappingFiles("GenDoc", 0, "GenDoc", keep(low_set_create(1)), wb, &files, &mfail), 0);
  EXPECT_EQ(files, nullptr);
}

}  // namespace
