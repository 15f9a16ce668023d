// Fixture of the session class's exchange messages: a home with a "UNIX" work host "ux" and
// a "WINDOWS" host "win", the generic layer, the product and the neighbour table loaded, a
// launched CATIA workbench, and exchange files written and read on a host as the session
// user, as the CAD side would.
#ifndef TESTS_VYD_SESSN_FIXTURE_H
#define TESTS_VYD_SESSN_FIXTURE_H

#include <initializer_list>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"

namespace sessntest {

using exchtest::Objects;

// The pairs of a name-value set as "name=value;" in order ("" for none).
inline std::string pairs(NVSET s) {
  std::string out;
  for (int i = 0; i < dlow_nvs_size(s); ++i) {
    string n = nullptr, v = nullptr;
    dlow_nvs_get_byi(s, i, &n, &v);
    out += std::string(n ? n : "") + "=" + (v ? v : "") + ";";
  }
  return out;
}

// The elements of a value in the list syntax.
inline std::vector<std::string> split(const std::string& l) {
  int n = 0;
  char** el = nullptr;
  sys_strlist_split(l.c_str(), &n, &el);
  std::vector<std::string> out(el, el + n);
  sys_strlist_split_free(n, el);
  return out;
}

// A sender of the session class: its stub with the receiving class filled in.
using Stub = PLTstatus (*)(PLTconstString, int, PLTconstString, SetOfStrings, SetOfStrings*, integer*);

struct Result {
  PLTstatus status = -1;
  integer mfail = -1;
  bool outputNull = false;
};

class SessnTest : public exchtest::ExchTest {
 protected:
  // The CAD side's exchange map "/x" on both hosts.
  void SetUp() override {
    exchtest::ExchTest::SetUp();
    exchtest::fs::create_directories(ux_ + "/x");
    exchtest::fs::create_directories(win_ + "/x");
  }
  void open(const std::string& globalKeys = "", const std::string& hostKeys = "") {
    exchtest::ExchTest::open(globalKeys, hostKeys);
    loadMethodLibrary("libsvyd.so");
  }
  // Opens the CATIA workbench as a user would, with its component information object
  // that keeps a request's document components, and gives its window id.
  std::string launch() {
    integer mfail = -1;
    EXPECT_EQ(_g3LaunchWbnch("x0WkBnch", 0, "x0WkBnch", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ObjectPtr info = nullptr;
    EXPECT_EQ(objNew("x0AttrLs", &info), 0);
    EXPECT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
    objDispose(info);
    return var("x0WBInfo", "g0CatWBId");
  }
  // Sends the message with these input elements.
  static Result send(Stub stub, const std::vector<std::string>& input) {
    SetOfStrings in = low_set_create_str(1);
    for (const auto& s : input) low_set_add_str(in, s.c_str());
    Result r;
    SetOfStrings out = reinterpret_cast<SetOfStrings>(&r);  // must come back null
    r.status = stub("PdmSessn", 0, "PdmSessn", in, &out, &r.mfail);
    r.outputNull = out == nullptr;
    low_set_destroy(&in);
    return r;
  }
  // An exchange file on a host ("/x/rfile.vyd" on "ux"), written as the session user.
  static void writeFile(const char* host, const std::string& path, const Objects& objs) {
    sysObjSet* set = exchtest::objset(objs);
    integer mfail = -1;
    const std::string user = sessionUser();
    ASSERT_EQ(x7WriteObjMgrToFile(host, user.c_str(), path.c_str(), set, &mfail), 0);
    ASSERT_EQ(mfail, 0);
    sys_objset_rm(&set);
  }
  static Objects readFile(const char* host, const std::string& path) {
    sysObjSet* set = nullptr;
    integer mfail = -1;
    const std::string user = sessionUser();
    EXPECT_EQ(x7ReadFileToObjMgr(host, user.c_str(), path.c_str(), &set, &mfail), 0);
    Objects out = exchtest::objects(set);
    sys_objset_rm(&set);
    return out;
  }
  // A file's bytes under a host's root ("" when missing).
  std::string bytes(const std::string& hostRoot, const std::string& path) const {
    return exchtest::slurp(hostRoot + path);
  }
  static void putVar(const char* group, const char* name, const char* value) {
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail), 0);
  }
  static std::string var(const char* group, const char* name) {
    string v = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", group, name, &v, &mfail), 0);
    std::string out = v ? v : "<none>";
    nlsStrFree(v);
    return out;
  }
  static std::string pending() { return var("g0Comm", "g0CommStatus"); }
  static std::string currentWindow() {
    string w = nullptr;
    smGetSessionCurWindowId(&w);
    return w ? w : "<none>";
  }
  // A window of the user's other work, current when the message arrives.
  static std::string otherWindow() {
    string w = nullptr;
    EXPECT_EQ(uiOpenBrowserWindow(nullptr, &w), 0);
    std::string id = w ? w : "";
    nlsStrFree(w);
    EXPECT_EQ(smSetSessionCurWindowId(id.c_str()), 0);
    return id;
  }
  // The session's preference object of `cls` with these attributes.
  static void setPref(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew(cls, &p), 0);
    for (const auto& [name, value] : attrs)
      if (value) objSetAttribute(p, name, value);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj(cls, 0, cls, "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
};

// The CATIA file a request is about, and the request file the CAD side writes beside it.
inline constexpr char kCatia[] = "/x/doc1.CATPart";
inline constexpr char kRequest[] = "/x/rfile.vyd";

// A request naming the document components "D1" of the CATIA file, its class and items.
inline Objects documentRequest(const char* catClass, const char* items) {
  return {{"COMMAND", {{"EXMAP", "/x"}}},
          {"ROOT", {{"CATCLASSNAME", catClass}, {"SUBASSEMBLIES", items}, {"DOCCOMS", "{D1}"}}},
          {"D1", {{"ID", "m1"}, {"EXTERNAL_LOCATION", kCatia}}}};
}

// A launched CATIA workbench with no request pending, for the requests and their
// withdrawals.
class WorkbenchTest : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
    wbWindow_ = launch();
    putVar("g0Comm", "g0CommStatus", "UNDEFINED_STATUS");
  }
  std::string wbWindow_;
};

}  // namespace sessntest

#endif
