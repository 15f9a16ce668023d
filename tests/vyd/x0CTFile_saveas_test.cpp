// Save-as from CATIA through its stub, on the real save: the V4 answer at the listener
// stand-in, the V5 answer in "rfile.vyd" with the order program stand-in, the refusals
// and failures that give the failure answer (an announced file outside the exchange map
// among them), and the announced components consumed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ctfile_fixture.h"
#include "exch_fixture.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace cttest;
using exchtest::Objects;

const std::string kSender = VYD_BIN_DIR "/VYDSender";

// Reports success after taking the file away, so whatever fails afterwards comes from the lost
// exchange file and not from the exit. I33_RFILE must be set, as SetUp does, because a std::string
// cannot be built from a null pointer.
PLTstatus removeRfile(void** a) {
  fs::remove(std::string(std::getenv("I33_RFILE")));
  *arg<integer*>(a, 4) = 0;
  return 0;
}

class SaveAs : public CtFileTest {
 protected:
  // The base class goes first, since dir_, ux_ and the stored session belong to it. The
  // environment variables hold for the whole process; TearDown removes them again so that later
  // tests do not inherit them.
  void SetUp() override {
    CtFileTest::SetUp();
    record_ = dir_ + "/orders.txt";
    setenv("VYD_ORDER_RECORD", record_.c_str(), 1);
    setenv("VYD_CAT_ENV_SCRIPT", kSender.c_str(), 1);
    setenv("I33_RFILE", (ux_ + "/exmap/rfile.vyd").c_str(), 1);
    wb_ = make("x0WkBnch", {{"OBID", "WB"}});
    bg_ = make("x0CTRtIt", {{"OBID", "ROOT"}});
    // Two files of the same name with different bytes, one inside the exchange map and one
    // outside. A save that takes the wrong one shows in the content, and a refusal of the outer
    // one cannot be blamed on an absent file.
    plttest::spit(ux_ + "/exmap/a.model", "model bytes");
    plttest::spit(ux_ + "/elsewhere/a.model", "not CATIA's");
  }
  void TearDown() override {
    unsetenv("VYD_ORDER_RECORD");
    unsetenv("VYD_CAT_ENV_SCRIPT");
    unsetenv("I33_RFILE");
    CtFileTest::TearDown();
  }
  // The path is relative to the owner directory "wl", so a successful save of the default ends up
  // at wl/a.model below ux_.
  ObjectPtr file(const char* owner, const char* path = "a.model") {
    return store("x0CT4Fle", {{"OwnerDirName", "wl"}, {"OwnerName", owner}, {"RelativePath", path},
                              {"DataItemDesc", "Bolt"}});
  }
  PLTstatus saveAs(ObjectPtr f, integer* mfail) {
    return _x3DocumentSaveAsAtClass(nullptr, 0, f, wb_, nullptr, bg_, mfail);
  }
  void writeRfile(const Objects& objs) { writeExchange("/exmap/rfile.vyd", objs); }
  Objects rfile() { return readExchange("/exmap/rfile.vyd"); }
  std::string orders() const { return fs::exists(record_) ? plttest::slurp(record_) : ""; }
  // Components and external locations are joined into one list, so an empty result means that both
  // have been consumed.
  V lists() {
    ObjectPtr info = componentInfo();
    V out = list(info, "g0DocComps");
    for (const std::string& s : list(info, "g0ExtLocs")) out.push_back(s);
    objDispose(info);
    return out;
  }
  std::string record_;
  ObjectPtr wb_ = nullptr, bg_ = nullptr;
};

TEST_F(SaveAs, AV4SessionGetsTheDescriptionAndTheUserIsTold) {
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_SAVE_AS");
  announce({"X1"}, {"/exmap/a.model"}, {"PRJ"});
  ObjectPtr f = file(user_.c_str());
  integer mfail = -1;
  ASSERT_EQ(saveAs(f, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/wl/a.model"), "model bytes");
  const V raw = listener_.raw();
  // Exactly one answer goes out, with code 100; the refused cases below answer with 120 instead.
  ASSERT_EQ(raw.size(), 1u);
  EXPECT_EQ(codeOf(raw[0]), 100);
  const std::string obid = text(f, "OBID");
  for (const char* part : {"x0CT4Fle", "/exmap/a.model", "PRJ", "Bolt", "CATIA 4.1.5", obid.c_str()})
    EXPECT_NE(raw[0].find(part), std::string::npos) << part;
  // The name in the message is the file's description, "Bolt", not its path.
  EXPECT_EQ(shown(), V{"23x0CTFile014 NAME=Bolt"});
  // The request is taken back after the answer, on success as on failure, so it does not stay
  // pending for the next call.
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
  EXPECT_TRUE(lists().empty()) << "the announced components are consumed";
}

// listsStay tells how far the save got: true when it was refused with the announced components
// still in place, false when they had been taken before the failure.
struct Refusal {
  const char* name;
  const char* owner;  // nullptr: the session user
  const char* path;
  V comps, extLocs;
  V shown;
  bool listsStay;
};
// Found by GoogleTest through its name and signature; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class SaveAsRefused : public SaveAs, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SaveAsRefused, AFailureAnswerAndTheRequestReset) {
  const Refusal& c = GetParam();
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_SAVE_AS");
  announce(c.comps, c.extLocs, {"P", "P"});
  integer mfail = -1;
  ASSERT_EQ(saveAs(file(c.owner ? c.owner : user_.c_str(), c.path), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(listener_.answers(), V{"120 VYD_SELECT_FAILED"});
  V ids;
  for (const auto& t : shownTexts()) ids.push_back(t.id);
  // Only the expected ids are looked for, so further messages do not fail the test, and a row with
  // an empty list checks nothing here.
  for (const std::string& s : c.shown) EXPECT_NE(std::find(ids.begin(), ids.end(), s), ids.end()) << s;
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
  EXPECT_EQ(lists().empty(), !c.listsStay);
  EXPECT_FALSE(fs::exists(ux_ + "/wl/a.model")) << "nothing saved";
}

// A wrong owner or extension is refused while the lists are untouched. The other four fail after
// the lists are consumed: none or two locations for one component, or one that does not lie in the
// map. "/exmap/../elsewhere/a.model" begins like a path of the map but leads to the other file.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveAsRefused,
    ::testing::Values(Refusal{"Owner", "someone", "a.model", {"X1"}, {"/exmap/a.model"}, {"23x0CTFile007"}, true},
                      Refusal{"Extension", nullptr, "a.txt", {"X1"}, {"/exmap/a.model"}, {"23x0CTFile006"}, true},
                      Refusal{"NoExternalLocations", nullptr, "a.model", {"X1"}, {}, {}, false},
                      Refusal{"TwoExternalLocations", nullptr, "a.model", {"X1"}, {"/exmap/a.model", "/exmap/b.model"},
                              {}, false},
                      // The announced file lies outside the exchange map: refused as a missing one.
                      Refusal{"OutsideTheExchangeMap", nullptr, "a.model", {"X1"}, {"/exmap/../elsewhere/a.model"},
                              {"23x0WkBnch028"}, false},
                      Refusal{"ElsewhereOnTheHost", nullptr, "a.model", {"X1"}, {"/elsewhere/a.model"},
                              {"23x0WkBnch028"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ROOT names a single child, C1, which is the object the answer fills in. The three COMMAND values
// are put together as release, hotfix and service pack: 19, 2 and 5 become "R19HF2SP5" on the
// stored file.
const Objects kRequest = {{"ROOT", {{"SUBASSEMBLIES", "C1"}}},
                          {"C1", {{"ID", "C1"}}},
                          {"COMMAND", {{"CATIA_RELEASE", "19"}, {"CATIA_HOTFIX", "2"}, {"CATIA_SERVICE_PACK", "5"}}}};

TEST_F(SaveAs, AV5SessionIsAnsweredInItsExchangeFileAndByOneOrder) {
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_SAVE_AS_CATPARTV4");
  putVar("g0Comm", "g0CatiaSystem", "V5");
  announce({"X1"}, {"/exmap/a.model"}, {"PRJ"});
  // The exchange file must exist before the save, because the answer is added to the objects of
  // the request and keeps its slots, such as ID and the COMMAND object.
  writeRfile(kRequest);
  ObjectPtr f = file(user_.c_str());
  integer mfail = -1;
  ASSERT_EQ(saveAs(f, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(orders(), "order 1\n[ROVUZIVOD_SAVEAS_READY]\n");
  // The V5 answer travels by file and order only: the listener that serves V4 gets nothing, and no
  // message is shown.
  EXPECT_TRUE(listener_.answers().empty());
  EXPECT_TRUE(shown().empty());
  Objects after = rfile();
  EXPECT_EQ(after["ROOT"]["ACTION_SUCCESS"], "1");
  // count() is used because the index operator would insert an empty ACTION_WARNING, and the
  // comparison with the expected objects at the end would then fail. The slots read with the index
  // operator are all among the expected ones.
  EXPECT_EQ(after["ROOT"].count("ACTION_WARNING"), 0u);
  EXPECT_NE(after["ROOT"]["STATS"].find("The save is done."), std::string::npos) << after["ROOT"]["STATS"];
  const std::string obid = text(f, "OBID");
  auto& child = after["C1"];
  EXPECT_EQ(child["OBID"], obid);
  EXPECT_EQ(child["DESCRIPTION"], "Bolt");
  EXPECT_EQ(child["SWAP"], "1");
  EXPECT_EQ(child["CHANGEABLE"], "1");
  EXPECT_EQ(child["CLASSNAME"], "x0CT4Fle");
  EXPECT_EQ(child["RELATIVE_PATH"], text(f, "x0ExMapName"));
  EXPECT_EQ(storedText(obid, "x0CatiaVersion"), "R19HF2SP5") << "the request's CATIA version";
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");

  // Exactly these objects and slots: nothing of the component data beyond them.
  const Objects expected = {
      {"ROOT", {{"SUBASSEMBLIES", "C1"}, {"ACTION_SUCCESS", "1"}, {"STATS", "{The save is done.}"}}},
      {"C1",
       {{"ID", "C1"}, {"OBID", obid}, {"DESCRIPTION", "Bolt"}, {"SWAP", "1"}, {"CHANGEABLE", "1"},
        {"CLASSNAME", "x0CT4Fle"}, {"RELATIVE_PATH", text(f, "x0ExMapName") == "<none>" ? "" : text(f, "x0ExMapName")},
        {"EXTERNAL_LOCATION", ""}, {"MODIFICATION_DATE_GMT", storedText(obid, "LastUpdate")}, {"DB_NAME", ""}}},
      {"COMMAND", kRequest.at("COMMAND")}};
  // Comparing whole maps also catches additional slots and objects, which the single checks above
  // would let pass.
  EXPECT_EQ(after, expected);
}

TEST_F(SaveAs, AV5AnswerThatCannotNameItsChildOrReadItsFileIsAFailure) {
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_SAVE_AS_CATPARTV4");
  putVar("g0Comm", "g0CatiaSystem", "V5");
  announce({"X1"}, {"/exmap/a.model"}, {"PRJ"});
  Objects two = kRequest;
  // One saved file cannot be assigned to two children, so ROOT gets ACTION_SUCCESS 0 and the call
  // 1001. The order is sent nevertheless.
  two["ROOT"]["SUBASSEMBLIES"] = "C1 C2";
  writeRfile(two);
  integer mfail = -1;
  ASSERT_EQ(saveAs(file(user_.c_str()), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(rfile()["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(orders(), "order 1\n[ROVUZIVOD_SAVEAS_READY]\n");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");

  // The exit takes the exchange file away after the save: no empty file is written.
  fs::remove(record_);
  // The first call has reset the status and used up the lists, so both are set again;
  // g0CatiaSystem still says V5. The order record was removed so that the count starts at "order
  // 1" once more.
  putVar("g0Comm", "g0CommStatus", "DOCUMENT_SAVE_AS_CATPARTV4");
  announce({"X2"}, {"/exmap/a.model"}, {"PRJ"});
  writeRfile(kRequest);
  site_.replace("x0CTFilex3DocumentSaveAsPost", &removeRfile);
  ASSERT_EQ(saveAs(file(user_.c_str(), "b.model"), &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  // The failure cannot be written anywhere, and no new file may appear in its place; the order
  // still goes out, as the next check shows.
  EXPECT_FALSE(fs::exists(ux_ + "/exmap/rfile.vyd"));
  EXPECT_EQ(orders(), "order 1\n[ROVUZIVOD_SAVEAS_READY]\n");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
}

}  // namespace
