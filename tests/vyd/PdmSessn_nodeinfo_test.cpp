// The node messages of the query frame through their stubs: references and instances (the
// exits' answers laid into new objects, design tables, the exchange-map directory each
// exit gets), the custom attributes of CATIA V5 (sections in order, file kinds), the
// pairing rule of the BOM types, and the frame's behaviour per message: where the answer
// goes, "ACTION_SUCCESS" and the window after a refused prologue and a failing step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exits_fixture.h"
#include "sessn_fixture.h"
#include "support/sitetable.h"
#include "sysutil/sys_list.h"
#include "vyd/src/PdmSessn.h"

namespace {

using exits::arg;
using sessntest::Objects;
using sessntest::pairs;
using sessntest::split;
using sessntest::Result;
using sessntest::Stub;
using sessntest::WorkbenchTest;

// What the site's exits saw and answer.
struct Seen {
  std::vector<std::string> xmaps;
  std::vector<std::string> nodeSets;
  int tables = 2;
  bool shortList = false;
  NVSET lastUser = nullptr;
  std::string userPairs;
};
Seen& seen() {
  static Seen s;
  return s;
}


std::string listText(const std::vector<std::string>& el) {
  SetOfStrings s = low_set_create_str(4);
  for (const auto& e : el) low_set_add_str(s, e.c_str());
  string t = nullptr;
  nlsConvertSetToString(s, &t);
  std::string out = t ? t : "";
  nlsStrFree(t);
  low_set_destroy(&s);
  return out;
}

// (className, node set, xmap, wb, obj out, prd out, destab out, mfail): a part "P" has a
// product file with design tables; a node without PARTNUMBER finds nothing.
PLTstatus refInfos(void** a) {
  NVSET node = arg<NVSET>(a, 1);
  seen().xmaps.push_back(arg<PLTconstString>(a, 2));
  seen().nodeSets.push_back(pairs(node));
  string pn = nullptr;
  dlow_nvs_get(node, "PARTNUMBER", &pn);
  *arg<integer*>(a, 7) = 0;
  if (!pn) return 0;
  dlow_nvs_set(arg<NVSET*>(a, 4), "OBID", (std::string("obid-") + pn).c_str());
  dlow_nvs_set(arg<NVSET*>(a, 4), "CHANGEABLE", "1");
  if (std::string(pn) == "bare") return 0;
  dlow_nvs_set(arg<NVSET*>(a, 5), "CLASSNAME", "x0CatPrd");
  for (const char* name : {"ID", "FILENAME", "EXTERNAL_LOCATION", "CHANGEABLE", "DB_NAME", "DESCRIPTION",
                           "MODIFICATION_DATE_GMT", "CLASSNAME", "DT"}) {
    std::vector<std::string> el;
    const int n = seen().shortList && std::string(name) == "DB_NAME" ? seen().tables - 1 : seen().tables;
    for (int i = 0; i < n; ++i) el.push_back(std::string(name) + "," + std::to_string(i));  // "," is the separator
    dlow_nvs_set(arg<NVSET*>(a, 6), name, listText(el).c_str());
  }
  return 0;
}
// (className, node set, xmap, wb, inst out, mfail)
PLTstatus instInfos(void** a) {
  seen().xmaps.push_back(arg<PLTconstString>(a, 2) ? arg<PLTconstString>(a, 2) : "<null>");
  dlow_nvs_set(arg<NVSET*>(a, 4), "RELATION_OBID", "NO_GEOPOS");
  *arg<integer*>(a, 5) = 0;
  return 0;
}
// (className, node, nodeUser, parent, parentUser, bomType out, mfail)
PLTstatus bomType(void** a) {
  seen().userPairs += "[" + pairs(arg<NVSET>(a, 2)) + "|" + pairs(arg<NVSET>(a, 3)) + "|" + pairs(arg<NVSET>(a, 4)) + "]";
  *arg<string*>(a, 5) = nlsStrDup("B");
  *arg<integer*>(a, 6) = 0;
  return 0;
}

class NodeInfo : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    storeWorkbenchObject();
    seen() = Seen{};
    site_.replace("x0WkBnchx3GetRefObjectInfos", refInfos);
    site_.replace("x0WkBnchx3GetInstInfos", instInfos);
  }
  Objects run(Stub stub, const Objects& req, Result* r) {
    writeFile("ux", "/x/n.vyd", req);
    *r = send(stub, {"/x/n.vyd"});
    return readFile("ux", "/x/n.vyd");
  }
  plttest::SiteTable site_;
};

TEST_F(NodeInfo, AReferenceWithAProductFileAndTwoDesignTables) {
  const std::string other = otherWindow();
  Result r;
  Objects out = run(_x3GetReferenceInfo,
                    {{"COMMAND", {{"EXMAP", "/x"}}},
                     {"ROOT", {{"NEXT_OP", "n1"}}},
                     {"n1", {{"NEXT_OP", "n2"}, {"PARTNUMBER", "P"}, {"FILE_NAME", "p.CATPart"}}},
                     {"n2", {{"NEXT_OP", "n3"}, {"PRODUCT_TYPE", "x"}}},
                     {"n3", {{"NEXT_OP", "n1"}, {"PARTNUMBER", "bare"}}}},
                    &r);
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["ROOT"]["PRDSUPPORT"], "1");
  EXPECT_EQ(out["ROOT"].count("STATS"), 0u);
  ASSERT_EQ(seen().xmaps.size(), 3u) << "the chain back to n1 ends";
  EXPECT_EQ(seen().xmaps[0], "/x/") << "the exchange host's separator";
  EXPECT_EQ(seen().nodeSets[0].find("NEXT_OP"), std::string::npos);
  const std::string infos = out["n1"]["INFOS"];
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(out[infos]["OBID"], "obid-P");
  const std::string prd = out[infos]["PRODUCT"];
  ASSERT_FALSE(prd.empty());
  EXPECT_EQ(out[prd]["CLASSNAME"], "x0CatPrd");
  const auto tables = split(out[prd]["TABLES"]);
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(split(out[prd]["DT"]), (std::vector<std::string>{"DT,0", "DT,1"})) << "an element with the separator whole";
  EXPECT_EQ(out[tables[1]]["FILENAME"], "FILENAME,1");
  EXPECT_EQ(out[tables[1]].size(), 8u);
  EXPECT_EQ(out["n2"].count("INFOS"), 0u) << "nothing found: no INFOS";
  const std::string bare = out["n3"]["INFOS"];
  EXPECT_EQ(out[bare].count("PRODUCT"), 0u);
  EXPECT_EQ(currentWindow(), other) << "the saved window current again";
}

TEST_F(NodeInfo, AShorterDesignTableListRefusesTheAnswer) {
  seen().shortList = true;
  Result r;
  writeFile("ux", "/x/n.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"NEXT_OP", "n1"}}}, {"n1", {{"PARTNUMBER", "P"}}}});
  const std::string before = bytes(ux_, "/x/n.vyd");
  r = send(_x3GetReferenceInfo, {"/x/n.vyd"});
  EXPECT_EQ(r.mfail, 1001);
  EXPECT_EQ(bytes(ux_, "/x/n.vyd"), before);
  EXPECT_EQ(currentWindow(), wbWindow_) << "no restore after a failure";
}

TEST_F(NodeInfo, TheInstanceExitGetsTheDirectoryAsTheCadSideNamedIt) {
  Result r;
  Objects out = run(_x3GetInstanceInfo, {{"ROOT", {{"NEXT_OP", "n1"}, {"XMAP", "D:\\maps"}}}, {"n1", {{"OBID", "c"}}}}, &r);
  EXPECT_EQ(r.mfail, 0);
  out = run(_x3GetInstanceInfo, {{"COMMAND", {{"EXMAP", "/cad/x"}}}, {"ROOT", {{"NEXT_OP", "n1"}}}, {"n1", {{"OBID", "c"}}}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(seen().xmaps, (std::vector<std::string>{"D:\\maps", "/cad/x/"}));
  EXPECT_EQ(out[out["n1"]["INFOS"]]["RELATION_OBID"], "NO_GEOPOS");
  EXPECT_EQ(out["ROOT"].count("PRDSUPPORT"), 0u);
  Objects noRoot = run(_x3GetInstanceInfo, {{"COMMAND", {{"EXMAP", "/x"}}}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(noRoot.size(), 1u) << "no answer without ROOT";
}

TEST_F(NodeInfo, CustomAttributesComeInSectionOrderAndAnUnknownKindRefuses) {
  ObjectPtr p = nullptr;
  objNew("Part", &p);
  objSetAttribute(p, "PartNumber", "BOLT");
  dbStoreObject(p);
  string obid = nullptr;
  objGetAttribute(p, "OBID", &obid);
  const std::string partId = obid ? obid : "";
  objDispose(p);
  Result r;
  Objects out = run(_x3GetCustomAttrsV5,
                    {{"COMMAND", {{"PART_OBID", partId}, {"PART_PART_REL_OBID", "none"}}}, {"ROOT", {{"OLD", "x"}}}}, &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["ROOT"].count("OLD"), 0u) << "a new ROOT";
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u);
  EXPECT_EQ(split(out["ROOT"]["ATTR_NAMES"]).size(), split(out["ROOT"]["ATTR_VALUES"]).size());
  for (const char* kind : {"", "CATSomething"}) {
    SCOPED_TRACE(kind);
    writeFile("ux", "/x/n.vyd", {{"COMMAND", {{"PART_OBID", partId}, {"FILE_OBID", "f"}, {"CATIA_CLASS", kind}}}});
    const std::string before = bytes(ux_, "/x/n.vyd");
    r = send(_x3GetCustomAttrsV5, {"/x/n.vyd"});
    EXPECT_EQ(r.mfail, *kind ? 1001 : 0);
    EXPECT_EQ(bytes(ux_, "/x/n.vyd"), before) << "no answer";
  }
  r = send(_x3GetCustomAttrsV5, {""});
  EXPECT_EQ(r.mfail, 1001) << "no COMMAND";
}

TEST_F(NodeInfo, BomTypesPairUserDefinedPropertiesOnlyWhenBothListsMatch) {
  site_.replace("x0WkBnchx3GetBomType", bomType);
  Result r;
  Objects out = run(_x3GetBomTypes,
                    {{"ROOT", {{"NEXT_OP", "a"}}},
                     {"a", {{"NEXT_OP", "b"}, {"FILENAME", "a.CATPart"}, {"USER_DEF_PROPS", "{k1} {k2}"}, {"USER_DEF_VALS", "{v1} {}"}}},
                     {"b", {{"NEXT_OP", ""}, {"NOMENCLATURE", "n"}, {"PARENT", "a"}, {"USER_DEF_PROPS", "{k1} {k2} {k3}"},
                            {"USER_DEF_VALS", "{v1} {v2}"}}}},
                    &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(out["a"]["BOM_TYPE"], "B");
  // a: its own pairs, no parent; b: three names for two values give none, and its parent a
  // has none of the parent values but its pairs.
  EXPECT_EQ(seen().userPairs, "[k1=v1;k2=;||][||k1=v1;k2=;]");
}

// The frame of each message built here, through its stub: a refused prologue (the
// workbench launch refused by a site row, as no real cause refuses it in a test home) and a
// step that fails after the read (a file that names no model, or an exit's refusal).
PLTstatus refuseLaunch(void** a) {
  *arg<integer*>(a, 1) = 1001;
  return 0;
}

TEST_F(NodeInfo, TheFrameOfEveryQueryMessage) {
  struct Case {
    const char* message;
    Stub stub;
    Objects failing;  // a request whose own step refuses after the read
    bool writtenAfterRefusal;
  } cases[] = {
      {"x3GetInfoForParts", _x3GetInfoForParts, {{"ROOT", {{"OBJECTLIST", "{gone}"}}}}, false},
      {"x3GetOrigGeoForCgr", _x3GetOrigGeoForCgr, {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"ITEMLIST", "{i}"}}}, {"i", {{"ID", "none"}}}}, true},
      {"x3GetDependencyInfo", _x3GetDependencyInfo, {{"ROOT", {{"ITEMLIST", "{i}"}}}, {"i", {{"ID", "none"}}}}, false},
      {"x3GetDependentFiles", _x3GetDependentFiles, {{"COMMAND", {}}, {"ROOT", {{"ITEMLIST", ""}}}}, false},
      {"x3GetReferenceInfo", _x3GetReferenceInfo, {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"NEXT_OP", "n"}}}, {"n", {{"NEXT_OP", ""}}}}, false},
      {"x3GetInstanceInfo", _x3GetInstanceInfo, {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"NEXT_OP", "n"}}}, {"n", {{"NEXT_OP", ""}}}}, false},
      {"x3GetCustomAttrsV5", _x3GetCustomAttrsV5, {{"COMMAND", {{"FILE_OBID", "f"}, {"CATIA_CLASS", "odd"}}}}, false},
      {"x3GetBomTypes", _x3GetBomTypes, {{"ROOT", {{"NEXT_OP", "n"}}}, {"n", {{"NEXT_OP", ""}}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const pdms::MessageRow* row = pdms::messageRow(c.message);
    ASSERT_NE(row, nullptr);
    // The failing step: refused after the read.
    const std::string other = otherWindow();
    writeFile("ux", "/x/f.vyd", c.failing);
    const std::string before = bytes(ux_, "/x/f.vyd");
    Result r = send(c.stub, {"/x/f.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.mfail, 0);
    EXPECT_TRUE(r.outputNull);
    EXPECT_EQ(bytes(ux_, "/x/f.vyd") != before, c.writtenAfterRefusal);
    EXPECT_EQ(row->afterFailure == pdms::AfterFailure::Yes, c.writtenAfterRefusal);
    if (c.writtenAfterRefusal) {
      Objects out = readFile("ux", "/x/f.vyd");
      EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u) << "items answer, and none was";
      EXPECT_FALSE(out["ROOT"]["STATS"].empty()) << "the refusal told in STATS";
    }
    const bool switches = row->prologue != pdms::Prologue::Plain;
    EXPECT_EQ(currentWindow(), switches ? wbWindow_ : other) << "no restore after a failure";
  }
  // The refused prologue: the workbench launch refused shows "23x0CTFile005" where the row
  // has the message, nothing is read or written.
  // Site rows: a launch that the platform refuses cannot be caused in a test home.
  site_.replace("x0WkBnchg3CheckIfWBExists", [](void** a) -> PLTstatus {
    *arg<int*>(a, 1) = 0;
    *arg<integer*>(a, 2) = 0;
    return 0;
  });
  site_.replace("x0WkBnchg3LaunchWbnch", refuseLaunch);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("refused launch: ") + c.message);
    const pdms::MessageRow* row = pdms::messageRow(c.message);
    writeFile("ux", "/x/f.vyd", c.failing);
    const std::string before = bytes(ux_, "/x/f.vyd");
    const size_t shown = shownIds().size();
    Result r = send(c.stub, {"/x/f.vyd"});
    EXPECT_EQ(bytes(ux_, "/x/f.vyd"), before);
    bool workbench = row->prologue == pdms::Prologue::Connection;
    for (const pdms::Step* st = row->steps; st && *st != pdms::Step::End; ++st)
      workbench = workbench || *st == pdms::Step::Workbench;
    if (!workbench) {
      EXPECT_NE(r.mfail, 1001) << "no workbench step: the launch is never asked";
      continue;
    }
    EXPECT_EQ(r.mfail, 1001);
    ASSERT_GT(shownIds().size(), shown);
    EXPECT_EQ(shownIds().back(), "23x0CTFile005");
  }
}

}  // namespace
