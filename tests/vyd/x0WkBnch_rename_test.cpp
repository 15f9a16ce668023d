// Renaming inside CATIA files through the stub, with the cadside stand-in "VYDRename" on
// the search path: the files are copied from their work location into the rename
// directory, listed in "renamefile.vyd", rewritten by the program and copied back, and
// what was put into the rename directory goes again. Refusals come before any copy, and
// the configuration's binding to the work host never outlives the message.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exch_fixture.h"
#include "exits_fixture.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

namespace fs = std::filesystem;
using exchtest::Objects;
using exits::arg;
using exits::ExitsTest;
using plttest::slurp;
using plttest::spit;
using V = std::vector<std::string>;

// Each test calls open() first, then send() with a set of parallel lists, and looks at the files
// on disk, the recorded program runs and the messages shown.
class UpdateCatiaFiles : public ExitsTest {
 protected:
  // The home is opened by each test through open(), since the host's configuration differs between
  // tests and must be complete before that.
  bool openInSetUp() const override { return false; }
  // Goes past ExitsTest::SetUp to the class PltHomeTest, so open() itself has to register the
  // lookup and load the method library.
  void SetUp() override { plttest::PltHomeTest::SetUp(); }
  // The home: a "UNIX" work host "ux" with the rename directory "/ren" (`renameKey` holds
  // its line of the host's section), the host the program runs on.
  void open(const std::string& renameKey = "VYDRMAP=/ren\n", const std::string& osType = "UNIX") {
    ux_ = dir_ + "/hosts/ux";
    // The host's root is ux_, so "/ren" and "/wl" in messages and objects are these two
    // directories on disk.
    fs::create_directories(ux_ + "/ren");
    fs::create_directories(ux_ + "/wl");
    // Must precede openHome(). An empty osType leaves its line out altogether, and ONLY_ON_UX
    // stands in the host's section so that boundToHost() can probe for it.
    addConfig("PLT_LOCAL_HOST=ux\n[host ux]\nPLT_HOST_ROOT=" + ux_ + "\n" +
              (osType.empty() ? "" : "PLT_HOST_OSTYPE=" + osType + "\n") + renameKey + "ONLY_ON_UX=1\n");
    openHome();
    registerLookup(getMethodPtr);
    loadMethodLibrary("libsfep.so");
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    string u = nullptr;
    smGetSessionUsrName(&u);
    user_ = u ? u : "";
    // Remembered for TearDown, and for the test that takes the program off the path again.
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (std::string(VYD_BIN_DIR) + ":" + oldPath_).c_str(), 1);
    spit(ux_ + "/wl/asm.CATProduct", "assembly\n");
    spit(ux_ + "/wl/old.CATPart", "bracket\n");
    parent_ = file("x0CatPrd", "/wl/asm.CATProduct", "asm.CATProduct");
    // The file on disk still has its old name while its working path already has the new one; that
    // difference is the rename under test.
    child_ = file("x0CatPrt", "/wl/old.CATPart", "new.CATPart");
  }
  void TearDown() override {
    // Environment variables outlast the test, so a forced exit code would otherwise reach the next
    // one.
    unsetenv("VYDRENAME_EXIT");
    if (!oldPath_.empty()) setenv("PATH", oldPath_.c_str(), 1);
    ExitsTest::TearDown();
  }
  // A file object in the work location on "ux"; its exchange-map name comes from its
  // working path (the name the PDM knows now).
  ObjectPtr file(const char* cls, const char* fullPath, const char* workingPath) {
    return make(cls, {{"HostName", "ux"},
                      {"FullPath", fullPath},
                      {"UsrName", user_.c_str()},
                      {"WorkingRelativePath", workingPath},
                      {"WorkingPathFormat", "UNIX"}});
  }
  static SetOfObjects objects(const std::vector<ObjectPtr>& of) {
    SetOfObjects s = low_set_create(4);
    // Null objects are passed on as well, because the method is expected to skip their index.
    for (ObjectPtr o : of) low_set_add(s, o);
    return s;
  }
  // Three groups of parallel lists: parents with their part numbers; parent, old and new name of
  // each instance; children with old and new part number and old file name. Within a group the
  // same index belongs together.
  struct Lists {
    std::vector<ObjectPtr> parents;
    V parentPNs, instParents, instOld, instNew;
    std::vector<ObjectPtr> children;
    V childOldPNs, childPNs, childOldFiles;
  };
  // One entry per group: in ASM-1 the instance Bolt.1 becomes Bracket.1, and the child OLD-7 from
  // old.CATPart becomes NEW-7.
  Lists standard() const {
    return {{parent_}, {"ASM-1"}, {"ASM-1"}, {"Bolt.1"}, {"Bracket.1"},
            {child_},  {"OLD-7"}, {"NEW-7"}, {"old.CATPart"}};
  }
  PLTstatus send(const Lists& l, const char* environment, integer* mfail) {
    SetOfObjects parents = objects(l.parents), children = objects(l.children);
    // The order here is the order in which sets[0] to sets[6] are passed below; the children go
    // between sets[3] and sets[4].
    SetOfStrings sets[] = {stringSet(l.parentPNs), stringSet(l.instParents), stringSet(l.instOld),
                           stringSet(l.instNew),   stringSet(l.childOldPNs), stringSet(l.childPNs),
                           stringSet(l.childOldFiles)};
    SetOfStrings stats = low_set_create_str(4);
    // The list of runs keeps growing within a test, so the runs of this message are those from
    // this count on.
    const int runsBefore = osRunCount();
    PLTstatus st = _x3UpdateCatiaFiles("x0WkBnch", 0, "x0WkBnch", parents, sets[0], sets[1], sets[2], sets[3],
                                       children, sets[4], sets[5], sets[6], environment, &stats, mfail);
    EXPECT_EQ(low_set_size(stats), 0) << "the message adds no lines";
    runs_.clear();
    for (int i = runsBefore; i < osRunCount(); ++i) {
      PLTosRun run{};
      osGetRun(i, &run);
      // The arguments are copied before osFreeRun releases them.
      runs_.push_back(strings(run.argv));
      osFreeRun(&run);
    }
    low_set_destroy(&stats);
    for (SetOfStrings& s : sets) low_set_destroy(&s);
    low_set_destroy(&parents);
    low_set_destroy(&children);
    return st;
  }
  V renameDir() const {
    V names;
    for (const auto& e : fs::directory_iterator(ux_ + "/ren")) names.push_back(e.path().filename().string());
    // A directory iterator returns entries in no fixed order, so they are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> shownIds() const {
    std::vector<std::string> ids;
    // A message with inserts becomes one text such as "23x0WkBnch010 PATH=/missing"; without
    // inserts it is the id alone.
    for (const auto& t : shownTexts()) ids.push_back(t.id + (t.inserts.empty() ? "" : " " + t.inserts));
    return ids;
  }
  // A key of the host's section reads as unset unless the configuration is bound to it.
  static bool boundToHost() {
    string v = nullptr;
    cfgGetValue("ONLY_ON_UX", &v);
    return v != nullptr;
  }
  std::string ux_, user_, oldPath_;
  ObjectPtr parent_ = nullptr, child_ = nullptr;
  std::vector<V> runs_;
};

TEST_F(UpdateCatiaFiles, TheProgramRewritesTheCopiesAndTheyComeBack) {
  open();
  integer mfail = -1;
  ASSERT_EQ(send(standard(), "ENV_R30", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  // The program gets the exchange file and, when one was given, the environment as its last
  // argument.
  EXPECT_EQ(runs_, (std::vector<V>{{"VYDRename", "/ren/renamefile.vyd", "ENV_R30"}}));
  EXPECT_EQ(slurp(ux_ + "/wl/asm.CATProduct"), "assembly\ninstance Bolt.1 -> Bracket.1\n");
  // The result comes back under the old name in the work location, although the exchange file
  // names new.CATPart as the new location.
  EXPECT_EQ(slurp(ux_ + "/wl/old.CATPart"), "bracket\npartnumber OLD-7 -> NEW-7\n");
  EXPECT_EQ(renameDir(), V{}) << "copies, exchange file, log and renamed child all removed";
  EXPECT_TRUE(shownIds().empty());
  EXPECT_FALSE(boundToHost());
}

TEST_F(UpdateCatiaFiles, TheExchangeFileListsEveryFileAndInstance) {
  open();
  // A failing exit code makes the method leave its files in place, which is what lets this test
  // read the exchange file.
  setenv("VYDRENAME_EXIT", "2", 1);
  integer mfail = -1;
  ASSERT_EQ(send(standard(), nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), V{"23x0WkBnch061"});
  EXPECT_EQ(runs_, (std::vector<V>{{"VYDRename", "/ren/renamefile.vyd"}})) << "no environment, no argument";
  // A failed run leaves the rename directory as it was and the work location untouched.
  EXPECT_EQ(renameDir(), (V{"asm.CATProduct", "old.CATPart", "renamefile.vyd"}));
  EXPECT_EQ(slurp(ux_ + "/wl/asm.CATProduct"), "assembly\n");
  sysObjSet* set = nullptr;
  integer readFail = -1;
  ASSERT_EQ(x7ReadFileToObjMgr("ux", nullptr, "/ren/renamefile.vyd", &set, &readFail), 0);
  Objects got = exchtest::objects(set);
  sys_objset_rm(&set);
  // The root plus one parent, one child and one instance.
  ASSERT_EQ(got.size(), 4u);
  // Each list under ROOT is expected to hold a single key in braces, so cutting off the first and
  // last character gives the key of that object.
  auto keyOf = [&](const char* list) {
    const std::string v = got["ROOT"][list];
    EXPECT_TRUE(v.size() > 2 && v.front() == '{' && v.back() == '}') << list << " " << v;
    return v.substr(1, v.size() - 2);
  };
  EXPECT_EQ(got[keyOf("PARENT_OBJECTS")],
            (std::map<std::string, std::string>{{"EXTERNAL_LOCATION", "/ren/asm.CATProduct"}, {"PARTNUMBER", "ASM-1"}}));
  EXPECT_EQ(got[keyOf("CHILD_OBJECTS")], (std::map<std::string, std::string>{
                                             {"EXTERNAL_LOCATION", "/ren/old.CATPart"},
                                             {"NEW_EXTERNAL_LOCATION", "/ren/new.CATPart"},
                                             {"NEW_PARTNUMBER", "NEW-7"},
                                             {"PARTNUMBER", "OLD-7"}}));
  EXPECT_EQ(got[keyOf("INSTANCE_OBJECTS")], (std::map<std::string, std::string>{{"INSTANCENAME", "Bolt.1"},
                                                                                {"NEW_INSTANCENAME", "Bracket.1"},
                                                                                {"PARENT_PARTNUMBER", "ASM-1"}}));
  EXPECT_FALSE(boundToHost());
}

TEST_F(UpdateCatiaFiles, AProgramThatDoesNotRunIsItsOwnFailure) {
  open();
  // Has to follow open(), which puts the program's directory in front of the path.
  setenv("PATH", oldPath_.c_str(), 1);  // VYDRename is not to be found
  integer mfail = -1;
  ASSERT_EQ(send(standard(), nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), V{"23x0WkBnch060"});
  EXPECT_EQ(slurp(ux_ + "/wl/old.CATPart"), "bracket\n");
}

TEST_F(UpdateCatiaFiles, NothingToRenameStillRunsTheProgramOnARootAlone) {
  open();
  integer mfail = -1;
  ASSERT_EQ(send(Lists{}, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(runs_.size(), 1u);
  EXPECT_EQ(renameDir(), V{});
}

// A null object skips its index in every step; the other indexes go on.
TEST_F(UpdateCatiaFiles, ANullObjectSkipsItsIndex) {
  open();
  Lists l = standard();
  // The null stands last among the parents but first among the children, so the real child moves
  // to index 1 and shows that later entries keep their own values.
  l.parents.push_back(nullptr);
  l.parentPNs.push_back("IGNORED");
  l.children.insert(l.children.begin(), nullptr);
  l.childOldPNs.insert(l.childOldPNs.begin(), "X");
  l.childPNs.insert(l.childPNs.begin(), "Y");
  // With an object at this index, such a name would be refused, as the cases with "../x" and
  // "a/old.CATPart" show.
  l.childOldFiles.insert(l.childOldFiles.begin(), "../not/plain");  // never used
  integer mfail = -1;
  ASSERT_EQ(send(l, nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/wl/old.CATPart"), "bracket\npartnumber OLD-7 -> NEW-7\n");
}

PLTstatus refuseEdit(void** a) {
  *arg<integer*>(a, 2) = 1001;
  return 0;
}

TEST_F(UpdateCatiaFiles, RefusalsComeBeforeAnyCopy) {
  open();
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing. Each starts from a
    // fresh standard() and breaks one thing.
    void (*change)(Lists&);
    const char* refuse;  // a class whose edit right is refused
  } cases[] = {
      {"parent lists", [](Lists& l) { l.parentPNs.push_back("ASM-2"); }, nullptr},
      {"instance lists", [](Lists& l) { l.instNew.clear(); }, nullptr},
      {"child lists", [](Lists& l) { l.childOldFiles.push_back("x.CATPart"); }, nullptr},
      {"old name outside the directory", [](Lists& l) { l.childOldFiles = {"../x"}; }, nullptr},
      {"old name with a separator", [](Lists& l) { l.childOldFiles = {"a/old.CATPart"}; }, nullptr},
      {"edit right of a child", [](Lists&) {}, "x0CatPrtValidateMsgAccess"},
      {"edit right of a parent", [](Lists&) {}, "x0CatPrdValidateMsgAccess"},
  };
  for (const Case& c : cases) {
    if (c.refuse) site_.replace(c.refuse, refuseEdit);
    Lists l = standard();
    c.change(l);
    integer mfail = -1;
    EXPECT_EQ(send(l, nullptr, &mfail), 0) << c.what;
    EXPECT_EQ(mfail, 1001) << c.what;
    EXPECT_TRUE(runs_.empty()) << c.what;
    EXPECT_EQ(renameDir(), V{}) << c.what;
    // Without this, the refusal for children would still stand when the parent's right is tested.
    if (c.refuse) site_.restore(c.refuse);
  }
  // These refusals are reported through mfail alone, without a message.
  EXPECT_TRUE(shownIds().empty());
}

TEST_F(UpdateCatiaFiles, NoRenameDirectoryShowsItsPathAndUndoesTheBinding) {
  // The host's section has no line for the rename directory, so the message shows an empty path.
  open("");
  integer mfail = -1;
  ASSERT_EQ(send(standard(), nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), V{"23x0WkBnch010 PATH="});
  EXPECT_TRUE(runs_.empty());
  EXPECT_FALSE(boundToHost());
}

TEST_F(UpdateCatiaFiles, ARenameDirectoryThatCannotBeWrittenIsRefused) {
  // The directory is configured, but open() creates no "/missing" under the host's root.
  open("VYDRMAP=/missing\n");
  integer mfail = -1;
  ASSERT_EQ(send(standard(), nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(shownIds(), V{"23x0WkBnch010 PATH=/missing"});
}

TEST_F(UpdateCatiaFiles, AWorkHostOfNoKnownSystemIsRefused) {
  // The empty type leaves the host's system out of the configuration, while the rename directory
  // itself exists.
  open("VYDRMAP=/ren\n", "");
  integer mfail = -1;
  ASSERT_EQ(send(standard(), nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_TRUE(runs_.empty());
  EXPECT_EQ(renameDir(), V{});
}

}  // namespace
