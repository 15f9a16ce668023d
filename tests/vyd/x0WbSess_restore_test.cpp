// A saved session's tree rebuilt in the open workbench: a stored structure that the
// workbench showed, saved and restored by both strategies into the same tree with its
// models and flags; what is gone from the database since (model, position, part) reported
// item by item and at the end; damaged snapshots refused before anything changes; the
// session opened from the desktop and a file imported as a session.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sessn_fixture.h"
#include "support/sitetable.h"
#include "support/uievents.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "wbstate_fixture.h"

namespace {

using sessntest::Objects;
using sessntest::SessnTest;

template <class T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// The start item answers that it does not allow set-based processing: the recursive
// strategy runs (a site's hook).
PLTstatus itemByItem(void** a) {
  *arg<int*>(a, 1) = 0;
  *arg<integer*>(a, 2) = 0;
  return 0;
}

// The entries of the x1ResS dialog the user confirmed (the site's validation reads them).
std::vector<std::string>& missedShown() {
  static std::vector<std::string> s;
  return s;
}
PLTstatus readMissed(void** a) {
  ObjectPtr dialog = arg<ObjectPtr>(a, 0);
  int n = 0;
  objNameValueSize(dialog, "x0ResSessionMissedModels", &n);
  for (int i = 0; i < n; ++i) {
    string name = nullptr, value = nullptr;
    objNameValueGet_byi(dialog, "x0ResSessionMissedModels", i, &name, &value);
    missedShown().push_back(std::string(name ? name : "") + "=" + (value ? value : ""));
  }
  *arg<integer*>(a, 6) = 0;
  return 0;
}

// The site's restore flag refused (a failure inside the strategy).
PLTstatus flagRefused(void** a) {
  *arg<integer*>(a, 1) = 1001;
  return 0;
}

std::string text(ObjectPtr o, const char* a) {
  string v = nullptr;
  if (o) objGetAttribute(o, a, &v);
  return v ? v : "<none>";
}

class RestoreTest : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open(configKeys());
    if (launchFirst()) launch();
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    missedShown().clear();
    // P and Q at the root, B below both, C below B; a model on each part.
    p_ = wbstate::revision("P", names_);
    q_ = wbstate::revision("Q", names_);
    b_ = wbstate::revision("B", names_);
    c_ = wbstate::revision("C", names_);
    pb_ = wbstate::uses(p_, b_);
    qb_ = wbstate::uses(q_, b_);
    bc_ = wbstate::uses(b_, c_);
    for (auto* r : {&p_, &q_, &b_, &c_}) {
      const std::string doc = wbstate::document(*r);
      const auto [m, at] = wbstate::model((names_[r->obid] + ".model").c_str(), doc, names_);
      model_[r->obid] = m;
      attach_[r->obid] = at;
    }
  }

  virtual bool launchFirst() const { return true; }
  virtual std::string configKeys() const { return ""; }
  // The snapshot a store of that workbench writes, by hand: `gone` parts stand for
  // parts that left the database since.
  Objects layout() {
    Objects o;
    auto item = [&](const char* key, const wbstate::Revision& r, const char* number, const char* relKeys) {
      o[key] = {{"EDESC_ID", r.obid}, {"PARTNUMBER", number}, {"REVISION", "A"}, {"FETCHED", "+"},
                {"DOCCOMS", std::string("{m") + key + "}"}};
      if (relKeys) o[key]["SUBASSRELATIONS"] = relKeys;
      o[std::string("m") + key] = {{"ID", model_[r.obid]},  {"DESCRIPTION", std::string(number) + ".model"},
                                   {"DOCREL_ID", attach_[r.obid]}, {"SWAP", "1"}, {"DRAW", "0"},
                                   {"ACTIVE", "1"},  {"MARKED", "0"}};
    };
    o["ROOT"] = {{"SUBASSRELATIONS", "{tP} {tQ}"}};
    o["tP"] = {{"SUBASSRELATIONS", "{iP}"}};
    o["tQ"] = {{"SUBASSRELATIONS", "{iQ}"}};
    o["rPB"] = {{"ASS_ITEM_ID", pb_}, {"SUBASSRELATIONS", "{iB}"}};
    o["rQB"] = {{"ASS_ITEM_ID", qb_}, {"SUBASSRELATIONS", "{iB}"}};
    o["rBC"] = {{"ASS_ITEM_ID", bc_}, {"SUBASSRELATIONS", "{iC}"}};
    item("iP", p_, "P", "{rPB}");
    item("iQ", q_, "Q", "{rQB}");
    item("iB", b_, "B", "{rBC}");
    item("iC", c_, "C", nullptr);
    o["iP"]["MARKED"] = "x4MarkOn";
    return o;
  }

  static SetOfStrings form(const Objects& objs) {
    sysObjSet* set = exchtest::objset(objs);
    SetOfStrings s = vydut_conv_objmgr_to_strlist(set);
    sys_objset_rm(&set);
    return s;
  }
  // A stored session of that name holding the lines.
  ObjectPtr storedSession(SetOfStrings lines, const char* name = "Work") {
    ObjectPtr s = nullptr;
    objNew("x0WbSess", &s);
    objSetAttribute(s, "x0SessionName", name);
    if (lines) objSetList(s, "x0ObjMgrSet", lines);
    EXPECT_EQ(dbStoreObject(s), 0);
    owned_.push_back(s);
    return s;
  }
  ObjectPtr storedSession(const Objects& objs, const char* name = "Work") {
    SetOfStrings lines = form(objs);
    ObjectPtr s = storedSession(lines, name);
    vydut_strset_destroy(&lines);
    return s;
  }
  struct Outcome {
    PLTstatus status = -1;
    integer mfail = -1;
    ObjectPtr start = nullptr;  // the start item the restore was given (the test's)
  };
  Outcome restore(ObjectPtr session, bool setBased = true) {
    if (!setBased) site_.replace("g0GenItmg3SetBasedAllowed", &itemByItem);
    ObjectPtr wb = wbstate::stored("x0WkBnch"), root = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &root, &mfail), 0);
    Outcome r;
    r.status = _x3RestoreWBContentsAtClass(nullptr, 0, session, wb, root, wb, &r.mfail);
    r.start = root;
    owned_.push_back(root);
    objDispose(wb);
    site_.restore("g0GenItmg3SetBasedAllowed");
    return r;
  }
  // The tree as the stored context shows it, sorted (the strategies differ only in order).
  std::vector<std::string> tree() {
    std::vector<std::string> t = wbstate::structure(names_);
    std::sort(t.begin(), t.end());
    return t;
  }
  // The first shown item of the part, a copy owned by the test.
  ObjectPtr itemOf(const wbstate::Revision& r) {
    wbstate::Shown shown;
    for (int i = 0;; ++i) {
      ObjectPtr m = shown.member(i);
      if (!m) return nullptr;
      if (wbstate::memberText(m, "g2GIOrigObjSet", 0, "Right") == r.obid) {
        ObjectPtr copy = nullptr;
        objCopy(m, &copy);
        owned_.push_back(copy);
        return copy;
      }
    }
  }
  static std::vector<std::string> lines(ObjectPtr session) {
    SetOfStrings l = nullptr;
    if (session) objListGetList(session, "x0ObjMgrSet", &l);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(l); ++i) out.push_back(low_set_get_str(l, i));
    return out;
  }
  std::vector<std::string> idsSince(size_t from) const {
    const auto ids = shownIds();
    return std::vector<std::string>(ids.begin() + static_cast<long>(std::min(from, ids.size())), ids.end());
  }
  static int count(const std::vector<std::string>& v, const char* id) {
    return static_cast<int>(std::count(v.begin(), v.end(), id));
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    SessnTest::TearDown();
  }

  wbstate::Names names_;
  wbstate::Revision p_, q_, b_, c_;
  std::string pb_, qb_, bc_;
  std::map<std::string, std::string> model_, attach_;
  std::vector<ObjectPtr> owned_;
  plttest::SiteTable site_;
};

const std::vector<std::string> kTree = {"B>C", "B>C", "P>B", "Q>B", "ROOT>P", "ROOT>Q"};

class BothStrategies : public RestoreTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BothStrategies, TheSavedTreeComesBackWithItsModelsMarksAndFlags) {
  ObjectPtr session = storedSession(layout());
  const size_t before = shownIds().size();
  const Outcome r = restore(session, GetParam());
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.mfail, 0);
  EXPECT_EQ(tree(), kTree);
  EXPECT_EQ(wbstate::modelsBelow(b_.obid, names_), (std::vector<std::string>{"B.model", "B.model"}));
  EXPECT_EQ(wbstate::modelsBelow(c_.obid, names_), (std::vector<std::string>{"C.model", "C.model"}));
  ObjectPtr p = itemOf(p_);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(text(p, "x0MarkInWorkbench"), "x4MarkOn");
  EXPECT_EQ(text(p, "g0ModelsFetched"), "+");
  EXPECT_EQ(text(p, "x0RestoreFlag"), "<none>");
  EXPECT_EQ(wbstate::memberText(p, "g0ModRepObjSet", 0, "x0SwapFlag"), "x4SwapOn");
  EXPECT_EQ(wbstate::memberText(p, "g0ModRepObjSet", 0, "x0DrawFlag"), "x4DrawOff");
  EXPECT_EQ(wbstate::memberText(p, "g0ModRepObjSet", 0, "x0ActiveModel"), "x4Act");
  EXPECT_EQ(wbstate::memberText(p, "g0ModRepObjSet", 0, "x0MarkInWorkbench"), "x4MarkOff");
  // The start item names the session it came from.
  ObjectPtr root = wbstate::stored("WbRootItem");
  owned_.push_back(root);
  EXPECT_EQ(text(root, "x0SessionName"), "Work");
  EXPECT_EQ(text(root, "x0WBSessOBID"), text(session, "OBID"));
  const auto shown = idsSince(before);
  EXPECT_EQ(count(shown, "23x0WbSess002") + count(shown, "23x0WbSess003") + count(shown, "23x0WbSess005"), 0);
}

INSTANTIATE_TEST_SUITE_P(Strategies, BothStrategies, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "LevelByLevel" : "ItemByItem"); });

// With the workbench showing models, an item whose models were not fetched when it was
// saved gets its part's models as they are now, its saved ones unread; the start item
// keeps its saved models all the same.
TEST_P(BothStrategies, AnUnfetchedItemInShowModelsModeGetsItsPartsModelsNow) {
  ASSERT_EQ(wbstate::showModels(), 0);
  Objects snap = layout();
  snap["iB"]["FETCHED"] = "-";
  snap["miB"]["ID"] = "no-such-model";
  snap["ROOT"]["DOCCOMS"] = "{r0}";
  snap["r0"] = {{"ID", "no-such-root-model"}, {"DESCRIPTION", "root.model"}};
  ObjectPtr session = storedSession(snap);
  const size_t before = shownTexts().size();
  const Outcome r = restore(session, GetParam());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(wbstate::modelsBelow(b_.obid, names_), (std::vector<std::string>{"B.model", "B.model"}));
  std::vector<std::string> missing;
  const auto texts = shownTexts();
  for (size_t i = before; i < texts.size(); ++i)
    if (texts[i].id == "23x0WbSess002") missing.push_back(texts[i].text);
  ASSERT_EQ(missing.size(), 1u) << "the start item's saved model alone";
  EXPECT_NE(missing[0].find("root.model"), std::string::npos);
}

// With the user's preference for the latest sequence, a saved model that has a successor
// among its part's models comes back as that successor.
TEST_P(BothStrategies, TheLatestSequenceTakesTheSavedModelsPlace) {
  setPref("x0Prefs", {{"x1LastSeqInSess", "+"}});
  SetOfObjects docs = nullptr;
  ASSERT_EQ(dbQueryAttr("PartDoc", "Left", 0, b_.obid.c_str(), &docs), 0);
  ASSERT_EQ(low_set_size(docs), 1);
  const std::string bDoc = text(static_cast<ObjectPtr>(low_set_get(docs, 0)), "Right");
  ulyObjDisposeAll(&docs);
  const std::string newer = wbstate::model("B2.model", bDoc, names_).first;
  wbstate::storeObject("Successr", {{"Left", model_[b_.obid]}, {"Right", newer}});
  ObjectPtr session = storedSession(layout());
  const Outcome r = restore(session, GetParam());
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.mfail, 0);
  EXPECT_EQ(wbstate::modelsBelow(b_.obid, names_), (std::vector<std::string>{"B2.model", "B2.model"}));
  EXPECT_EQ(wbstate::modelsBelow(c_.obid, names_), (std::vector<std::string>{"C.model", "C.model"}));
}

// A failure inside the strategy ends the restore, yet the post exit runs (the session
// preference the pre exit changed is set back) and the context is stored with the items
// already made, as the browser shows them.
TEST_P(BothStrategies, AFailureInsideTheStrategyStillRunsThePostExitAndStoresTheContext) {
  setPref("SavCfgP", {{"PsmExpDisableCfgCtx", "-"}});
  Objects snap = layout();
  snap["miC"]["ID"] = "no-such-model";
  ObjectPtr session = storedSession(snap);
  site_.replace("x0CTItemx3SetRestoreFlag", &flagRefused);
  const Outcome r = restore(session, GetParam());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  ObjectPtr pref = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_GetPrefFromSesObj("SavCfgP", 0, "SavCfgP", &pref, &mfail), 0);
  owned_.push_back(pref);
  EXPECT_EQ(text(pref, "PsmExpDisableCfgCtx"), "-");
  const auto shown = wbstate::structure(names_);
  for (const char* edge : {"ROOT>P", "P>B", "B>C"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), edge), shown.end()) << edge;
}

// What is gone since the save, in both strategies: the message at once, the restore flag
// on the item being filled, and at the end the models that did not come back.
struct GoneCase {
  const char* name;
  bool setBased;
  const char* gone;  // "model", "position", "part"
};

class Gone : public RestoreTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(Gone, WhatIsGoneIsReportedAndTheRestGoesOn) {
  const GoneCase& g = GetParam();
  Objects snap = layout();
  const std::string what = g.gone;
  const wbstate::Revision* flagged = &q_;
  if (what == "model") {
    snap["miQ"]["ID"] = "no-such-model";
  } else if (what == "position") {
    snap["miQ"]["DOCREL_ID"] = "no-such-position";
  } else {
    snap["rBC"]["ASS_ITEM_ID"] = "no-such-relation";
    flagged = &b_;
  }
  ObjectPtr session = storedSession(snap);
  ASSERT_EQ(uiQueueAnswer("x1ResS", "OKButton"), 0);
  site_.replace("x1ResSValidateDialog", &readMissed);
  const size_t before = shownIds().size();
  const Outcome r = restore(session, g.setBased);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  const auto shown = idsSince(before);
  ObjectPtr item = itemOf(*flagged);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(text(item, "x0RestoreFlag"), "(*)");
  if (what == "model") {
    EXPECT_EQ(count(shown, "23x0WbSess002"), 1);
    EXPECT_EQ(missedShown(), std::vector<std::string>{"Q.model=-"});
    EXPECT_EQ(tree(), kTree);
  } else if (what == "position") {
    // Related all the same, without its position; the end says so without a dialog.
    EXPECT_EQ(count(shown, "23x0WbSess002"), 0);
    EXPECT_EQ(count(shown, "23x0WbSess005"), 1);
    EXPECT_TRUE(missedShown().empty());
    EXPECT_EQ(wbstate::modelsBelow(q_.obid, names_), std::vector<std::string>{"Q.model"});
  } else {
    // C's subtree is skipped below both occurrences of B; its model is listed once.
    EXPECT_EQ(count(shown, "23x0WbSess003"), 2);
    EXPECT_EQ(missedShown(), std::vector<std::string>{"C.model=-"});
    EXPECT_EQ(tree(), (std::vector<std::string>{"P>B", "Q>B", "ROOT>P", "ROOT>Q"}));
  }
}

const GoneCase kGone[] = {
    {"model_level_by_level", true, "model"},       {"model_item_by_item", false, "model"},
    {"position_level_by_level", true, "position"}, {"position_item_by_item", false, "position"},
    {"part_level_by_level", true, "part"},         {"part_item_by_item", false, "part"},
};
INSTANTIATE_TEST_SUITE_P(Cases, Gone, ::testing::ValuesIn(kGone), [](const auto& i) { return std::string(i.param.name); });

TEST_F(RestoreTest, ACancelledListOfMissingModelsIsNoFailure) {
  Objects snap = layout();
  snap["miC"]["ID"] = "no-such-model";
  snap["miC"].erase("DESCRIPTION");
  ObjectPtr session = storedSession(snap);
  const Outcome r = restore(session);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  const auto texts = shownTexts();
  auto it = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.id == "23x0WbSess002"; });
  ASSERT_NE(it, texts.end());
  EXPECT_NE(it->text.find("[unknown]"), std::string::npos);
}

TEST_F(RestoreTest, ASessionWithoutSnapshotOnlyNamesTheStartItem) {
  ObjectPtr session = storedSession(static_cast<SetOfStrings>(nullptr), "Empty");
  const Outcome r = restore(session);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(wbstate::structure(names_).empty());
  EXPECT_EQ(text(r.start, "x0SessionName"), "Empty");
  EXPECT_EQ(text(r.start, "x0WBSessOBID"), text(session, "OBID"));
}

// Damaged snapshots, each refused with the session's name before the workbench changes.
struct Damage {
  const char* name;
  std::vector<std::string> lines;
};

const Damage kDamaged[] = {
    {"cut_short", {"1", "ROOT", "2", "DOCCOMS", ""}},
    {"wrong_count", {"2", "ROOT", "0"}},
    {"more_than_announced", {"1", "ROOT", "0", "X"}},
    {"slot_count_not_decimal", {"1", "ROOT", "1x", "A", "B"}},
    {"object_count_not_decimal", {"one", "ROOT", "0"}},
    {"doubled_key", {"2", "ROOT", "0", "ROOT", "0"}},
    {"no_root", {"1", "A", "0"}},
    {"relation_back_to_root",
     {"4", "ROOT", "1", "SUBASSRELATIONS", "{t}", "t", "1", "SUBASSRELATIONS", "{i}", "i", "1", "SUBASSRELATIONS",
      "{u}", "u", "1", "SUBASSRELATIONS", "{ROOT}"}},
};

class Damaged : public RestoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(Damaged, IsRefusedBeforeAnythingChanges) {
  const std::vector<std::string>& lines = GetParam().lines;
  SetOfStrings set = low_set_create_str(8);
  for (const auto& l : lines) low_set_add_str(set, l.c_str());
  ObjectPtr session = storedSession(set, "Broken");
  low_set_destroy(&set);
  for (bool setBased : {true, false}) {
    SCOPED_TRACE(setBased);
    const size_t before = shownTexts().size();
    const Outcome r = restore(session, setBased);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    const auto texts = shownTexts();
    ASSERT_EQ(texts.size(), before + 1);
    EXPECT_EQ(texts.back().id, "23x0WbSess006");
    EXPECT_NE(texts.back().text.find("Broken"), std::string::npos);
    ObjectPtr root = wbstate::stored("WbRootItem");
    owned_.push_back(root);
    EXPECT_EQ(text(root, "x0WBSessOBID"), "<none>");
    EXPECT_TRUE(wbstate::structure(names_).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Snapshots, Damaged, ::testing::ValuesIn(kDamaged),
                         [](const auto& i) { return std::string(i.param.name); });

// Opening a session from the desktop: the workbench's drop restores it below the item
// the pending request names, and the workbench is accepted for the transfer.
struct OpenCase {
  const char* name;
  const char* request;
  const char* start;  // the named object that receives the tree
};

class OpenSession : public RestoreTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenSession, RestoresBelowTheItemThePendingRequestNames) {
  const OpenCase& c = GetParam();
  putVar("g0Comm", "g0CommStatus", c.request);
  ObjectPtr session = storedSession(layout());
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, session, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ObjectPtr start = wbstate::stored(c.start);
  owned_.push_back(start);
  EXPECT_EQ(text(start, "x0WBSessOBID"), text(session, "OBID"));
  EXPECT_EQ(var("x0WBInfo", "g0DisplayInBrowser"), "+");
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(shownIds().back(), "23x0WbSess001");
}

const OpenCase kOpen[] = {
    {"tmp_read", "ASSEMBLY_TMP_READ", "TmpItem"},
    {"tmp_read_v5", "ASSEMBLY_TMP_READ_V5", "TmpItem"},
    {"assembly_read", "ASSEMBLY_READ", "WbRootItem"},
    {"undefined", "UNDEFINED", "WbRootItem"},
    {"none_pending", "", "WbRootItem"},
};
INSTANTIATE_TEST_SUITE_P(Requests, OpenSession, ::testing::ValuesIn(kOpen),
                         [](const auto& i) { return std::string(i.param.name); });

class OpenWithoutWorkbench : public RestoreTest {
 protected:
  bool launchFirst() const override { return false; }
};

TEST_F(OpenWithoutWorkbench, LaunchesOneAndRestoresBelowItsRootItem) {
  ObjectPtr session = storedSession(layout());
  integer mfail = -1;
  ASSERT_EQ(_OpenAtClass(nullptr, 0, session, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  EXPECT_NE(var("x0WBInfo", "g0CatWBId"), "<none>");
  EXPECT_EQ(tree(), kTree);
}

TEST_F(RestoreTest, AFailedRestoreIsNotAcceptedForTheTransfer) {
  SetOfStrings lines = low_set_create_str(1);
  low_set_add_str(lines, "x");
  ObjectPtr session = storedSession(lines);
  low_set_destroy(&lines);
  putVar("x0WBInfo", "g0AcceptToCatia", "-");
  integer mfail = -1;
  EXPECT_EQ(_OpenAtClass(nullptr, 0, session, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(var("x0WBInfo", "g0DisplayInBrowser"), "+");
  EXPECT_EQ(var("x0WBInfo", "g0AcceptToCatia"), "-");
  EXPECT_EQ(count(shownIds(), "23x0WbSess001"), 0);
}

TEST_F(RestoreTest, AUserWhoMayNotViewTheSessionIsToldSo) {
  ObjectPtr session = storedSession(layout());
  ASSERT_EQ(pltAddAccessRule(sessionUser().c_str(), "x0WbSess", "View"), 0);
  integer mfail = -1;
  EXPECT_EQ(_OpenAtClass(nullptr, 0, session, &mfail), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_EQ(shownIds().back(), "23x0CTFile013");
  EXPECT_TRUE(wbstate::structure(names_).empty());
}

TEST_F(RestoreTest, TheDisplayedNamesAreTheSessionName) {
  for (const char* name : {"Work", static_cast<const char*>(nullptr)}) {
    ObjectPtr s = nullptr;
    objNew("x0WbSess", &s);
    owned_.push_back(s);
    if (name) objSetAttribute(s, "x0SessionName", name);
    integer mfail = -1;
    ASSERT_EQ(_InflateDisplayedNameAtClass(nullptr, 0, s, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    for (const char* a : {"DisplayedName", "LDisplayedName", "TDisplayedName", "IDisplayedName"})
      EXPECT_EQ(text(s, a), name ? name : "<none>") << a;
  }
}

// A file imported as a session: stored with its lines as its snapshot, named after the
// file, and opened; a file that cannot be read or holds no sound snapshot makes none.
class ImportSession : public RestoreTest {
 protected:
  std::vector<std::string> sessions() {
    SetOfObjects all = nullptr;
    dbQueryAttr("x0WbSess", "OBID", 1, "*", &all);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(all); ++i)
      out.push_back(text(static_cast<ObjectPtr>(low_set_get(all, i)), "x0SessionName"));
    ulyObjDisposeAll(&all);
    return out;
  }
  void spitLines(const std::string& path, SetOfStrings lines) {
    std::string body;
    for (int i = 0; i < low_set_size(lines); ++i) body += std::string(low_set_get_str(lines, i)) + "\n";
    exchtest::spit(ux_ + path, body);
  }
  Outcome import(const std::string& path) {
    Outcome r;
    r.status = _x3ImportFileToWB("x0WbSess", 0, "x0WbSess", path.c_str(), &r.mfail);
    return r;
  }
};

TEST_F(ImportSession, TheFileBecomesAStoredSessionThatIsOpened) {
  SetOfStrings lines = form(layout());
  spitLines("/x/bench one.vyd", lines);
  const Outcome r = import("/x/bench one.vyd");
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.mfail, 0);
  EXPECT_EQ(sessions(), std::vector<std::string>{"bench one.vyd"});
  SetOfObjects all = nullptr;
  dbQueryAttr("x0WbSess", "OBID", 1, "*", &all);
  ASSERT_EQ(low_set_size(all), 1);
  ObjectPtr stored = static_cast<ObjectPtr>(low_set_get(all, 0));
  SetOfStrings kept = nullptr;
  objListGetList(stored, "x0ObjMgrSet", &kept);
  ASSERT_EQ(low_set_size(kept), low_set_size(lines));
  for (int i = 0; i < low_set_size(lines); ++i)
    EXPECT_STREQ(low_set_get_str(kept, i), low_set_get_str(lines, i)) << i;
  ObjectPtr root = wbstate::stored("WbRootItem");
  owned_.push_back(root);
  EXPECT_EQ(text(root, "x0WBSessOBID"), text(stored, "OBID"));
  EXPECT_EQ(tree(), kTree);
  ulyObjDisposeAll(&all);
  vydut_strset_destroy(&lines);
}

TEST_F(ImportSession, AFileThatCannotMakeASessionMakesNone) {
  exchtest::spit(ux_ + "/x/locked.vyd", "1\nROOT\n0\n");
  chmod((ux_ + "/x/locked.vyd").c_str(), 0200);
  exchtest::spit(ux_ + "/x/damaged.vyd", "2\nROOT\n0\n");
  const std::string longName = "/x/" + std::string(130, 'n');
  exchtest::spit(ux_ + longName, "1\nROOT\n0\n");
  const struct {
    std::string path;
    const char* shown;
  } cases[] = {{"/x/missing.vyd", "23x0WkBnch028"},
               {"/x/locked.vyd", "23x0WkBnch029"},
               {"/x/damaged.vyd", "23x0WbSess006"},
               {longName, "91g2AsmPos010"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const Outcome r = import(c.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(shownIds().back(), c.shown);
    EXPECT_TRUE(sessions().empty());
  }
  const size_t before = shownIds().size();
  const Outcome quiet = import("");
  EXPECT_EQ(quiet.mfail, 0);
  EXPECT_EQ(shownIds().size(), before);
}

// The read bound set to 1 MiB.
class BoundedImport : public ImportSession {
 protected:
  std::string configKeys() const override { return "VYD_MAX_READ_FILE_MB=1\n"; }
  // The workbench's snapshot with one more object whose slot fills the file to `size` bytes.
  void write(const std::string& path, size_t size) {
    Objects objs = layout();
    objs["PADDING"] = {{"TEXT", ""}};
    SetOfStrings lines = form(objs);
    size_t bytes = 0;
    for (int i = 0; i < low_set_size(lines); ++i) bytes += std::strlen(low_set_get_str(lines, i)) + 1;
    objs["PADDING"]["TEXT"] = std::string(size - bytes, 'x');
    vydut_strset_destroy(&lines);
    lines = form(objs);
    spitLines(path, lines);
    vydut_strset_destroy(&lines);
  }
};

TEST_F(BoundedImport, AFileAtTheBoundIsImportedAndOneByteMoreRefusedBeforeItIsRead) {
  write("/x/over.vyd", (1 << 20) + 1);
  const Outcome refused = import("/x/over.vyd");
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "23x0WkBnch071");
  EXPECT_TRUE(sessions().empty());
  write("/x/at.vyd", 1 << 20);
  ASSERT_EQ(std::filesystem::file_size(ux_ + "/x/at.vyd"), 1u << 20);
  const Outcome r = import("/x/at.vyd");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(sessions(), std::vector<std::string>{"at.vyd"});
  EXPECT_EQ(tree(), kTree);
}

// Kept as the session's lines they cost many times the file, yet far less than any read
// may build: read, and refused for what they hold.
TEST_F(BoundedImport, EmptyLinesUnderTheBoundAreReadAndRefusedAsADamagedSession) {
  exchtest::spit(ux_ + "/x/empty.vyd", "1\nROOT\n0\n" + std::string(600 << 10, '\n'));
  const Outcome r = import("/x/empty.vyd");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "23x0WbSess006");
  EXPECT_TRUE(sessions().empty());
}

// At the default bound, lines that hold nothing and would build more than a read may are
// refused for what they build, with what a file of their size may build named.
class ImportAtTheDefaultBound : public ImportSession {};

TEST_F(ImportAtTheDefaultBound, EmptyLinesThatWouldBuildPastWhatAReadMayBuildAreRefusedForIt) {
  exchtest::spit(ux_ + "/x/empty.vyd", "1\nROOT\n0\n" + std::string(6000000, '\n'));
  const Outcome r = import("/x/empty.vyd");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
  ASSERT_FALSE(shownTexts().empty());
  EXPECT_EQ(shownTexts().back().id, "23x0WkBnch076");
  EXPECT_EQ(shownTexts().back().inserts, "FILE=/x/empty.vyd\nLIMIT=256");
  EXPECT_TRUE(sessions().empty());
}

TEST_F(ImportSession, TheDialogHandsItsPathOnAndACancelImportsNothing) {
  exchtest::spit(ux_ + "/x/asked.vyd", "1\nROOT\n0\n");
  integer mfail = -1;
  EXPECT_EQ(_x3ImportFile("x0WbSess", 0, "x0WbSess", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_TRUE(sessions().empty());
  ASSERT_EQ(uiQueueAnswer("x1ImpFil", "OKButton\nx0FileSystemItem=/x/asked.vyd"), 0);
  EXPECT_EQ(_x3ImportFile("x0WbSess", 0, "x0WbSess", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(sessions(), std::vector<std::string>{"asked.vyd"});
  const auto events = plttest::windowEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "activate");
}

// Two users save a session of the same name: each creation files and answers only its own;
// one user's restore leaves the other's workbench, root item and context as they were.
TEST_F(RestoreTest, TwoUsersOfOneSessionNameKeepTheirOwn) {
  auto as = [&](const char* user, const char* session) { ASSERT_EQ(smSetSession(user, "ux", session), 0); };
  auto create = [&]() {
    EXPECT_EQ(uiQueueAnswer("x1WSCre", "OKButton\nx0SessionName=Work"), 0);
    SetOfObjects made = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_x3CreateInt("x0WbSess", 0, "x0WbSess", &made, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(low_set_size(made), 1);
    ObjectPtr mine = nullptr;
    if (low_set_size(made) == 1) objCopy(static_cast<ObjectPtr>(low_set_get(made, 0)), &mine);
    owned_.push_back(mine);
    ulyObjDisposeAll(&made);
    return mine;
  };
  as("anna", "sA");
  launch();
  ObjectPtr annas = create();
  as("bert", "sB");
  launch();
  ObjectPtr bertsOpened = storedSession(layout(), "Bert's");
  ASSERT_EQ(restore(bertsOpened).mfail, 0);
  const std::vector<std::string> bertsTree = tree();
  ASSERT_EQ(bertsTree, kTree);
  ObjectPtr berts = create();
  ASSERT_NE(annas, nullptr);
  ASSERT_NE(berts, nullptr);
  EXPECT_NE(text(annas, "OBID"), text(berts, "OBID"));
  EXPECT_GT(lines(berts).size(), lines(annas).size()) << "each snapshot is its own workbench's";

  as("anna", "sA");
  ASSERT_EQ(restore(berts).mfail, 0);
  EXPECT_EQ(tree(), kTree) << "anna sees the tree she opened";
  as("bert", "sB");
  EXPECT_EQ(tree(), bertsTree);
  ObjectPtr root = wbstate::stored("WbRootItem");
  owned_.push_back(root);
  EXPECT_EQ(text(root, "x0SessionName"), "Bert's") << "bert's root item names his own restore";
  EXPECT_EQ(text(root, "x0WBSessOBID"), text(bertsOpened, "OBID"));
}

}  // namespace
