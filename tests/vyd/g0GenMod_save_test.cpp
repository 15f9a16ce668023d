// Saving a model into the vault: the copy with or without the user's backup, a save that
// fails after the copy (store failure value or status, a size that cannot be read, an
// exit's failure) leaving the former file byte for byte and nothing of its own, a model
// at two positions, refused and unequal component lists, an exchange file the session
// user may not read, one outside the exchange map, the edit right, and a source object
// written in place of the model.
// The former file follows the frames around the save: a caller's frame cleared after the
// save, or left open when the message returns, puts it back; a former file with no name
// to keep it under refuses the save.
#include "frames_check.h"
#include "save_fixture.h"

namespace {

using namespace savetest;

class ModelSave : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    spit(ux_ + "/vault/m.CATPart", "former");
    model_ = stored("x0CatPrt", "m.CATPart");
    obid_ = text(model_, "OBID");
    stats_ = set({});
    src_ = exchangeFile("m.CATPart", "saved by CATIA");
  }
  PLTstatus save(const V& comps, const V& locs, integer* mfail, NVSET infos = nullptr) {
    int ok = 1;
    return _x3SaveModelAtClass(nullptr, 0, model_, set(comps), set(locs), set({"PRJ"}), infos, &stats_, &ok, mfail);
  }
  ObjectPtr model_ = nullptr;
  std::string obid_, src_;
  SetOfStrings stats_ = nullptr;
};

TEST_F(ModelSave, TheSavedFileReplacesTheFormerOneKeptOnlyAsTheUsersBackup) {
  for (bool keep : {false, true}) {
    backups(keep);
    spit(ux_ + "/vault/m.CATPart", "former");
    for (const auto& f : vaultFiles())
      if (f != "m.CATPart") fs::remove(ux_ + "/vault/" + f);
    integer mfail = -1;
    ASSERT_EQ(save({obid_}, {src_}, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(vaultFile("m.CATPart"), "saved by CATIA");
    const auto files = vaultFiles();
    ASSERT_EQ(files.size(), keep ? 2u : 1u) << keep;
    if (keep) {
      EXPECT_EQ(vaultFile(*std::next(files.begin())), "former");
    }
    EXPECT_EQ(storedText(model_, "x0CatiaModelSize"), "14");
  }
}

// Failures after the copy, each as a site would see it.
PLTstatus dbFails(void** a) {
  *arg<integer*>(a, 1) = 4711;
  return 0;
}
PLTstatus updateFails(void** a) {
  *arg<integer*>(a, 1) = 0;
  return PLT_ERR_IO;
}
PLTstatus sizeUnreadable(void** a) {
  long long size = 0;
  *arg<integer*>(a, 1) = 0;
  return osGetSize("ux", plttest::ownUser().c_str(), "/vault/none", &size);  // as a file that went away
}
PLTstatus projectRefused(void** a) {
  *arg<integer*>(a, 2) = 1001;
  return 0;
}

TEST_F(ModelSave, AFailureAfterTheCopyLeavesTheFormerFileAndNothingOfTheSave) {
  struct Case {
    const char* name;
    const char* key;
    methodPtr_t entry;
    integer mfail;
  } cases[] = {
      {"store failure value", "x0CatPrtUpdateDbObject", dbFails, 4711},
      {"store status", "x0CatPrtUpdateDbObject", updateFails, PLT_ERR_IO},
      {"size", "g0GenModx3SetCatiaModelSize", sizeUnreadable, PLT_ERR_NOTFOUND},
      {"exit", "g0GenModx3SetCatiaProject", projectRefused, 1001},
  };
  for (const Case& c : cases) {
    for (bool keep : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (keep ? " with backup" : ""));
      backups(keep);
      site_.replace(c.key, c.entry);
      integer mfail = -1;
      EXPECT_EQ(save({obid_}, {src_}, &mfail), 0);
      EXPECT_EQ(mfail, c.mfail);
      EXPECT_EQ(vaultFile("m.CATPart"), "former");
      EXPECT_EQ(vaultFiles(), std::set<std::string>{"m.CATPart"});
      EXPECT_EQ(storedText(model_, "x0CatiaModelSize"), "<none>");
      site_.restore(c.key);
    }
  }
  // A first save that fails leaves no file either.
  fs::remove(ux_ + "/vault/m.CATPart");
  site_.replace("x0CatPrtUpdateDbObject", dbFails);
  integer mfail = -1;
  EXPECT_EQ(save({obid_}, {src_}, &mfail), 0);
  EXPECT_EQ(mfail, 4711);
  EXPECT_TRUE(vaultFiles().empty());
}

TEST_F(ModelSave, ASaveInsideACallersFrameIsUndoneWhenTheCallerClearsIt) {
  struct Case {
    bool keep, callerEnds;
    std::set<std::string> whileOpen, after;
  } cases[] = {
      // The clearing cases first: nothing of the save is stored before them.
      {false, false, {"m.CATPart", "plt*"}, {"m.CATPart"}},
      {true, false, {"m.CATPart", "backup"}, {"m.CATPart"}},
      {false, true, {"m.CATPart", "plt*"}, {"m.CATPart"}},
      {true, true, {"m.CATPart", "backup"}, {"m.CATPart", "backup"}},
  };
  // The vault's names, a temporary keep as "plt*" and another name as "backup".
  auto names = [&] {
    std::set<std::string> out;
    for (const std::string& f : vaultFiles()) out.insert(f == "m.CATPart" ? f : f.rfind("plt", 0) == 0 ? "plt*" : "backup");
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keep ? "with backup, " : "") + (c.callerEnds ? "the caller ends" : "the caller clears"));
    for (const auto& f : vaultFiles()) fs::remove(ux_ + "/vault/" + f);
    spit(ux_ + "/vault/m.CATPart", "former");
    backups(c.keep);
    int caller = 0;
    ASSERT_EQ(dbBeginFrame(&caller), 0);
    integer mfail = -1;
    ASSERT_EQ(save({obid_}, {src_}, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(vaultFile("m.CATPart"), "saved by CATIA");
    EXPECT_EQ(names(), c.whileOpen) << "the former file is kept while the caller's frame is open";
    ASSERT_EQ(c.callerEnds ? dbEndFrame(caller) : dbClearFrame(caller), 0);
    EXPECT_EQ(vaultFile("m.CATPart"), c.callerEnds ? "saved by CATIA" : "former");
    EXPECT_EQ(names(), c.after);
    EXPECT_EQ(storedText(model_, "x0CatiaModelSize"), c.callerEnds ? "14" : "<none>");
  }
}

TEST_F(ModelSave, ASaveInAFrameLeftOpenIsUndoneWhenTheMessageReturns) {
  int open = -1;
  framecheck::runInMessage(
      [&] {
        integer mfail = -1, frame = 0;
        PLTstatus st = _BeginDbFrame("x0CatPrt", 0, "x0CatPrt", &frame, &mfail);
        if (st == 0) st = save({obid_}, {src_}, &mfail);
        EXPECT_EQ(vaultFile("m.CATPart"), "saved by CATIA");
        return st;  // the handler's frame is left open
      },
      &open);
  EXPECT_EQ(open, 1);
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
  EXPECT_EQ(vaultFiles(), std::set<std::string>{"m.CATPart"});
  EXPECT_EQ(storedText(model_, "x0CatiaModelSize"), "<none>");
}

TEST_F(ModelSave, AFormerFileWithNoNameToKeepItUnderRefusesTheSave) {
  // A file at the top of the host (in a vault that is the host's root) has no directory to
  // make a temporary name in; the user's backup name needs none.
  storeUxOwner("VaultDir", "top", "/");
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "with backup" : "without backup");
    for (const auto& e : fs::directory_iterator(ux_))
      if (e.is_regular_file()) fs::remove(e.path());
    spit(ux_ + "/m.CATPart", "former");
    backups(keep);
    ObjectPtr top = stored("x0CatPrt", "m.CATPart", {{"OwnerDirName", "top"}, {"FullPath", "/m.CATPart"}});
    const std::string obid = text(top, "OBID");
    integer mfail = -1;
    int ok = 1;
    ASSERT_EQ(_x3SaveModelAtClass(nullptr, 0, top, set({obid}), set({src_}), set({"PRJ"}), nullptr, &stats_, &ok,
                                  &mfail),
              0);
    EXPECT_EQ(mfail, keep ? 0 : 1001);
    EXPECT_EQ(slurp(ux_ + "/m.CATPart"), keep ? "saved by CATIA" : "former");
    if (!keep) {
      EXPECT_EQ(shownIds(), V{"83x0WkBnch001"});
      EXPECT_EQ(shownTexts().back().inserts, "FILE=/m.CATPart");
      EXPECT_EQ(storedText(top, "x0CatiaModelSize"), "<none>");
    }
  }
}

V copies, extensions;
methodPtr_t realCopy = nullptr;
PLTstatus countingCopy(void** a) {
  copies.push_back(arg<PLTconstString>(a, 5));
  return realCopy(a);
}
PLTstatus recordExt(void** a) {
  extensions.push_back(arg<PLTconstString>(a, 1) ? arg<PLTconstString>(a, 1) : "<null>");
  *arg<integer*>(a, 2) = 0;
  return 0;
}

TEST_F(ModelSave, AModelAtTwoPositionsIsCopiedTwiceInOrderAndAFailureStillPutsBackTheFormerFile) {
  char key[] = "x0WkBnchx3CopyWorklocDir";
  ASSERT_EQ(getMethodPtr(key, &realCopy), 0);
  site_.replace("x0WkBnchx3CopyWorklocDir", countingCopy);
  site_.replace("g0GenModx3SetCatiaFileExt", recordExt);
  const std::string other = exchangeFile("other.CATPart", "second");
  backups(true);
  copies.clear();
  extensions.clear();
  integer mfail = -1;
  ASSERT_EQ(save({obid_, "X", obid_}, {src_, "/xmap/x.CATPart", other}, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(copies, (V{src_, other}));
  EXPECT_EQ(extensions, (V{src_, other}));
  EXPECT_EQ(vaultFile("m.CATPart"), "second");
  // The user's backup is the file from before the save.
  const auto files = vaultFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(vaultFile(*std::next(files.begin())), "former");

  for (const auto& f : files)
    if (f != "m.CATPart") fs::remove(ux_ + "/vault/" + f);
  spit(ux_ + "/vault/m.CATPart", "former");
  site_.replace("x0CatPrtUpdateDbObject", dbFails);
  EXPECT_EQ(save({obid_, "X", obid_}, {src_, "/xmap/x.CATPart", other}, &mfail), 0);
  EXPECT_EQ(mfail, 4711);
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
  EXPECT_EQ(vaultFiles(), std::set<std::string>{"m.CATPart"});
}

TEST_F(ModelSave, EmptyOrUnequalListsAreRefusedBeforeAnythingIsCopied) {
  struct Case {
    V comps, locs;
    const char* id;
    const char* inserts;
  } cases[] = {
      {{}, {"/xmap/m.CATPart"}, "23x0CTFile002", ""},
      {{"A"}, {}, "23x0CTFile002", ""},
      {{"A", "B", "C"}, {"/xmap/m.CATPart", "/xmap/n.CATPart"}, "23x0CTFile003", "#NRCAT#=2\n#NRMP#=3"},
  };
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(save(c.comps, c.locs, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    const auto shown = shownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, c.id);
    EXPECT_EQ(shown.back().inserts, c.inserts);
  }
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
}

TEST_F(ModelSave, AnExchangeFileTheSessionUserMayNotReadIsNotCopied) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the session's user is \"nobody\", another account";
  ASSERT_EQ(smSetSession("nobody", "ux", "local"), 0);
  plttest::openWayFor(dir_, ux_);  // the file's mode refuses the user, not the way to the root
  src_ = exchangeFile("m.CATPart", "private", 0600);
  integer mfail = -1;
  EXPECT_EQ(save({obid_}, {src_}, &mfail), 0);
  EXPECT_EQ(mfail, 31101);
  EXPECT_EQ(shownIds(), V{"99x0WkBnch003"});
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
  EXPECT_EQ(vaultFiles(), std::set<std::string>{"m.CATPart"});
}

TEST_F(ModelSave, WithoutTheEditRightNothingIsCopiedOrStored) {
  ASSERT_EQ(pltAddAccessRule(plttest::ownUser().c_str(), "x0CatPrt", "Edit"), 0);
  integer mfail = 0;
  EXPECT_EQ(save({obid_}, {src_}, &mfail), 0);
  EXPECT_NE(mfail, 0);
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
  EXPECT_EQ(storedText(model_, "x0CatiaModelSize"), "<none>");
  // Sent alone, the copy step refuses quietly.
  mfail = -1;
  EXPECT_EQ(_x3SaveModelInMPAtClass(nullptr, 0, model_, set({obid_}), set({src_}), &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
}

PLTstatus depsFail(void** a) {
  *arg<integer*>(a, 4) = 1001;
  return 0;
}

TEST_F(ModelSave, AModelAtNoPositionIsNotCopiedButStoredAndTheDependenciesFailOnlySaid) {
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "SOURCE_NUMBER", "0");
  dlow_nvs_set(&infos, "MODEL_SIZE_DATA", "42");
  site_.replace("x0CTFilex3UpdateDepV5", depsFail);
  integer mfail = -1;
  EXPECT_EQ(save({"OTHER"}, {src_}, &mfail, infos), 0);
  dlow_nvs_destroy(&infos);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(vaultFile("m.CATPart"), "former");
  EXPECT_EQ(shownIds(), V{"87x0CTFile020"});
  EXPECT_EQ(storedText(model_, "x0CatiaModelData"), "42");
  EXPECT_EQ(storedText(model_, "x0CatiaModelSize"), "6");
}

ObjectPtr theSource = nullptr;
PLTstatus giveSource(void** a) {
  objCopy(theSource, arg<ObjectPtr*>(a, 1));
  *arg<integer*>(a, 2) = 0;
  return 0;
}

TEST_F(ModelSave, ASourceObjectIsWrittenWithWhatTheSaveSet) {
  ObjectPtr source = stored("x0CatPrt", "s.CATPart");
  theSource = source;
  site_.replace("g0GenModg3GetSourceObject", giveSource);
  NVSET infos = nullptr;
  dlow_nvs_set(&infos, "MODEL_SIZE_INDEX", "7");
  integer mfail = -1;
  EXPECT_EQ(save({obid_}, {src_}, &mfail, infos), 0);
  dlow_nvs_destroy(&infos);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(storedText(source, "x0CatiaModelIndex"), "7");
  EXPECT_EQ(storedText(source, "x0CatiaModelSize"), "14");
  EXPECT_EQ(storedText(source, "RelativePath"), "s.CATPart");
  EXPECT_EQ(storedText(model_, "x0CatiaModelIndex"), "<none>");
}

}  // namespace

namespace {

using namespace savetest;

// The model's file named by the CAD side's component list (the save's, or the one a request
// announced) is taken only from the session's exchange map: one outside it fails as a
// missing exchange file and the vault keeps its file.
TEST_F(ModelSave, AFileOutsideTheExchangeMapIsNotSaved) {
  putExchVar("g0Exmap", "/xmap");
  spit(ux_ + "/elsewhere/m.CATPart", "not CATIA's");
  spit(ux_ + "/etc/hostname", "host");
  for (const char* loc : {"/xmap/../elsewhere/m.CATPart", "/etc/hostname"}) {
    SCOPED_TRACE(loc);
    integer mfail = -1;
    ASSERT_EQ(save({obid_}, {loc}, &mfail), 0);
    EXPECT_EQ(mfail, 1001);
    EXPECT_EQ(shownIds().back(), "23x0WkBnch028");
    EXPECT_EQ(vaultFile("m.CATPart"), "former");
    EXPECT_EQ(vaultFiles().size(), 1u);
  }
  integer mfail = -1;
  ASSERT_EQ(save({obid_}, {src_}, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(vaultFile("m.CATPart"), "saved by CATIA");
}

}  // namespace
