// The road "PDM to CATIA" end to end: the product's method server with the generic layer
// and the neighbour library loaded, the workbench launched by a client, its listener (the
// CAD side's stand-in) started by the launch and registered, a read announced as the CAD
// side would, a small tree with two marked items and their models, and the marked
// transfer to CATIA V4: what the listener records, the exchange map's files, the pending
// request afterwards; then a transfer the user declines, and one with no request pending,
// which the request script's stand-in receives on the handshake connection.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using e2e::Objects;
using e2e::putVar;
using e2e::Slots;
using e2e::var;
using plttest::slurp;
using plttest::spit;
using V = std::vector<std::string>;

class PdmToCatia : public ::testing::Test {
 protected:
  void SetUp() override {
    // One host for server and CATIA, rooted at "/", by a name the request script and the
    // handshake's peer check resolve.
    dir_ = e2e::makeHome("/tmp/vydtocat-", "PLT_SITE_METHOD_LIBRARIES=" VYD_LIB_DIR "/libvydtocatsite.so\n");
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    fs::create_directories(exmap_);
    fs::create_directories(vault_);
    spit(vault_ + "/a.model", "the model of A\n");
    spit(vault_ + "/b.model", std::string("the model of B\0 with a zero", 27));
    record_ = dir_ + "/listener.rec";
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (std::string(VYD_BIN_DIR) + ":" + oldPath_).c_str(), 1);
    setenv("XT0_STANDIN_RECORD", (dir_ + "/xt0.rec").c_str(), 1);
    setenv("XT0_STANDIN_EXMAP", exmap_.c_str(), 1);
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_));
  }
  void TearDown() override {
    e2e::stopServerAndClient(record_, &server_);
    e2e::forgetHome();
    for (const char* v : {"XT0_STANDIN_RECORD", "XT0_STANDIN_EXMAP"}) unsetenv(v);
    setenv("PATH", oldPath_.c_str(), 1);
    plttest::removeTree(dir_);
  }
  // The listener's record once it holds `answers` whole answers, or as it is after 10 s.
  std::string record(size_t answers) const {
    for (int i = 0; i < 500; ++i) {
      const std::string r = fs::exists(record_) ? slurp(record_) : "";
      size_t n = 0;
      for (size_t at = 0; (at = r.find("\nclosed\n", at)) != std::string::npos; ++at) ++n;
      if (n >= answers) return r;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(record_) ? slurp(record_) : "";
  }
  bool registered() const {
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(record_ + ".pid")) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Stores a data set with the plt tool beside the running server: the OBIDs of its
  // objects by label, then of its relations in order (numbered on after the objects).
  std::map<std::string, std::string> load(const std::string& lines, int relations) {
    std::map<std::string, std::string> ids = e2e::loadDataSet(dir_, lines);
    const std::map<std::string, std::string> objects = ids;
    for (int i = 1; i <= relations; ++i) ids["rel" + std::to_string(i)] = e2e::relationObid(objects, i);
    return ids;
  }

  // The stored parts and assembly relations behind the tree (before anything else is
  // stored, so that their OBIDs follow from the load).
  void storeParts() {
    std::string shift;
    for (int i = 0; i < 16; ++i)
      shift += " TMatrix" + std::to_string(i / 4 + 1) + std::to_string(i % 4 + 1) + "=" +
               (i == 3 ? "25" : i % 5 == 0 ? "1" : "0");
    ids_ = load("object pr Part PartNumber=PN-R CurDbName=db1\n"
                "object pa Part PartNumber=PN-A CurDbName=db1\n"
                "object pb Part PartNumber=PN-B CurDbName=db1\n"
                "object pc Part PartNumber=PN-C CurDbName=db1\n"
                "relation AssmStrc pr pa g0InstanceName=a.1\n"
                "relation AssmStrc pr pb g0InstanceName=b.1\n"
                "relation AssmStrc pa pc g0InstanceName=c.1 g0TUnit=mm" + shift + "\n",
                3);
  }
  // Root, two marked items below it with their models, an unmarked component below the
  // first; the display relations name the stored assembly relations. Put in by the
  // desktop's stand-in, with the user's CATIA preferences: target V4, limits checked.
  void makeTree() {
    const std::string cmd = std::string(VYD_BIN_DIR "/vydwbtree --home ") + dir_ +
                            " --pref=x1TargetCATIASystem=V4 --pref=x1AutoCheckWB=+ A:ROOT:" + ids_["pa"] + ":" +
                            ids_["rel1"] + ":marked:" + vault_ + "/a.model B:ROOT:" + ids_["pb"] + ":" + ids_["rel2"] +
                            ":marked:" + vault_ + "/b.model C:A:" + ids_["pc"] + ":" + ids_["rel3"] + ":component >" +
                            dir_ + "/tree.out 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << slurp(dir_ + "/tree.out");
  }
  // The read CATIA announces: its exchange map and limits (the largest model's data size
  // `maxData`, the others far above the workbench's).
  void announceRead(const char* maxData = "100000") {
    sysObjSet* req = sys_objset_create();
    sysObj* cmd = nullptr;
    sys_objset_obj_create(req, "COMMAND", &cmd);
    sys_obj_slot_set(cmd, "EXMAP", exmap_.c_str());
    sys_obj_slot_set(cmd, "MAX_ACTIVE_DATA", maxData);
    for (const char* limit : {"MAX_ACTIVE_INDEX", "TOTAL_OVERLAY_INDEX", "SESSION_MANAGER_KBYTES"})
      sys_obj_slot_set(cmd, limit, "100000");
    SetOfStrings set = vydut_conv_objmgr_to_strlist(req);
    sys_objset_rm(&req);
    integer mfail = -1;
    ASSERT_EQ(_x3InitiateReadMsg("x0WkBnch", 0, "x0WkBnch", "ASSEMBLY_READ", set, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    low_set_destroy(&set);
  }
  std::string dir_, exmap_, vault_, record_, oldPath_;
  std::map<std::string, std::string> ids_;
  pid_t server_ = -1;
};

// The answers in a listener record: per answer its lines up to "closed", the object
// manager of a 100 answer as key -> slots.
struct Answer {
  V lines;  // "code C", "text T" as they came
  Objects objects;
};
std::vector<Answer> answers(const std::string& record) {
  std::vector<Answer> out;
  std::istringstream in(record);
  std::string key;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("answer ", 0) == 0) {
      out.emplace_back();
    } else if (out.empty() || line == "closed") {
      continue;
    } else if (line.rfind("object ", 0) == 0) {
      key = line.substr(7);
      out.back().objects[key];
    } else if (line.rfind("slot ", 0) == 0) {
      const size_t eq = line.find('=');
      out.back().objects[key][line.substr(5, eq - 5)] = line.substr(eq + 1);
    } else if (line.rfind("objset ", 0) != 0) {
      out.back().lines.push_back(line);
    }
  }
  return out;
}

// The keys a list slot names ("{k1} {k2}" or a single key).
V keys(const std::string& slot) {
  V out;
  std::string k;
  for (char c : slot) {
    if (c == '{' || c == '}' || c == ' ') {
      if (!k.empty()) out.push_back(k);
      k.clear();
    } else {
      k += c;
    }
  }
  if (!k.empty()) out.push_back(k);
  return out;
}

TEST_F(PdmToCatia, TheMarkedItemsReachTheListenerWithTheirModelsInTheExchangeMap) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << (fs::exists(record_) ? slurp(record_) : "no record") << slurp(dir_ + "/server.log");
  EXPECT_EQ(var("g0Comm", "g0LstnrHostIpAdr"), "127.0.0.1");
  announceRead();
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
  makeTree();
  putVar("x0WBInfo", "g0AcceptToCatia", "+");

  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::vector<Answer> got = answers(record(1));
  ASSERT_EQ(got.size(), 1u) << slurp(record_);
  EXPECT_EQ(got[0].lines, (V{"code 100", "text VYD_SELECT_OK"}));
  Objects& o = got[0].objects;
  EXPECT_EQ(o.size(), 9u) << "four items, three relation objects, two models";
  auto linked = [&](const std::string& from, const char* slot) {
    V out;
    for (const std::string& k : keys(o[from][slot])) out.push_back(k);
    return out;
  };
  const Slots root{{"VYDVER", "830"}, {"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"CLASSNAME", "x0CTItem"},
                   {"SUBASSRELATIONS", o["ROOT"]["SUBASSRELATIONS"]}};
  EXPECT_EQ(o["ROOT"], root);
  const V top = linked("ROOT", "SUBASSRELATIONS");
  ASSERT_EQ(top.size(), 2u);
  const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
  const std::string relA = o[top[0]]["SUBASSRELATIONS"] == "A" ? top[0] : top[1];
  const std::string relB = relA == top[0] ? top[1] : top[0];
  auto topRelation = [&](const char* disp, const char* kid) {
    return Slots{{"REL_DB_NAME", ""}, {"ASS_NODE_ID", "ROOT"}, {"INSTANCE_NAME", ""}, {"MATRIX", identity},
                 {"ASS_ITEM_ID", disp}, {"SUBASSRELATIONS", kid}, {"QUANTITY", ""}, {"NHA_ID", disp}};
  };
  EXPECT_EQ(o[relA], topRelation("DA", "A"));
  EXPECT_EQ(o[relB], topRelation("DB", "B"));
  auto item = [&](const char* id, const char* part) {
    Slots s{{"IS_STD_PART", "0"}, {"DESCRIPTION", std::string("PN-") + id}, {"EDESC_ID", ids_[part]},
            {"DB_NAME", "db1"}, {"STANDARD_VALS", std::string("{") + id + "}"},
            {"STANDARD_ATTRS", "{CATIARevision}"}, {"CTITEM_ID", id}, {"CLASSNAME", "Part"}};
    for (const char* slot : {"DOCCOMS", "SUBASSRELATIONS"})
      if (o[id].count(slot)) s[slot] = o[id][slot];
    return s;
  };
  Slots a = item("A", "pa");
  a["WORKPLANE"] = "1";
  EXPECT_EQ(o["A"], a);
  EXPECT_EQ(o["B"], item("B", "pb"));
  Slots c = item("C", "pc");
  c["ISCOMPONENT"] = "1";
  c["IGNORE_V5_COMPONENT"] = "1";
  EXPECT_EQ(o["C"], c) << "an unmarked component: described, not sent";
  const V relC = linked("A", "SUBASSRELATIONS");
  ASSERT_EQ(relC.size(), 1u);
  const Slots wantRelC{{"REL_DB_NAME", ""},
                       {"ASS_NODE_ID", "A"},
                       {"INSTANCE_NAME", "c.1"},
                       {"MATRIX", "1 0 0 25 0 1 0 0 0 0 1 0 0 0 0 1 "},
                       {"ASS_ITEM_ID", ids_["rel3"]},
                       {"SUBASSRELATIONS", "C"},
                       {"QUANTITY", ""},
                       {"NHA_ID", ids_["rel3"]},
                       {"UNIT", "mm"}};
  EXPECT_EQ(o[relC[0]], wantRelC) << "the stored relation's matrix, instance name and unit";
  for (const auto& [id, file] : std::vector<std::pair<const char*, const char*>>{{"A", "a.model"}, {"B", "b.model"}}) {
    const V docs = linked(id, "DOCCOMS");
    ASSERT_EQ(docs.size(), 1u) << id;
    const std::string inMap = exmap_ + "/M-" + id + ".model";
    const Slots model{{"CREATING_SYSTEM", "CATIA 4.1.5"}, {"MODIFICATION_DATE_GMT", "2026-12-01"},
                      {"EXTERNAL_LOCATION", inMap},      {"DESCRIPTION", file},
                      {"ACTIVE", "0"},                   {"ID", std::string("M-") + id},
                      {"DRAW", "0"},                     {"SYNTACTICAL_FORMAT", "CATIA"},
                      {"CLASSNAME", "x0CT4Fle"},         {"FILENAME", inMap},
                      {"CHANGEABLE", "1"},               {"SWAP", "0"},
                      {"DB_NAME", "db1"}};
    EXPECT_EQ(o[docs[0]], model) << id;
    EXPECT_EQ(slurp(inMap), slurp(vault_ + "/" + file)) << "byte for byte";
  }
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");

  // CATIA announces the next read with limits the workbench exceeds; the user declines.
  announceRead("1");
  std::vector<std::string> before;
  for (const auto& e : fs::directory_iterator(exmap_)) before.push_back(e.path().filename().string() + slurp(e.path()));
  std::sort(before.begin(), before.end());
  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  got = answers(record(2));
  ASSERT_EQ(got.size(), 2u) << slurp(record_);
  EXPECT_EQ(got[1].lines, (V{"code 110", "text VYD_CANCEL", "code 110", "text VYD_CANCEL"}));
  std::vector<std::string> after;
  for (const auto& e : fs::directory_iterator(exmap_)) after.push_back(e.path().filename().string() + slurp(e.path()));
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "no file moves";

  // No request pending: the workbench asks CATIA itself and hands its object manager to
  // the request script on the handshake connection.
  putVar("g0Comm", "g0CommStatus", "UNDEFINED");
  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string handed = fs::exists(dir_ + "/xt0.rec.answer") ? slurp(dir_ + "/xt0.rec.answer") : "";
  for (const char* part : {"CTITEM_ID", "PN-A", "PN-B", "M-A.model"})
    EXPECT_NE(handed.find(part), std::string::npos) << part;
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(answers(record(2)).size(), 2u) << "nothing more to the listener";
}

}  // namespace
