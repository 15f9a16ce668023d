// The structure synchronisation end to end: the product's method server with the generic
// layer's and the neighbour library loaded, the workbench launched by a client, a CAD host
// rooted at "/" with its exchange map and the vault in directories of the test; the test
// plays the CAD side: it writes a tree that creates a part with its product, gives the
// existing root part a product whose file goes into the vault, creates one assembly
// relation, sends the synchronisation and reads the answer "syncout.vyd" beside its file.
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

class SynchEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = plttest::makeTempDir("/tmp/vydsynch-");
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(pltHomeCreate(dir_.c_str(), "localhost"), 0);
    fs::copy(VYD_SOURCE_DIR "/schema", dir_ + "/schema", fs::copy_options::recursive);
    exmap_ = dir_ + "/cat/exmap";
    vault_ = dir_ + "/vault";
    fs::create_directories(exmap_);
    fs::create_directories(vault_);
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
    server_ = spawn({VYD_BIN_DIR "/vydsvr", "--home", dir_});
    for (int i = 0; i < 1000 && !fs::exists(dir_ + "/server.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir_ + "/server.sock")) << slurp(dir_ + "/server.log");
    std::string home = "--home=" + dir_;
    char* argv[] = {const_cast<char*>("e2e"), home.data(), nullptr};
    char** av = argv;
    ASSERT_EQ(clInitMB2(2, &av, nullptr), 0);
    for (int i = 0; i < 500 && clTestNetwork() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(clInitialize2(0), 0) << clLastError() << slurp(dir_ + "/server.log");
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    ASSERT_EQ(mfail, 0);
  }
  void TearDown() override {
    clLogout();
    clTerminate();
    clReleaseServers();
    if (fs::exists(record_ + ".pid")) kill(std::stoi(slurp(record_ + ".pid")), SIGTERM);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    for (const char* v : {"PLT_HOME", "PLT_SESSION", "PLT_WORK_HOST", "VYD_LISTENER_RECORD", "VYD_LISTENER_IDLE"})
      unsetenv(v);
    plttest::removeTree(dir_);
  }
  pid_t spawn(const std::vector<std::string>& argv) { return e2e::spawnLogged(dir_, argv); }
  // Stores a data set with the plt tool beside the running server: OBIDs by label.
  std::map<std::string, std::string> load(const std::string& lines) { return e2e::loadDataSet(dir_, lines); }
  // What the store holds, as the plt tool dumps it.
  std::string dump(const char* cls) {
    const std::string cmd = std::string(VYD_BIN_DIR "/plt --home ") + dir_ + " dump " + cls + " >" + dir_ +
                            "/dump.out 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return slurp(dir_ + "/dump.out");
  }
  void writeTree(const std::string& path, const Objects& tree) {
    sysObjSet* set = sys_objset_create();
    for (const auto& [key, slots] : tree) {
      sysObj* o = nullptr;
      sys_objset_obj_create(set, key.c_str(), &o);
      for (const auto& [n, v] : slots) sys_obj_slot_set(o, n.c_str(), v.c_str());
    }
    sys_objset_file_write1(set, path.c_str());
    sys_objset_rm(&set);
  }
  Objects readTree(const std::string& path) {
    Objects out;
    sysObjSet* set = sys_objset_create();
    if (!fs::exists(path)) return out;
    sys_objset_file_read1(set, path.c_str());
    sysHTabGenCursor* cur = nullptr;
    while (sys_objset_cursor_next(set, &cur)) {
      sysObj* o = sys_objset_obj_cget(cur);
      Slots& s = out[sys_objset_key_cget(cur)];
      for (int i = 0, n = sys_obj_slot_count(o); i < n; ++i) {
        const char* v = sys_obj_slotvalue_iget(o, i);
        s[sys_obj_slotname_iget(o, i)] = v ? v : "";
      }
    }
    sys_objset_cursor_rm(&cur);
    sys_objset_rm(&set);
    return out;
  }
  std::string dir_, exmap_, vault_, record_;
  pid_t server_ = -1;
};

TEST_F(SynchEndToEnd, TheCadSidesTreeIsAppliedAndAnsweredBesideItsFile) {
  const std::string me = getpwuid(geteuid())->pw_name;
  // New product data goes into the user's product work location, here the vault's directory.
  auto ids = load("object vault VaultDir OwnerDirName=vault1 HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object work WorkSDir OwnerDirName=wux HostName=localhost OwnerName=" + me + " UsrName=" + me +
                  " FullPath=" + vault_ + "\n"
                  "object r Part PartNumber=R-1\n"
                  "object c Part PartNumber=C-1\n"
                  "object cm PartMstr PartNumber=C\n"
                  "relation ItmRvPsm c cm\n");
  ObjectPtr prefs = nullptr;
  ASSERT_EQ(objNew("x0Prefs", &prefs), 0);
  objSetAttribute(prefs, "x1PrdDataWorkloc", "wux");
  integer prefFail = -1;
  ASSERT_EQ(_SetPrefInSesObj("x0Prefs", 0, "x0Prefs", "OmfSesWin", prefs, &prefFail), 0);
  ASSERT_EQ(prefFail, 0);
  objDispose(prefs);
  spit(exmap_ + "/r.CATProduct", "the product of R");
  spit(exmap_ + "/a.CATProduct", "the product of A");
  const std::string in = exmap_ + "/in.vyd";
  writeTree(in, {{"COMMAND", {{"EXMAP", exmap_}}},
                 {"ROOT", {{"OPCODE", "UPDATE"}, {"OBID", ids["r"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "R-1"},
                           {"SUBASSRELATIONS", "r1 r3"}, {"PRODUCT", "RP"}}},
                 {"RP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", exmap_ + "/r.CATProduct"}}},
                 {"r1", {{"OPCODE", "CREATE"}, {"INSTANCENAME", "c.1"}, {"SUBASSRELATIONS", "C"}}},
                 {"C", {{"OPCODE", "UPDATE"}, {"OBID", ids["c"]}, {"CLASSNAME", "Part"}, {"PARTNUMBER", "C-1"}}},
                 {"r3", {{"SUBASSRELATIONS", "A"}}},
                 {"A", {{"OPCODE", "CREATE"}, {"PARTNUMBER", "A-1"}, {"PRODUCT", "AP"}}},
                 {"AP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", exmap_ + "/a.CATProduct"}}}});
  SetOfStrings input = low_set_create_str(1);
  low_set_add_str(input, in.c_str());
  SetOfStrings output = nullptr;
  integer mfail = -1;
  ASSERT_EQ(_x3SynchFromFile("PdmSessn", 0, "PdmSessn", input, &output, &mfail), 0);
  low_set_destroy(&input);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(output, nullptr);

  const Objects answered = readTree(exmap_ + "/syncout.vyd");
  ASSERT_TRUE(answered.count("ROOT")) << slurp(exmap_ + "/syncout.vyd");
  EXPECT_EQ(answered.at("ROOT").at("ACTION_SUCCESS"), "1") << slurp(exmap_ + "/syncout.vyd");
  for (const char* key : {"r1_Result", "A_Result", "AP_Result", "RP_Result", "ROOT_Result"})
    EXPECT_EQ(answered.count(key) ? answered.at(key).at("ACTION_SUCCESS") : "<none>", "1") << key;
  // The store: the new part and its product, the relation made.
  const std::string parts = dump("Part"), assm = dump("AssmStrc");
  EXPECT_NE(parts.find("A-1"), std::string::npos);
  EXPECT_NE(dump("x0CatPrd").find("A-1"), std::string::npos);
  EXPECT_NE(assm.find("c.1"), std::string::npos);
  // The root's product file is in the vault byte for byte, under the name it was sent by.
  EXPECT_EQ(slurp(vault_ + "/r.CATProduct"), "the product of R");
  EXPECT_NE(answered.at("RP_Result").at("OBID"), "");
}

}  // namespace
