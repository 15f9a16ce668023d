// A CATIA file created for update: with and without a default work location, a cancelled
// creation dialog (one line, no frame), a store that fails and is rolled back, a source
// object stored and handed back, and a failed dependency update shown and cleared.
#include "exits_fixture.h"

namespace {

using exits::arg;

// What the site's rows of the naming and attribute messages saw.
struct Seen {
  // Names in the order the messages arrive, so comparing the whole vector checks the sequence,
  // omissions and repeats together.
  std::vector<std::string> calls;
};
Seen seen;

// A method gets its arguments as an array of slots; the failure code of this message is in slot 2.
// Writing 0 there reports success apart from the returned status.
PLTstatus setCatiaFileExt(void** a) {
  seen.calls.push_back("x3SetCatiaFileExt");
  *arg<integer*>(a, 2) = 0;
  return 0;
}
// Shared body of the recording rows. The failure slot is passed in because the messages differ in
// argument count: slot 1 for the two inflate messages, slot 2 for the others.
PLTstatus recordOnly(void** a, int mfailAt, const char* name) {
  seen.calls.push_back(name);
  *arg<integer*>(a, mfailAt) = 0;
  return 0;
}
PLTstatus setModelInfoData2(void** a) { return recordOnly(a, 2, "x3SetModelInfoData2"); }
PLTstatus inflateModelname(void** a) { return recordOnly(a, 1, "InflateModelname"); }
PLTstatus inflateExMapNameV5(void** a) { return recordOnly(a, 1, "x3InflateExMapNameV5"); }
PLTstatus setVydAttrModInf(void** a) { return recordOnly(a, 2, "x3SetVydAttrModInf"); }

// The key must match exactly as written in the table, prefix included: the x3InflateExMapNameV5
// row begins with g0GenBin while the others begin with g0GenMod.
PLTstatus standIns(char* key, methodPtr_t* entry) {
  static const plttest::TestRow rows[] = {
      {"g0GenModx3SetCatiaFileExt", setCatiaFileExt},
      {"g0GenModx3SetModelInfoData2", setModelInfoData2},
      {"g0GenModInflateModelname", inflateModelname},       {"g0GenBinx3InflateExMapNameV5", inflateExMapNameV5},
      {"g0GenModx3SetVydAttrModInf", setVydAttrModInf}};
  return plttest::lookupIn(rows, key, entry);
}

// Site replacements of landed defaults.
PLTstatus refusingUpdatePre(void** a) {
  *arg<integer*>(a, 1) = 1001;
  // The refusal travels in the failure slot (1001) while the returned status stays 0, so a caller
  // that looked only at the status would carry on.
  return 0;
}
PLTstatus failingDependencies(void** a) {
  *arg<integer*>(a, 4) = 1001;
  return 0;
}
// Read by giveSource when the message is sent, so a test has to assign it before it calls create.
// SetUp does not reset it.
ObjectPtr sourceToGive = nullptr;
std::string handedBack;
PLTstatus giveSource(void** a) {
  // The receiver gets its own copy, which leaves sourceToGive untouched by whatever the creation
  // does to the object.
  objCopy(sourceToGive, arg<ObjectPtr*>(a, 1));
  *arg<integer*>(a, 2) = 0;
  return 0;
}
// Keeps only the OBID of the object handed back, as a std::string, so the test can compare it
// after the call without holding on to the object.
PLTstatus takeSource(void** a) {
  string obid = nullptr;
  objGetAttribute(arg<ObjectPtr>(a, 1), "OBID", &obid);
  handedBack = obid ? obid : "";
  *arg<integer*>(a, 2) = 0;
  return 0;
}

// Every test drives the creation through create() with one fixed path and then counts stored files
// by that same path; the two must stay equal or storedFiles() would find nothing.
class FileUpdt : public exits::ExitsTest {
 protected:
  // The base set-up runs first and the base tear-down last, so the site registration and the
  // string set exist only inside the base fixture's lifetime.
  void SetUp() override {
    exits::ExitsTest::SetUp();
    seen = Seen{};
    handedBack.clear();
    msgRegisterSiteGetMethodPtr(standIns);  // a site that records the steps it is sent
    loadMethodLibrary("libsfep.so");  // the source object of a file
    obj_ = make("x0CTFile", {});
    stats_ = low_set_create_str(2);
  }
  void TearDown() override {
    msgUnregisterSiteGetMethodPtr(standIns);
    low_set_destroy(&stats_);
    exits::ExitsTest::TearDown();
  }
  // The returned status and mfail are separate results: in these tests the status is 0 even for a
  // cancelled or refused creation, and mfail tells the outcome. With withStats false the sender
  // passes no set for the lines.
  PLTstatus create(integer* mfail, NVSET info = nullptr, bool withStats = true) {
    return _x3CreateFileForUpdtAtClass(nullptr, 0, obj_, "/map/sub/f.CATPart", "PN-1", info,
                                       withStats ? stats_ : nullptr, mfail);
  }
  // Counts x0CTFile objects whose x0ExMapFileName is the path create() uses. The size is read
  // before the set and its objects are disposed.
  static int storedFiles() {
    SetOfObjects all = nullptr;
    dbQueryAttr("x0CTFile", "x0ExMapFileName", 0, "/map/sub/f.CATPart", &all);
    const int n = low_set_size(all);
    ulyObjDisposeAll(&all);
    return n;
  }
  ObjectPtr obj_ = nullptr;
  SetOfStrings stats_ = nullptr;
};

TEST_F(FileUpdt, TheFileIsNamedCreatedAndStoredInTheDefaultWorkLocationOrWithoutOne) {
  std::string user;
  string u = nullptr;
  smGetSessionUsrName(&u);
  user = u ? u : "";
  ObjectPtr wl = make("WorkSDir", {{"OwnerDirName", "wl1"}, {"OwnerName", user.c_str()}, {"HostName", "ux"},
                                   {"FullPath", "/w"}});
  ASSERT_EQ(dbStoreObject(wl), 0);
  // Both rounds work on the same database, which is why the count after the loop is 2 and not 1.
  for (bool withWorkloc : {true, false}) {
    seen = Seen{};
    // The user's default work location for new files, or none.
    setPref("SavMvP", {{"DfltCpyOwnerDirName", withWorkloc ? "wl1" : nullptr}});
    // The first round has already filled and stored obj_, so the second needs a new object;
    // otherwise its OBID and OwnerDirName could be left over from the first.
    obj_ = make("x0CTFile", {});
    NVSET info = nullptr;
    dlow_nvs_set(&info, "SOURCE_NUMBER", "0");
    ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton"), 0);  // the user confirms the file dialog
    // Starting at -1 shows that the call itself writes the 0; an untouched variable would fail the
    // check below.
    integer mfail = -1;
    ASSERT_EQ(create(&mfail, info), 0);
    dlow_nvs_destroy(&info);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(text(obj_, "x0ExMapFileName"), "/map/sub/f.CATPart");
    EXPECT_NE(text(obj_, "OBID"), "<none>");
    EXPECT_EQ(text(obj_, "RelativePath"), "f.CATPart") << "the dialog's file name";
    EXPECT_EQ(text(obj_, "DataItemDesc"), "PN-1");
    // With the preference at wl1 the file takes over that directory name; without it the creation
    // still succeeds and the attribute stays unset.
    EXPECT_EQ(text(obj_, "OwnerDirName"), withWorkloc ? "wl1" : "<none>");
    std::vector<std::string> calls = {"x3SetCatiaFileExt"};
    for (const char* c : {"x3SetModelInfoData2", "InflateModelname", "x3InflateExMapNameV5",
                          "x3SetVydAttrModInf"})
      calls.push_back(c);
    // Expects exactly five calls, the extension step first. A step moved, dropped or sent twice
    // breaks the equality.
    EXPECT_EQ(seen.calls, calls);
  }
  EXPECT_TRUE(strings(stats_).empty()) << "the confirmed file dialog showed no text";
  EXPECT_EQ(storedFiles(), 2);
}

TEST_F(FileUpdt, ACancelledDialogLeavesOneLineAndNoFrame) {
  integer mfail = -1;  // no answer queued: the user closes the dialog
  ASSERT_EQ(create(&mfail), 0);
  // Closing the dialog is reported as 1176 in mfail with status 0, which keeps it apart from the
  // 1001 of a refused store.
  EXPECT_EQ(mfail, 1176);
  EXPECT_EQ(strings(stats_), (std::vector<std::string>{"The creation of the CATIA file was cancelled."}));
  // The extension step runs before the dialog, so it is recorded even for a cancelled creation;
  // being last, it proves that the four later steps were not sent.
  EXPECT_EQ(seen.calls.back(), "x3SetCatiaFileExt") << "nothing after the dialog";
  EXPECT_EQ(storedFiles(), 0);
  seen.calls.clear();
  // With a null set there is nowhere to put the cancellation line; the call must cope with that
  // and still report 1176.
  EXPECT_EQ(create(&mfail, nullptr, false), 0) << "without lines of the sender's";
  EXPECT_EQ(mfail, 1176);
}

TEST_F(FileUpdt, AFailingStoreIsRolledBackAndItsFailureReturned) {
  // Makes the pre-step of the file's update refuse with 1001. The dialog comes earlier and has its
  // own queued answer, so the refusal hits only what follows it.
  site_.replace("x0CTFileDoUpdatePre", refusingUpdatePre);
  ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(storedFiles(), 1) << "the dialog's creation stays; the update after it is cleared";
}

TEST_F(FileUpdt, ASourceObjectIsStoredInsteadAndHandedBack) {
  // The source has to be in the database already, because the creation updates it; it is found
  // again below by its name src.
  sourceToGive = make("x0CatPrt", {{"x0ExMapName", "src"}});
  ASSERT_EQ(dbStoreObject(sourceToGive), 0);
  site_.replace("x0CTFileg3GetSourceObject", giveSource);
  site_.replace("x0CTFileg3SetSourceObject", takeSource);
  ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(storedFiles(), 1) << "the dialog's file object; the update went to the source";
  SetOfObjects src = nullptr;
  // Read afresh from the database after the creation. Exactly one hit shows that the source was
  // updated in place and not stored a second time.
  ASSERT_EQ(dbQueryAttr("x0CatPrt", "x0ExMapName", 0, "src", &src), 0);
  ASSERT_EQ(low_set_size(src), 1);
  EXPECT_EQ(handedBack, text(static_cast<ObjectPtr>(low_set_get(src, 0)), "OBID"));
  ulyObjDisposeAll(&src);
}

TEST_F(FileUpdt, AFailedDependencyUpdateIsShownAndDoesNotFailTheCreation) {
  // The dependency step reports 1001, yet mfail is expected to be 0 below: its failure is shown to
  // the user and then dropped instead of being passed on to the sender.
  site_.replace("x0CTFilex3UpdateDepV5", failingDependencies);
  ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(create(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(storedFiles(), 1);
  EXPECT_EQ(shownTexts().back().id, "87x0CTFile020");
}

TEST_F(FileUpdt, TheOuterExitHandsOnAndGivesNoPart) {
  // The three outputs start as a valid non-null pointer, so the null checks below prove that the
  // exit writes each of them and does not leave them as they were.
  ObjectPtr part = make("Part", {}), created = part, doc = part, rel = part;
  ASSERT_EQ(uiQueueAnswer("x1CTFCre", "OKButton"), 0);
  integer mfail = -1;
  ASSERT_EQ(_x3CreateFileForUpdtExtAtClass(nullptr, 0, obj_, "/map/sub/f.CATPart", "PN-1", nullptr, nullptr, nullptr,
                                           part, &created, &doc, &rel, stats_, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(doc, nullptr);
  EXPECT_EQ(rel, nullptr);
  EXPECT_EQ(storedFiles(), 1);
}

}  // namespace
