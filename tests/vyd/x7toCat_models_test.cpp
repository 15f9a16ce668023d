// The transfer to CATIA through its entry: the models pass's drawings held back by target
// and preference, the version check's lines, the root filter, the component messages, the
// ignored V5 component, a sending item's objects and file copies (once for an item reached
// twice), the final copy of the listed files, and the OBIDs shown in the workbench.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "transfer_fixture.h"

namespace {

using namespace transfertest;

// Builds small item trees in memory, sends them through the whole transfer and checks what comes
// out. A test makes items, links them below root_, attaches files with models() and calls
// transfer(). The results are then read from the exchange objects in mgr_, from the report lines
// in stats_ with the flag readOk_, and from the files copied below ux_. These members outlive a
// single transfer, so a test that transfers more than once has to reset the ones it checks in
// between. The four fixtures differ only in the configuration text they start with.
constexpr char kPlain[] = "";
constexpr char kVersion[] = "VYD_VALIDATE_CATIA_VERSION=ON\n";
constexpr char kCmpModel[] = "VYDDATAMODEL=CMPONENTDATAMODEL\n";
constexpr char kSending[] = "VYD_SENDING_PREFIX=SND\n";
using ModelsPass = Transfer<kPlain>;
using ModelsPassVersion = Transfer<kVersion>;
using ModelsPassCmpModel = Transfer<kCmpModel>;
using ModelsPassSending = Transfer<kSending>;

// Only the pair of target V5 and preference "-" holds drawings back. An empty, an unset and a "+"
// preference all let them through, and so does a V4 target with "-".
TEST_F(ModelsPass, V5DrawingsAreHeldBackOnlyWhenThePreferenceSaysSo) {
  struct Case {
    const char* system;
    const char* pref;  // null: unset
    bool held;
  } cases[] = {{"V5", "-", true}, {"V4", "-", false}, {"V5", "+", false}, {"V5", "", false}, {"V5", nullptr, false}};
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr b = item("B", "PN-B");
  link(root_, a, "DA");
  link(root_, b, "DB");
  models(a, {file("x0CatPrt", "M1"), file("x0CatDrw", "D1", {{"DisplayedName", "sheet 1"}})});
  models(b, {file("x0CatDrw", "D2", {{"DisplayedName", "sheet 2"}})});
  for (const Case& k : cases) {
    // The objects, lines and flag of the previous case would otherwise still be there: the first
    // case holds drawings back, so its three lines and readOk_ 0 would spoil the second, which
    // expects none and 1.
    sys_objset_clear(mgr_);
    low_set_destroy(&stats_);
    readOk_ = 1;
    sendModels(k.pref);
    integer mfail = -1;
    ASSERT_EQ(transfer("ASSEMBLY_READ", k.system, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    // The drawings hang under two different items, A and B, but share one heading, so the warning
    // is written once for the transfer and not once per item.
    const std::vector<std::string> want =
        k.held ? std::vector<std::string>{"These CATIA V5 drawings were not sent to CATIA:", "sheet 1", "sheet 2"}
               : std::vector<std::string>{};
    EXPECT_EQ(statLines(), want) << k.system << " " << (k.pref ? k.pref : "unset");
    EXPECT_EQ(readOk_, k.held ? 0 : 1);
  }
}

// The session is release 16. M1 (R18) and M3 (R19) are too new and M2 has no version, so two lines
// come out, with the later file M3 first. The transfer itself succeeds with mfail 0, and only
// readOk_ tells that something was held back.
TEST_F(ModelsPassVersion, TwoFilesTooNewForTheSessionGiveTwoLines) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {file("x0CatPrt", "M1", {{"x0CatiaVersion", "R18HF0SP0"}}), file("x0CatPrt", "M2"),
             file("x0CatPrt", "M3", {{"x0CatiaVersion", "R19HF0SP0"}})});
  dlow_nvs_set(&infos_, "CATIA_RELEASE", "16");
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::vector<std::string> lines = statLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("M3"), std::string::npos);
  EXPECT_NE(lines[1].find("M1"), std::string::npos);
  EXPECT_EQ(readOk_, 0);
}

TEST_F(ModelsPassCmpModel, TheRootOfAV5TransferKeepsOnlyDrawingsV4ModelsAndArchives) {
  // The report names the root by this part number, so it has to be known for the V4 line expected
  // below.
  objSetAttribute(root_, "PartNumber", "WB-ROOT");
  for (const char* system : {"V5", "V4"}) {
    // Attached anew in each round, so that the V4 round does not depend on what the V5 round left
    // of the root's files.
    models(root_, {file("x0CatPrt", "RP"), file("x0CatDrw", "RD"), file("x0CatArc", "RA", {{"x0ArchiveContentFileName", "ra.zip"}}), file("x0CTMod", "R4")});
    sys_objset_clear(mgr_);
    integer mfail = -1;
    // The shown texts pile up over both rounds. Only those from this index on belong to the
    // current transfer; without it the V5 warning would also be counted for V4.
    const size_t before = shownTexts().size();
    ASSERT_EQ(transfer("ASSEMBLY_READ", system, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    bool warned = false;
    const auto texts = shownTexts();
    for (size_t i = before; i < texts.size(); ++i) warned = warned || texts[i].id == "23x0WkBnch058";
    EXPECT_EQ(warned, std::string(system) == "V5") << system;
    // Under V4 the root keeps its part file, which the component check then reports.
    const std::vector<std::string> want = std::string(system) == "V5" ? std::vector<std::string>{}
                                          : std::vector<std::string>{"The part WB-ROOT is no component but has a CATIA part file."};
    EXPECT_EQ(statLines(), want) << system;
    low_set_destroy(&stats_);
  }
}

// K is a component with two part files and an archive, N a plain item with a part file. The
// archive and the part file of N are reported for both targets, but the count of models only for
// V5. The lines follow the order in which the items were linked: K, then N.
TEST_F(ModelsPassCmpModel, ComponentChecksReportWhatDoesNotFitAComponent) {
  ObjectPtr k = item("K", "PN-K", "x0CTCmIt", {{"x0MarkInWorkbench", "x4MarkOn"}});
  ObjectPtr n = item("N", "PN-N");
  link(root_, k, "DK");
  link(root_, n, "DN");
  models(k, {file("x0CatPrt", "K1"), file("x0CatPrt", "K2"), file("x0CatArc", "KA")});
  models(n, {file("x0CatPrt", "N1")});
  for (const char* system : {"V5", "V4"}) {
    sys_objset_clear(mgr_);
    low_set_destroy(&stats_);
    integer mfail = -1;
    ASSERT_EQ(transfer("ASSEMBLY_READ", system, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    const std::vector<std::string> lines = statLines();
    const std::vector<std::string> want = std::string(system) == "V5"
                                              ? std::vector<std::string>{"The component PN-K has more than one model.",
                                                                         "The component PN-K holds an archive; the archive is not sent.",
                                                                         "The part PN-N is no component but has a CATIA part file."}
                                              : std::vector<std::string>{"The component PN-K holds an archive; the archive is not sent.",
                                                                         "The part PN-N is no component but has a CATIA part file."};
    EXPECT_EQ(lines, want) << system;
  }
}

// Both items are CATIA components, but only M carries the workbench mark. With marks 1, C gets the
// IGNORE_V5_COMPONENT slot and M does not; with marks 0 neither gets it, so the missing mark has
// no effect unless marks are asked for.
TEST_F(ModelsPass, AnUnmarkedComponentIsIgnoredByV5WhenMarksDecide) {
  ObjectPtr c = item("C", "PN-C", "x0CTItem", {{"g0IsCatiaComponent", "+"}});
  ObjectPtr m = item("M", "PN-M", "x0CTItem", {{"g0IsCatiaComponent", "+"}, {"x0MarkInWorkbench", "x4MarkOn"}});
  link(root_, c, "DC");
  link(root_, m, "DM");
  models(c, {file("x0CatPrt", "C1")});  // a component whose models were fetched
  models(m, {file("x0CatPrt", "M1")});
  for (int marks : {1, 0}) {
    sys_objset_clear(mgr_);
    integer mfail = -1;
    ASSERT_EQ(transfer("ASSEMBLY_READ", "V4", &mfail, marks), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(slots("C").count("IGNORE_V5_COMPONENT"), marks ? 1u : 0u);
    EXPECT_EQ(slots("M").count("IGNORE_V5_COMPONENT"), 0u);
  }
}

TEST_F(ModelsPass, NothingListedSendsNoCopy) {
  ObjectPtr a = item("A", "PN-A");
  link(root_, a, "DA");
  models(a, {});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V4", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The standard is_empty throws on a missing path, so this passes only if the directory exists
  // and nothing was put into it.
  EXPECT_TRUE(std::filesystem::is_empty(ux_ + "/maps/s1"));
  EXPECT_EQ(readOk_, 1);
  // Still null, not merely empty: without a report no set of lines is made.
  EXPECT_EQ(stats_, nullptr);
}

// The part number SND-1 starts with the configured prefix SND, which makes S a sending item. Its
// files become separate objects whose keys are listed in the SENDING_LIST slot of S, in the order
// the files were attached.
TEST_F(ModelsPassSending, ASendingItemWritesItsObjectsOnceAndTheirFilesAreCopiedAtTheEnd) {
  ObjectPtr a = item("A", "PN-A");
  ObjectPtr s = item("S", "SND-1");
  link(root_, a, "DA");
  link(root_, s, "DS");
  link(a, s, "DAS", "RAS");  // S reached a second time, under A
  models(a, {});
  models(s, {file("x0CatPrt", "F1"), file("x0CTMod", "F2", {{"DataItemDesc", "four"}}), file("x0CatArc", "F3",
                                                                               {{"x0ArchiveContentFileName", "c.zip"}})});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  // Stops here on failure, since the lookups with at() below would throw on a missing object.
  ASSERT_EQ(mfail, 0);
  const Objects got = all();
  const std::string list = got.at("S").at("SENDING_LIST");
  int n = 0;
  char** keys = nullptr;
  sys_strlist_split(list.c_str(), &n, &keys);
  ASSERT_EQ(n, 3);  // once, although S stands twice among the collected items
  const Slots f1 = got.at(keys[0]);
  // Compared as a whole, so an additional slot on the object fails the test just as a missing one
  // does.
  const Slots want1{{"DB_NAME", "db1"},
                    {"ID", "F1"},
                    {"MODIFICATION_DATE_GMT", "2026-12-01"},
                    {"CLASSNAME", "x0CatPrt"},
                    {"EXTERNAL_LOCATION", "/maps/s1/F1.CATPart"}};
  EXPECT_EQ(f1, want1);
  EXPECT_EQ(got.at(keys[1]).at("EXTERNAL_LOCATION"), "/maps/s1/F2.model");
  EXPECT_EQ(got.at(keys[2]).at("CONTENT_FILE_NAME"), "c.zip");
  // Released only after the last use of keys; f1 is a copy of the slots and does not depend on
  // them.
  sys_strlist_split_free(n, keys);
  EXPECT_EQ(mapFile("F1.CATPart"), "content of F1");
  EXPECT_EQ(mapFile("F2.model"), "content of F2");
  EXPECT_EQ(mapFile("F3.VYDArchive"), "content of F3");
  EXPECT_EQ(readOk_, 1);
  EXPECT_EQ(low_set_size(tModels_), 3);  // all three are CATIA files, the V5 ones too
  EXPECT_EQ(low_set_size(tProducts_), 0);
}

// The separator put before the file name follows the exchange map's own path: E:\maps\s1 gives
// E:\maps\s1\F1.CATPart, where /maps/s1 gives a forward slash in the test above.
TEST_F(ModelsPassSending, AnExchangeMapWithBackslashesOnlyGetsBackslashes) {
  ObjectPtr s = item("S", "SND-1");
  link(root_, s, "DS");
  models(s, {file("x0CatPrt", "F1")});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail, 0, "E:\\maps\\s1"), 0);
  int n = 0;
  char** keys = nullptr;
  sys_strlist_split(slots("S").at("SENDING_LIST").c_str(), &n, &keys);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(all().at(keys[0]).at("EXTERNAL_LOCATION"), "E:\\maps\\s1\\F1.CATPart");
  sys_strlist_split_free(n, keys);
}

// The item and the prefix are the same as for a normal read; the request alone decides that S gets
// no SENDING_LIST.
TEST_F(ModelsPassSending, OnATemporaryReadASendingItemBringsItsModelsInstead) {
  ObjectPtr s = item("S", "SND-1");
  link(root_, s, "DS");
  models(s, {file("x0CatPrt", "F1")});
  integer mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_TMP_READ", "V4", &mfail), 0);
  EXPECT_EQ(slots("S").count("SENDING_LIST"), 0u);
}

// The library's own cache (linked -Bsymbolic: the program's symbol would be another).
ObjectPtr* libraryCache() {
  // RTLD_NOLOAD gives a handle only if the library is already in the process, so this never loads
  // a second one. The handle still counts as a reference, which the dlclose gives back; the
  // address stays valid as long as the library remains loaded. The result is null if the library
  // or the symbol is not found.
  void* lib = dlopen(VYD_LIB_DIR "/libsvyd.so", RTLD_NOW | RTLD_NOLOAD);
  auto* c = lib ? static_cast<ObjectPtr*>(dlsym(lib, "x0CtxObjCache")) : nullptr;
  if (lib) dlclose(lib);
  return c;
}

TEST_F(ModelsPass, TheWorkbenchShowsEachPartOnceAndTheRelationsBelowTheTopLevel) {
  ObjectPtr* cache = libraryCache();
  ASSERT_NE(cache, nullptr);
  ObjectPtr ctx = make("g0DwbMob", {});
  SetOfObjects shown = low_set_create(4);
  std::map<std::string, ObjectPtr> its{{"A", item("A", "A")}, {"B", item("B", "B")}, {"C", item("C", "C")}};
  // Each row is the parent, the relation and the item shown. B appears twice and gives one part.
  // H1 and H3 hang below ROOT and TMPROOT and are left out, and H2, used for both B and C, is
  // listed once.
  const char* rows[][3] = {{"ROOT", "H1", "A"}, {"A", "H2", "B"}, {"TMPROOT", "H3", "B"}, {"A", "H2", "C"}};
  for (const auto& r : rows) {
    ObjectPtr d = nullptr;
    objNew("x2CTItDp", &d);
    objSetAttribute(d, "Left", r[0]);
    objSetAttribute(d, "harvoOBID", r[1]);
    objSetObject(d, "RightMember", its[r[2]]);
    low_set_add(shown, d);
  }
  objSetSetOfObjects(ctx, "g2GnItDpList", shown);
  objDisposeAll(shown);
  *cache = ctx;
  SetOfStrings parts = nullptr, relParts = nullptr, rels = nullptr;
  integer mfail = -1;
  // EXPECT and not ASSERT: a failed ASSERT would leave the test before the next line resets the
  // library's cache, and later code would find this test's context in it.
  EXPECT_EQ(x7GetPartRelObidsFromCtx(&parts, &relParts, &rels, &mfail), 0);
  *cache = nullptr;
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(parts), (std::vector<std::string>{"P-A", "P-B", "P-C"}));
  EXPECT_EQ(strings(rels), (std::vector<std::string>{"H2"}));
  EXPECT_EQ(low_set_size(relParts), 0);
  low_set_destroy(&parts);
  low_set_destroy(&relParts);
  low_set_destroy(&rels);
}

// The transfer starts at the workbench's own root item, which the generic layer makes, and
// every CATIA item message reaches it as it reaches the items below it.
TEST_F(ModelsPass, FromTheWorkbenchsOwnRootEmptyAndWithTwoItems) {
  integer mfail = -1;
  ObjectPtr root = nullptr;
  ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &root, &mfail), 0);
  ASSERT_NE(root, nullptr);
  owned_.push_back(root);
  EXPECT_EQ(obidOf(root), "ROOT");
  string cls = nullptr;
  objGetClass(root, &cls);
  EXPECT_STREQ(cls, "x0CTRtIt");
  // From here on the fixture's transfer and the links below start at the generic layer's root
  // instead of the one the fixture came with.
  root_ = root;

  // Set back because the root lookup has already written to it; otherwise an untouched value could
  // pass for success.
  mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "the empty workbench";
  EXPECT_EQ(readOk_, 1);
  // The empty workbench still gives one object, the root itself, with no relation slot.
  EXPECT_EQ(all().size(), 1u);
  EXPECT_EQ(slots("ROOT")["CLASSNAME"], "x0CTRtIt");
  EXPECT_EQ(slots("ROOT").count("SUBASSRELATIONS"), 0u);

  ObjectPtr a = item("A", "PN-A"), b = item("B", "PN-B");
  link(root_, a, "DA", "RA");
  link(root_, b, "DB", "RB");
  models(a, {file("x0CatPrt", "M1")});
  models(b, {file("x0CatPrt", "M2")});
  // Removes the root object of the empty transfer, so that the relations read below come from the
  // second one.
  sys_objset_clear(mgr_);
  mfail = -1;
  ASSERT_EQ(transfer("ASSEMBLY_READ", "V5", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "two items";
  // The relations come in the order of the links, A before B.
  const std::vector<Slots> below = relationsOf("ROOT");
  ASSERT_EQ(below.size(), 2u);
  EXPECT_EQ(below[0].at("SUBASSRELATIONS"), "A");
  EXPECT_EQ(below[1].at("SUBASSRELATIONS"), "B");
  EXPECT_EQ(slots("A")["CLASSNAME"], "Part");
  EXPECT_EQ(slots("B")["EDESC_ID"], "P-B");
  EXPECT_EQ(mapFile("M1.CATPart"), "content of M1");
  EXPECT_EQ(mapFile("M2.CATPart"), "content of M2");
}

}  // namespace
