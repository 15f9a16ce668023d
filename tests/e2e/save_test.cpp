// The save from CATIA end to end: the product's method server with the generic layer and
// the neighbour library loaded, the CAD host with its exchange map and CATIA files, a
// vault and a work location; in the PDM two parts, a relation between them and a CATPart
// model of the first. One request makes the root's product, instantiates the second part
// with a matrix, saves the model's new geometry and removes the relation; the store, the
// vault file and the answer slots say so. Variants: a request without exchange map, a node
// that names a part that is gone, a "SUBASSEMBLIES" cycle: what came before the failing
// node stays, nothing of it is stored, and the answer says "0". No frame is left open.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "e2e/e2e_home.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace {

namespace fs = std::filesystem;
using plttest::slurp;
using plttest::spit;
using Slots = std::map<std::string, std::string>;
using Objects = std::map<std::string, Slots>;

const char kMatrix[] = "{1} {0} {0} {0} {0} {1} {0} {0} {0} {0} {1} {0} {5} {6} {7} {1}";

class SaveFromCatia : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vydsave-");
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(pltHomeCreate(dir_.c_str(), "localhost"), 0);
    fs::copy(VYD_SOURCE_DIR "/schema", dir_ + "/schema", fs::copy_options::recursive);
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/cat/vault";
    work_ = dir_ + "/cat/work";
    for (const std::string& d : {exmap_, vault_, work_}) fs::create_directories(d);
    // One host for server and CATIA, rooted at "/".
    std::ofstream(dir_ + "/plt.cfg", std::ios::trunc)
        << "PLT_METHOD_LIBRARIES=" VYD_LIB_DIR "/libsfep.so," VYD_LIB_DIR "/libvydneighbour.so\n"
        << "PLT_LOCAL_HOST=localhost\n[host localhost]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n"
        << "VYD_LISTENER_DIR=" VYD_BIN_DIR "\n";
    record_ = dir_ + "/listener.rec";
    setenv("PLT_HOME", dir_.c_str(), 1);
    setenv("PLT_SESSION", "desk", 1);
    setenv("PLT_WORK_HOST", "localhost", 1);
    setenv("VYD_LISTENER_RECORD", record_.c_str(), 1);
    setenv("VYD_LISTENER_IDLE", "20", 1);
    startServer();
    ids_ = load(
        "object vault VaultDir OwnerDirName=vault1 OwnerName=vault1 HostName=localhost UsrName=" + user() +
        " FullPath=" + vault_ + "\n"
        "object work WorkSDir OwnerDirName=wux OwnerName=" + user() + " HostName=localhost UsrName=" + user() +
        " FullPath=" + work_ + "\n"
        "object pa Part PartNumber=PN-A\n"
        "object pb Part PartNumber=PN-B\n"
        "object mb PartMstr\n"
        "object m1 x0CatPrt owner=vault RelativePath=m1.CATPart x0ExMapName=m1 x0DescInCatia=m1\n"
        "relation ItmRvPsm pb mb\n"
        "relation AssmStrc pa mb g0InstanceName=b.old Quantity=1\n");
    spit(vault_ + "/m1.CATPart", "geometry before");
    spit(exmap_ + "/m1.CATPart", "geometry saved by CATIA");
    spit(exmap_ + "/pa.CATProduct", "the product of A");
    preferences();
  }
  // The account the session's files are reached under.
  static std::string user() {
    const char* u = getenv("USER");
    return u && *u ? u : "root";
  }
  void TearDown() override {
    clLogout();
    clTerminate();
    clReleaseServers();
    stopServer();
    for (const char* v : {"PLT_HOME", "PLT_SESSION", "PLT_WORK_HOST", "VYD_LISTENER_RECORD", "VYD_LISTENER_IDLE"})
      unsetenv(v);
    plttest::removeTree(dir_);
  }
  void startServer() {
    server_ = fork();
    if (server_ == 0) {
      freopen((dir_ + "/server.log").c_str(), "a", stderr);
      execl(VYD_BIN_DIR "/vydsvr", VYD_BIN_DIR "/vydsvr", "--home", dir_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 1000 && !fs::exists(dir_ + "/server.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir_ + "/server.sock")) << slurp(dir_ + "/server.log");
    std::string home = "--home=" + dir_;
    char* argv[] = {const_cast<char*>("e2e"), home.data(), nullptr};
    char** av = argv;
    ASSERT_EQ(clInitMB2(2, &av, nullptr), 0);
    for (int i = 0; i < 500 && clTestNetwork() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(clInitialize2(0), 0) << clLastError() << slurp(dir_ + "/server.log");
  }
  void stopServer() {
    if (fs::exists(record_ + ".pid")) kill(std::stoi(slurp(record_ + ".pid")), SIGTERM);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }
  // The user's preferences of a V5 save: the product data's work location.
  void preferences() {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew("x0Prefs", &p), 0);
    objSetAttribute(p, "x1PrdDataWorkloc", "wux");
    objSetAttribute(p, "x1TargetCATIASystem", "V5");
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", p, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    objDispose(p);
  }
  std::map<std::string, std::string> load(const std::string& lines) { return e2e::loadDataSet(dir_, lines); }
  // The request of the save: the part A with its product, the occurrence of B under it
  // with a matrix, the new geometry of A's model, the old relation to B removed.
  Objects request() const {
    return {{"COMMAND", {{"EXMAP", exmap_}}},
            {"ROOT",
             {{"OBID", ids_.at("pa")}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "PN-A"}, {"PRODUCT", "PRD"},
              {"CREATE_PRD_REL", "1"}, {"SUBASSEMBLIES", "{B} {M1}"}, {"REMOVED_SUBASS", "OLD"}}},
            {"PRD", {{"PATH", exmap_ + "/pa.CATProduct"}, {"CHANGEABLE", "1"}}},
            {"B",
             {{"CLASSNAME", "Part"}, {"OBID", ids_.at("pb")}, {"PARTNUMBER", "PN-B"}, {"INSTANTIATE_IN_MP", "1"},
              {"INSTANCENAME", "b.1"}, {"MATRIX", kMatrix}}},
            {"M1",
             {{"CLASSNAME", "x0CatPrt"}, {"OBID", ids_.at("m1")}, {"UPD_GEOMETRY", "1"},
              {"PATH", exmap_ + "/m1.CATPart"}, {"VYD_PRIVATE_UPDATE_ID", "U1"}}},
            {"OLD",
             {{"CLASSNAME", "Part"}, {"OBID", ids_.at("pb")}, {"REL_OBID", oldRelation()}, {"REMOVE_IN_MP", "1"}}}};
  }
  // Relations are numbered on after the objects of the data set: the old one is the second.
  std::string oldRelation() const {
    long last = 0;
    for (const auto& [label, obid] : ids_) last = std::max(last, std::stol(obid));
    const std::string n = std::to_string(last + 2);
    return std::string(12 - n.size(), '0') + n;
  }
  // The exchange file as the CAD side writes it on its host (rooted at "/").
  void write(const Objects& objs) const {
    sysObjSet* set = sys_objset_create();
    for (const auto& [key, slots] : objs) {
      sysObj* o = nullptr;
      sys_objset_obj_create(set, key.c_str(), &o);
      for (const auto& [n, v] : slots) sys_obj_slot_set(o, n.c_str(), v.c_str());
    }
    EXPECT_EQ(sys_objset_file_write1(set, file().c_str()), 1);
    sys_objset_rm(&set);
  }
  Objects answer() const {
    sysObjSet* set = sys_objset_create();
    EXPECT_EQ(sys_objset_file_read1(set, file().c_str()), 1);
    Objects out;
    sysHTabGenCursor* c = nullptr;
    while (sys_objset_cursor_next(set, &c)) {
      sysObj* o = sys_objset_obj_cget(c);
      Slots& s = out[sys_objset_key_cget(c)];
      sysHTabGenCursor* sc = nullptr;
      while (sys_obj_slot_cursor_next(o, &sc))
        s[sys_obj_slotname_cget(sc)] = sys_obj_slotvalue_cget(sc) ? sys_obj_slotvalue_cget(sc) : "";
    }
    sys_objset_rm(&set);
    return out;
  }
  std::string file() const { return exmap_ + "/save.vyd"; }
  // Sends the save; its mfail.
  integer save() const {
    SetOfStrings in = low_set_create_str(1), out = nullptr;
    low_set_add_str(in, file().c_str());
    integer mfail = -1;
    EXPECT_EQ(_x3UpdateFromFile("PdmSessn", 0, "PdmSessn", in, &out, &mfail), 0) << slurp(dir_ + "/server.log");
    low_set_destroy(&in);
    low_set_destroy(&out);
    return mfail;
  }
  // The store as the plt tool dumps it beside the running server: per object of the
  // class and below its OBID and attributes.
  std::map<std::string, Slots> dump(const char* cls) const {
    const std::string out = dir_ + "/dump.out";
    const std::string cmd = std::string(VYD_BIN_DIR "/plt --home ") + dir_ + " dump " + cls + " >" + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(out);
    std::map<std::string, Slots> objs;
    std::istringstream in(slurp(out));
    std::string obid;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("  ", 0) == 0 && !obid.empty()) {
        const size_t eq = line.find(" = ");
        if (eq != std::string::npos) objs[obid][line.substr(2, eq - 2)] = line.substr(eq + 3);
      } else if (const size_t sp = line.find(' '); sp != std::string::npos && line.find("objects") == std::string::npos) {
        obid = line.substr(sp + 1);
        objs[obid];
      }
    }
    return objs;
  }
  int count(const char* cls) const { return static_cast<int>(dump(cls).size()); }
  std::string stored(const std::string& obid, const char* attr) const {
    const auto all = dump("PltRoot");
    auto it = all.find(obid);
    if (it == all.end()) return "<gone>";
    auto a = it->second.find(attr);
    return a == it->second.end() ? "" : a->second;
  }
  std::string dir_, exmap_, vault_, work_, record_;
  std::map<std::string, std::string> ids_;
  pid_t server_ = -1;
};

TEST_F(SaveFromCatia, TheRequestIsAppliedSavedAndAnsweredNodeByNode) {
  const std::string oldRel = oldRelation();
  ASSERT_FALSE(oldRel.empty());
  write(request());
  EXPECT_EQ(save(), 0);
  const Objects a = answer();
  EXPECT_EQ(a.at("ROOT").at("ACTION_SUCCESS"), "1");
  EXPECT_EQ(a.at("ROOT").at("PRDSUPPORT"), "1");
  // The root's product: product data holding the CATProduct in the work location.
  const Slots& prd = a.at("PRD");
  EXPECT_EQ(prd.at("PRODUCT_SUCCESS"), "1");
  EXPECT_EQ(prd.at("CLASSNAME"), "x0CatPrd");
  EXPECT_EQ(slurp(work_ + "/pa.CATProduct"), "the product of A");
  // The occurrence of B with its position.
  const Slots& b = a.at("B");
  EXPECT_EQ(b.at("INSTANTIATE_SUCCESS"), "1");
  EXPECT_EQ(stored(b.at("REL_OBID"), "Left"), ids_.at("pa"));
  EXPECT_EQ(stored(b.at("REL_OBID"), "g0InstanceName"), "b.1");
  // The model's new geometry in the vault, byte for byte.
  EXPECT_EQ(slurp(vault_ + "/m1.CATPart"), "geometry saved by CATIA");
  EXPECT_EQ(a.at("M1").at("MODEL_UPD_SUCCESS"), "1");
  // The relation CATIA removed is gone.
  EXPECT_EQ(a.at("OLD").at("REMOVE_SUCCESS"), "1");
  EXPECT_EQ(stored(oldRel, "Left"), "<gone>");
}

TEST_F(SaveFromCatia, AFailingNodeLeavesNothingOfItAndTheNodesBeforeItApplied) {
  struct Case {
    const char* name;
    void (*change)(Objects&);
  } cases[] = {
      // The part B is gone: the product before it stays, the model after it is not saved.
      {"the instantiated part is missing", [](Objects& r) { r["B"]["OBID"] = "000000009999"; }},
      // B lists the root again.
      {"a SUBASSEMBLIES cycle", [](Objects& r) {
         r["B"].erase("INSTANTIATE_IN_MP");
         r["B"]["CLASSNAME"] = "";
         r["B"]["SUBASSEMBLIES"] = "ROOT";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) {  // each case on a fresh home and server
      TearDown();
      SetUp();
    }
    Objects r = request();
    c.change(r);
    write(r);
    const int relations = count("AssmStrc");
    EXPECT_EQ(save(), 0);
    const Objects a = answer();
    EXPECT_EQ(a.at("ROOT").at("ACTION_SUCCESS"), "0");
    // The product and the removal come before the children: they stay applied.
    EXPECT_EQ(a.at("PRD").at("PRODUCT_SUCCESS"), "1");
    EXPECT_EQ(a.at("OLD").at("REMOVE_SUCCESS"), "1");
    EXPECT_FALSE(a.at("B").count("REL_OBID"));
    EXPECT_EQ(count("AssmStrc"), relations - 1) << "nothing of the failing node is stored";
    EXPECT_FALSE(a.at("M1").count("MODEL_UPD_SUCCESS"));
    EXPECT_EQ(slurp(vault_ + "/m1.CATPart"), "geometry before");
  }
}

TEST_F(SaveFromCatia, ARequestWithoutExchangeMapLeavesTheFileUntouched) {
  Objects r = request();
  r["COMMAND"].erase("EXMAP");
  write(r);
  const std::string before = slurp(file());
  EXPECT_EQ(save(), 20);
  EXPECT_EQ(slurp(file()), before);
  EXPECT_EQ(count("x0CatPrd"), 0);
}

}  // namespace
