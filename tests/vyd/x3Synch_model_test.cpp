// Model nodes: a creation for each of the eight base classes (the class constructed, the
// file name the CAD side gets back, the document and its link to the part), the table pass
// and link pass with a design table two models share, a drawing under "ROOT" linked to its
// source part or not, a cancelled creation, and a position update permitted, refused and
// of a position that is not found.
#include "synch_fixture.h"

namespace {

using namespace synchtest;
using Slots = std::map<std::string, std::string>;

// The fixture puts siteCreate in place of the file creation, and the tests read through created()
// which class and file it was given. The part made here is the one object the model nodes start
// from.
class SynchModel : public SynchTest {
 public:
  void SetUp() override {
    SynchTest::SetUp();
    // A new model's document is made silently, named after the model's exchange-map name.
    configure("VYD_SINGLE_PART_DOCUMENT=SINGLE_FILE");
    site_.replace("g0GenModx3CreateFileForUpdtExt", siteCreate);
    designTableSite();
    part_ = part("P1");
  }
  // The node keys are parameters because the tests name their nodes differently, for example
  // "ROOT" for the part or "GEO2" and "MODEL2" for a second model in the same tree.
  PLTstatus run(const char* partKey, const char* geoKey, const char* modelKey, integer* mfail) {
    return inMessage([&] {
      return x7ProcessSynchModel(tree_, node(partKey), node(geoKey), node(modelKey), &cache_, &updateOk_, &stats_,
                                 mfail);
    });
  }
  // A part's model node to create, run: its mfail.
  integer createPartModel() {
    tree({{"PART", {{"OBID", part_}}}, {"GEO", {}},
          {"MODEL", {{"OPCODE", "CREATE"}, {"CLASSNAME", "x0CatPrt"}, {"EXTERNAL_LOCATION", "/xmap/m.CATPart"},
                     {"PARTNUMBER", "M-1"}}}});
    // Starting at -1 shows a handler that never writes mfail. The check below is an EXPECT because
    // ASSERT macros return without a value and don't compile in a function that returns one.
    integer mfail = -1;
    EXPECT_EQ(run("PART", "GEO", "MODEL", &mfail), 0);
    return mfail;
  }
  std::string part_;
};

TEST_F(SynchModel, EachBaseClassIsCreatedInItsClassAndAttachedToADocumentOfThePart) {
  // The nine rows cover eight classes, as x0CatRep comes twice. With "/xmap/m4.wrl" the answer is
  // "m4.wrl"; "/xmap/m5" has no suffix, and its answer is an empty location although the creation
  // still receives the full path.
  const struct {
    const char* cls;
    const char* file;
    const char* location;  // what the CAD side gets back
  } cases[] = {
      {"x0CTMod", "/xmap/m1.model", "m1.model"},        {"x0CatPrt", "/xmap/m2.CATPart", "m2.CATPart"},
      {"x0CatArc", "/xmap/m3.VYDArchive", "m3.VYDArchive"}, {"x0CatRep", "/xmap/m4.wrl", "m4.wrl"},
      {"x0CatRep", "/xmap/m5", ""},                     {"x0CatCgr", "/xmap/m6.cgr", "m6.cgr"},
      {"x0CatDrw", "/xmap/m7.CATDrawing", "m7.CATDrawing"}, {"x0CatCgm", "/xmap/m8.cgm", "m8.cgm"},
      {"x0CatAna", "/xmap/m9.CATAnalysis", "m9.CATAnalysis"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The tree is built anew for each row while the part stays the same. The part therefore
    // gathers one document per row, and the PartDoc check below has to name the row's own document
    // to count exactly one.
    tree({{"PART", {{"OBID", part_}, {"PARTNUMBER", "P1"}}},
          {"GEO", {{"MATRIX", matrix16()}}},
          {"MODEL", {{"OPCODE", "CREATE"}, {"CLASSNAME", c.cls}, {"EXTERNAL_LOCATION", c.file}, {"PARTNUMBER", "M-1"},
                     {"CONTENT_FILE_NAME", "content.txt"}}}});
    integer mfail = -1;
    ASSERT_EQ(run("PART", "GEO", "MODEL", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(created().cls, c.cls);
    EXPECT_EQ(created().file, c.file);
    const std::string model = slotOf("MODEL_Result", "OBID");
    EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "1");
    EXPECT_EQ(slotOf("MODEL_Result", "CLASSNAME"), c.cls);
    EXPECT_EQ(slotOf("MODEL_Result", "EXTERNAL_LOCATION"), c.location);
    EXPECT_EQ(slotOf("MODEL_Result", "ORIG_PARTNUMBER"), "M-1");
    EXPECT_EQ(slotOf("MODEL_Result", "PARTNUMBER"), "M-1");
    // CONTENT_FILE_NAME is sent with each class, but its attribute is checked only on the archive.
    if (std::string(c.cls) == "x0CatArc") {
      EXPECT_EQ(stored(model, "x0ArchiveContentFileName"), "content.txt");
    }
    const std::string doc = slotOf("MODEL_Result", "DOC_OBID");
    EXPECT_EQ(slotOf("MODEL_Result", "DOC_CLASSNAME"), "ProdBI");
    EXPECT_EQ(relationsOf("PartDoc", part_, doc).size(), 1u);
    EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "1");
    EXPECT_EQ(slotOf("GEO_Result", "MATRIX"), matrix16());
    // Only the first line is compared, since making the document can add lines of its own after
    // the creation's text.
    EXPECT_EQ(listOf("MODEL_Result", "STATS").front(), "created");
  }
}

TEST_F(SynchModel, AClassOutsideTheTableOrNoneEndsTheNodeAfterTheTablePass) {
  // "Part" is a real class that is no model class, and the empty name stands for none. Both must
  // end the same way.
  for (const char* cls : {"Part", ""}) {
    tree({{"PART", {{"OBID", part_}}}, {"GEO", {}},
          {"MODEL", {{"OPCODE", "CREATE"}, {"CLASSNAME", cls}, {"PARTNUMBER", "M-1"}, {"DES_TABLES", "{TREL}"}}},
          {"TREL", {{"OPCODE", "CREATE"}, {"DES_TABLE", "TABLE"}}},
          {"TABLE", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "T-1"}, {"EXTERNAL_LOCATION", "/xmap/t.txt"}}}});
    integer mfail = -1;
    ASSERT_EQ(run("PART", "GEO", "MODEL", &mfail), 0);
    // The failure comes in mfail while the returned status is 0, so a caller has to look at both.
    EXPECT_EQ(mfail, 1001);
    // The table is made before the model's class is looked at, so it keeps its success. The link
    // needs a model and is never answered.
    EXPECT_EQ(slotOf("TABLE_Result", "ACTION_SUCCESS"), "1");
    EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "<none>");
    EXPECT_EQ(slotOf("TREL_Result", "ACTION_SUCCESS"), "<none>");
  }
}

TEST_F(SynchModel, ATableSharedByTwoModelsIsMadeOnceAndLinkedToBoth) {
  // Both models are stored beforehand and their nodes have no OPCODE, so the runs have only the
  // table and its links to deal with.
  const std::string doc1 = text(SaveTest::stored("x0CatPrt", "d1.CATPart"), "OBID");
  const std::string doc2 = text(SaveTest::stored("x0CatPrt", "d2.CATPart"), "OBID");
  tree({{"PART", {{"OBID", part_}, {"CLASSNAME", "Part"}, {"DB_NAME", ""}}},
        {"GEO1", {}}, {"GEO2", {}},
        {"MODEL1", {{"CLASSNAME", "x0CatPrt"}, {"OBID", doc1}, {"DB_NAME", ""}, {"DES_TABLES", "{TREL1}"}}},
        {"MODEL2", {{"CLASSNAME", "x0CatPrt"}, {"OBID", doc2}, {"DB_NAME", ""}, {"DES_TABLES", "{TREL2}"}}},
        {"TREL1", {{"OPCODE", "CREATE"}, {"DES_TABLE", "TABLE"}}},
        {"TREL2", {{"OPCODE", "CREATE"}, {"DES_TABLE", "TABLE"}}},
        {"TABLE", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "T-1"}, {"EXTERNAL_LOCATION", "/xmap/t.txt"}}}});
  integer mfail = -1;
  ASSERT_EQ(run("PART", "GEO1", "MODEL1", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The second run works on the same tree and run cache as the first. The count of 1 below shows
  // that it takes the table already made, though the TABLE node still says CREATE.
  ASSERT_EQ(run("PART", "GEO2", "MODEL2", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(created().count, 1);
  const std::string table = slotOf("TABLE_Result", "OBID");
  EXPECT_EQ(relationsOf("x2DepDes", doc1, table).size(), 1u);
  EXPECT_EQ(relationsOf("x2DepDes", doc2, table).size(), 1u);
  EXPECT_EQ(slotOf("TREL1_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("TREL2_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(listOf("MODEL2_Result", "STATS").size(), 1u);
  // Without an OPCODE the model itself gets no outcome, even though its table link succeeded.
  EXPECT_EQ(slotOf("MODEL1_Result", "ACTION_SUCCESS"), "<none>");
}

TEST_F(SynchModel, ADrawingUnderRootIsLinkedToItsSourcePartUnlessSwitchedOff) {
  // The pass without the setting has to come first, because nothing switches the setting off again
  // inside the loop.
  for (bool off : {false, true}) {
    SCOPED_TRACE(off);
    if (off) configure("VYD_DO_NO_LINK_DRW_TO_PART=ON");
    // "ROOT" carries no OBID, so the part to link comes from the node named by MODEL_INFO.
    // SOURCE_NUMBER gives how many sources there are, and the numbered slots describe each: here
    // one, with the suffix _1.
    tree({{"ROOT", {}}, {"GEO", {{"OPCODE", "CREATE"}}},
          {"MODEL", {{"OPCODE", "CREATE"}, {"CLASSNAME", "x0CatDrw"}, {"EXTERNAL_LOCATION", "/xmap/d.CATDrawing"},
                     {"PARTNUMBER", "D-1"}, {"MODEL_INFO", "DINFO"}}},
          {"DINFO", {{"SOURCE_NUMBER", "1"}, {"SOURCE_CLASSNAME_1", "Part"}, {"SOURCE_OBID_1", part_}}}});
    integer mfail = -1;
    ASSERT_EQ(run("ROOT", "GEO", "MODEL", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "1");
    EXPECT_EQ(relationsOf("PartDoc", part_).size(), off ? 0u : 1u);
    // The position node stays unanswered in both passes, even when the drawing is linked to its
    // source part.
    EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "<none>");
    // The link takes the last text after the document is made and again after the part is
    // linked with it; the link shows nothing of its own, so the document's text comes twice.
    const std::vector<std::string> lines = strings(stats_);
    EXPECT_EQ(lines.size(), off ? 0u : 2u);
    if (lines.size() == 2) {
      EXPECT_EQ(lines[0], lines[1]);
    }
    // The relation of the first pass must go, or the second would count it and find 1 where 0 is
    // expected. The statistics are emptied for the same reason.
    for (const std::string& r : relationsOf("PartDoc", part_)) dbDeleteObject(r.c_str());
    low_set_destroy(&stats_);
  }
}

TEST_F(SynchModel, ACancelledCreationEndsTheNodeWithItsTextInTheStatistics) {
  created().cancel = true;
  EXPECT_EQ(createPartModel(), 1176);
  // The comparison takes the whole list, so the cancel text must be the only line.
  EXPECT_EQ(listOf("MODEL_Result", "STATS"), V{catalogueText("87x0CTFile010")});
  EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "<none>");
  EXPECT_EQ(slotOf("MODEL_Result", "OBID"), "<none>");
  EXPECT_TRUE(relationsOf("PartDoc", part_).empty());
}

TEST_F(SynchModel, ACancelledDocumentEndsTheNodeWithTheLastTextShown) {
  // This step reports a cancel the way the handler expects it: status 0, both output objects null
  // and 1176 in mfail. The text shown just before is the one that has to turn up in the
  // statistics.
  site_.replace("g0GenModx3CreateDocForModelExt", [](void** a) -> PLTstatus {
    uiShowText("87x0CTFile010", nullptr, 1, 0, "site", "doc", 0);
    arg<ObjectPtr*>(a, 3)[0] = nullptr;
    arg<ObjectPtr*>(a, 4)[0] = nullptr;
    *arg<integer*>(a, 5) = 1176;
    return 0;
  });
  EXPECT_EQ(createPartModel(), 1176);
  const V lines = listOf("MODEL_Result", "STATS");
  // The first line belongs to the model's creation, which succeeded, and the second to the
  // cancelled document.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], catalogueText("87x0CTFile010"));
  // The model made before the document stays, as does its answer.
  EXPECT_EQ(slotOf("MODEL_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "<none>");
}

class SynchPosition : public SynchModel {
 public:
  void SetUp() override {
    SynchModel::SetUp();
    model_ = text(SaveTest::stored("x0CatPrt", "m.CATPart"), "OBID");
    doc_ = store("ProdBI");
    pos_ = relation("Attach", doc_, model_);
  }
  // matrix16(5) counts up from 5, so the first of the sixteen elements is 5 and the last is 5 + 15
  // = 20. These are the values expected in TMatrix11 and TMatrix44.
  void nodes(const std::string& posObid, const char* desc = "") {
    tree({{"PART", {{"OBID", part_}}},
          {"GEO", {{"OPCODE", "UPDATE"}, {"OBID", posObid}, {"DESC", desc}, {"MATRIX", matrix16(5)},
                   {"INSTANCENAME", "m.1"}}},
          {"MODEL", {{"CLASSNAME", "x0CatPrt"}, {"OBID", model_}}}});
  }
  std::string model_, doc_, pos_;
};

TEST_F(SynchPosition, APermittedPositionIsWrittenInAFrameOfItsOwn) {
  nodes(pos_);
  // Texts may have been shown during the set-up, so the count taken here limits the check to those
  // of this run.
  const size_t shown = shownTexts().size();
  integer mfail = -1;
  ASSERT_EQ(run("PART", "GEO", "MODEL", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 1);
  EXPECT_EQ(stored(pos_, "TMatrix11"), "5");
  EXPECT_EQ(stored(pos_, "TMatrix44"), "20");
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(shownSince(shown).back(), "23x0WkBnch038");
  // DESC is empty in this test, and the text still carries its brackets with nothing between them.
  EXPECT_NE(shownTexts().back().inserts.find("<>"), std::string::npos);
  EXPECT_EQ(listOf("MODEL_Result", "STATS").size(), 1u);
}

TEST_F(SynchPosition, ARefusedPositionIsNotWrittenButAnswered) {
  // The rule names the document's class, not the relation's: the right to move a model is asked of
  // the document that holds it.
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "ProdBI", "g3UpdateTrafo"), 0);
  nodes(pos_, "front");
  const size_t shown = shownTexts().size();
  integer mfail = -1;
  ASSERT_EQ(run("PART", "GEO", "MODEL", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  EXPECT_EQ(stored(pos_, "TMatrix11"), "<none>");
  // The answer is "1" although nothing was written. Only the cleared run flag and the text in the
  // statistics tell this refusal from a real update.
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(shownSince(shown), V{"23x0WkBnch057"});
  EXPECT_EQ(listOf("MODEL_Result", "STATS").size(), 1u);
}

TEST_F(SynchPosition, APositionNotFoundIsSaidAndAnsweredTwo) {
  nodes(model_);  // an OBID of no position object
  integer mfail = -1;
  ASSERT_EQ(run("PART", "GEO", "MODEL", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(updateOk_, 0);
  // A position that is not found gets "2", and mfail stays 0, so the run can go on to further
  // nodes.
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "2");
  const V lines = listOf("MODEL_Result", "STATS");
  ASSERT_EQ(lines.size(), 1u);
  // The message names the instance from INSTANCENAME, since there is no object to take a name
  // from.
  EXPECT_NE(lines[0].find("m.1"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SynchPosition, APositionUpdateFailingInsideItsFrameLeavesNothingOfIt) {
  // The replacement returns status 0 and fails through mfail alone, so the frame must be undone on
  // a nonzero mfail too, not just on a bad status.
  site_.replace("Attachg3UpdateTrafo", [](void** a) -> PLTstatus {
    ObjectPtr pos = arg<ObjectPtr>(a, 0);
    objSetAttribute(pos, "TMatrix11", "99");
    dbStoreObject(pos);  // stored inside the handler's frame, then the update fails
    *arg<integer*>(a, 2) = 4711;
    return 0;
  });
  nodes(pos_);
  integer mfail = -1;
  ASSERT_EQ(run("PART", "GEO", "MODEL", &mfail), 0);
  EXPECT_EQ(mfail, 4711);
  EXPECT_EQ(stored(pos_, "TMatrix11"), "<none>");
  EXPECT_EQ(slotOf("GEO_Result", "ACTION_SUCCESS"), "<none>");
  // The model's result is tied to its node even when the position fails, so the CAD side can still
  // reach it.
  EXPECT_EQ(slotOf("MODEL", "RESULT"), "MODEL_Result");
}

}  // namespace
