// The dependent files of CATIA V5 models through the message's stub, on the declared CAD
// host "ux" with vault files below "/vault": which copy of the exchange map counts as
// current, what is copied or linked (once per request), the answer slots, a missing
// exchange map, a look at the map's copy that ran out of descriptors, and the drop into
// the workbench after other versions left its tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sessn_fixture.h"
#include "support/fewfds.h"
#include "support/sitetable.h"
#include "fep/msg/fepmethod.h"
#include "sysutil/sys_list.h"

namespace {

using sessntest::Objects;
using sessntest::Result;
using sessntest::WorkbenchTest;

// Each test stores its models, writes a request file below ux_, sends one stub and reads the same
// file back, because the answers are written into the request itself. The helpers therefore split
// into what the database holds (model, stored) and what the CAD side sends (request, run). The
// derived fixtures differ only in the setting the session is opened with.
class DependentFiles : public WorkbenchTest {
 protected:
  void SetUp() override {
    WorkbenchTest::SetUp();
    // The owner name and directory must agree with model(), which writes "vault1" into
    // OwnerDirName and puts the bytes below "/vault". If one changes alone, the object and its
    // file no longer belong together.
    storeUxOwner("VaultDir", "vault1", "/vault");
    exchtest::fs::create_directories(ux_ + "/vault");
    storeWorkbenchObject();
  }
  // A CATPart of the vault with its bytes; its OBID.
  std::string model(const char* name, const char* lastUpdate = nullptr) {
    ObjectPtr f = nullptr;
    EXPECT_EQ(objNew("x0CatPrt", &f), 0);
    const std::string rel = std::string(name) + ".CATPart";
    objSetAttribute(f, "OwnerDirName", "vault1");
    objSetAttribute(f, "RelativePath", rel.c_str());
    objSetAttribute(f, "UsrName", sessionUser().c_str());
    objSetAttribute(f, "DataItemDesc", name);
    EXPECT_EQ(dbStoreObject(f), 0);
    if (lastUpdate) {
      objSetAttribute(f, "LastUpdate", lastUpdate);
      EXPECT_EQ(dbStoreObject(f), 0);
    }
    string obid = nullptr;
    objGetAttribute(f, "OBID", &obid);
    // The OBID is copied into a std::string before objDispose, because obid is a pointer obtained
    // from the object and must not be used after it is gone.
    const std::string id = obid ? obid : "";
    objDispose(f);
    // The bytes carry the model's name, for example "vault bytes of cur", so a test can tell a
    // copy from the vault from a file the CAD side had already ("old cur") and from the copy of
    // another model.
    plttest::spit(ux_ + "/vault/" + rel, std::string("vault bytes of ") + name);
    return id;
  }
  // Loads the object afresh, so the value is what the database holds and not what a test set in
  // memory. A failed load and a missing attribute both give "", which is why a test that relies on
  // the value checks first that it is not empty.
  static std::string stored(const std::string& obid, const char* attr) {
    ObjectPtr o = nullptr;
    if (dbLoadObject(obid.c_str(), &o) != 0) return "";
    string v = nullptr;
    objGetAttribute(o, attr, &v);
    std::string out = v ? v : "";
    objDispose(o);
    return out;
  }
  // Numbers the items from 1 in the order given: the ids {a, b} become the objects I1 with ID a
  // and I2 with ID b, and ROOT gets the ITEMLIST "{I1} {I2}". The same OBID may appear twice and
  // then has two item objects.
  static Objects request(const std::vector<std::string>& ids, Objects more = {}) {
    Objects r = {{"COMMAND", {{"EXMAP", "/x"}}}};
    std::string list;
    for (size_t i = 0; i < ids.size(); ++i) {
      const std::string key = "I" + std::to_string(i + 1);
      list += (i ? " {" : "{") + key + "}";
      r[key] = {{"ID", ids[i]}};
    }
    r["ROOT"] = {{"ITEMLIST", list}};
    // Merged slot by slot and last, so an extra COMMAND slot leaves EXMAP in place, while a given
    // ITEMLIST replaces the one built above.
    for (auto& [k, v] : more)
      for (auto& [n, x] : v) r[k][n] = x;
    return r;
  }
  // The request is written anew for each call, so no answer slots of an earlier message are left
  // in it.
  Result run(const Objects& req) {
    writeFile("ux", "/x/dep.vyd", req);
    return send(_x3GetDependentFiles, {"/x/dep.vyd"});
  }
};

TEST_F(DependentFiles, TheCopyInTheExchangeMapIsUsedWhenCurrentKeptWhenPresentAndCopiedWhenMissing) {
  const std::string cur = model("cur"), stale = model("stale"), gone = model("gone");
  const std::string curDate = stored(cur, "LastUpdate");
  ASSERT_FALSE(curDate.empty());
  // The CAD side's copies: "cur" of the vault's date, "stale" of another, "gone" none.
  plttest::spit(ux_ + "/x/cur.CATPart", "old cur");
  plttest::spit(ux_ + "/x/stale.CATPart", "old stale");
  // The content file is keyed by OBID. "cur" is listed with exactly the date read from the
  // database, "stale" with "1999", and "gone" is not listed and has no file in the map either.
  writeFile("ux", "/x/content.vyd", {{cur, {{"MODTIME", curDate}, {"XMAP", "1"}}}, {stale, {{"MODTIME", "1999"}}}});
  Result r = run(request({cur, stale, gone}, {{"COMMAND", {{"XMAPCONTENT", "/x/content.vyd"}}}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  Objects out = readFile("ux", "/x/dep.vyd");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  // Absent slots are tested with count(), because out[...][...] inserts an empty slot for whatever
  // it is asked, and a later look would then find it.
  EXPECT_EQ(out["ROOT"].count("STATS"), 0u);
  EXPECT_EQ(out["I1"]["USE_FILE_IN_EXMAP"], "1");
  EXPECT_EQ(out["I2"].count("USE_FILE_IN_EXMAP"), 0u) << "stale but present: kept, not said current";
  EXPECT_EQ(out["I3"].count("USE_FILE_IN_EXMAP"), 0u);
  // The old bytes of both present copies survive, so a stale date alone does not bring a new copy
  // from the vault. Only "gone" ends up with vault bytes.
  EXPECT_EQ(bytes(ux_, "/x/cur.CATPart"), "old cur");
  EXPECT_EQ(bytes(ux_, "/x/stale.CATPart"), "old stale");
  EXPECT_EQ(bytes(ux_, "/x/gone.CATPart"), "vault bytes of gone");
  // Apart from USE_FILE_IN_EXMAP the three items are answered alike, whether their file was used,
  // kept or copied. The key is looked up with its model name, since the location and the
  // description are derived from that name.
  for (const auto& [k, name] : std::map<std::string, std::string>{{"I1", "cur"}, {"I2", "stale"}, {"I3", "gone"}}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(out[k]["GET_SUCCESS"], "1");
    EXPECT_EQ(out[k]["OBID"], out[k]["ID"]);
    EXPECT_EQ(out[k]["EXTERNAL_LOCATION"], "/x/" + name + ".CATPart");
    EXPECT_EQ(out[k]["RELATIVE_PATH"], name) << "the exchange-map name of the model, without extension";
    EXPECT_EQ(out[k]["MODIFICATION_DATE_GMT"], stored(out[k]["ID"], "LastUpdate"));
    EXPECT_EQ(out[k]["CHANGEABLE"], "1");
    EXPECT_EQ(out[k]["DESCRIPTION"], name);
  }
  EXPECT_EQ(currentWindow(), wbWindow_) << "the CATIA workbench window stays current";
}

TEST_F(DependentFiles, TwoItemsOfOneModelAreBothAnsweredAndTheFileIsCopiedOnce) {
  // One OBID under both I1 and I2 means one target, "/x/twice.CATPart", for two items. The second
  // item must be answered as a success of its own although its file is already dealt with.
  const std::string m = model("twice");
  Result r = run(request({m, m}));
  EXPECT_EQ(r.mfail, 0);
  Objects out = readFile("ux", "/x/dep.vyd");
  EXPECT_EQ(out["I1"]["GET_SUCCESS"], "1");
  EXPECT_EQ(out["I2"]["GET_SUCCESS"], "1");
  EXPECT_EQ(bytes(ux_, "/x/twice.CATPart"), "vault bytes of twice");
}

TEST_F(DependentFiles, WhatCannotBeFoundIsAnsweredPerItem) {
  const std::string ok = model("ok"), lost = model("lost");
  // Removed after model() has stored the object, so the lookup of "lost" in the database works and
  // only its file is missing. That makes it a different failure from "no-such-obid", which has no
  // object at all.
  std::filesystem::remove(ux_ + "/vault/lost.CATPart");
  // The ids still become I1 to I3, but the list given here also names "nokey", for which the
  // request has no object. It must be passed over without stopping I2 and I3, and without an
  // object of that name being added to the answer.
  Result r = run(request({"no-such-obid", lost, ok}, {{"ROOT", {{"ITEMLIST", "{I1} {nokey} {I2} {I3}"}}}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  Objects out = readFile("ux", "/x/dep.vyd");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1") << "nothing rejected by the version check";
  EXPECT_EQ(out["I1"]["GET_SUCCESS"], "0");
  EXPECT_EQ(out["I2"]["GET_SUCCESS"], "0");
  EXPECT_FALSE(out["I2"]["RELATIVE_PATH"].empty()) << "written once the vault file was located";
  EXPECT_EQ(out["I3"]["GET_SUCCESS"], "1");
  EXPECT_EQ(out.count("nokey"), 0u);
  // The shown texts are searched for instead of compared by position, so other texts between the
  // two do no harm. The first needs its exact insert, the second only has to mention the file
  // name.
  bool notFound = false, missing = false;
  for (const auto& t : shownTexts()) {
    if (t.id == "85PdmSessn010" && t.inserts == "DESC=no-such-obid") notFound = true;
    if (t.id == "85PdmSessn020" && t.inserts.find("lost.CATPart") != std::string::npos) missing = true;
  }
  EXPECT_TRUE(notFound) << "the item's ID names what was not found";
  EXPECT_TRUE(missing);
}

TEST_F(DependentFiles, WithoutExchangeMapTheMessageEndsWithTwentyAndNoAnswer) {
  const std::string m = model("m");
  Objects req = request({m});
  // Only EXMAP is taken out and the item itself stays valid, so the refusal can come from nothing
  // but the missing map. It arrives in mfail, while the status of the send stays 0.
  req["COMMAND"].erase("EXMAP");
  writeFile("ux", "/x/dep.vyd", req);
  // Compared byte for byte at the end, which would also show a file written back with the same
  // content in another layout.
  const std::string before = bytes(ux_, "/x/dep.vyd");
  Result r = send(_x3GetDependentFiles, {"/x/dep.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 20);
  EXPECT_EQ(shownIds().back(), "23x0WkBnch018");
  EXPECT_EQ(bytes(ux_, "/x/dep.vyd"), before);
  EXPECT_EQ(bytes(ux_, "/x/m.CATPart"), "");
}

// The original files behind cgr representations: listed, copied together, answered per item.
TEST_F(DependentFiles, OriginalGeometryIsCopiedTogetherAndAnsweredInEachItem) {
  const std::string a = model("geoA"), b = model("geoB");
  // Model a is asked for twice, so three items are answered from two files: I1 and I3 share the
  // target "/x/geoA.CATPart".
  writeFile("ux", "/x/geo.vyd", request({a, b, a}));
  Result c = send(_x3GetOrigGeoForCgr, {"/x/geo.vyd"});
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.mfail, 0);
  Objects out = readFile("ux", "/x/geo.vyd");
  for (const char* k : {"I1", "I2", "I3"}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(out[k]["ACTION_SUCCESS"], "1");
    EXPECT_EQ(out[k]["MODIFICATION_DATE_GMT"], stored(out[k]["ID"], "LastUpdate"));
    EXPECT_EQ(out[k].count("LINK"), 0u) << "copied, not linked";
  }
  EXPECT_EQ(out["ROOT"].count("ACTION_SUCCESS"), 0u) << "answered in the items, not in ROOT";
  EXPECT_EQ(bytes(ux_, "/x/geoA.CATPart"), "vault bytes of geoA");
  EXPECT_EQ(bytes(ux_, "/x/geoB.CATPart"), "vault bytes of geoB");
}

TEST_F(DependentFiles, OriginalGeometryOfAnUnknownModelIsAnsweredInStatsAndWrittenBack) {
  const std::string a = model("known");
  // The known model stands first on purpose. Its file must still not reach the map, since one
  // unknown model ends the request for all items. In the dependent-files message the same unknown
  // OBID fails only its own item.
  writeFile("ux", "/x/geo.vyd", request({a, "no-such-obid"}));
  Result r = send(_x3GetOrigGeoForCgr, {"/x/geo.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.mfail, 0) << "the model lookup's refusal";
  Objects out = readFile("ux", "/x/geo.vyd");
  EXPECT_EQ(out["I1"].count("ACTION_SUCCESS"), 0u) << "no item is answered";
  ASSERT_FALSE(shownTexts().empty());
  // STATS is a list with each text in braces, so a single text t is expected as "{t}". The text is
  // taken from what was shown to the user, which ties the two together without repeating the
  // wording here.
  EXPECT_EQ(out["ROOT"]["STATS"], "{" + shownTexts().back().text + "}") << "the last text shown";
  EXPECT_EQ(bytes(ux_, "/x/known.CATPart"), "");
}

// Dependencies: a model without any has an info object of "SOURCE_NUMBER" "0"; an unknown
// model leaves the file as CATIA wrote it.
TEST_F(DependentFiles, DependencyInfoPerModelAndNothingForAnUnknownOne) {
  const std::string a = model("dep");
  // The capital and the small spelling must both be answered with success. With no relations
  // stored, the count is "0" for either of them.
  for (const char* direction : {"REQUEST_QUERY_DEPENDED_BY", "request_query_depended_by"}) {
    SCOPED_TRACE(direction);
    writeFile("ux", "/x/di.vyd", request({a}, {{"COMMAND", {{"COMMAND", direction}}}}));
    Result r = send(_x3GetDependencyInfo, {"/x/di.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0);
    Objects out = readFile("ux", "/x/di.vyd");
    EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
    // MODEL_INFO does not hold the information itself but the key of another object in the same
    // file. It is asserted to be filled because the next lookup uses it as that key. Comparing the
    // whole object then also shows that no SOURCE_ slot beyond the number was written.
    const std::string info = out["I1"]["MODEL_INFO"];
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(out[info], (std::map<std::string, std::string>{{"SOURCE_NUMBER", "0"}}));
  }
  // The known model is first again, and still nothing is written for it: one failed lookup leaves
  // the whole file untouched, without even the STATS that the geometry request writes.
  writeFile("ux", "/x/di.vyd", request({a, "no-such-obid"}));
  const std::string before = bytes(ux_, "/x/di.vyd");
  Result r = send(_x3GetDependencyInfo, {"/x/di.vyd"});
  EXPECT_NE(r.mfail, 0) << "the model lookup's refusal";
  EXPECT_EQ(bytes(ux_, "/x/di.vyd"), before);
}

// Dependencies in both directions: "top" depends on "left" and "right" (relations from the
// depending file); any other COMMAND value asks what a model depends on.
TEST_F(DependentFiles, DependencyInfoInBothDirections) {
  const std::string top = model("top"), left = model("left"), right = model("right");
  for (const std::string& to : {left, right}) {
    ObjectPtr rel = nullptr;
    objNew("x2DepV5", &rel);
    // Left is the depending model and Right the one it depends on. Asking what "top" depends on
    // therefore goes from Left to the two Right ends, and asking what depends on "left" goes from
    // Right back to "top".
    objSetAttribute(rel, "Left", top.c_str());
    objSetAttribute(rel, "Right", to.c_str());
    ASSERT_EQ(dbStoreObject(rel), 0);
    objDispose(rel);
  }
  struct Case {
    const char* command;
    std::string model;
    // The order counts: entry j is compared with the slots numbered j + 1, so "left" must be
    // answered as 1 and "right" as 2, the order in which their relations were stored.
    std::vector<std::pair<std::string, std::string>> files;  // OBID, exchange-map name
  } cases[] = {
      {"REQUEST_QUERY_DEPENDS_ON", top, {{left, "left.CATPart"}, {right, "right.CATPart"}}},
      {"REQUEST_QUERY_DEPENDED_BY", left, {{top, "top.CATPart"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    writeFile("ux", "/x/di.vyd", request({c.model}, {{"COMMAND", {{"COMMAND", c.command}}}}));
    Result r = send(_x3GetDependencyInfo, {"/x/di.vyd"});
    EXPECT_EQ(r.status, 0);
    // Asserted, not just expected, because at() below throws on a missing slot and would hide the
    // real cause when the message failed.
    ASSERT_EQ(r.mfail, 0);
    Objects out = readFile("ux", "/x/di.vyd");
    const auto& info = out[out["I1"]["MODEL_INFO"]];
    ASSERT_EQ(info.at("SOURCE_NUMBER"), std::to_string(c.files.size()));
    for (size_t j = 0; j < c.files.size(); ++j) {
      const std::string n = std::to_string(j + 1);
      EXPECT_EQ(info.at("SOURCE_OBID_" + n), c.files[j].first);
      // The document name keeps its extension here, unlike RELATIVE_PATH in the dependent-files
      // answer, which is "left" and not "left.CATPart".
      EXPECT_EQ(info.at("SOURCE_DOC_" + n), c.files[j].second);
      EXPECT_EQ(info.at("SOURCE_CLASSNAME_" + n), "x0CatPrt");
      EXPECT_EQ(info.at("SOURCE_DBNAME_" + n), stored(c.files[j].first, "CurDbName"));
    }
  }
}

// BOM types with the delivered exit: every node of the chain gets an empty type, a chain
// that leads back ends, and a node with nothing to describe it ends the message (10).
TEST_F(DependentFiles, BomTypesAlongTheChain) {
  // n1 leads to n2 and n2 back to n1, so a walk that did not remember its nodes would not end. n1
  // starts with the type "old", so the empty type read back shows that it was replaced.
  writeFile("ux", "/x/bom.vyd",
            {{"ROOT", {{"NEXT_OP", "n1"}}},
             {"n1", {{"NEXT_OP", "n2"}, {"PARTNUMBER", "P1"}, {"BOM_TYPE", "old"}}},
             {"n2", {{"NEXT_OP", "n1"}, {"NOMENCLATURE", "N2"}, {"PARENT", "n1"}}}});
  Result r = send(_x3GetBomTypes, {"/x/bom.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  Objects out = readFile("ux", "/x/bom.vyd");
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "1");
  EXPECT_EQ(out["n1"]["BOM_TYPE"], "");
  EXPECT_EQ(out["n2"]["BOM_TYPE"], "");
  EXPECT_EQ(currentWindow(), wbWindow_);
  // n2 now has only an empty NEXT_OP and so nothing that describes it, while n1 is complete. The
  // refusal comes at the second node, after the first could have been answered, which makes the
  // unchanged file below worth checking.
  writeFile("ux", "/x/bom.vyd", {{"ROOT", {{"NEXT_OP", "n1"}}}, {"n1", {{"NEXT_OP", "n2"}, {"PARTNUMBER", "P1"}}}, {"n2", {{"NEXT_OP", ""}}}});
  const std::string before = bytes(ux_, "/x/bom.vyd");
  Result bare = send(_x3GetBomTypes, {"/x/bom.vyd"});
  EXPECT_EQ(bare.mfail, 10) << "the stub refuses the missing node set";
  EXPECT_EQ(bytes(ux_, "/x/bom.vyd"), before) << "nothing written, not the first node's type";
}

// The workbench shows an older version of a model below its root item and below its
// temporary item; asking for the newer one takes the older out of both and drops the newer.
TEST_F(DependentFiles, OtherVersionsLeaveTheTreeAndTheModelIsDropped) {
  const std::string older = model("older"), newer = model("newer"), other = model("other");
  ObjectPtr rel = nullptr;
  objNew("Successr", &rel);
  // The relation runs from the older version on the left to its successor on the right. Without it
  // the two models would be unrelated, and "older" would have no reason to leave the tree.
  objSetAttribute(rel, "Left", older.c_str());
  objSetAttribute(rel, "Right", newer.c_str());
  ASSERT_EQ(dbStoreObject(rel), 0);
  objDispose(rel);
  // Builds an item in memory with one representation per model: each gets an OBID of its own ("R"
  // and the model's) and points to the loaded model as its original. Representation and model are
  // disposed once they are attached. The returned item belongs to the caller, who disposes it
  // after putting it into the global pointer.
  auto showing = [](const char* cls, const char* obid, std::initializer_list<std::string> models) {
    ObjectPtr item = nullptr;
    objNew(cls, &item);
    objSetAttribute(item, "OBID", obid);
    objSetAttribute(item, "g0ModelsFetched", "+");
    for (const std::string& m : models) {
      ObjectPtr rep = nullptr, mod = nullptr;
      objNew("x0ModRep", &rep);
      objSetAttribute(rep, "OBID", ("R" + m).c_str());
      EXPECT_EQ(dbLoadObject(m.c_str(), &mod), 0);
      objSetObject(rep, "g0ModRepOrig", mod);
      objAddObjectToSet(item, "g0ModRepObjSet", rep);
      objDispose(rep);
      objDispose(mod);
    }
    return item;
  };
  integer mfail = -1;
  // "older" is below both items, so its removal is seen in each. "other" is below the root only
  // and has no relation to "newer", so it must stay.
  ObjectPtr root = showing("x0CTRtIt", "ROOT", {older, other}), tmp = showing("x0CTRtIt", "TMPROOT", {older});
  ASSERT_EQ(_g3GlobPtrPut("x0WkBnch", 0, "x0WkBnch", "WbRootItem", root, &mfail), 0);
  ASSERT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "TmpItem", tmp, &mfail), 0);
  objDispose(root);
  objDispose(tmp);
  Result r = run(request({newer}));
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.mfail, 0);
  // Reads an item back through its global pointer and collects the OBIDs of its models. As the
  // result is a std::set, the order of the models in the tree does not matter.
  auto shown = [](const char* cls, const char* name) {
    std::set<std::string> out;
    ObjectPtr item = nullptr;
    integer m = -1;
    _g3GlobPtrGet(cls, 0, cls, name, &item, &m);
    SetOfObjects models = nullptr, reps = nullptr;
    if (item) _g3GetModelsAndModRepsAtClass(nullptr, 0, item, &models, &reps, &m);
    for (int i = 0; i < low_set_size(models); ++i) {
      string o = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(models, i)), "OBID", &o);
      out.insert(o ? o : "");
    }
    // The caller owns both sets and their objects. They can go now because the OBIDs were copied
    // into out.
    ulyObjDisposeAll(&models);
    ulyObjDisposeAll(&reps);
    objDispose(item);
    return out;
  };
  EXPECT_EQ(shown("x0WkBnch", "WbRootItem"), (std::set<std::string>{other, newer})) << "the older gone, the newer dropped";
  // The temporary item loses the older version but does not receive the newer one, which is
  // dropped below the root item alone.
  EXPECT_EQ(shown("g0GenWB", "TmpItem"), std::set<std::string>{});
}

class VersionedDependentFiles : public DependentFiles {
 protected:
  // Starts from SessnTest::SetUp and not from the direct parent's, so that the setting is handed
  // to open() before the workbench is launched. The remaining steps repeat those of
  // DependentFiles::SetUp, and one added there has to be added here as well.
  void SetUp() override {
    SessnTest::SetUp();
    open("VYD_VALIDATE_CATIA_VERSION=ON");
    wbWindow_ = launch();
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    storeUxOwner("VaultDir", "vault1", "/vault");
    exchtest::fs::create_directories(ux_ + "/vault");
    storeWorkbenchObject();
  }
};

TEST_F(VersionedDependentFiles, AFileTooNewForTheSessionsCatiaIsRejectedAndToldInStats) {
  const std::string fresh = model("fresh"), ok = model("ok");
  ObjectPtr f = nullptr;
  ASSERT_EQ(dbLoadObject(fresh.c_str(), &f), 0);
  // The file is marked as release 20 while the request below declares release 18 with hotfix and
  // service pack 0, so 20 against 18 rejects it. "ok" gets no version from this test and passes.
  objSetAttribute(f, "x0CatiaVersion", "R20HF0SP0");
  ASSERT_EQ(dbStoreObject(f), 0);
  objDispose(f);
  Result r = run(request({fresh, ok}, {{"COMMAND", {{"CATIA_RELEASE", "18"}, {"CATIA_HOTFIX", "0"},
                                                    {"CATIA_SERVICE_PACK", "0"}}}}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  Objects out = readFile("ux", "/x/dep.vyd");
  // A rejected version turns the answer of the whole request to "0", though mfail stays 0 and the
  // other item still gets its file. Items that are merely not found leave it at "1".
  EXPECT_EQ(out["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(out["I1"]["GET_SUCCESS"], "0");
  EXPECT_EQ(out["I2"]["GET_SUCCESS"], "1") << "the other items are answered";
  ASSERT_FALSE(out["ROOT"]["STATS"].empty());
  bool external = false;
  // The line is recognised by having a text but no message id, since its wording is not fixed
  // here.
  for (const auto& t : shownTexts()) external = external || (t.id.empty() && !t.text.empty());
  EXPECT_TRUE(external) << "the version-check line shown as it stands";
  EXPECT_EQ(bytes(ux_, "/x/fresh.CATPart"), "");
  EXPECT_EQ(bytes(ux_, "/x/ok.CATPart"), "vault bytes of ok");
}

class LinkedDependentFiles : public DependentFiles {
 protected:
  // Repeats the parent's steps for the same reason as the versioned fixture: the setting must be
  // there when the session is opened.
  void SetUp() override {
    SessnTest::SetUp();
    open("PLENT_ENABLE_LINK_V5=YES");
    wbWindow_ = launch();
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
    storeUxOwner("VaultDir", "vault1", "/vault");
    exchtest::fs::create_directories(ux_ + "/vault");
    storeWorkbenchObject();
  }
};

TEST_F(LinkedDependentFiles, WithLinkingForV5TheExchangeMapGetsALinkToTheVaultFile) {
  const std::string m = model("linked");
  Result r = run(request({m}));
  EXPECT_EQ(r.mfail, 0);
  // is_symlink looks at the entry itself and does not follow it, so a plain copy would fail here.
  // The bytes read next go through the link to the vault file.
  EXPECT_TRUE(std::filesystem::is_symlink(ux_ + "/x/linked.CATPart"));
  EXPECT_EQ(bytes(ux_, "/x/linked.CATPart"), "vault bytes of linked");
}

TEST_F(LinkedDependentFiles, OriginalGeometryIsLinkedOnceAndOnlyTheFirstItemOfATargetSaysSo) {
  const std::string m = model("lg");
  writeFile("ux", "/x/geo.vyd", request({m, m}));
  Result r = send(_x3GetOrigGeoForCgr, {"/x/geo.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  Objects out = readFile("ux", "/x/geo.vyd");
  EXPECT_EQ(out["I1"]["LINK"], "1");
  EXPECT_EQ(out["I2"].count("LINK"), 0u) << "a repeated target is neither linked nor listed again";
  EXPECT_EQ(out["I2"]["ACTION_SUCCESS"], "1");
  EXPECT_TRUE(std::filesystem::is_symlink(ux_ + "/x/lg.CATPart"));
  EXPECT_EQ(out["ROOT"].count("STATS"), 0u);
}

// The look at the exchange map's copy of "hub" left with no descriptor: the hub's naming
// for the map (made just before the look) leaves none, and the link step (between the look
// and the copy) gives them back before it runs, so that a link or copy that follows would
// have them all and replace the CAD side's copy.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);
// The real methods and the counter live outside the test because the replacements are plain
// functions and cannot capture anything. Both pointers must be filled before the first message is
// sent.
methodPtr_t realNaming = nullptr;
methodPtr_t realLink = nullptr;
int hubNamings = 0;
PLTstatus namingThenNoDescriptors(void** a) {
  // Each entry of a is the address of an argument, so the object the method is called on is
  // reached through one more pointer.
  ObjectPtr self = *static_cast<ObjectPtr*>(a[0]);
  string desc = nullptr;
  objGetAttribute(self, "DataItemDesc", &desc);
  // The real naming runs while descriptors are still free. They are taken only after it has
  // finished, so the shortage hits the step after the naming and not the naming itself.
  const PLTstatus dstat = realNaming(a);
  // The first naming is the item's own; the second, the file's in the map.
  if (desc && std::string(desc) == "hub" && ++hubNamings == 2 && !plttest::leaveFreeDescriptors(0)) _exit(255);
  return dstat;
}
PLTstatus linkWithAllDescriptors(void** a) {
  if (!plttest::restoreDescriptors()) _exit(255);
  return realLink(a);
}

TEST_F(LinkedDependentFiles, ALookAtTheExchangeMapsCopyWithoutDescriptorsFailsTheMessageAndKeepsTheCopy) {
  // Writable arrays, because getMethodPtr takes a char* and not a const one. The real naming is
  // found under g0GenBin, while the replacement is entered under x0CatPrt, the class that model()
  // creates.
  char naming[] = "g0GenBinx3InflateExMapNameV5";
  char link[] = "x0WkBnchx3CreateLink";
  ASSERT_EQ(getMethodPtr(naming, &realNaming), 0);
  ASSERT_EQ(getMethodPtr(link, &realLink), 0);
  plttest::SiteTable site;
  site.replace("x0CatPrtx3InflateExMapNameV5", namingThenNoDescriptors);
  site.replace("x0WkBnchx3CreateLink", linkWithAllDescriptors);
  // "shaft" comes before "hub" so that one item is finished with all descriptors available. Its
  // copied file shows afterwards that the message got as far as the second item.
  const std::string shaft = model("shaft"), hub = model("hub");
  plttest::spit(ux_ + "/x/hub.CATPart", "the CAD side's own copy");
  writeFile("ux", "/x/dep.vyd", request({shaft, hub}));
  const std::string before = bytes(ux_, "/x/dep.vyd");
  // Reset before the child starts, since the second naming of "hub" is the one that counts and the
  // counter outlives a single test.
  hubNamings = 0;
  // The child's answer: the sender's mfail, which carries the method's failing status
  // (254 when the send itself failed).
  const int answer = plttest::inChild([&] {
    Result r = send(_x3GetDependentFiles, {"/x/dep.vyd"});
    if (!plttest::restoreDescriptors()) return 255;
    // A process can hand back only eight bits, hence the mask. The values 254 and 255 are kept for
    // a failed send and for descriptors that could not be taken or given back.
    return r.status != 0 ? 254 : static_cast<int>(r.mfail & 0xff);
  });
  EXPECT_EQ(answer, PLT_ERR_IO);
  EXPECT_EQ(bytes(ux_, "/x/shaft.CATPart"), "vault bytes of shaft") << "the item before it copied";
  // A look that fails must not be read as "no file there". If it were, the link step would go
  // ahead and put the vault's file in place of the CAD side's copy.
  EXPECT_FALSE(std::filesystem::is_symlink(ux_ + "/x/hub.CATPart"));
  EXPECT_EQ(bytes(ux_, "/x/hub.CATPart"), "the CAD side's own copy");
  EXPECT_EQ(bytes(ux_, "/x/dep.vyd"), before) << "no answer of success written back";
}

}  // namespace
