// The frame of the query messages: the walk over the items a request names (lists and
// chains, a chain that leads back), "STATS" in the two forms of the rows, and the
// existence query of parts through its stub: prologue failures, empty name, the answers
// per item, what is written and what the session user may not read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "sessn_fixture.h"
#include "sysutil/sys_list.h"
#include "vyd/src/PdmSessn.h"

namespace {

using sessntest::Objects;
using sessntest::Result;
using sessntest::SessnTest;

std::vector<std::string> walked(const Objects& objs, pdms::Walk kind, const char* slot) {
  sysObjSet* set = exchtest::objset(objs);
  std::vector<std::string> keys;
  integer mfail = 0;
  pdms::walkItems(set, kind, slot, &mfail, [&](const char* key, sysObj* obj) {
    keys.push_back(std::string(key) + (obj ? "" : "?"));
    return PLTstatus(0);
  });
  sys_objset_rm(&set);
  return keys;
}

TEST(QueryWalk, ListsVisitEveryKeyAndChainsStopAtTheirEndOrAKeyAlreadyWalked) {
  using W = pdms::Walk;
  using V = std::vector<std::string>;
  const Objects list = {{"ROOT", {{"ITEMLIST", "{a} {gone} {b} {a}"}}}, {"a", {}}, {"b", {}}};
  EXPECT_EQ(walked(list, W::ItemList, "ITEMLIST"), (V{"a", "gone?", "b", "a"})) << "a key without object is the message's";
  EXPECT_EQ(walked(list, W::ItemList, "OBJECTLIST"), V{});

  const Objects cycle = {{"ROOT", {{"NEXT_OP", "n1"}}},
                         {"n1", {{"NEXT_OP", "n2"}}},
                         {"n2", {{"NEXT_OP", "n3"}}},
                         {"n3", {{"NEXT_OP", "n1"}}}};
  EXPECT_EQ(walked(cycle, W::OperationChain, "NEXT_OP"), (V{"n1", "n2", "n3"})) << "a CAD-written cycle ends";
  const Objects selfLoop = {{"ROOT", {{"NEXT_ITEM", "i"}}}, {"i", {{"NEXT_ITEM", "i"}}}};
  EXPECT_EQ(walked(selfLoop, W::ItemChain, "NEXT_ITEM"), V{"i"});
  const Objects broken = {{"ROOT", {{"NEXT_OP", "n1"}}}, {"n1", {{"NEXT_OP", "none"}}}};
  EXPECT_EQ(walked(broken, W::OperationChain, "NEXT_OP"), V{"n1"});
  const Objects empty = {{"ROOT", {{"NEXT_OP", ""}}}, {"", {}}};
  EXPECT_EQ(walked(empty, W::OperationChain, "NEXT_OP"), V{});
  const Objects data = {{"COMMAND", {{"DATA", "d1"}}}, {"ROOT", {{"DATA", "r"}}}, {"d1", {{"DATA", "d2"}}}, {"d2", {}}, {"r", {}}};
  EXPECT_EQ(walked(data, W::DataChain, "DATA"), (V{"d1", "d2"})) << "a data chain starts at COMMAND";
}

TEST(QueryWalk, AVisitThatFailsEndsTheWalk) {
  const Objects list = {{"ROOT", {{"ITEMLIST", "{a} {b} {c}"}}}, {"a", {}}, {"b", {}}, {"c", {}}};
  sysObjSet* set = exchtest::objset(list);
  integer mfail = 0;
  std::vector<std::string> keys;
  pdms::walkItems(set, pdms::Walk::ItemList, "ITEMLIST", &mfail, [&](const char* key, sysObj*) {
    keys.push_back(key);
    if (keys.size() == 2) mfail = 1001;
    return PLTstatus(0);
  });
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
  mfail = 0;
  keys.clear();
  EXPECT_EQ(pdms::walkItems(set, pdms::Walk::ItemList, "ITEMLIST", &mfail,
                            [&](const char* key, sysObj*) {
                              keys.push_back(key);
                              return PLTstatus(30);
                            }),
            30);
  EXPECT_EQ(keys.size(), 1u);
  sys_objset_rm(&set);
}

class QueryFrame : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open("VYD_STDPART=YES");
  }
  // A stored part of that number; standard when `standard`.
  static std::string part(const char* number, bool standard = false) {
    ObjectPtr p = nullptr;
    EXPECT_EQ(objNew("Part", &p), 0);
    objSetAttribute(p, "PartNumber", number);
    if (standard) objSetAttribute(p, "StdPartIndicator", "+");
    EXPECT_EQ(dbStoreObject(p), 0);
    string obid = nullptr;
    objGetAttribute(p, "OBID", &obid);
    std::string out = obid ? obid : "";
    objDispose(p);
    return out;
  }
  std::vector<std::string> stats(pdms::Stats form, const std::vector<std::string>& lines) {
    {
      int n = 0;
      const pdms::MessageRow* rows = pdms::messageRows(&n);
      for (int k = 0; k < n; ++k)
        if (rows[k].stats == form) {
          pdms::Query q(rows[k].message, "test", nullptr);
          sysObjSet* set = sys_objset_create();
          sysObj* root = nullptr;
          sys_objset_obj_create(set, "ROOT", &root);
          SetOfStrings l = low_set_create_str(4);
          for (const auto& s : lines) low_set_add_str(l, s.c_str());
          EXPECT_EQ(q.putStats(root, l), 0);
          std::vector<std::string> out;
          const char* v = sys_obj_slotvalue_get(root, "STATS");
          int count = 0;
          char** el = nullptr;
          if (v) sys_strlist_split(v, &count, &el);
          for (int e = 0; e < count; ++e) out.push_back(el[e]);
          sys_strlist_split_free(count, el);
          low_set_destroy(&l);
          sys_objset_rm(&set);
          return out;
        }
    }
    return {};
  }
  static sessntest::Result sendInfo(const std::vector<std::string>& in) { return send(_x3GetInfoForParts, in); }
};

TEST_F(QueryFrame, EachItemGetsWhatThePdmKnowsOfItsPartNumberAndTheFileIsWrittenBack) {
  const std::string bolt = part("BOLT", true), nut = part("NUT");
  writeFile("ux", "/x/q.vyd",
            {{"ROOT", {{"OBJECTLIST", "{1} {2} {3}"}, {"KEEP", "k"}}},
             {"1", {{"PARTNUMBER", "BOLT"}}},
             {"2", {{"PARTNUMBER", "NUT"}}},
             {"3", {{"PARTNUMBER", "NONE"}, {"CLASSNAME", "stays"}}}});
  const std::string other = otherWindow();
  Result r = sendInfo({"/x/q.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  Objects out = readFile("ux", "/x/q.vyd");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"]["KEEP"], "k");
  EXPECT_EQ(out["ROOT"].count("STATS"), 0u);
  EXPECT_EQ(out["1"], (std::map<std::string, std::string>{
                          {"PARTNUMBER", "BOLT"}, {"PART_EXISTS", "1"}, {"IS_STD_PART", "1"}, {"CLASSNAME", "Part"}, {"OBID", bolt}}));
  EXPECT_EQ(out["2"]["IS_STD_PART"], "0");
  EXPECT_EQ(out["2"]["OBID"], nut);
  EXPECT_EQ(out["3"], (std::map<std::string, std::string>{
                          {"PARTNUMBER", "NONE"}, {"PART_EXISTS", "0"}, {"IS_STD_PART", "0"}, {"CLASSNAME", "stays"}}));
  EXPECT_EQ(currentWindow(), other) << "no window is touched, no workbench launched";
  EXPECT_EQ(var("x0WBInfo", "g0CatWBId"), "<none>");
}

TEST_F(QueryFrame, TheEdgesOfTheRequest) {
  part("BOLT");
  struct Case {
    const char* what;
    Objects request;
    PLTstatus status;
    bool written;
  } cases[] = {
      {"empty list", {{"ROOT", {{"OBJECTLIST", ""}}}}, 0, true},
      {"no ROOT", {{"A", {{"PARTNUMBER", "BOLT"}}}}, 0, true},
      {"a key without object", {{"ROOT", {{"OBJECTLIST", "{gone}"}}}}, 10, false},
      {"an item without part number", {{"ROOT", {{"OBJECTLIST", "{1} {2}"}}}, {"1", {{"PARTNUMBER", "BOLT"}}}, {"2", {}}},
       10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("ux", "/x/e.vyd", c.request);
    const std::string before = bytes(ux_, "/x/e.vyd");
    Result r = sendInfo({"/x/e.vyd"});
    EXPECT_EQ(r.status, 0) << "the stub folds the status";
    EXPECT_EQ(r.mfail, c.status);
    Objects out = readFile("ux", "/x/e.vyd");
    if (c.written) {
      Objects expected = c.request;
      if (expected.count("ROOT")) expected["ROOT"]["ACTION_SUCCESS"] = "1";
      EXPECT_EQ(out, expected);
    } else {
      EXPECT_EQ(bytes(ux_, "/x/e.vyd"), before) << "nothing written, not the first item's answer";
    }
  }
}

TEST_F(QueryFrame, AnEmptyNameOrAnUnreadableFileEndsWithoutAnswer) {
  Result empty = sendInfo({""});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.mfail, 0);
  // The session user's own rights decide, never the server's account.
  writeFile("ux", "/x/locked.vyd", {{"ROOT", {{"OBJECTLIST", ""}}}});
  chmod((ux_ + "/x/locked.vyd").c_str(), 0200);
  Result locked = sendInfo({"/x/locked.vyd"});
  EXPECT_EQ(locked.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "23x0WkBnch029");
  chmod((ux_ + "/x/locked.vyd").c_str(), 0600);
  EXPECT_EQ(readFile("ux", "/x/locked.vyd")["ROOT"].count("ACTION_SUCCESS"), 0u);
  Result none = sendInfo({"/x/none.vyd"});
  EXPECT_EQ(none.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "23x0WkBnch028");
}

TEST_F(QueryFrame, StatsTakeTheRowsFormTheLimitCutsAtTheFirstLineThatDoesNotFit) {
  string cut = nullptr;
  ASSERT_EQ(nlsGetText("23PdmSessn001", nullptr, &cut), 0);
  const std::string cutText = cut ? cut : "";
  nlsStrFree(cut);
  const size_t room = 61440 - (cutText.size() + 2);
  const std::string half(room / 2, 'a'), rest(room - 2 * (room / 2), 'b');
  using V = std::vector<std::string>;
  EXPECT_EQ(stats(pdms::Stats::Limit, {half, half, rest, "c"}), (V{half, half, rest, cutText}))
      << "the lines that fit exactly stay; the first beyond is cut";
  EXPECT_EQ(stats(pdms::Stats::Limit, {half, half, rest + "x", "c"}), (V{half, half, cutText}))
      << "later lines are dropped even when short";
  const std::string big(70000, 'z');
  EXPECT_EQ(stats(pdms::Stats::Appended, {big, "y"}), (V{big, "y"})) << "appended without limit";
  EXPECT_EQ(stats(pdms::Stats::NotUsed, {"y"}), V{});
}

}  // namespace
