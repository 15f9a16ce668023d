// A road of the workbench tree end to end with the deliverables alone: a home whose one
// host serves the server and CATIA (rooted at "/"), the product's method server with the
// generic layer and this process as its client, the request script's stand-in on the
// path, the stored parts of a small assembly with their CATIA V4 models in the vault, and
// the tree the desktop makes of them; the listener's answers read back from its record.
#pragma once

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
#include "e2e/unanswered.h"
#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "support/standins.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace e2e {

// Lines or keys in order.
using V = std::vector<std::string>;

class TreeRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // One host for server and CATIA, rooted at "/", by a name the request script and the
    // handshake's peer check resolve.
    dir_ = makeHome(homePrefix());
    ASSERT_FALSE(dir_.empty());
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    std::filesystem::create_directories(exmap_);
    std::filesystem::create_directories(vault_);
    plttest::spit(vault_ + "/a.model", "the model of A\n");
    plttest::spit(vault_ + "/b.model", std::string("the model of B\0 with a zero", 27));
    record_ = dir_ + "/listener.rec";
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (std::string(VYD_BIN_DIR) + ":" + oldPath_).c_str(), 1);
    setenv("XT0_STANDIN_RECORD", (dir_ + "/xt0.rec").c_str(), 1);
    setenv("XT0_STANDIN_EXMAP", exmap_.c_str(), 1);
    configure();
    ASSERT_TRUE(startServerAndClient(dir_, &server_, serverProgram(), keepOutput()));
  }
  // The home's name below /tmp.
  virtual std::string homePrefix() const { return "/tmp/vydtree-"; }
  // What a road on another server changes before the server starts.
  virtual void configure() {}
  virtual std::string serverProgram() const { return "vydsvr"; }
  virtual bool keepOutput() const { return false; }
  void TearDown() override {
    stopServerAndClient(record_, &server_);
    EXPECT_TRUE(noSendUnanswered(dir_));
    forgetHome();
    for (const char* v : {"XT0_STANDIN_RECORD", "XT0_STANDIN_EXMAP"}) unsetenv(v);
    setenv("PATH", oldPath_.c_str(), 1);
    // The request scripts the server started write into the home until the server closed,
    // as programs apart from it and from this process: each wrote its pid before it called
    // back, and the home goes once each has ended, and once nothing more is made in it.
    const std::string left = plttest::waitForStandIns(dir_ + "/xt0.rec", 0);
    if (!left.empty()) ADD_FAILURE() << left;
    for (int i = 0; i < 100 && std::filesystem::exists(dir_); ++i) {
      plttest::removeTree(dir_);
      if (std::filesystem::exists(dir_)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // The listener's record once it holds `answers` whole answers, or as it is after 10 s.
  std::string record(size_t answers) const {
    for (int i = 0; i < 500; ++i) {
      const std::string r = std::filesystem::exists(record_) ? plttest::slurp(record_) : "";
      size_t n = 0;
      for (size_t at = 0; (at = r.find("\nclosed\n", at)) != std::string::npos; ++at) ++n;
      if (n >= answers) return r;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::filesystem::exists(record_) ? plttest::slurp(record_) : "";
  }
  // What the request script's stand-in got on the handshake connection once it holds every
  // text of `needles`, or as it is after 10 s: the stand-in copies the bytes to its record
  // until the server closes, so the record may still be growing when the send returns.
  std::string handed(const std::vector<std::string>& needles) const {
    const std::string path = dir_ + "/xt0.rec.answer";
    std::string got;
    for (int i = 0; i < 500; ++i) {
      got = std::filesystem::exists(path) ? plttest::slurp(path) : "";
      bool all = true;
      for (const std::string& n : needles) all = all && got.find(n) != std::string::npos;
      if (all) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return got;
  }
  bool registered() const { return listenerRegistered(record_); }
  // Stores a data set with the plt tool beside the running server: the OBIDs of its
  // objects by label, then of its relations in order (numbered on after the objects).
  std::map<std::string, std::string> load(const std::string& lines, int relations) {
    std::map<std::string, std::string> ids = loadDataSet(dir_, lines);
    const std::map<std::string, std::string> objects = ids;
    for (int i = 1; i <= relations; ++i) ids["rel" + std::to_string(i)] = relationObid(objects, i);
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
                    user() + " FullPath=" + vault_ + "\n"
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
  // workbench's background, the whole tree marked from its root unless `markAll` is false.
  void makeTree(bool markAll = true) {
    ASSERT_TRUE(putPrefs({{"x1TargetCATIASystem", "V4"}, {"x1AutoCheckWB", "+"}, {"x1DropAndExpMulLevel", "+"}}));
    drop({"pa", "pb"});
    ObjectPtr root = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "WbRootItem", &root, &mfail), 0);
    ASSERT_NE(root, nullptr);
    mfail = -1;
    if (markAll) {
      EXPECT_EQ(_x3MarkSubTreeAtClass(nullptr, 0, root, &mfail), 0);
      EXPECT_EQ(mfail, 0);
    }
    objDispose(root);
  }
  // The stored parts of the labels dropped on the workbench's background, as the desktop
  // drops them.
  void drop(const std::vector<std::string>& labels) {
    ObjectPtr wb = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0WkBnch", &wb, &mfail), 0);
    ASSERT_NE(wb, nullptr);
    SetOfObjects dropped = low_set_create(static_cast<int>(labels.size()));
    for (const std::string& label : labels) {
      ObjectPtr part = nullptr;
      EXPECT_EQ(dbLoadObject(ids_[label].c_str(), &part), 0) << label;
      if (part) low_set_add(dropped, part);
    }
    mfail = -1;
    EXPECT_EQ(_g3DropOnGenWB("x2CWbCIt", 0, "x2CWbCIt", wb, "x2CWbCIt", "desk", dropped, &mfail), 0);
    EXPECT_EQ(mfail, 0) << plttest::slurp(dir_ + "/server.log");
    objDisposeAll(dropped);
    objDispose(wb);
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
inline std::vector<Answer> answers(const std::string& record) {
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
inline V keys(const std::string& slot) {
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

}  // namespace e2e
