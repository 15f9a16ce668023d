// The road "PDM to CATIA" end to end with the deliverables alone: the product's method
// server with the generic layer, the workbench launched by a client, its listener (the CAD
// side's stand-in) started by the launch and registered, a read announced as the CAD side
// would, two parts dropped on the workbench and expanded as the user's preference asks, the
// tree marked from its root and sent to CATIA V4: what the listener records, the exchange
// map's files, the pending request afterwards; then a transfer the user declines, and one
// with no request pending, which the request script's stand-in receives on the handshake
// connection.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_home.h"
#include "e2e/unanswered.h"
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
    dir_ = e2e::makeHome("/tmp/vydtocat-");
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
    configure();
    ASSERT_TRUE(e2e::startServerAndClient(dir_, &server_, serverProgram(), keepOutput()));
  }
  // What a road on another server changes before the server starts.
  virtual void configure() {}
  virtual std::string serverProgram() const { return "vydsvr"; }
  virtual bool keepOutput() const { return false; }
  void TearDown() override {
    e2e::stopServerAndClient(record_, &server_);
    EXPECT_TRUE(e2e::onlyNotYetBuiltUnanswered(dir_));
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

  // The stored parts behind the tree: A uses C (through C's master, with a position, an
  // instance name and a unit), A and B each have a document with a CATIA V4 model in the
  // vault (loaded before anything else is stored, so that their OBIDs follow from the load).
  void storeParts() {
    std::string shift;
    for (int i = 0; i < 16; ++i)
      shift += " TMatrix" + std::to_string(i / 4 + 1) + std::to_string(i % 4 + 1) + "=" +
               (i == 3 ? "25" : i % 5 == 0 ? "1" : "0");
    ids_ = load("object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost UsrName=" +
                    e2e::user() + " FullPath=" + vault_ + "\n"
                "object pa Part PartNumber=PN-A Revision=A Sequence=1 CurDbName=db1\n"
                "object pb Part PartNumber=PN-B Revision=A Sequence=1 CurDbName=db1\n"
                "object pc Part PartNumber=PN-C Revision=A Sequence=1 CurDbName=db1\n"
                "object mc PartMstr PartNumber=PN-C\n"
                "object da ProdBI DocumentName=DOC-A Revision=A Sequence=1\n"
                "object db ProdBI DocumentName=DOC-B Revision=A Sequence=1\n"
                "object ma x0CT4Fle owner=vault RelativePath=a.model x0CatiaModelData=500 DataItemDesc=a.model "
                "CurDbName=db1\n"
                "object mb x0CT4Fle owner=vault RelativePath=b.model x0CatiaModelData=500 DataItemDesc=b.model "
                "CurDbName=db1\n"
                "relation ItmRvPsm pc mc\n"
                "relation AssmStrc pa mc g0InstanceName=c.1 g0TUnit=mm" + shift + "\n"
                "relation PartDoc pa da\n"
                "relation PartDoc pb db\n"
                "relation Attach da ma\n"
                "relation Attach db mb\n",
                5);
  }
  // The tree as the desktop makes it: the user's CATIA preferences (target V4, limits
  // checked, a dropped part expanded over all its levels), A and B dropped on the
  // workbench's background, the whole tree marked from its root.
  void makeTree() {
    ASSERT_TRUE(e2e::putPrefs({{"x1TargetCATIASystem", "V4"}, {"x1AutoCheckWB", "+"}, {"x1DropAndExpMulLevel", "+"}}));
    ObjectPtr wb = nullptr, root = nullptr, a = nullptr, b = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", &wb, &mfail), 0);
    ASSERT_NE(wb, nullptr);
    ASSERT_EQ(dbLoadObject(ids_["pa"].c_str(), &a), 0);
    ASSERT_EQ(dbLoadObject(ids_["pb"].c_str(), &b), 0);
    SetOfObjects dropped = low_set_create(2);
    low_set_add(dropped, a);
    low_set_add(dropped, b);
    mfail = -1;
    EXPECT_EQ(_g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb, "x2CWbCIt", "desk", dropped, &mfail), 0);
    EXPECT_EQ(mfail, 0) << slurp(dir_ + "/server.log");
    objDisposeAll(dropped);
    objDispose(wb);
    mfail = -1;
    ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &root, &mfail), 0);
    ASSERT_NE(root, nullptr);
    mfail = -1;
    EXPECT_EQ(_x3MarkSubTreeAtClass(nullptr, 0, root, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    objDispose(root);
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

  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::vector<Answer> got = answers(record(1));
  ASSERT_EQ(got.size(), 1u) << slurp(record_);
  EXPECT_EQ(got[0].lines, (V{"code 100", "text VYD_SELECT_OK"}));
  Objects& o = got[0].objects;
  EXPECT_EQ(o.size(), 9u) << "four items, three relation objects, two models";
  // The items are named by the keys the workbench gave them; their parts' numbers tell them.
  std::map<std::string, std::string> key;
  for (const auto& [k, slots] : o)
    if (slots.count("DESCRIPTION") && slots.at("CLASSNAME") == "Part") key[slots.at("DESCRIPTION")] = k;
  ASSERT_EQ(key.size(), 3u) << slurp(record_);
  auto linked = [&](const std::string& from, const char* slot) { return keys(o[from][slot]); };
  const Slots root{{"VYDVER", "830"}, {"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"CLASSNAME", "x0CTRtIt"},
                   {"SUBASSRELATIONS", o["ROOT"]["SUBASSRELATIONS"]}};
  EXPECT_EQ(o["ROOT"], root);
  const V top = linked("ROOT", "SUBASSRELATIONS");
  ASSERT_EQ(top.size(), 2u);
  const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";
  for (const char* part : {"PN-A", "PN-B"}) {
    SCOPED_TRACE(part);
    const std::string rel = o[top[0]]["SUBASSRELATIONS"] == key[part] ? top[0] : top[1];
    // A dropped part hangs below the root by its display relation, named on both ends.
    const std::string display = o[rel]["ASS_ITEM_ID"];
    EXPECT_FALSE(display.empty());
    EXPECT_EQ(o[rel], (Slots{{"REL_DB_NAME", ""}, {"ASS_NODE_ID", "ROOT"}, {"INSTANCE_NAME", ""},
                             {"MATRIX", identity}, {"ASS_ITEM_ID", display}, {"SUBASSRELATIONS", key[part]},
                             {"QUANTITY", ""}, {"NHA_ID", display}}));
  }
  // The store dates every item it holds; CATIA gets the stored date unchanged.
  const auto stored = e2e::dumpStore(dir_, "PdmItem");
  auto lastUpdate = [&](const std::string& obid) {
    const auto at = stored.find(obid);
    return at != stored.end() && at->second.count("LastUpdate") ? at->second.at("LastUpdate") : "<none>";
  };
  auto item = [&](const std::string& part, const char* obidLabel) {
    const std::string& k = key[part];
    Slots s{{"IS_STD_PART", "0"},         {"DESCRIPTION", part},  {"EDESC_ID", ids_[obidLabel]},
            {"DB_NAME", "db1"},           {"STANDARD_VALS", "{A,1}"}, {"STANDARD_ATTRS", "{CATIARevision}"},
            {"CTITEM_ID", k},             {"CLASSNAME", "Part"},  {"MODIFICATION_DATE_GMT", lastUpdate(ids_[obidLabel])}};
    for (const char* slot : {"DOCCOMS", "SUBASSRELATIONS"})
      if (o[k].count(slot)) s[slot] = o[k][slot];
    return s;
  };
  Slots a = item("PN-A", "pa");
  a["WORKPLANE"] = "1";
  EXPECT_EQ(o[key["PN-A"]], a);
  EXPECT_EQ(o[key["PN-B"]], item("PN-B", "pb"));
  EXPECT_EQ(o[key["PN-C"]], item("PN-C", "pc")) << "the expansion brought C below A";
  const V relC = linked(key["PN-A"], "SUBASSRELATIONS");
  ASSERT_EQ(relC.size(), 1u);
  const Slots wantRelC{{"REL_DB_NAME", ""},
                       {"ASS_NODE_ID", key["PN-A"]},
                       {"INSTANCE_NAME", "c.1"},
                       {"MATRIX", "1 0 0 25 0 1 0 0 0 0 1 0 0 0 0 1 "},
                       {"ASS_ITEM_ID", ids_["rel2"]},
                       {"SUBASSRELATIONS", key["PN-C"]},
                       {"QUANTITY", ""},
                       {"NHA_ID", ids_["rel2"]},
                       {"UNIT", "mm"}};
  EXPECT_EQ(o[relC[0]], wantRelC) << "the stored relation's matrix, instance name and unit";
  for (const auto& [part, file, label] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"PN-A", "a.model", "ma"}, {"PN-B", "b.model", "mb"}}) {
    const V docs = linked(key[part], "DOCCOMS");
    ASSERT_EQ(docs.size(), 1u) << part;
    const std::string inMap = exmap_ + "/" + ids_[label] + ".model";
    const Slots model{{"CREATING_SYSTEM", "CATIA 4.1.5"}, {"MODIFICATION_DATE_GMT", lastUpdate(ids_[label])},
                      {"EXTERNAL_LOCATION", inMap},      {"DESCRIPTION", file},
                      {"ACTIVE", "0"},                   {"ID", ids_[label]},
                      {"DRAW", "0"},                     {"SYNTACTICAL_FORMAT", "CATIA"},
                      {"CLASSNAME", "x0CT4Fle"},         {"FILENAME", inMap},
                      {"CHANGEABLE", "1"},               {"SWAP", "0"},
                      {"DB_NAME", "db1"}};
    EXPECT_EQ(o[docs[0]], model) << part;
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
  for (const std::string& part : {std::string("CTITEM_ID"), std::string("PN-A"), std::string("PN-B"), ids_["ma"] + ".model"})
    EXPECT_NE(handed.find(part), std::string::npos) << part;
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(answers(record(2)).size(), 2u) << "nothing more to the listener";
}

// The same road with the communication-server add-on switched on for the work host: on
// zyrsvr, which serves the add-on's class and loads the product and the generic layer, the
// listener's registration, the answer of the marked transfer and the handshake run in the
// add-on's methods (their trace names x0WkBZYR); on vydsvr, which has no add-on, the
// workbench's re-sends reach its own methods, which serve them instead of re-sending again.
class AddOnRoad : public PdmToCatia, public ::testing::WithParamInterface<bool> {
 protected:
  bool onZyr() const { return GetParam(); }
  void configure() override {
    std::string cfg = slurp(dir_ + "/plt.cfg");
    const std::string libs = "PLT_METHOD_LIBRARIES=" VYD_LIB_DIR "/libsfep.so\n";
    ASSERT_NE(cfg.find(libs), std::string::npos);
    if (onZyr())
      cfg.replace(cfg.find(libs), libs.size(),
                  "PLT_METHOD_LIBRARIES=" VYD_LIB_DIR "/libsvyd.so " VYD_LIB_DIR "/libsfep.so\n");
    spit(dir_ + "/plt.cfg", "PLENT_SERVER_DEBUG=ON\n" + cfg + "VYD_USE_ZYR=True\n");
  }
  std::string serverProgram() const override { return onZyr() ? "zyrsvr" : "vydsvr"; }
  bool keepOutput() const override { return true; }
  // The trace's lines that name `label`.
  int traced(const std::string& label) const {
    int n = 0;
    std::istringstream in(fs::exists(dir_ + "/server.out") ? slurp(dir_ + "/server.out") : "");
    for (std::string line; std::getline(in, line);) n += line.rfind(label + ":", 0) == 0 ? 1 : 0;
    return n;
  }
};

TEST_P(AddOnRoad, TheMarkedTransfersAnswerAndTheHandshakeReachTheCadSide) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  EXPECT_EQ(var("g0Comm", "g0LstnrHostIpAdr"), "127.0.0.1");
  announceRead();
  makeTree();

  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  std::vector<Answer> got = answers(record(1));
  ASSERT_EQ(got.size(), 1u) << slurp(record_);
  EXPECT_EQ(got[0].lines, (V{"code 100", "text VYD_SELECT_OK"}));
  EXPECT_EQ(got[0].objects.size(), 9u);

  putVar("g0Comm", "g0CommStatus", "UNDEFINED");
  mfail = -1;
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  const std::string handed = fs::exists(dir_ + "/xt0.rec.answer") ? slurp(dir_ + "/xt0.rec.answer") : "";
  for (const char* part : {"PN-A", "PN-B"}) EXPECT_NE(handed.find(part), std::string::npos) << part;
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");

  for (const char* label : {"x0WkBZYR:g3SetPortAndHost", "x0WkBZYR:x3AnswerToListener",
                            "x0WkBZYR:x3AssReadSendObjMgr"})
    EXPECT_EQ(traced(label) > 0, onZyr()) << label;
  EXPECT_GT(traced("x0WkBnch:x3AnswerToListener"), 0) << "the workbench's own method, re-sending or serving";
}

INSTANTIATE_TEST_SUITE_P(Servers, AddOnRoad, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("OnZyrsvr") : "OnVydsvrAlone"; });

}  // namespace
