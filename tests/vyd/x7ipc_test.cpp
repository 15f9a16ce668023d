// The readers of the CAD side's smaller requests, the answer of an attribute request, the
// CATIA limits and the document components kept in the workbench, and the two short
// listener answers (through a stand-in of the listener answer that records what it got).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake_fixture.h"
#include "support/sitetable.h"
#include "sysutil/sys_string.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7ipc.h"

namespace {

using namespace intaketest;

std::vector<std::string> strings(SetOfStrings s) {
  std::vector<std::string> out;
  for (int i = 0; i < low_set_size(s); ++i) out.emplace_back(low_set_get_str(s, i));
  return out;
}

using V = std::vector<std::string>;

struct Mgr {
  sysObjSet* set;
  explicit Mgr(const Objects& o) : set(objset(o)) {}
  ~Mgr() { sys_objset_rm(&set); }
};

TEST(RequestReaders, IpcComponentsStayParallelAndAMissingObjectGivesEmptySets) {
  Mgr m({{"ROOT", {{"DOCCOMS", "{c1} {c2}"}}},
         {"c1", {{"EXTERNAL_LOCATION", "/x/a.CATPart"}}},
         {"c2", {{"ID", "m2"}}}});
  SetOfStrings keys = nullptr, locs = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7ReadIpcDocComps(m.set, "ROOT", &keys, &locs, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(keys), (V{"c1", "c2"}));
  EXPECT_EQ(strings(locs), (V{"/x/a.CATPart", ""}));
  low_set_destroy(&keys);
  low_set_destroy(&locs);
  EXPECT_EQ(x7ReadIpcDocComps(m.set, "NODE", &keys, &locs, &mfail), 0);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(low_set_size(keys) + low_set_size(locs), 0);
  low_set_destroy(&keys);
  low_set_destroy(&locs);
}

TEST(RequestReaders, DocumentComponentsTakeIdsDashesAndTheLastComponentsModelInformation) {
  Mgr m({{"ROOT", {{"DOCCOMS", "{c1} {c2}"}}},
         {"c1", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/x/1"}, {"PROJECT", ""}, {"MODEL_INFO", "{i1}"}}},
         {"c2", {{"ID", "m2"}, {"PROJECT", "P"}, {"DESCRIPTION", "two"}, {"MODEL_INFO", "{i2} {i1}"}}},
         {"i1", {{"UUID", "first"}}},
         {"i2", {{"UUID", "second"}, {"MODEL_SIZE_DATA", "40"}}}});
  SetOfStrings ids = nullptr, locs = nullptr, projects = nullptr, descs = nullptr;
  NvSet infos = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7ReadDocComps(m.set, "ROOT", &ids, &locs, &projects, &descs, &infos, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(strings(ids), (V{"m1", "m2"})) << "the model OBIDs, not the component keys";
  EXPECT_EQ(strings(locs), (V{"/x/1"})) << "a missing location appends nothing";
  EXPECT_EQ(strings(projects), (V{"-", "P"}));
  EXPECT_EQ(strings(descs), (V{"-", "two"}));
  ASSERT_EQ(dlow_nvs_size(infos), 2);
  string v = nullptr;
  dlow_nvs_get(infos, "UUID", &v);
  EXPECT_STREQ(v, "second");
  for (SetOfStrings* s : {&ids, &locs, &projects, &descs}) low_set_destroy(s);
  dlow_nvs_destroy(&infos);

  Mgr none(Objects{{"ROOT", {}}});
  EXPECT_EQ(x7ReadDocComps(none.set, "ROOT", &ids, &locs, &projects, &descs, &infos, &mfail), 0);
  EXPECT_EQ(infos, nullptr) << "no component, no model information";
  EXPECT_EQ(low_set_size(ids), 0);
  for (SetOfStrings* s : {&ids, &locs, &projects, &descs}) low_set_destroy(s);
}

struct AttrsCase {
  const char* name;
  Objects request;
  const char* id;      // the id handed out, "<preset>" when untouched
  V attributes;        // empty with created false: not created
  bool created;
  integer mfail;
  bool shown021;
};

class AttrRequest : public plttest::PltHomeTest, public ::testing::WithParamInterface<AttrsCase> {};

TEST_P(AttrRequest, ReadsTheIdAndTheAskedNamesOrRefusesTheShape) {
  const AttrsCase& c = GetParam();
  Mgr m(c.request);
  string preset = sys_string_dup("preset");
  string id = preset;
  SetOfStrings attrs = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7ReadAttrsFromCAX(m.set, &id, &attrs, &mfail), 0);
  EXPECT_EQ(mfail, c.mfail);
  EXPECT_EQ(id == preset ? std::string("<preset>") : std::string(id ? id : "<null>"), c.id);
  EXPECT_EQ(attrs != nullptr, c.created);
  EXPECT_EQ(strings(attrs), c.attributes);
  auto shown = shownTexts();
  EXPECT_EQ(!shown.empty() && shown[0].id == "23x0WkBnch021", c.shown021);
  if (id != preset) sys_string_free(&id);
  sys_string_free(&preset);
  low_set_destroy(&attrs);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AttrRequest,
    ::testing::Values(
        AttrsCase{"Asked", {{"ROOT", {{"ID", "d1"}}}, {"COMMAND", {{"ATTRIBUTES", "A"}}}, {"A", {{"PartNumber", "x"}}}},
                  "d1", {"PartNumber"}, true, 0, false},
        AttrsCase{"NoSlots", {{"ROOT", {{"ID", "d1"}}}, {"COMMAND", {{"ATTRIBUTES", "A"}}}, {"A", {}}}, "d1", {}, true, 0,
                  false},
        AttrsCase{"NoRoot", {{"COMMAND", {{"ATTRIBUTES", "A"}}}, {"A", {}}}, "<preset>", {}, false, 1001, false},
        AttrsCase{"NoCommand", {{"ROOT", {}}}, "<null>", {}, false, 1001, false},
        AttrsCase{"NoAttributeObject", {{"ROOT", {{"ID", "d1"}}}, {"COMMAND", {{"ATTRIBUTES", "B"}}}}, "d1", {}, false,
                  1001, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RequestReaders, TheAttributeAnswerHoldsOneRootWithTheValuesOrNoneForUnequalLists) {
  SetOfStrings names = low_set_create_str(2), values = low_set_create_str(2);
  low_set_add_str(names, "A");
  low_set_add_str(names, "B");
  low_set_add_str(values, "1");
  sysObjSet* answer = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7RetAttrsToCAX(&answer, names, values, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  ASSERT_NE(sys_objset_obj_get(answer, "ROOT"), nullptr);
  EXPECT_EQ(sys_obj_slot_count(sys_objset_obj_get(answer, "ROOT")), 0);
  sys_objset_rm(&answer);

  low_set_add_str(values, "2");
  EXPECT_EQ(x7RetAttrsToCAX(&answer, names, values, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_STREQ(sys_obj_slotvalue_get(sys_objset_obj_get(answer, "ROOT"), "B"), "2");
  EXPECT_EQ(sys_objset_obj_count(answer), 1);
  sys_objset_rm(&answer);
  low_set_destroy(&names);
  low_set_destroy(&values);
}

TEST(RequestReaders, ARelationUpdateIsReadThroughTheCommandsNamesAndMissingPartsAreNull) {
  Mgr m({{"COMMAND", {{"DOCUMENT1", "d1"}, {"RELATIONSHIP", "r"}, {"DOCUMENT2", "d2"}}},
         {"d1", {{"CTITEM_ID", "parent"}}},
         {"d2", {{"CTITEM_ID", "child"}}},
         {"r", {{"NHA_ID", "rel"}, {"MATRIX", "{1} {0}"}, {"MATRIX_INDEX", "2"}}}});
  string out[5] = {};
  integer mfail = -1;
  EXPECT_EQ(x7ReadRelUpdate(m.set, &out[0], &out[1], &out[2], &out[3], &out[4], &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const char* want[] = {"parent", "rel", "{1} {0}", "2", "child"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(out[i], want[i]);
    sys_string_free(&out[i]);
  }
  Mgr empty(Objects{{"ROOT", {}}});
  EXPECT_EQ(x7ReadRelUpdate(empty.set, &out[0], &out[1], &out[2], &out[3], &out[4], &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (string s : out) EXPECT_EQ(s, nullptr);
}

/* ---- what the workbench keeps ---- */

class IntakeStores : public IntakeTest {
 protected:
  void SetUp() override {
    IntakeTest::SetUp();
    open();
  }
  static std::vector<std::string> limits() {
    string v[4] = {};
    integer mfail = -1;
    EXPECT_EQ(x7ReadCatiaPrefsInCom(&v[0], &v[1], &v[2], &v[3], &mfail), 0);
    EXPECT_EQ(mfail, 0);
    std::vector<std::string> out;
    for (string s : v) {
      out.push_back(s ? s : "<none>");
      nlsStrFree(s);
    }
    return out;
  }
};

TEST_F(IntakeStores, LimitsAreStoredAsGivenAndALaterRequestKeepsWhatItLacks) {
  EXPECT_EQ(limits(), (V{"<none>", "<none>", "<none>", "<none>"})) << "nothing stored yet";
  Mgr first({{"COMMAND",
              {{"MAX_ACTIVE_DATA", "100"}, {"MAX_ACTIVE_INDEX", "50"}, {"TOTAL_OVERLAY_INDEX", "9x"},
               {"SESSION_MANAGER_KBYTES", "2000"}}}});
  integer mfail = -1;
  EXPECT_EQ(x7StoreCatiaPrefsInCom(first.set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(limits(), (V{"100", "50", "9x", "2000"}));
  Mgr later({{"COMMAND", {{"MAX_ACTIVE_INDEX", "60"}, {"MAX_ACTIVE_DATA", ""}}}});
  EXPECT_EQ(x7StoreCatiaPrefsInCom(later.set, &mfail), 0);
  EXPECT_EQ(limits(), (V{"100", "60", "9x", "2000"})) << "an empty slot counts as missing";
  Mgr noCommand({{"ROOT", {{"MAX_ACTIVE_DATA", "1"}}}});
  EXPECT_EQ(x7StoreCatiaPrefsInCom(noCommand.set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(limits()[0], "100");
  EXPECT_EQ(x7StoreCatiaPrefsInCom(nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(IntakeStores, TheComponentsOfARequestReplaceTheEarlierOnesWholly) {
  openWorkbench();
  Mgr first({{"ROOT", {{"DOCCOMS", "{a} {b}"}}},
             {"COMMAND", {{"USE_BOM_FOR_SAVE_AS", "1"}}},
             {"a", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/x/1"}, {"PROJECT", ""}}},
             {"b", {{"ID", "m2"}, {"EXTERNAL_LOCATION", "/x/2"}, {"PROJECT", "P"}, {"MODEL_INFO", "{i}"}}},
             {"i", {{"UUID", "u2"}}}});
  integer mfail = -1;
  ASSERT_EQ(x7SetCmpExtLocs(first.set, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr info = componentInfo();
  EXPECT_EQ(list(info, "g0DocComps"), (V{"m1", "m2"}));
  EXPECT_EQ(list(info, "g0ExtLocs"), (V{"/x/1", "/x/2"}));
  EXPECT_EQ(list(info, "g0Projects"), (V{"-", "P"}));
  string bom = nullptr, uuid = nullptr;
  objGetAttribute(info, "x0UseBomType", &bom);
  EXPECT_STREQ(bom, "+");
  objNameValueGet(info, "x0ModelInfos", "UUID", &uuid);
  EXPECT_STREQ(uuid, "u2");
  objDispose(info);

  Mgr second({{"ROOT", {{"DOCCOMS", "{c}"}}}, {"c", {{"ID", "m3"}, {"EXTERNAL_LOCATION", "/x/3"}}}});
  ASSERT_EQ(x7SetCmpExtLocs(second.set, &mfail), 0);
  info = componentInfo();
  EXPECT_EQ(list(info, "g0DocComps"), (V{"m3"}));
  EXPECT_EQ(list(info, "g0Projects"), (V{"-"}));
  objGetAttribute(info, "x0UseBomType", &bom);
  EXPECT_STREQ(bom, "+") << "without COMMAND the switch stays";
  objNameValueGet(info, "x0ModelInfos", "UUID", &uuid);
  EXPECT_STREQ(uuid, "u2") << "without model information the earlier one stays";
  objDispose(info);
  EXPECT_TRUE(shownTexts().empty());
}

struct BomCase {
  const char* value;  // nullptr: no slot
  const char* want;
};

TEST_F(IntakeStores, TheBillOfMaterialsSwitchIsPlusOnlyForOne) {
  openWorkbench();
  for (const BomCase& c : {BomCase{"1", "+"}, BomCase{"0", "-"}, BomCase{"yes", "-"}, BomCase{nullptr, "-"}}) {
    Objects req{{"ROOT", {{"DOCCOMS", "{a}"}}}, {"a", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/x/1"}}}, {"COMMAND", {}}};
    if (c.value) req["COMMAND"]["USE_BOM_FOR_SAVE_AS"] = c.value;
    Mgr m(req);
    integer mfail = -1;
    ASSERT_EQ(x7SetCmpExtLocs(m.set, &mfail), 0);
    ObjectPtr info = componentInfo();
    string bom = nullptr;
    objGetAttribute(info, "x0UseBomType", &bom);
    EXPECT_STREQ(bom, c.want) << (c.value ? c.value : "no slot");
    objDispose(info);
  }
}

struct RefusedCase {
  const char* name;
  Objects request;
  bool withInfoObject;
};

class RefusedComponents : public IntakeStores, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedComponents, GiveStatus20WithTheTextAndLeaveTheObjectAlone) {
  const RefusedCase& c = GetParam();
  if (c.withInfoObject) {
    openWorkbench();
    Mgr before({{"ROOT", {{"DOCCOMS", "{a}"}}}, {"a", {{"ID", "m0"}, {"EXTERNAL_LOCATION", "/x/0"}}}});
    integer mf = -1;
    ASSERT_EQ(x7SetCmpExtLocs(before.set, &mf), 0);
  }
  Mgr m(c.request);
  integer mfail = -1;
  EXPECT_EQ(x7SetCmpExtLocs(m.set, &mfail), 20);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), (V{"23x0WkBnch020"}));
  if (c.withInfoObject) {
    ObjectPtr info = componentInfo();
    EXPECT_EQ(list(info, "g0DocComps"), (V{"m0"}));
    objDispose(info);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedComponents,
    ::testing::Values(RefusedCase{"NoComponents", {{"ROOT", {}}}, true},
                      RefusedCase{"Unbalanced",
                                  {{"ROOT", {{"DOCCOMS", "{a} {b}"}}},
                                   {"a", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/x/1"}}},
                                   {"b", {{"ID", "m2"}}}},
                                  true},
                      RefusedCase{"NoInformationObject",
                                  {{"ROOT", {{"DOCCOMS", "{a}"}}}, {"a", {{"ID", "m1"}, {"EXTERNAL_LOCATION", "/x/1"}}}},
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntakeStores, CancelAndFailureAnswerTheListenerWithTheirCodesAndClearTheCallersMfail) {
  AnswerListener listener;
  integer mfail = 1001;
  EXPECT_EQ(x7SendCancelToListener("127.0.0.1", listener.port, &mfail), 0);
  EXPECT_EQ(mfail, 0) << "the caller gets the answer's outcome, not its earlier failure";
  EXPECT_EQ(x7SendFailedToListener("127.0.0.1", listener.port, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(listener.answers(), (V{"110 VYD_CANCEL", "120 VYD_SELECT_FAILED"}));
}

// The add-on in use: its workbench class answers, with a failure. The add-on's own answer
// never fails (an unreachable listener is only traced), so this row gives the failure that
// no real cause can.
PLTstatus addOnOn(void** a) {
  arg<int*>(a, 1)[0] = 1;
  arg<integer*>(a, 2)[0] = 0;
  return 0;
}
PLTstatus addOnAnswerFails(void** a) {
  sent("x0WkBZYR x3AnswerToListener")
      .push_back(std::string(arg<PLTconstString>(a, 0)) + " " + std::to_string(arg<integer>(a, 3)));
  arg<integer*>(a, 5)[0] = 1001;
  return 0;
}

TEST_F(IntakeStores, TheAnswersFailureIsHandedOn) {
  plttest::SiteTable site;
  site.replace("x0WkBnchx3UseZYR", &addOnOn);
  site.replace("x0WkBZYRx3AnswerToListener", &addOnAnswerFails);
  AnswerListener listener;
  integer mfail = 0;
  EXPECT_EQ(x7SendFailedToListener("127.0.0.1", listener.port, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(sent("x0WkBZYR x3AnswerToListener"), (V{"x0WkBZYR 120"}));
  EXPECT_TRUE(listener.answers().empty()) << "the add-on's server answers, not this one";
  sent("x0WkBZYR x3AnswerToListener").clear();
}

}  // namespace
