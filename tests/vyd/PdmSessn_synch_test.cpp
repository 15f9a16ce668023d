// The synchronisation message through the session class's stub: a run that applies every
// node, one with a node not applied ("3"), a refusing validation exit that applies nothing,
// a failing node after applied ones ("0", the reason at the failing node), the ends without
// answer, the answer's place on a UNIX and a WINDOWS host, an answer replaced and one that
// cannot be written.
#include <sys/stat.h>

#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using sessntest::SessnTest;
using exchtest::Objects;

// Gives argument i of a site method. a[i] is the address of the argument itself, so an output is
// fetched with its pointer type, such as int*, and T has to match exactly.
template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// A site's part validation that refuses the part "B-1" with a text.
PLTstatus refuseB(void** a) {
  NVSET node = arg<NVSET>(a, 2);
  string number = nullptr;
  dlow_nvs_get(node, "PARTNUMBER", &number);
  // A node without a part number leaves the pointer null, which must be tested before a
  // std::string is built from it; such a node passes.
  const bool refuse = number && std::string(number) == "B-1";
  *arg<int*>(a, 4) = refuse ? 0 : 1;
  *arg<string*>(a, 5) = refuse ? nlsStrDup("B-1 is frozen") : nullptr;
  *arg<integer*>(a, 6) = 0;
  // The refusal travels in the ok output and its text. Status and mfail stay 0, since the check
  // itself did not fail.
  return 0;
}

// Sends a tree of nodes as the input file and reads the answer from "syncout.vyd" in the same
// directory. The result for a node stands under the node's key with "_Result" added, so "A" is
// answered in "A_Result". partsNumbered() asks the database, so what was stored is checked apart
// from what the answer says.
class SynchMessage : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
    launch();
    // New product data is placed in the user's product work location.
    exchtest::fs::create_directories(ux_ + "/work");
    storeUxOwner("WorkSDir", "wux", "/work");
    preferProductWorkLocation("wux");
    for (const char* f : {"/x/a.CATProduct", "/x/b.CATProduct"}) exchtest::spit(ux_ + f, "product");
  }
  // ROOT with two new parts, each made with its product from its file in the exchange map;
  // more nodes as given.
  static Objects twoParts(const Objects& more = {}, const char* validate = "") {
    // "ROOT" leads through the relations r1 and r2 to the parts A and B, and these to their
    // products AP and BP. A comes before B; the tests of a run that stops halfway rely on that
    // order.
    Objects t{{"COMMAND", {{"EXMAP", "/x"}, {"VALIDATE_V5_NODES", validate}}},
              {"ROOT", {{"OPCODE", "UPDATE"}, {"SUBASSRELATIONS", "r1 r2"}}},
              {"r1", {{"SUBASSRELATIONS", "A"}}},
              {"r2", {{"SUBASSRELATIONS", "B"}}},
              {"A", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "A-1"}, {"PRODUCT", "AP"}}},
              {"AP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", "/x/a.CATProduct"}}},
              {"B", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "B-1"}, {"PRODUCT", "BP"}}},
              {"BP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", "/x/b.CATProduct"}}}};
    // Replaces whole nodes and does not merge slots: a "BP" given in more has to bring every slot
    // it needs.
    for (const auto& [k, v] : more) t[k] = v;
    return t;
  }
  static int partsNumbered(const char* number) {
    SetOfObjects found = nullptr;
    dbQueryAttr("Part", "PartNumber", 0, number, &found);
    const int n = low_set_size(found);
    ulyObjDisposeAll(&found);
    return n;
  }
  static std::string at(const Objects& answer, const char* key, const char* slot) {
    auto o = answer.find(key);
    if (o == answer.end()) return "<no object>";
    auto s = o->second.find(slot);
    return s == o->second.end() ? "<none>" : s->second;
  }
  sessntest::Result synch(const char* host, const std::string& file, const Objects& tree) {
    writeFile(host, file, tree);
    return send(_x3SynchFromFile, {file});
  }
  plttest::SiteTable site_;
};

TEST_F(SynchMessage, ARunThatAppliesEveryNodeAnswersOne) {
  auto r = synch("ux", "/x/in.vyd", twoParts());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  EXPECT_EQ(partsNumbered("A-1"), 1);
  EXPECT_EQ(partsNumbered("B-1"), 1);
  const Objects answer = readFile("ux", "/x/syncout.vyd");
  EXPECT_EQ(at(answer, "ROOT", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(at(answer, "A_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(at(answer, "AP_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(at(answer, "ROOT", "VALIDATE_SUCCESS"), "<none>");  // no pre-pass asked for
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), "/x");
}

TEST_F(SynchMessage, ANodeNotAppliedAnswersThreeWithTheOthersApplied) {
  // BP is now an update of the OBID "x" and names no file, so B's product cannot be saved. The run
  // still goes on to its end with mfail 0, and only the "3" in "ROOT" tells that a node was left
  // out.
  auto r = synch("ux", "/x/in.vyd",
                 twoParts({{"BP", {{"OPCODE", "UPDATE"}, {"CLASSNAME", "Part"}, {"OBID", "x"}}}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(partsNumbered("A-1"), 1);
  const Objects answer = readFile("ux", "/x/syncout.vyd");
  EXPECT_EQ(at(answer, "ROOT", "ACTION_SUCCESS"), "3");
  EXPECT_EQ(at(answer, "A_Result", "ACTION_SUCCESS"), "1");
  EXPECT_NE(at(answer, "B_Result", "STATS"), "<none>");  // why B's product was not saved
}

TEST_F(SynchMessage, ARefusingValidationAppliesNothingAndMarksTheRefusal) {
  site_.replace("x0WkBnchx3ValV5Part", refuseB);
  // The "1" asks for the validation of the nodes before anything is stored. That is why A-1 is
  // missing from the database too, although nothing refused it.
  auto r = synch("ux", "/x/in.vyd", twoParts({}, "1"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(partsNumbered("A-1"), 0);
  EXPECT_EQ(partsNumbered("B-1"), 0);
  const Objects answer = readFile("ux", "/x/syncout.vyd");
  EXPECT_EQ(at(answer, "ROOT", "VALIDATE_SUCCESS"), "0");
  EXPECT_EQ(at(answer, "ROOT", "ACTION_SUCCESS"), "3");
  EXPECT_EQ(at(answer, "B", "RESULT"), "B_Result");
  EXPECT_EQ(at(answer, "B_Result", "VALIDATE_SUCCESS"), "0");
  EXPECT_EQ(at(answer, "B_Result", "VAL_VSTATS"), "B-1 is frozen");
  // The accepted part gets no result node at all, since nothing was applied to it.
  EXPECT_EQ(at(answer, "A_Result", "VALIDATE_SUCCESS"), "<no object>");
}

TEST_F(SynchMessage, AFailingNodeStopsTheRunAndKeepsWhatWasAppliedBeforeIt) {
  // B exists; its product's file is not in the exchange map, so its making fails.
  ObjectPtr b = nullptr;
  ASSERT_EQ(objNew("Part", &b), 0);
  objSetAttribute(b, "PartNumber", "B-0");
  ASSERT_EQ(dbStoreObject(b), 0);
  string obid = nullptr;
  objGetAttribute(b, "OBID", &obid);
  // Copied before the object is disposed, as the OBID is needed for the tree below.
  const std::string bObid = obid;
  objDispose(b);
  // A and its product are stored first; then B's product fails for want of its file. Unlike a node
  // that is merely not applied, this ends the run with mfail 1001 and "0" in "ROOT".
  auto r = synch("ux", "/x/in.vyd",
                 twoParts({{"B", {{"OPCODE", "UPDATE"}, {"OBID", bObid}, {"PARTNUMBER", "B-0"}, {"PRODUCT", "BP"}}},
                           {"BP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", "/x/missing.CATProduct"}}}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(partsNumbered("A-1"), 1);
  // Fetches all products, whatever their OBID, to show that none was left behind for B.
  SetOfObjects data = nullptr;
  dbQueryAttr("x0CatPrd", "OBID", 1, "*", &data);
  const int products = low_set_size(data);
  ulyObjDisposeAll(&data);
  EXPECT_EQ(products, 1);  // A's only
  const Objects answer = readFile("ux", "/x/syncout.vyd");
  EXPECT_EQ(at(answer, "ROOT", "ACTION_SUCCESS"), "0");
  EXPECT_EQ(at(answer, "A_Result", "ACTION_SUCCESS"), "1");
  EXPECT_EQ(at(answer, "B_Result", "ACTION_SUCCESS"), "<none>");
  EXPECT_NE(at(answer, "B_Result", "STATS").find("undone"), std::string::npos);
}

TEST_F(SynchMessage, WithoutExchangeMapOrNameNothingIsAnswered) {
  Objects noMap = twoParts();
  noMap["COMMAND"].erase("EXMAP");
  auto r = synch("ux", "/x/in.vyd", noMap);
  EXPECT_EQ(r.mfail, PLT_ERR_NOMETHOD);  // the message's status, as the stub hands it on
  EXPECT_EQ(bytes(ux_, "/x/syncout.vyd"), "");
  EXPECT_EQ(partsNumbered("A-1"), 0);

  r = send(_x3SynchFromFile, {""});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  // No argument at all is treated like an empty name: nothing to do, and no failure.
  r = send(_x3SynchFromFile, {});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(bytes(ux_, "/x/syncout.vyd"), "");
}

TEST_F(SynchMessage, TheAnswerLiesBesideTheInputOnEitherKindOfHost) {
  auto r = synch("ux", "/x/in.vyd", twoParts());
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(at(readFile("ux", "/x/syncout.vyd"), "ROOT", "ACTION_SUCCESS"), "1");

  exchtest::fs::create_directories(win_ + "/D/x");
  ASSERT_EQ(smSetSession(nullptr, "win", "local"), 0);
  launch();
  Objects t = twoParts();
  t["COMMAND"]["EXMAP"] = "D:\\x";
  // New part numbers, so these parts do not meet those stored by the first run.
  t["A"]["PARTNUMBER"] = "A-2";
  t["B"]["PARTNUMBER"] = "B-2";
  // Each product file is written at its place on disk but named in the tree as the WINDOWS host
  // sees it, such as "D:\x\a.CATProduct".
  for (const auto& [key, name] : {std::pair{"AP", "a.CATProduct"}, {"BP", "b.CATProduct"}}) {
    exchtest::spit(win_ + "/D/x/" + name, "product");
    t[key]["EXTERNAL_LOCATION"] = std::string("D:\\x\\") + name;
  }
  r = synch("win", "D:\\x\\in.vyd", t);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(at(readFile("win", "D:\\x\\syncout.vyd"), "ROOT", "ACTION_SUCCESS"), "1");
}

TEST_F(SynchMessage, AnAnswerThereIsReplacedAndOneThatCannotBeWrittenFails) {
  exchtest::spit(ux_ + "/x/syncout.vyd", "former answer");
  auto r = synch("ux", "/x/in.vyd", twoParts());
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(at(readFile("ux", "/x/syncout.vyd"), "ROOT", "ACTION_SUCCESS"), "1");

  exchtest::fs::remove(ux_ + "/x/syncout.vyd");
  // A directory that is not empty holds the answer's name, so no file can take its place.
  exchtest::fs::create_directories(ux_ + "/x/syncout.vyd/in-the-way");
  Objects t = twoParts();
  // A number not used before, so a count of 1 can only come from this second run.
  t["A"]["PARTNUMBER"] = "A-3";
  r = synch("ux", "/x/in.vyd", t);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(partsNumbered("A-3"), 1);  // nothing applied is undone for it
}

TEST_F(SynchMessage, ANameWithoutDirectoryAppliesNothing) {
  // The answer goes into the directory of the input's name, and "in.vyd" has none. This is a
  // failure with 1001, not a request to pass over like an empty name.
  auto r = send(_x3SynchFromFile, {"in.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(partsNumbered("A-1"), 0);
}

}  // namespace
