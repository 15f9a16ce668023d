// Fixture of the workbench's request intake, registration, size check and cancel: a home
// with the generic layer and the product library registered, a workbench window whose id
// the workbench keeps, its component information object, and a loopback CAD-side listener.
#ifndef TESTS_VYD_INTAKE_FIXTURE_H
#define TESTS_VYD_INTAKE_FIXTURE_H

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "exch_fixture.h"
#include "support/loopback.h"
#include "support/plthome.h"
#include "support/uievents.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"

namespace intaketest {

// What a stand-in was sent, one text per call ("class target ...").
inline std::vector<std::string>& sent(const std::string& message) {
  static std::map<std::string, std::vector<std::string>> calls;
  return calls[message];
}
inline void forgetSent() { sent("g3SetPortAndHost").clear(); }

template <class T>
T& arg(void** args, int i) {
  return *static_cast<T*>(args[i]);
}

// The CAD-side listener on the loopback: the answers are read after the message returned
// (the sender has closed by then), one text per connection, "code text" of its first frame.
struct AnswerListener {
  int sock = -1;
  int port = 0;
  AnswerListener() { sock = plttest::listenOnLoopback(8, &port); }
  ~AnswerListener() { close(sock); }
  AnswerListener(const AnswerListener&) = delete;
  AnswerListener& operator=(const AnswerListener&) = delete;
  // The bytes of each connection.
  std::vector<std::string> raw() const {
    std::vector<std::string> out;
    for (;;) {
      pollfd p{sock, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) break;
      int c = accept(sock, nullptr, nullptr);
      if (c < 0) break;
      std::string got;
      char buf[4096];
      for (ssize_t n; (n = recv(c, buf, sizeof buf, 0)) > 0;) got.append(buf, static_cast<size_t>(n));
      close(c);
      out.push_back(got);
    }
    return out;
  }
  std::vector<std::string> answers() const {
    std::vector<std::string> out;
    for (const std::string& got : raw()) {
      if (got.size() < 4) {
        out.push_back("<short>");
        continue;
      }
      const auto b = [&](size_t i) { return static_cast<unsigned char>(got[i]); };
      const int code = b(0) + 128 * b(1) - 8192;
      out.push_back(std::to_string(code) + " " + got.substr(4, b(2)));
    }
    return out;
  }
};

// The transfer tests' record of what their site rows were sent, and the veto their exit
// x3ToCatiaPre reports (recorded as "x3ToCatiaPre").
inline std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}
inline integer& veto() {
  static integer v = 0;
  return v;
}
inline PLTstatus preExit(void** a) {
  calls().push_back("x3ToCatiaPre");
  *arg<integer*>(a, 2) = veto();
  return 0;
}

// An object manager given as key -> slot -> value.
using exchtest::Objects;
using exchtest::objset;

// The object manager in the string-set form of a request.
inline SetOfStrings request(const Objects& objs) {
  sysObjSet* set = objset(objs);
  SetOfStrings strings = vydut_conv_objmgr_to_strlist(set);
  sys_objset_rm(&set);
  return strings;
}

class IntakeTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    plttest::PltHomeTest::SetUp();
    forgetSent();
  }
  // Opens the home with `config` and registers the libraries and the stand-ins.
  void open(const std::string& config = "") {
    if (!config.empty()) addConfig(config);
    openHome();
    loadMethodLibrary("libsfep.so");
    loadMethodLibrary("libsvyd.so");
  }
  // A workbench window whose id the workbench keeps, and its component information object.
  std::string openWorkbench() {
    string win = nullptr;
    EXPECT_EQ(uiOpenBrowserWindow(nullptr, &win), 0);
    std::string id = win ? win : "";
    nlsStrFree(win);
    putVar("x0WBInfo", "g0CatWBId", id.c_str());
    ObjectPtr info = nullptr;
    EXPECT_EQ(objNew("x0AttrLs", &info), 0);
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", info, &mfail), 0);
    objDispose(info);
    return id;
  }
  // The session's preference object of `cls` with these attributes (null: unset).
  static void setPref(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs) {
    ObjectPtr p = nullptr;
    ASSERT_EQ(objNew(cls, &p), 0);
    for (const auto& [name, value] : attrs)
      if (value) objSetAttribute(p, name, value);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj(cls, 0, cls, "OmfSesWin", p, &mfail), 0);
    objDispose(p);
  }
  static void putVar(const char* group, const char* name, const char* value) {
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", group, name, value, &mfail), 0);
    EXPECT_EQ(mfail, 0);
  }
  // A workbench variable, or "<none>".
  static std::string var(const char* group, const char* name) {
    string v = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobVarGet("g0GenWB", 0, "g0GenWB", group, name, &v, &mfail), 0);
    std::string out = v ? v : "<none>";
    nlsStrFree(v);
    return out;
  }
  // The component information object as the workbench keeps it (the caller disposes).
  static ObjectPtr componentInfo() {
    ObjectPtr o = nullptr;
    integer mfail = -1;
    EXPECT_EQ(_g3GlobPtrGet("g0GenWB", 0, "g0GenWB", "x0AttrLs", &o, &mfail), 0);
    return o;
  }
  static std::vector<std::string> list(ObjectPtr o, const char* attr) {
    SetOfStrings l = nullptr;
    EXPECT_EQ(objListGetList(o, attr, &l), 0);
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(l); ++i) out.emplace_back(low_set_get_str(l, i));
    return out;
  }
  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    for (const auto& t : shownTexts()) ids.push_back(t.id);
    return ids;
  }
  static std::vector<std::string> events() { return plttest::windowEvents(); }
};

}  // namespace intaketest

#endif
