// The platform calls that opening, creating and launching CATIA files rely on: a query
// through a query object (a list of values per attribute, an empty list matching all),
// the session's database scope and the store's databases, a file copied over another
// whole or not at all, the desktop's selection, window kind and home collection, a
// program started without a shell, a tool's quick launch and the default Open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using V = std::vector<std::string>;

// a[i] holds the address of an argument, so this gives a reference to the caller's own variable.
// With T as integer*, one more dereference writes the caller's integer.
template <class T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

// Shared by every test in the process, so SetUp clears it before each one.
V& launched() {
  static V l;
  return l;
}
// A tool class's launch, recording the tool, the item and the dialog it was given.
PLTstatus toolLaunch(void** a) {
  // Reads the Command attribute, despite the name. A null object gives "-" and an object without a
  // Command gives an empty string, so the two can be told apart in the record.
  auto obid = [](ObjectPtr o) {
    string v = nullptr;
    if (o) objGetAttribute(o, "Command", &v);
    return std::string(o ? (v ? v : "") : "-");
  };
  launched().push_back(std::string(arg<PLTconstString>(a, 0)) + " " + obid(arg<ObjectPtr>(a, 1)) + " " +
                       obid(arg<ObjectPtr>(a, 2)) + " " + obid(arg<ObjectPtr>(a, 3)));
  *arg<integer*>(a, 4) = 0;
  return 0;
}
// The key joins the class name TstTool and the message name DoLaunch.
const plttest::TestRow kRows[] = {{"TstToolDoLaunch", toolLaunch}};
PLTstatus rows(char* key, methodPtr_t* e) { return plttest::lookupIn(kRows, key, e); }

class CtCalls : public plttest::PltHomeTest {
 protected:
  // Holds back the opening until SetUp has added the host section and the classes.
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    // This directory serves as the root of host ux, so a FullPath of /files/src.txt on that host
    // is the file files/src.txt below it.
    ux_ = dir_ + "/hosts/ux";
    fs::create_directories(ux_ + "/files");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    addSchema(
        "class TstFile PdmItem persistent\n"
        "attr TstFile HostName string max 64\nattr TstFile FullPath string max 256\n"
        "attr TstFile OwnerDirName string max 64\nattr TstFile PathTail string max 256\nattr TstFile Path string max 64\n"
        "class TstQry PltRoot dynamic\nattr TstQry PathList list\nattr TstQry HostName string max 64\n"
        "class TstTool PltRoot dynamic\nattr TstTool Command string max 256\n");
    openHome();
    // Makes ux the session's work host; the program test later expects its run to be recorded
    // there.
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    registerLookup(rows);
    launched().clear();
  }
  void TearDown() override {
    for (ObjectPtr o : owned_) objDispose(o);
    PltHomeTest::TearDown();
  }
  // The fixture owns the object whether or not it is stored, so the pointer stays good until
  // TearDown and callers must not dispose it.
  ObjectPtr make(const char* cls, std::initializer_list<std::pair<const char*, const char*>> attrs, bool store = false) {
    ObjectPtr o = nullptr;
    EXPECT_EQ(objNew(cls, &o), 0);
    for (const auto& [n, v] : attrs) EXPECT_EQ(objSetAttribute(o, n, v), 0) << n;
    if (store) {
      EXPECT_EQ(dbStoreObject(o), 0);
    }
    owned_.push_back(o);
    return o;
  }
  static V texts(SetOfObjects set, const char* attr) {
    V out;
    for (int i = 0; i < low_set_size(set); ++i) {
      string v = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(set, i)), attr, &v);
      out.push_back(v ? v : "");
    }
    return out;
  }
  static V strings(SetOfStrings s) {
    V out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
    return out;
  }
  std::string ux_;
  std::vector<ObjectPtr> owned_;
};

// The values in a list are alternatives, and different attributes must hold together: {"a", "b"}
// with h1 finds a and b but leaves out the a on h2. A host that is not set restricts nothing, and
// a value that matches no file gives an empty result, not a failure.
TEST_F(CtCalls, AQueryObjectSelectsByItsListsAndAnEmptyListMatchesAll) {
  make("TstFile", {{"Path", "a"}, {"HostName", "h1"}}, true);
  make("TstFile", {{"Path", "b"}, {"HostName", "h1"}}, true);
  make("TstFile", {{"Path", "a"}, {"HostName", "h2"}}, true);
  struct Case {
    V paths;
    const char* host;
    V found;
  } cases[] = {{{}, nullptr, {"a", "b", "a"}}, {{"a"}, nullptr, {"a", "a"}}, {{"a", "b"}, "h1", {"a", "b"}},
               {{"c"}, nullptr, {}}};
  for (const Case& c : cases) {
    ObjectPtr q = make("TstQry", {});
    for (const std::string& p : c.paths) objListAdd(q, "PathList", p.c_str());
    if (c.host) objSetAttribute(q, "HostName", c.host);
    SetOfObjects found = nullptr;
    integer mfail = -1;
    ASSERT_EQ(_QueryObject("TstFile", 0, "TstFile", q, nullptr, 1, &found, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(texts(found, "Path"), c.found);
    ulyObjDisposeAll(&found);
  }
}

TEST_F(CtCalls, TheScopeIsHandedOutAsASetAndTheStoreNamesItsDatabases) {
  SetOfStrings scope = nullptr;
  ASSERT_EQ(smGetSessionDbScope(&scope), 0);
  // An unscoped session is told by a null set, not by an empty one.
  EXPECT_EQ(scope, nullptr) << "an unscoped session sees every database";
  make("TstFile", {{"CurDbName", "d2"}}, true);
  make("TstFile", {{"CurDbName", "d1"}}, true);
  make("TstFile", {{"CurDbName", "d2"}}, true);
  MetaPtr meta = nullptr;
  ASSERT_EQ(oiMetaGetDefaultMeta(&meta), 0);
  SetOfStrings dbs = nullptr;
  ASSERT_EQ(metaGetDb(meta, &dbs), 0);
  // Three files were stored in d2, d1 and d2; the answer names each database once, in sorted
  // order.
  EXPECT_EQ(strings(dbs), (V{"d1", "d2"}));
  SetOfStrings one = low_set_create_str(1);
  low_set_add_str(one, "d1");
  ASSERT_EQ(smSetSessionDbScope(one), 0);
  ASSERT_EQ(smGetSessionDbScope(&scope), 0);
  EXPECT_EQ(strings(scope), V{"d1"});
  // The caller gets a set of its own, so scope and one are destroyed separately below.
  EXPECT_NE(scope, one) << "a copy";
  low_set_destroy(&scope);
  low_set_destroy(&one);
  low_set_destroy(&dbs);
}

TEST_F(CtCalls, AFileIsCopiedOverAnotherWholeOrNotAtAll) {
  plttest::spit(ux_ + "/files/src.txt", "new content");
  plttest::spit(ux_ + "/files/dst.txt", "old");
  ObjectPtr src = make("TstFile", {{"HostName", "ux"}, {"FullPath", "/files/src.txt"}});
  ObjectPtr dst = make("TstFile", {{"HostName", "ux"}, {"FullPath", "/files/dst.txt"}});
  ObjectPtr gone = make("TstFile", {{"HostName", "ux"}, {"FullPath", "/files/gone.txt"}});
  // Lists the directory to catch a partial or temporary file left by a copy. The names are sorted
  // because directory iteration has no fixed order.
  auto left = [this] {
    V names;
    for (const auto& e : fs::directory_iterator(ux_ + "/files")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  integer mfail = -1;
  // The missing source is reported as 1001 in mfail while the call returns 0, and the target must
  // still hold its old content.
  ASSERT_EQ(_DoCopyAtOsAtClass(nullptr, 0, gone, dst, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(plttest::slurp(ux_ + "/files/dst.txt"), "old");
  EXPECT_EQ(left(), (V{"dst.txt", "src.txt"})) << "nothing left beside the target";
  ASSERT_EQ(_DoCopyAtOsAtClass(nullptr, 0, src, dst, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(plttest::slurp(ux_ + "/files/dst.txt"), "new content");
  EXPECT_EQ(left(), (V{"dst.txt", "src.txt"})) << "no copy left beside the target";
}

TEST_F(CtCalls, TheDesktopTellsTheSelectionTheWindowKindAndTheHomeCollection) {
  SetOfObjects sel = nullptr;
  ASSERT_EQ(uiGetSelectedObjects(&sel), 0);
  EXPECT_EQ(low_set_size(sel), 0);
  ulyObjDisposeAll(&sel);
  SetOfObjects two = nullptr;
  // The set gets copies: the originals are disposed through owned_ in TearDown and the copies by
  // ulyObjDisposeAll below. The first call starts from a null set.
  ulyCopyObjectToSet(&two, make("TstFile", {{"Path", "x"}}));
  ulyCopyObjectToSet(&two, make("TstFile", {{"Path", "y"}}));
  ASSERT_EQ(uiSetSelectedObjects(two), 0);
  ASSERT_EQ(uiGetSelectedObjects(&sel), 0);
  EXPECT_EQ(texts(sel, "Path"), (V{"x", "y"}));
  ulyObjDisposeAll(&sel);

  string win = nullptr;
  ASSERT_EQ(uiOpenBrowserWindow(nullptr, &win), 0);
  ASSERT_EQ(uiSetWindowBrwId(win, "BrwHome"), 0);
  ObjectPtr w = nullptr;
  ASSERT_EQ(uiGetWindowObject(&w), 0);
  string brw = nullptr, id = nullptr;
  objGetAttribute(w, "BrwId", &brw);
  objGetAttribute(w, "WindowId", &id);
  EXPECT_STREQ(brw, "BrwHome");
  EXPECT_STREQ(id, win);
  objDispose(w);
  nlsStrFree(win);

  ObjectPtr stored = make("TstFile", {}, true);
  SetOfObjects add = nullptr;
  ulyCopyObjectToSet(&add, stored);
  ASSERT_EQ(uiAddObjectsToHome(add, nullptr), 0);
  string added = nullptr;
  ASSERT_EQ(uiHomeObjectsAdded(&added), 0);
  string obid = nullptr;
  objGetAttribute(stored, "OBID", &obid);
  // The added objects are listed by OBID with a newline after each, so a single object still ends
  // in one.
  EXPECT_EQ(std::string(added), std::string(obid) + "\n");
  nlsStrFree(added);
  ulyObjDisposeAll(&add);
  ulyObjDisposeAll(&two);
}

TEST_F(CtCalls, AProgramStartsOnTheWorkHostAsTheUserWithItsArgumentsAsGiven) {
  SetOfStrings cmd = low_set_create_str(3);
  low_set_add_str(cmd, "/bin/true");
  // A shell would split this at the space and end the command at the semicolon. Finding it as one
  // entry of argv shows that the argument was passed on untouched.
  low_set_add_str(cmd, "a b;c");
  integer mfail = -1;
  ASSERT_EQ(_RunCommandAsync("PdmSessn", 0, "PdmSessn", cmd, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  ASSERT_EQ(osRunCount(), 1);
  PLTosRun run;
  ASSERT_EQ(osGetRun(0, &run), 0);
  EXPECT_STREQ(run.host, "ux");
  EXPECT_EQ(run.sync, 0);
  EXPECT_EQ(strings(run.argv), (V{"/bin/true", "a b;c"}));
  osFreeRun(&run);
  // A command with no program in it is refused with 1001 and leaves no run recorded, so the count
  // stays at 1.
  SetOfStrings none = low_set_create_str(1);
  ASSERT_EQ(_RunCommandAsync("PdmSessn", 0, "PdmSessn", none, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(osRunCount(), 1);
  low_set_destroy(&cmd);
  low_set_destroy(&none);
}

TEST_F(CtCalls, AQuickLaunchLaunchesTheToolWithItselfAndOpenHasADefault) {
  ObjectPtr tool = make("TstTool", {{"Command", "run me"}});
  integer mfail = -1;
  ASSERT_EQ(_LaunchQuick("TstTool", 0, "TstTool", tool, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The tool stands in the first and last object places, and the null passed as the item shows as
  // "-" between them.
  EXPECT_EQ(launched(), V{"TstTool run me - run me"});
  // The lookup has no row for opening a TstTool, so the success comes from the platform's default.
  ASSERT_EQ(_OpenAtClass(nullptr, 0, tool, &mfail), 0);
  EXPECT_EQ(mfail, 0);
}

}  // namespace
