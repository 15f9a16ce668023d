// The model objects of a transfer to CATIA: one whole transfer of a small tree compared
// object by object with the exchange-map files after the copy, the models left out (by
// target, view right, unmanaged host), the flags, the copy decision of a first read and a
// reread, a model met twice, a missing source file, and the properties given once.
#include <gtest/gtest.h>

#include "transfer_fixture.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace transfertest;

// Checks the component objects that a transfer writes for the models of an item, together with the
// files it copies. An item's DOCCOMS slot lists the keys of its components; components() follows
// that list, and the tests compare the slots found there, whole or one by one. Whether a file was
// copied is read from the exchange-map directory below ux_, and which copies were attempted from
// tree().tryCgr. Most tests go through transfer(), while the one for the copy decision calls
// x7PartToCatia directly to pass a context file.
constexpr char kPlain[] = "";
using ModelObjects = Transfer<kPlain>;

// The component objects an item's DOCCOMS names, in order.
std::vector<Slots> components(const Objects& all, const std::string& item) {
  std::vector<Slots> out;
  auto it = all.find(item);
  // An unknown item and one without DOCCOMS both give an empty result, so a test that expects
  // components has to check the size or use at(), which throws.
  if (it == all.end() || !it->second.count("DOCCOMS")) return out;
  int n = 0;
  char** keys = nullptr;
  sys_strlist_split(it->second.at("DOCCOMS").c_str(), &n, &keys);
  // The slots are copied, so the result stays valid after the keys are freed. A key without an
  // object makes at() throw instead of being skipped.
  for (int i = 0; i < n; ++i) out.push_back(all.at(keys[i]));
  sys_strlist_split_free(n, keys);
  return out;
}

// The full set of slots for a plain model with no position, flags or properties. It is compared as
// a whole, so a slot added to the transfer's output has to be added here too. The path is expected
// in two slots, and the id in three: for MA1, ID and DESCRIPTION are "MA1" and STANDARD_VALS is
// "{MA1}".
Slots component(const std::string& id, const std::string& cls, const std::string& path, const char* perm = "1") {
  return {{"ID", id},
          {"FILENAME", path},
          {"EXTERNAL_LOCATION", path},
          {"DESCRIPTION", id},
          {"SYNTACTICAL_FORMAT", "CATIA"},
          {"CREATING_SYSTEM", "CATIA 4.1.5"},
          {"CHANGEABLE", perm},
          {"SWAP", "0"},
          {"DRAW", "0"},
          {"ACTIVE", "0"},
          {"CLASSNAME", cls},
          {"DB_NAME", "db1"},
          {"MODIFICATION_DATE_GMT", "2026-12-01"},
          {"STANDARD_ATTRS", "{CATIARevision}"},
          {"STANDARD_VALS", "{" + id + "}"}};
}

TEST_F(ModelObjects, AWholeTransferOfASmallTree) {
  ObjectPtr a1 = item("A1", "PN-A1");
  ObjectPtr a2 = item("A2", "PN-A2");
  ObjectPtr s = item("S", "PN-S");
  link(root_, a1, "D1");
  link(root_, a2, "D2");
  // S hangs under both A1 and A2 through different relations, so its component must come out once
  // while each relation keeps its own instance name, s.1 and s.2.
  link(a1, s, "D1S", "R1S", "AssmStrc", {{"", "m1", ""}}, {{"g0InstanceName", "s.1"}, {"Quantity", "1"}});
  link(a2, s, "D2S", "R2S", "AssmStrc", {{"", "m2", ""}}, {{"g0InstanceName", "s.2"}, {"Quantity", "1"}});
  models(a1, {file("x0CatPrt", "MA1")});
  models(a2, {file("x0CTMod", "MA2")});
  models(s, {file("x0CatPrt", "MS")});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  const Objects got = all();
  // Items, four relation objects, three components: the shared part once.
  EXPECT_EQ(got.size(), 4u + 4u + 3u);
  EXPECT_EQ(components(got, "A1"), (std::vector<Slots>{component("MA1", "x0CatPrt", "/maps/s1/MA1.CATPart")}));
  EXPECT_EQ(components(got, "A2"), (std::vector<Slots>{component("MA2", "x0CTMod", "/maps/s1/MA2.model")}));
  EXPECT_EQ(components(got, "S"), (std::vector<Slots>{component("MS", "x0CatPrt", "/maps/s1/MS.CATPart")}));
  EXPECT_TRUE(components(got, "ROOT").empty());
  EXPECT_EQ(relationsOf("A1").at(0).at("INSTANCE_NAME"), "s.1");
  EXPECT_EQ(relationsOf("A2").at(0).at("INSTANCE_NAME"), "s.2");
  EXPECT_EQ(relationsOf("ROOT").size(), 2u);
  for (const char* f : {"MA1.CATPart", "MA2.model", "MS.CATPart"})
    EXPECT_EQ(mapFile(f), "content of " + std::string(f).substr(0, std::string(f).find('.'))) << f;
  // Exactly three files, so neither a second copy of the shared model nor a leftover of the
  // transfer lies in the map.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ux_ + "/maps/s1"), {}), 3);
  EXPECT_EQ(readOk_, 1);
  EXPECT_TRUE(statLines().empty());
}

// Of the six files, V4 takes the part file P and the V4 model M. The drawing, archive, x0CatCgr
// and x0CatRep files get no component, and the two that remain keep their order.
TEST_F(ModelObjects, ModelsTheTargetCannotTakeAreLeftOutQuietly) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {file("x0CatPrt", "P"), file("x0CatDrw", "D"), file("x0CatArc", "R"), file("x0CatCgr", "C"),
             file("x0CatRep", "X"), file("x0CTMod", "M")});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V4", &mfail), 0);
  std::vector<std::string> ids;
  for (const Slots& c : components(all(), "A")) ids.push_back(c.at("ID"));
  EXPECT_EQ(ids, (std::vector<std::string>{"P", "M"}));
}

// The refusal travels through the integer in the third argument, while the returned status stays
// 0. Rights other than "View" are granted. The std::string makes this a comparison of texts and
// not of pointers.
PLTstatus refuseView(void** args) {
  *exits::arg<integer*>(args, 2) = exits::arg<PLTconstString>(args, 1) == std::string("View") ? 1001 : 0;
  return 0;
}

TEST_F(ModelObjects, ARefusedViewAndAnUnmanagedHostAreReportedAndLeftOut) {
  // Replaced for the drawing class only, so U is left out for its empty owner directory and not
  // for its view right.
  site_.replace("x0CatDrwValidateMsgAccess", refuseView);
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {file("x0CatDrw", "D", {{"DataItemDesc", "sheet"}}), file("x0CatDrw", "D0", {{"DataItemDesc", ""}}),
             file("x0CatPrt", "U", {{"OwnerDirName", ""}, {"RelativePath", "loose/u.CATPart"}}),
             file("x0CatPrt", "P")});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::vector<std::string> ids, shownIds;
  for (const Slots& c : components(all(), "A")) ids.push_back(c.at("ID"));
  EXPECT_EQ(ids, (std::vector<std::string>{"P"}));
  for (const auto& t : shownTexts())
    if (t.id == "23x0WkBnch049" || t.id == "23x0CTMod009") shownIds.push_back(t.id + " " + t.inserts);
  // The messages follow the order of the files. A drawing is named by its description, with a
  // fixed text in place of an empty one, and the unmanaged file by its relative path. Unlike a
  // file that is too new, these do not clear readOk_.
  EXPECT_EQ(shownIds, (std::vector<std::string>{"23x0WkBnch049 MODELNAME=sheet",
                                                "23x0WkBnch049 MODELNAME=[Model name not available]",
                                                "23x0CTMod009 MODELFILE=loose/u.CATPart"}));
  EXPECT_EQ(readOk_, 1);
}

TEST_F(ModelObjects, TheFlagsComeFromTheRepresentationAndATemporaryV5ReadChangesNothing) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {file("x0CatPrt", "P")}, {{"x0SwapFlag", "x4SwapOn"}, {"x0DrawFlag", "x4DrawOn"}, {"x0ActiveModel", "x4Act"}});
  sysObj* cmd = nullptr;
  // The prefix for temporary names is read from the COMMAND object, which has to be in the set
  // before the transfer starts.
  sys_objset_obj_create(mgr_, "COMMAND", &cmd);
  sys_obj_slot_set(cmd, "TMP_PRAEFIX", "T_");
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  Slots c = components(all(), "A").at(0);
  // The four slots are joined in the order swap, draw, active, changeable, so one comparison
  // covers them all.
  EXPECT_EQ(c.at("SWAP") + c.at("DRAW") + c.at("ACTIVE") + c.at("CHANGEABLE"), "1111");
  // Clearing also removes COMMAND and leaves cmd pointing to nothing usable, so the object is
  // created again before the second transfer.
  sys_objset_clear(mgr_);
  sys_objset_obj_create(mgr_, "COMMAND", &cmd);
  sys_obj_slot_set(cmd, "TMP_PRAEFIX", "T_");
  ASSERT_EQ(transfer("ASSEMBLY_TMP_READ", "V5", &mfail), 0);
  c = components(all(), "A").at(0);
  // The temporary read turns CHANGEABLE from 1 to 0 and puts the prefix before the name, giving
  // T_P and T_P.CATPart.
  EXPECT_EQ(c.at("CHANGEABLE"), "0");
  EXPECT_EQ(c.at("DESCRIPTION"), "T_P");
  EXPECT_EQ(c.at("EXTERNAL_LOCATION"), "/maps/s1/T_P.CATPart");
}

TEST_F(ModelObjects, TheCopyDecisionOfAFirstReadAndOfAReread) {
  struct Case {
    const char* request;
    const char* openFile;  // a file CATIA has open, or null
    const char* modTime;   // the context's entry for the model, or null for none
    const char* xmap;
    const char* relCache;
    bool context;
    bool copied;
    bool useExisting;
    int tryCgr;
  } cases[] = {
      {"ASSEMBLY_READ", "M.CATPart", "2026-12-01", "1", "1", true, true, false, 1},
      {"ASSEMBLY_REREAD", "M.CATPart", nullptr, "", "", true, false, false, 0},
      {"ASSEMBLY_REREAD", nullptr, "2026-12-01", "1", "0", true, false, true, 0},
      {"ASSEMBLY_REREAD", nullptr, "2026-12-01", "0", "1", true, true, false, 0},
      {"ASSEMBLY_REREAD", nullptr, "2026-11-30", "1", "1", true, true, false, 1},
      {"ASSEMBLY_GETCATALOG", nullptr, nullptr, "", "", true, true, false, 1},
      {"ASSEMBLY_REREAD", nullptr, nullptr, "", "", false, true, false, 1},
  };
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {file("x0CatPrt", "M")});
  for (const Case& k : cases) {
    // A file left by an earlier row would look like a copy: the first row copies M.CATPart and the
    // second expects it to be absent. The reread without a context in the last row also needs an
    // empty map to end in a copy.
    std::filesystem::remove_all(ux_ + "/maps/s1");
    std::filesystem::create_directories(ux_ + "/maps/s1");
    sys_objset_clear(mgr_);
    // Recorded by the fixture over all transfers, so it is emptied for the comparison with a
    // single value below.
    tree().tryCgr.clear();
    std::string ctxName;
    if (k.context) {
      sysObjSet* ctx = sys_objset_create();
      sysObj* o = nullptr;
      // Present in each context, and simply without slots when CATIA has no file open.
      sys_objset_obj_create(ctx, "OPEN_FILES", &o);
      if (k.openFile) sys_obj_slot_set(o, k.openFile, "1");
      if (k.modTime) {
        // The context's entry is found by the model's id, here M.
        sys_objset_obj_create(ctx, "M", &o);
        sys_obj_slot_set(o, "MODTIME", k.modTime);
        sys_obj_slot_set(o, "XMAP", k.xmap);
        sys_obj_slot_set(o, "REL_CACHE", k.relCache);
      }
      ctxName = "/maps/ctx.vyd";
      integer mf = 0;
      ASSERT_EQ(x7WriteObjMgrToFile("ux", osUser().c_str(), ctxName.c_str(), ctx, &mf), 0);
      // The transfer gets the context by file name, so the set is no longer needed once it is
      // written.
      sys_objset_rm(&ctx);
    }
    integer mfail = -1;
    storeTree();
    // Called directly because the context's file name varies by row, with null for none.
    ASSERT_EQ(x7PartToCatia(root_, wb_, mgr_, "ROOT", "ROOT", "/maps/s1", "ux", osUser().c_str(), k.request,
                            tModels_ = low_set_create_str(4), tProducts_ = low_set_create_str(4), 0, 0, "-", 0, "V5",
                            0, k.context ? ctxName.c_str() : nullptr, nullptr, &readOk_, &stats_, &mfail),
              0);
    low_set_destroy(&tModels_);
    low_set_destroy(&tProducts_);
    ASSERT_EQ(mfail, 0) << k.request;
    const std::string what = std::string(k.request) + " " + (k.openFile ? "open" : "") + (k.modTime ? k.modTime : "");
    EXPECT_EQ(std::filesystem::exists(ux_ + "/maps/s1/M.CATPart"), k.copied) << what;
    const Slots c = components(all(), "A").at(0);
    // The slot marks only the row where a file that is not open is reused; the open file is not
    // copied either, but gets no mark.
    EXPECT_EQ(c.count("USE_FILE_IN_EXMAP"), k.useExisting ? 1u : 0u) << what;
    if (k.copied) {
      EXPECT_EQ(tree().tryCgr, std::vector<int>{k.tryCgr}) << what;
    }
  }
}

// With no context, the presence of the file decides: M lies in the map and keeps its content, N
// does not and is copied. The different text in M shows that it was not overwritten.
TEST_F(ModelObjects, ARereadWithoutAContextAsksTheExchangeMap) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {file("x0CatPrt", "M"), file("x0CatPrt", "N")});
  plttest::spit(ux_ + "/maps/s1/M.CATPart", "already there");
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_REREAD", "V5", &mfail), 0);
  EXPECT_EQ(mapFile("M.CATPart"), "already there");
  EXPECT_EQ(mapFile("N.CATPart"), "content of N");
}

// Both items get a component with the same path, but tryCgr holds one entry, so the second meeting
// with the model starts no further copy.
TEST_F(ModelObjects, AModelUnderTwoItemsIsCopiedOnce) {
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  link(root_, a, "DA");
  link(root_, b, "DB");
  ObjectPtr shared = file("x0CatPrt", "M");
  models(a, {shared});
  models(b, {shared});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  EXPECT_EQ(components(all(), "A").at(0).at("FILENAME"), "/maps/s1/M.CATPart");
  EXPECT_EQ(components(all(), "B").at(0).at("FILENAME"), "/maps/s1/M.CATPart");
  EXPECT_EQ(tree().tryCgr.size(), 1u);
  EXPECT_EQ(mapFile("M.CATPart"), "content of M");
}

TEST_F(ModelObjects, AMissingSourceFileIsReportedAndTheModelStillDescribed) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  ObjectPtr gone = file("x0CatPrt", "G");
  // Removed after file() has set up the model, so the object still names a source that is no
  // longer there.
  std::filesystem::remove(ux_ + "/vault/G");
  models(a, {gone, file("x0CatPrt", "P")});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The missing file costs neither its component nor the copy of P. It shows only in the report
  // line and in readOk_, while mfail stays 0.
  EXPECT_EQ(components(all(), "A").size(), 2u);
  // The copy is queued like any other; the file-set copy at the end reports the one missing.
  EXPECT_EQ(statLines(),
            (std::vector<std::string>{"/vault/G does not exist on host ux; /maps/s1/G.CATPart was not copied."}));
  EXPECT_EQ(readOk_, 0);
  EXPECT_EQ(mapFile("P.CATPart"), "content of P");
}

TEST_F(ModelObjects, AModelsPropertiesGoToEachOfItsObjectsOnce) {
  site_.replace("g0GenModx3SendUserDefPropsExt", oneProperty);
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  link(root_, a, "DA");
  link(root_, b, "DB");
  ObjectPtr m = file("x0CatPrt", "M");
  // One id is the beginning of the other, so a lookup that took M for M12 would put the wrong
  // value on one of them.
  ObjectPtr m12 = file("x0CatPrt", "M12");
  models(a, {m, m12});
  models(b, {m});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  for (const char* it : {"A", "B"})
    for (const Slots& c : components(all(), it)) {
      // M is met under both A and B, and each of its two objects must carry one entry; properties
      // added up over the two meetings would give a longer list.
      EXPECT_EQ(c.at("USER_DEF_PROPS"), "{weight}") << it << " " << c.at("ID");
      EXPECT_EQ(c.at("USER_DEF_VALS"), "{of " + c.at("ID") + "}") << it << " " << c.at("ID");
    }
}

constexpr char kMultiNames[] = "VYD_STORE_MULTI_INSTANCENAME=ON\n";

TEST_F(ModelObjects, APositionGivesMatrixRelationAndTheStoredInstanceName) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  ObjectPtr pos = make("Attach", {{"OBID", "POS1"}, {"CurDbName", "db2"}});
  const char* m[16] = {"1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0", "5", "6", "7", "1"};
  // The index runs row by row through TMatrix11 to TMatrix44: i = 12 gives 12 / 4 + 1 = 4 and 12 %
  // 4 + 1 = 1, so TMatrix41 is "5". The MATRIX slot expected below has the same order, with a
  // space after each value, the last one included.
  for (int i = 0; i < 16; ++i)
    objSetAttribute(pos, ("TMatrix" + std::to_string(i / 4 + 1) + std::to_string(i % 4 + 1)).c_str(), m[i]);
  ASSERT_EQ(dbStoreObject(pos), 0);
  // Q has a stored name as well, so its missing ORIG_INSTANCENAME below comes from the lost
  // position and not from a missing name.
  tree().storedNames["P"] = "old.1";
  tree().storedNames["Q"] = "old.2";
  ObjectPtr placed = file("x0CatPrt", "P");
  ObjectPtr lost = file("x0CatPrt", "Q");
  ObjectPtr loose = file("x0CatPrt", "L");
  models(a, {placed});
  SetOfObjects reps = nullptr;
  // The test changes the set belonging to A: the position is put on its first entry, and the two
  // representations added later become further models of A.
  objGetSetOfObjects(a, "g0ModRepObjSet", &reps);
  objSetAttribute(static_cast<ObjectPtr>(low_set_get(reps, 0)), "harvoOBID", "POS1");
  // Two more models: one whose position is gone, one shown without a position.
  ObjectPtr repQ = nullptr, repL = nullptr;
  objNew("x0ModRep", &repQ);
  objSetAttribute(repQ, "harvoOBID", "GONE");
  objSetObject(repQ, "g0ModRepOrig", lost);
  objNew("x0ModRep", &repL);
  objSetObject(repL, "g0ModRepOrig", loose);
  low_set_add(reps, repQ);
  low_set_add(reps, repL);
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  const std::vector<Slots> cs = components(all(), "A");
  ASSERT_EQ(cs.size(), 3u);
  EXPECT_EQ(cs[0].at("MATRIX"), "1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1 ");
  EXPECT_EQ(cs[0].at("DOCREL_ID"), "POS1");
  EXPECT_EQ(cs[0].at("REL_DB_NAME"), "db2");
  EXPECT_EQ(cs[0].at("ORIG_INSTANCENAME"), "old.1");
  EXPECT_EQ(cs[0].count("DOCREL_DESC"), 0u);
  // The relation's id comes from the representation and is written even though no such position is
  // stored. What would be read from the position itself, the matrix and the database, is absent,
  // and so is the instance name.
  EXPECT_EQ(cs[1].at("DOCREL_ID"), "GONE");
  for (const char* slot : {"MATRIX", "REL_DB_NAME", "ORIG_INSTANCENAME"}) EXPECT_EQ(cs[1].count(slot), 0u) << slot;
  // Without a position on the representation there is no relation id either.
  EXPECT_EQ(cs[2].count("DOCREL_ID"), 0u);
  EXPECT_EQ(cs[2].count("MATRIX"), 0u);
}

TEST_F(ModelObjects, AnArchiveCarriesItsContentAndOnATemporaryReadItsFlag) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {file("x0CatArc", "R", {{"x0ArchiveContentFileName", "c.zip"}, {"x0ArchiveRootPartNumber", "RP-1"}})});
  for (const char* request : {"ASSEMBLY_READ", "ASSEMBLY_TMP_READ"}) {
    sys_objset_clear(mgr_);
    integer mfail = -1;
    ASSERT_EQ(transfer(request, "V5", &mfail), 0);
    const Slots c = components(all(), "A").at(0);
    EXPECT_EQ(c.at("CONTENT_FILE_NAME"), "c.zip");
    EXPECT_EQ(c.at("ROOT_PART_NUMBER"), "RP-1");
    // For an archive the root part number takes the place of the id R as description.
    EXPECT_EQ(c.at("DESCRIPTION"), "RP-1");
    EXPECT_EQ(c.count("IS_STAND_ALONE"), 0u);
    // The content slots are the same for both requests; this flag is the difference and appears on
    // the temporary read only.
    EXPECT_EQ(c.count("IS_ADD_TEMP_ARCHIVE"), std::string(request) == "ASSEMBLY_TMP_READ" ? 1u : 0u) << request;
  }
}

}  // namespace
