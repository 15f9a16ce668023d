// The launch of a workbench end to end on a fresh session (window, variables, objects,
// pending request, the recorded listener start), a second launch, the window and
// communication state, identifiers and object creation, and the version text.
#include "tests/fep/wbfixture.h"

#include <filesystem>

#include "plt/os.h"
#include "support/testfiles.h"

namespace {

class Launch : public wbtest::WbTest {
 protected:
  // tstWB names a listener program and the configuration key of its directory; the key has no
  // value in this fixture, while ListenerDir below sets it. tstPrs and tstDlg share the attribute
  // PartNumber, so a value can pass from dialog to object by name. tstPWB is persistent and takes
  // the launch through the database.
  Launch() {
    schema_ =
        "class tstWB g0GenWB dynamic\n"
        "const tstWB g0ListenerC \"vydlstnr\"\n"
        "const tstWB g0LisPathNameC \"VYD_LISTENER_DIR\"\n"
        "const tstWB g0ListLogFileC \"vydlstnr_\"\n"
        "class tstSubWB tstWB dynamic\n"
        "class tstNoDirWB g0GenWB dynamic\n"
        "const tstNoDirWB g0ListenerC \"vydlstnr\"\n"
        "const tstNoDirWB g0LisPathNameC \"\"\n"
        "const tstNoDirWB g0ListLogFileC \"vydlstnr_\"\n"
        "class tstPrs g0PdmItm persistent\n"
        "attr tstPrs PartNumber string\n"
        "class tstDlg PltRoot dynamic\n"
        "attr tstDlg PartNumber string\n"
        "class tstPWB g0GenWB persistent\n"
        "attr tstPWB BrowserWindowName string\n";
  }
  static std::string user() {
    string u = nullptr;
    smGetSessionUsrName(&u);
    return u ? u : "";
  }
  // Launches a workbench of the class and hands out the workbench object it stored.
  static ObjectPtr launch(const char* cls) {
    // The launch leaves its workbench object in the global store under the class name, and this
    // reads it back from there. The caller has to dispose the result.
    integer mfail = -1;
    EXPECT_EQ(_g3LaunchWbnch(cls, 0, cls, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    ObjectPtr wb = nullptr;
    EXPECT_EQ(_g3GlobPtrGet(cls, 0, cls, cls, &wb, &mfail), 0);
    return wb;
  }
};

TEST_F(Launch, AGenericWorkbenchGetsItsWindowVariablesAndObjects) {
  integer mfail = -1;
  ObjectPtr wb = launch("g0GenWB");
  ASSERT_NE(wb, nullptr);
  EXPECT_NE(attr(wb, "OBID"), "<none>") << "a dynamic workbench gets a fresh OBID";
  const std::string win = var("g0WBInfo", "g0CatWBId");
  ASSERT_NE(win, "<none>");
  int exists = 0;
  ASSERT_EQ(uiDoesWindowExist(win.c_str(), &exists), 0);
  EXPECT_EQ(exists, 1);
  ObjectPtr bg = nullptr;
  ASSERT_EQ(uiGetBgObject(win.c_str(), &bg), 0);
  EXPECT_EQ(attr(bg, "OBID"), attr(wb, "OBID")) << "the window shows the workbench object";
  string title = nullptr;
  uiGetWindowTitle(win.c_str(), &title);
  EXPECT_STREQ(title, "Generic Workbench") << "no listener named: the title is set";
  nlsStrFree(title);
  EXPECT_EQ(var("g0WBInfo", "g0AcceptToCatia"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0ExpDeexp"), "+");
  EXPECT_EQ(var("g0WBInfo", "g0ModelClassToExpand"), "g0GenMod");
  EXPECT_EQ(var("g0WBInfo", "g0HideModelsBeforeExpand"), "+");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
  EXPECT_EQ(storedClass("g0ModInf"), "g0ModInf");
  EXPECT_EQ(storedClass("g0AttrLs"), "g0AttrLs");
  EXPECT_EQ(storedClass("removed"), "g0RmvdOb");
  EXPECT_EQ(osRunCount(), 0);
  string winId = nullptr;
  ASSERT_EQ(_g3GetWBSysVars("g0GenWB", 0, "g0GenWB", &winId, &mfail), 0);
  EXPECT_EQ(std::string(winId ? winId : ""), win);
  nlsStrFree(winId);
  objDispose(wb);
  objDispose(bg);
}

TEST_F(Launch, TheListenerIsStartedOnTheWorkHostWithItsArgumentVector) {
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("tstWB", 0, "tstWB", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "a listener that cannot start does not fail the launch";
  const std::string win = var("g0WBInfo", "g0CatWBId");
  ASSERT_EQ(osRunCount(), 1);
  PLTosRun run{};
  ASSERT_EQ(osGetRun(0, &run), 0);
  EXPECT_STREQ(run.host, "pltlocal");
  EXPECT_EQ(std::string(run.account), user());
  EXPECT_STREQ(run.program, "vydlstnr") << "no configured directory: the bare name";
  std::vector<std::string> argv;
  for (int i = 0; i < low_set_size(run.argv); ++i) argv.push_back(low_set_get_str(run.argv, i));
  // The log path is made of /tmp/, the g0ListLogFileC text and the user name: for a user anna it
  // reads /tmp/vydlstnr_anna. The window id after -mpwin has to be the one stored in g0WBInfo.
  EXPECT_EQ(argv, (std::vector<std::string>{"vydlstnr", "-u", user(), "-mpwin", win, "-log",
                                            "/tmp/vydlstnr_" + user(), "-d"}));
  EXPECT_EQ(run.sync, 0);
  osFreeRun(&run);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"83g0GenWB001"}) << "not on the search path";
  string title = nullptr;
  uiGetWindowTitle(win.c_str(), &title);
  EXPECT_EQ(title, nullptr) << "with a listener the title is not set here";
}

TEST_F(Launch, ANamedListenerWithoutItsDirectoryKeyFailsTheLaunch) {
  // The schema gives every constant a text, so an empty key name is the key without value.
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("tstNoDirWB", 0, "tstNoDirWB", &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  const auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "23g0GenWB002");
  EXPECT_EQ(shown[0].mfail, 0) << "shown before the failure is set";
  EXPECT_EQ(osRunCount(), 0) << "no listener is started from the search path";
  // The launch fails halfway and takes nothing back: the communication status, stored before the
  // listener step, stays, while the removal marker, which a successful launch stores, is missing.
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS") << "the variables are already stored";
  EXPECT_EQ(storedClass("removed"), "<none>") << "a failed launch stores no removal marker";
}

TEST_F(Launch, ALaunchWithAnOpenWindowReactivatesIt) {
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  const std::string win = var("g0WBInfo", "g0CatWBId");
  // The status is moved off its start value, so a second launch that stored the variables again
  // would show: it would be back at UNDEFINED_STATUS.
  ASSERT_EQ(_g3ChngCommState("g0GenWB", 0, "g0GenWB", "ASSEMBLY_READ", &mfail), 0);
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"23g0GenWB009"});
  EXPECT_EQ(events().back(), "activate");
  EXPECT_EQ(var("g0WBInfo", "g0CatWBId"), win) << "no second workbench";
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "ASSEMBLY_READ");
}

TEST_F(Launch, AClosedWindowCountsAsNoWorkbenchAndTheOldTreeGoes) {
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  const std::string first = var("g0WBInfo", "g0CatWBId");
  // These calls give the first workbench a root item and a context, so that the next launch has an
  // old tree to replace.
  ObjectPtr root = nullptr, ctx = nullptr;
  ASSERT_EQ(_g3GetRootItem("g0GenWB", 0, "g0GenWB", &root, &mfail), 0);
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  objDispose(root);
  objDispose(ctx);
  // Only the window goes; no workbench method is called. The check has to ask for the window
  // itself, as a stored id alone does not prove that a workbench is open.
  ASSERT_EQ(uiCloseWindow(first.c_str()), 0);
  int exists = 1;
  ASSERT_EQ(_g3CheckIfWBExists("g0GenWB", 0, "g0GenWB", &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  EXPECT_NE(var("g0WBInfo", "g0CatWBId"), first);
  // The old entries are overwritten with g0RmvdOb objects rather than left empty, so a reader of
  // the store must expect that class under both keys.
  EXPECT_EQ(storedClass("WbRootItem"), "g0RmvdOb");
  EXPECT_EQ(storedClass("g0DwbMob"), "g0RmvdOb");
}

TEST_F(Launch, AWindowOfAnotherClassIsNoWorkbenchOfThisOne) {
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("g0GenWB", 0, "g0GenWB", &mfail), 0);
  int exists = 0;
  ASSERT_EQ(_g3CheckIfWBExists("g0GenWB", 0, "g0GenWB", &exists, &mfail), 0);
  EXPECT_EQ(exists, 1);
  // tstSubWB reads the same group g0WBInfo, whose window shows a g0GenWB.
  string before = nullptr;
  smGetSessionCurWindowId(&before);
  const std::string saved = before ? before : "";
  // The check may change the current window while it looks. A made-up id shows that it puts back
  // whatever was there before, even the name of no real window.
  smSetSessionCurWindowId("elsewhere");
  ASSERT_EQ(_g3CheckIfWBExists("tstSubWB", 0, "tstSubWB", &exists, &mfail), 0);
  EXPECT_EQ(exists, 0);
  string after = nullptr;
  smGetSessionCurWindowId(&after);
  EXPECT_STREQ(after, "elsewhere") << "the current window is put back";
}

TEST_F(Launch, TheListenersAddressIsReadBackOnceRegistered) {
  integer mfail = -1;
  string host = nullptr, ip = nullptr, port = nullptr;
  // No launch has run, so nothing is registered and the missing address is a failure with a
  // message. Address and port are then stored by hand under g0Comm. The host name stays missing,
  // which leaves its slot null without failing the call.
  ASSERT_EQ(_g3GetPortAndHost("g0GenWB", 0, "g0GenWB", &host, &ip, &port, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"23g0GenWB005"});
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0LstnrHostIpAdr", "10.0.0.7", &mfail), 0);
  ASSERT_EQ(_g3GlobVarPut("g0GenWB", 0, "g0GenWB", "g0Comm", "g0LstnrPort", "17321", &mfail), 0);
  ASSERT_EQ(_g3GetPortAndHost("g0GenWB", 0, "g0GenWB", &host, &ip, &port, &mfail), 0);
  EXPECT_EQ(mfail, 0) << "a missing host name alone is no failure";
  EXPECT_EQ(host, nullptr);
  EXPECT_STREQ(ip, "10.0.0.7");
  EXPECT_STREQ(port, "17321");
  EXPECT_EQ(events().back(), "activate");
  nlsStrFree(ip);
  nlsStrFree(port);
}

TEST_F(Launch, IdentifiersAreUniqueAndDynamicObjectsAreMadeInMemory) {
  integer mfail = -1;
  ObjectPtr dlg = nullptr, a = nullptr, b = nullptr;
  ASSERT_EQ(objNew("tstDlg", &dlg), 0);
  // A class without the method answers through the status and not through mfail. No object is
  // made, so the variable a is free for the next one.
  ASSERT_EQ(_g3CreateObject("g0GenWB", 0, "g0GenWB", dlg, &a, &mfail), PLT_ERR_NOMETHOD)
      << "g0GenWB is no PDM item class";
  ASSERT_EQ(objNew("x0CTRtIt", &a), 0);
  ASSERT_EQ(objNew("x0CTRtIt", &b), 0);
  ASSERT_EQ(_g3CreateOBIDAtClass(nullptr, 0, a, &mfail), 0);
  ASSERT_EQ(_g3CreateOBIDAtClass(nullptr, 0, b, &mfail), 0);
  EXPECT_NE(attr(a, "OBID"), attr(b, "OBID"));
  ASSERT_EQ(_g3CreateWidgetIdAtClass(nullptr, 0, a, &mfail), 0);
  EXPECT_NE(attr(a, "WidgetId"), "<none>");
  EXPECT_EQ(_g3CreateWidgetIds("g0PdmItm", 0, "g0PdmItm", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  for (ObjectPtr o : {dlg, a, b}) objDispose(o);
}

TEST_F(Launch, APersistentObjectIsCreatedInAFrameOfItsOwn) {
  integer mfail = -1;
  ObjectPtr dlg = nullptr, made = nullptr;
  ASSERT_EQ(objNew("tstDlg", &dlg), 0);
  objSetAttribute(dlg, "PartNumber", "P-1");
  ASSERT_EQ(_g3CreateObject("tstPrs", 0, "tstPrs", dlg, &made, &mfail), 0);
  ASSERT_EQ(mfail, 0);
  ASSERT_NE(made, nullptr);
  // Zero open frames shows that the creation closed the frame it opened; loading by OBID then
  // shows that the object reached the database.
  EXPECT_EQ(dbOpenFrames(), 0);
  ObjectPtr stored = nullptr;
  ASSERT_EQ(dbLoadObject(attr(made, "OBID").c_str(), &stored), 0);
  EXPECT_EQ(attr(stored, "PartNumber"), "P-1");
  // Deleting it goes through its own frame as well.
  ASSERT_EQ(_g3DeleteObjectAtClass(nullptr, 0, made, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ObjectPtr gone = nullptr;
  EXPECT_EQ(dbLoadObject(attr(made, "OBID").c_str(), &gone), PLT_ERR_NOTFOUND);
  for (ObjectPtr o : {dlg, made, stored}) objDispose(o);
}

TEST_F(Launch, DeletingADynamicObjectTakesEveryRelationThatTouchesIt) {
  integer mfail = -1;
  ObjectPtr ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  SetOfObjects list = nullptr;
  // Each row is OBID, Left, Right. X stands on the left in R1 and R5, on the right in R2 and on
  // both sides in R3, which must go just once. As R1 to R3 are neighbours, a loop that steps on
  // after removing an element would leave R2 behind. R4 does not name X and stays.
  const char* ends[][3] = {{"R1", "X", "A"}, {"R2", "A", "X"}, {"R3", "X", "X"}, {"R4", "B", "C"}, {"R5", "X", "D"}};
  for (auto& e : ends) {
    ObjectPtr rel = nullptr;
    objNew("g2GWbGIt", &rel);
    objSetAttribute(rel, "OBID", e[0]);
    objSetAttribute(rel, "Left", e[1]);
    objSetAttribute(rel, "Right", e[2]);
    ulyAddObjectToSet(&list, rel);
  }
  objSetSetOfObjects(ctx, "g2GnItDpList", list);
  // The list is disposed before the context is stored, so the test relies on the context holding
  // relations of its own.
  objDisposeAll(list);
  // The deletion works on the stored context, not on this object, so the list has to be stored
  // first and read back afterwards.
  ASSERT_EQ(_g3StoreCtx("g0GenWB", 0, "g0GenWB", ctx, &mfail), 0);
  objDispose(ctx);
  ObjectPtr item = nullptr;
  objNew("x0CTRtIt", &item);
  objSetAttribute(item, "OBID", "X");
  ASSERT_EQ(_g3DeleteObjectAtClass(nullptr, 0, item, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ctx = nullptr;
  ASSERT_EQ(_g3ReStoreCtx("g0GenWB", 0, "g0GenWB", &ctx, &mfail), 0);
  objGetSetOfObjects(ctx, "g2GnItDpList", &list);
  std::vector<std::string> left;
  for (int i = 0; i < low_set_size(list); ++i) left.push_back(attr(static_cast<ObjectPtr>(low_set_get(list, i)), "OBID"));
  EXPECT_EQ(left, (std::vector<std::string>{"R4"}));
  objDispose(ctx);
  objDispose(item);
}

TEST_F(Launch, TheVersionTextAndTheHelpMessage) {
  integer mfail = -1;
  string info = nullptr;
  ASSERT_EQ(_g3GetProductInfo("g0GenWB", 0, "g0GenWB", &info, &mfail), 0);
  // The version text stands in two expectations, here and in the help message, where it follows
  // FEPINFO=. Both have to change with a new version.
  EXPECT_STREQ(info, "FEP Version 10.19\nDate 05/20/2026");
  nlsStrFree(info);
  ASSERT_EQ(_g3HelpOnProduct("g0GenWB", 0, "g0GenWB", &mfail), 0);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "23g0GenWB001");
  EXPECT_EQ(shown[0].inserts, "FEPINFO=FEP Version 10.19\nDate 05/20/2026");
  EXPECT_EQ(events().back(), "activate");
}

// The production road: the listener's directory configured for the work host, the
// program path built for the host's operating system, the program checked before it starts.
class ListenerDir : public Launch {
 protected:
  // The first line is the value for hosts without one of their own. winbox replaces it with a
  // Windows path; odd does not, so it has a directory but an operating system for which no
  // listener is started. Each host root is a directory below the test's own, so a host's files can
  // be made locally.
  std::string config() const override {
    return "VYD_LISTENER_DIR=/opt/lst\n"
           "[host winbox]\nPLT_HOST_ROOT=" + hostRoot("winbox") + "\nPLT_HOST_OSTYPE=WINDOWS\n"
           "VYD_LISTENER_DIR=C:\\lst\n"
           "[host odd]\nPLT_HOST_ROOT=" + hostRoot("odd") + "\nPLT_HOST_OSTYPE=VMS\n";
  }
  std::string hostRoot(const std::string& host) const { return dir_ + "/hosts/" + host; }
  // A listener program file below the host's root, executable or not.
  void program(const std::string& host, const std::string& path, bool executable) {
    // path has to start with a slash, since it is appended to the root as it is. The parent
    // directories must exist before the file is written.
    const std::string file = hostRoot(host) + path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    plttest::spit(file, "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(file, executable ? std::filesystem::perms(0755) : std::filesystem::perms(0644));
  }
  struct Started {
    std::string host, program;
    std::vector<std::string> argv;
  };
  static std::vector<Started> starts() {
    std::vector<Started> out;
    for (int i = 0; i < osRunCount(); ++i) {
      PLTosRun run{};
      if (osGetRun(i, &run) != 0) break;
      // The strings are copied because osFreeRun releases the record. A null host or program
      // becomes an empty text, as a std::string cannot be made from null.
      Started s{run.host ? run.host : "", run.program ? run.program : "", {}};
      for (int k = 0; k < low_set_size(run.argv); ++k) s.argv.push_back(low_set_get_str(run.argv, k));
      out.push_back(s);
      osFreeRun(&run);
    }
    return out;
  }
};

TEST_F(ListenerDir, TheListenerIsStartedFromItsDirectoryByTheHostsPathRules) {
  // For winbox the program is started as C:\lst\vydlstnr.exe while the file lies at
  // /C/lst/vydlstnr.exe below the host's root: the drive letter becomes a directory, and the
  // Windows name gets .exe. On pltlocal both paths are the same, the directory followed by the
  // bare name.
  struct Case {
    const char* host;
    const char* file;     // below the host's root
    const char* program;  // as started
  } cases[] = {
      {"pltlocal", "/opt/lst/vydlstnr", "/opt/lst/vydlstnr"},
      {"winbox", "/C/lst/vydlstnr.exe", "C:\\lst\\vydlstnr.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    ASSERT_EQ(smSetSession(user().c_str(), c.host, c.host), 0);
    program(c.host, c.file, true);
    const int before = osRunCount();
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnch("tstWB", 0, "tstWB", &mfail), 0);
    EXPECT_EQ(mfail, 0);
    auto runs = starts();
    ASSERT_EQ(static_cast<int>(runs.size()), before + 1);
    EXPECT_EQ(runs.back().host, c.host);
    EXPECT_EQ(runs.back().program, c.program);
    ASSERT_FALSE(runs.back().argv.empty());
    EXPECT_EQ(runs.back().argv[0], "vydlstnr") << "the bare name, also with a directory";
    EXPECT_TRUE(shownTexts().empty());
  }
}

TEST_F(ListenerDir, AListenerFileThatCannotBeExecutedIsNotStarted) {
  program("pltlocal", "/opt/lst/vydlstnr", false);
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("tstWB", 0, "tstWB", &mfail), 0);
  EXPECT_EQ(mfail, 0) << "the launch itself succeeds";
  // Unlike the start by bare name, where the attempt is recorded, a file in a configured directory
  // is checked first, and a failed check records no start. The message is the same in both.
  EXPECT_EQ(osRunCount(), 0);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"83g0GenWB001"});
}

TEST_F(ListenerDir, AHostOfAnotherOperatingSystemStartsNoListener) {
  // An operating system without path rules is neither a failure nor worth a message: the launch
  // goes through and the listener is left out silently.
  ASSERT_EQ(smSetSession(user().c_str(), "odd", "odd"), 0);
  integer mfail = -1;
  ASSERT_EQ(_g3LaunchWbnch("tstWB", 0, "tstWB", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(osRunCount(), 0);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(Launch, WithoutAWindowTheListenerIsToldNull) {
  integer mfail = -1;
  // Calls the communication step directly, without a launch, so no window id has been stored. The
  // option keeps its value slot and gets the text Null, so the arguments after it do not shift.
  ASSERT_EQ(_g3SetCommVars("tstWB", 0, "tstWB", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(osRunCount(), 1);
  PLTosRun run{};
  ASSERT_EQ(osGetRun(0, &run), 0);
  ASSERT_GE(low_set_size(run.argv), 5);
  EXPECT_STREQ(low_set_get_str(run.argv, 3), "-mpwin");
  EXPECT_STREQ(low_set_get_str(run.argv, 4), "Null");
  osFreeRun(&run);
}

TEST_F(Launch, APersistentWorkbenchIsADatabaseObjectShownInABrowser) {
  ObjectPtr wb = launch("tstPWB");
  ASSERT_NE(wb, nullptr);
  EXPECT_EQ(attr(wb, "Class"), "tstPWB");
  ObjectPtr stored = nullptr;
  ASSERT_EQ(dbLoadObject(attr(wb, "OBID").c_str(), &stored), 0) << "created in the database";
  // rfind from position 0 gives 0 only for a text that begins with the prefix; the rest of the
  // window name is left open.
  EXPECT_EQ(attr(stored, "BrowserWindowName").rfind("Generic ", 0), 0u) << attr(stored, "BrowserWindowName");
  const std::string win = var("g0WBInfo", "g0CatWBId");
  EXPECT_NE(win, "<none>");
  EXPECT_EQ(var("g0Comm", "g0CommStatus"), "UNDEFINED_STATUS");
  objDispose(wb);
  objDispose(stored);
}

// The launch writes its new objects over what the caller sent in both slots; in the
// sanitizer tree a sent object it lost track of ends this test with a leak report.
TEST_F(Launch, ALaunchFreesTheObjectsItWasSentAndHandsBackItsOwn) {
  const struct {
    const char* cls;
    bool shared;  // a dynamic workbench is its own background
  } cases[] = {{"g0GenWB", true}, {"tstPWB", false}};
  for (const auto& c : cases) {
    ObjectPtr browser = nullptr, background = nullptr;
    ASSERT_EQ(objNew("tstDlg", &browser), 0);
    // The slots hold two separate objects. From the call on they belong to the launch, so the test
    // does not dispose them itself.
    ASSERT_EQ(objNew("tstDlg", &background), 0);
    objSetAttribute(browser, "PartNumber", "sent browser");
    objSetAttribute(background, "PartNumber", "sent background");
    integer mfail = -1;
    ASSERT_EQ(_g3LaunchWbnchObject(c.cls, 0, c.cls, &browser, &background, &mfail), 0) << c.cls;
    EXPECT_EQ(mfail, 0) << c.cls;
    EXPECT_EQ(attr(background, "Class"), c.cls);
    EXPECT_EQ(attr(browser, "Class"), c.shared ? c.cls : "PdmBrw");
    EXPECT_EQ(browser == background, c.shared) << c.cls;
    // For a dynamic workbench both slots hold the same object, which must be disposed once; tstPWB
    // hands back two objects, and each needs its own call.
    if (browser != background) objDispose(browser);
    objDispose(background);
  }
}

}  // namespace
