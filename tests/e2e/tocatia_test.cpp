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
#include "e2e/tree_fixture.h"
#include "e2e/unanswered.h"
#include "e2e/wbitems.h"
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

class PdmToCatia : public e2e::TreeRoad {
 protected:
  std::string homePrefix() const override { return "/tmp/vydtocat-"; }
};
using e2e::Answer;
using e2e::answers;
using e2e::keys;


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
  const V wanted{"CTITEM_ID", "PN-A", "PN-B", ids_["ma"] + ".model"};
  const std::string handed = this->handed(wanted);
  for (const std::string& part : wanted) EXPECT_NE(handed.find(part), std::string::npos) << part;
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
  EXPECT_EQ(answers(record(2)).size(), 2u) << "nothing more to the listener";
}

// CATIA refuses the handshake ("CATIA is busy"): the user is told so and not given the
// notice that ends a transfer, and the request script gets nothing of the tree.
class RefusedHandshake : public PdmToCatia {
 protected:
  void configure() override { setenv("XT0_STANDIN_MODE", "refuse", 1); }
  void TearDown() override {
    PdmToCatia::TearDown();
    unsetenv("XT0_STANDIN_MODE");
  }
};

TEST_F(RefusedHandshake, TheUserIsToldAndTheScriptGetsNothing) {
  storeParts();
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  ASSERT_TRUE(registered()) << slurp(dir_ + "/server.log");
  makeTree();
  putVar("g0Comm", "g0CommStatus", "UNDEFINED");
  EXPECT_EQ(_x3MarkedToCatia("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
  const V told = e2e::shown(dir_);
  const std::string all = ::testing::PrintToString(told);
  EXPECT_NE(std::find(told.begin(), told.end(), "23x0WkBnch051[MsgSub=CATIA is busy]"), told.end()) << all;
  EXPECT_EQ(std::find(told.begin(), told.end(), "23x0WkBnch040"), told.end()) << all;
  ASSERT_TRUE(fs::exists(dir_ + "/xt0.rec")) << "the request script was started";
  const std::string answer = dir_ + "/xt0.rec.answer";
  if (fs::exists(answer)) {
    EXPECT_EQ(slurp(answer).find("PN-A"), std::string::npos) << slurp(answer);
  }
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED");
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
  const std::string handed = this->handed({"PN-A", "PN-B"});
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
