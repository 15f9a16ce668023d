// Copying CATIA files between hosts with backup and restore (good and failing transfers,
// denied targets), linking on and off with its fall-back to a copy, the link switches,
// the mm/inch conversion and occurrence test, and the context object, which no message
// hands on to the next.
#include <dlfcn.h>

#include <clocale>

#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"

// Declared by hand with C linkage; the link tests pass it to registerLookup.
extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;

// Each test copies within host "ux", or from it to "win", and inspects the result through the
// local directories behind the hosts.
class Copy : public ExchTest {
 protected:
  // Source and target have different contents, so reading the target tells whether it was
  // replaced, kept or restored.
  void SetUp() override {
    ExchTest::SetUp();
    open();
    spit(ux_ + "/vault/m.CATPart", "new model");
    spit(ux_ + "/w/m.CATPart", "old model");
  }
  // Paths are given as the host sees them: "/w/m.CATPart" on "ux" is the local file ux_ +
  // "/w/m.CATPart". The status is usually 0 even for a refused copy, so callers look at mfail.
  PLTstatus copy(const char* source, const char* target, const char* backup, integer* mfail, int mode = 0,
                 const char* dhost = "ux") {
    return x7CopyWorklocDir("ux", nullptr, dhost, nullptr, source, target, backup, mode, mfail);
  }
};

TEST_F(Copy, AnAbsentTargetIsCopiedWithoutBackup) {
  fs::remove(ux_ + "/w/m.CATPart");
  integer mfail = -1;
  ASSERT_EQ(copy("/vault/m.CATPart", "/w/m.CATPart", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/w/m.CATPart"), "new model");
  // The listing shows that no backup or temporary file was left behind.
  EXPECT_EQ(entries(ux_ + "/w"), std::vector<std::string>{"m.CATPart"});
}

// With a null backup name the old file is gone after a good copy. With "m.bak" it stays beside the
// target and replaces the stale file of that name.
TEST_F(Copy, APresentTargetIsBackedUpAndTheBackupKeptOnlyWhenNamed) {
  integer mfail = -1;
  ASSERT_EQ(copy("/vault/m.CATPart", "/w/m.CATPart", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/w/m.CATPart"), "new model");
  EXPECT_EQ(entries(ux_ + "/w"), std::vector<std::string>{"m.CATPart"});

  // The first copy has already overwritten the target, so the old content is put back before the
  // second round.
  spit(ux_ + "/w/m.CATPart", "old model");
  spit(ux_ + "/w/m.bak", "stale backup");
  ASSERT_EQ(copy("/vault/m.CATPart", "/w/m.CATPart", "m.bak", &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/w/m.CATPart"), "new model");
  EXPECT_EQ(slurp(ux_ + "/w/m.bak"), "old model");
  EXPECT_TRUE(shownTexts().empty());
}

// Covers a missing source, an unreadable source and a target directory that takes no new file.
// Each has its own mfail and message, so the caller can tell which side failed.
TEST_F(Copy, AFailingTransferPutsTheFormerTargetBack) {
  spit(ux_ + "/vault/locked.CATPart", "x", fs::perms(0000));
  fs::create_directories(ux_ + "/ro");
  fs::permissions(ux_ + "/ro", fs::perms(0555));
  struct Case {
    const char* source;
    const char* target;
    integer mfail;
    const char* id;
  } cases[] = {
      {"/vault/missing.CATPart", "/w/m.CATPart", 31100, "99x0WkBnch002"},
      {"/vault/locked.CATPart", "/w/m.CATPart", 31101, "99x0WkBnch003"},
      {"/vault/m.CATPart", "/ro/m.CATPart", 31102, "99x0WkBnch001"},  // readable source, target refused
  };
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(copy(c.source, c.target, nullptr, &mfail), 0) << c.source;
    EXPECT_EQ(mfail, c.mfail) << c.source;
    auto shown = shownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, c.id);
    // The message names the paths as the caller gave them, not the local ones under the host's
    // root.
    EXPECT_EQ(shown.back().inserts, std::string("SOURCE=") + c.source + "\nTARGET=" + c.target + "\nHOST=ux");
  }
  // Two of the three failures aimed at this file. It must hold its former content, and the listing
  // must show that no backup remains from moving it aside and back.
  EXPECT_EQ(slurp(ux_ + "/w/m.CATPart"), "old model");
  EXPECT_EQ(entries(ux_ + "/w"), std::vector<std::string>{"m.CATPart"});
}

// Moving the target aside works on a directory as well as on a file, so without a check the whole
// tree could be renamed as a "backup".
TEST_F(Copy, ADirectoryIsNeverTakenForTheTargetFile) {
  fs::create_directories(ux_ + "/vaultdir/sub");
  spit(ux_ + "/vaultdir/sub/kept.CATPart", "kept");
  integer mfail = -1;
  EXPECT_EQ(copy("/vault/m.CATPart", "/vaultdir", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(slurp(ux_ + "/vaultdir/sub/kept.CATPart"), "kept");
  // The listing of the host's root shows the directory under its own name and no moved copy beside
  // it.
  EXPECT_EQ(entries(ux_), (std::vector<std::string>{"vault", "vaultdir", "w"}));
  auto shown = shownTexts();
  ASSERT_FALSE(shown.empty());
}

TEST_F(Copy, ADeniedTargetIsLeftUntouched) {
  // The file is read-only but its directory is writable, so a rename would succeed. Only the
  // access check, asked for with mode 2, can refuse here.
  spit(ux_ + "/w/ro.CATPart", "old model", fs::perms(0444));
  fs::create_directories(ux_ + "/fixed");
  spit(ux_ + "/fixed/m.CATPart", "old model");
  // Without write permission on the directory the file cannot be renamed, so the copy stops before
  // anything is transferred.
  fs::permissions(ux_ + "/fixed", fs::perms(0555));
  struct Case {
    const char* target;
    int mode;
    std::string local;
  } cases[] = {
      {"/w/ro.CATPart", 2, ux_ + "/w/ro.CATPart"},       // the access check refuses
      {"/fixed/m.CATPart", 0, ux_ + "/fixed/m.CATPart"},  // it cannot be moved aside
  };
  for (const Case& c : cases) {
    integer mfail = -1;
    EXPECT_EQ(copy("/vault/m.CATPart", c.target, nullptr, &mfail, c.mode), 0);
    EXPECT_EQ(mfail, 1001) << c.target;
    auto shown = shownTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().id, "83x0WkBnch001");
    EXPECT_EQ(shown.back().inserts, std::string("FILE=") + c.target);
    EXPECT_EQ(slurp(c.local), "old model");
  }
}

// With source and target the same, moving the target aside would take the source away; the file
// must simply stay as it is.
TEST_F(Copy, SamePathsCopyNothingAndWindowsTargetsGetTheirBackupBeside) {
  integer mfail = -1;
  ASSERT_EQ(copy("/w/m.CATPart", "/w/m.CATPart", nullptr, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/w/m.CATPart"), "old model");

  spit(win_ + "/E/w/m.CATPart", "old model");
  // The drive letter maps to a directory: E:\w\m.CATPart lies locally at win_ + "/E/w/m.CATPart".
  // The backup name has no directory and must land beside it, so the Windows separators have to be
  // understood.
  ASSERT_EQ(copy("/vault/m.CATPart", "E:\\w\\m.CATPart", "m.bak", &mfail, 0, "win"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(win_ + "/E/w/m.CATPart"), "new model");
  EXPECT_EQ(slurp(win_ + "/E/w/m.bak"), "old model");
}

// Linking on a host that is this machine's own root, the files in the test's directory.
class Link : public ExchTest {
 protected:
  // The keys go in front of the section header, since behind it they would belong to host "lnk".
  // With the host's root at "/" a path means the same to the host and to this process, so src_
  // serves both.
  void openWith(const std::string& keys) {
    open(keys + "\n[host lnk]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n");
    registerLookup(getMethodPtr);
    src_ = dir_ + "/lnk/src/m.CATPart";
    spit(src_, "model");
    fs::create_directories(dir_ + "/lnk/dst");
  }
  // "link", "copy" or "none" for what lies at the target afterwards.
  std::string put(const char* system, int createLink, const std::string& target, const char* duser = nullptr) {
    // Runs the copy or link and classifies the target by looking at it. The call must report
    // success in either case, since falling back to a copy is not a failure.
    integer mfail = -1;
    EXPECT_EQ(x7CopyOrLinkCATIAFile("x0WkBnch", system, createLink, "lnk", nullptr, src_.c_str(), "lnk", duser,
                                    target.c_str(), &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    // Asked before exists(), which follows links and would take a good link for a copied file. A
    // link counts only if it points at exactly src_.
    if (fs::is_symlink(target)) return fs::read_symlink(target) == src_ ? "link" : "wrong link";
    if (fs::exists(target)) return slurp(target) == "model" ? "copy" : "other";
    return "none";
  }
  std::string src_;
};

// One configuration and the answers expected from x7CheckLink for each target system.
struct Switches {
  const char* name;
  std::string keys;
  int v4, v5;
};
// A case shows as its name in the test list, not as the bytes of the struct.
void PrintTo(const Switches& c, std::ostream* os) { *os << c.name; }

class LinkSwitch : public ExchTest, public ::testing::WithParamInterface<Switches> {};

// The V5 key, when present, decides alone for V5, and the general key decides otherwise. Only the
// exact value YES switches on: "yes" gives 0, and a V5 key present but empty gives 0 even with the
// general key at YES.
TEST_P(LinkSwitch, EnablesLinkingPerTargetSystem) {
  const Switches& c = GetParam();
  open(c.keys);
  EXPECT_EQ(x7CheckLink("V4"), c.v4);
  EXPECT_EQ(x7CheckLink(nullptr), c.v4) << "no target system counts as V4";
  EXPECT_EQ(x7CheckLink(""), c.v4);
  EXPECT_EQ(x7CheckLink("V5"), c.v5);
}

// The last argument names each case by its struct's name. GoogleTest accepts only letters, digits
// and underscores there, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(
    Keys, LinkSwitch,
    ::testing::Values(Switches{"none", "", 0, 0}, Switches{"general", "PLENT_ENABLE_LINK=YES", 1, 1},
                      Switches{"general_v5_no", "PLENT_ENABLE_LINK=YES\nPLENT_ENABLE_LINK_V5=NO", 1, 0},
                      Switches{"v5_only", "PLENT_ENABLE_LINK_V5=YES", 0, 1},
                      Switches{"lower_case", "PLENT_ENABLE_LINK=yes", 0, 0},
                      Switches{"v5_empty", "PLENT_ENABLE_LINK=YES\nPLENT_ENABLE_LINK_V5=", 1, 0},
                      Switches{"general_no_v5_yes", "PLENT_ENABLE_LINK=NO\nPLENT_ENABLE_LINK_V5=YES", 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, V5FilesAreLinkedWhenOnlyTheGeneralSwitchIsOn) {
  openWith("PLENT_ENABLE_LINK=YES");
  spit(dir_ + "/lnk/dst/old.CATPart", "old");
  EXPECT_EQ(put("V5", 1, dir_ + "/lnk/dst/a.CATPart"), "link");
  EXPECT_EQ(put("V5", 1, dir_ + "/lnk/dst/old.CATPart"), "link") << "an existing target is replaced";
  EXPECT_EQ(put("V4", 0, dir_ + "/lnk/dst/b.CATPart"), "copy") << "the caller did not ask for a link";
  // The source is a regular file holding "model", so put() answers "copy" although nothing was
  // copied. "link" would mean the file had been replaced by a link to itself.
  EXPECT_EQ(put("V5", 1, src_), "copy") << "source and target equal: left alone";
}

// Both calls ask for a link and differ only in the system, so the difference in outcome comes from
// the V5 key.
TEST_F(Link, TheV5SwitchTurnsLinkingOffForV5Only) {
  openWith("PLENT_ENABLE_LINK=YES\nPLENT_ENABLE_LINK_V5=NO");
  EXPECT_EQ(put("V5", 1, dir_ + "/lnk/dst/a.CATPart"), "copy");
  EXPECT_EQ(put("V4", 1, dir_ + "/lnk/dst/b.CATPart"), "link");
}

TEST_F(Link, ASourceTheTargetAccountCannotReadIsCopiedInstead) {
  // Only root can act for another account and own a file that account may not read.
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the target's account is \"nobody\", another account";
  openWith("PLENT_ENABLE_LINK=YES");
  // Mode 0711 lets "nobody" pass through the test directory, 0777 lets it write the target
  // directory, and 0600 keeps it from the source. The unreadable source is thus the one obstacle
  // to the link.
  fs::permissions(dir_, fs::perms(0711));
  fs::permissions(dir_ + "/lnk/dst", fs::perms(0777));
  fs::permissions(src_, fs::perms(0600));
  EXPECT_EQ(put("V4", 1, dir_ + "/lnk/dst/a.CATPart", "nobody"), "copy");
}

TEST_F(Link, NamesWithBlanksAndShellCharactersAreTakenAsTheyStand) {
  openWith("PLENT_ENABLE_LINK=YES");
  // A shell would split this name at the blank, the semicolon and the bar and would run the touch
  // command.
  const std::string target = dir_ + "/lnk/dst/a b;$(touch x)|.CATPart";
  EXPECT_EQ(put("V4", 1, target), "link");
  EXPECT_EQ(entries(dir_ + "/lnk/dst"), std::vector<std::string>{"a b;$(touch x)|.CATPart"})
      << "made beside the target under a fresh name and renamed over it";
  EXPECT_EQ(osRunCount(), 0) << "no program is started";
  // This file would be the trace of the touch command having run.
  EXPECT_FALSE(fs::exists(dir_ + "/hosts/lnk/x"));

  // A name beginning with "-" is a name, taken from the host's root as every file call
  // takes a relative one.
  integer rtn = -1, mfail = -1;
  // Host "lnk" is rooted at "/", so the relative name "-f" becomes "/-f". The file need not exist
  // for the link to be made.
  ASSERT_EQ(x7CreateSoftLink("-f", (dir_ + "/lnk/dst/dash").c_str(), "lnk", nullptr, &rtn, &mfail), 0);
  EXPECT_EQ(rtn, 0);
  EXPECT_EQ(fs::read_symlink(dir_ + "/lnk/dst/dash"), "/-f");
}

// On a host rooted in a directory of this machine both names go through that root: the
// link lies inside the host and points at the host's file; a name leaving the host makes
// no link.
TEST_F(Link, OnAHostWithARootOfItsOwnTheLinkStaysInsideIt) {
  openWith("PLENT_ENABLE_LINK=YES");
  spit(ux_ + "/src/m.CATPart", "model");
  fs::create_directories(ux_ + "/dst");
  integer rtn = -1, mfail = -1;
  // The same source and target names go through the host's root here, unlike on "lnk", where they
  // would mean this machine's own directories.
  ASSERT_EQ(_x3CreateLink("x0WkBnch", 0, "x0WkBnch", "ux", nullptr, "ux", nullptr, "/src/m.CATPart", "/dst/a.CATPart",
                          0, &rtn, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(rtn, 0);
  ASSERT_TRUE(fs::is_symlink(ux_ + "/dst/a.CATPart"));
  // The link text is the full local path, root included. The host's own "/src/m.CATPart" would
  // lead out of the root when opened on this machine.
  EXPECT_EQ(fs::read_symlink(ux_ + "/dst/a.CATPart"), ux_ + "/src/m.CATPart");
  EXPECT_EQ(slurp(ux_ + "/dst/a.CATPart"), "model");
  EXPECT_EQ(entries(ux_ + "/dst"), std::vector<std::string>{"a.CATPart"});

  // One case leaves the host by its source, the other by its target: in "/dst/../../b.CATPart" the
  // first ".." returns to the root and the second would step above it.
  struct Case {
    const char* source;
    const char* target;
  } cases[] = {{"/../../src/m.CATPart", "/dst/b.CATPart"}, {"/src/m.CATPart", "/dst/../../b.CATPart"}};
  for (const Case& c : cases) {
    // Set anew on each turn, so that a call leaving it untouched is noticed and the 1 of the turn
    // before cannot stand in.
    rtn = -1;
    ASSERT_EQ(x7CreateSoftLink(c.source, c.target, "ux", nullptr, &rtn, &mfail), 0) << c.source << " " << c.target;
    EXPECT_EQ(rtn, 1) << c.source << " " << c.target;
    EXPECT_EQ(mfail, 0);
  }
  EXPECT_EQ(entries(ux_ + "/dst"), std::vector<std::string>{"a.CATPart"});
}

// The target's directory "none" does not exist. An rtn of 1 says that no link was made, and mfail
// stays 0 because this is an answer the caller acts on by copying, not an error.
TEST_F(Link, ALinkThatCannotBeMadeFallsBackToACopy) {
  openWith("PLENT_ENABLE_LINK=YES");
  integer rtn = -1, mfail = -1;
  ASSERT_EQ(x7CreateSoftLink(src_.c_str(), (dir_ + "/lnk/none/x").c_str(), "lnk", nullptr, &rtn, &mfail), 0);
  EXPECT_EQ(rtn, 1);
  EXPECT_EQ(mfail, 0);
}

TEST(LengthUnits, ConvertWithTheDecimalPoint) {
  // One inch is 25.4 mm and results have six decimals: 12.7 / 25.4 = 0.500000, and "-.5e1" is -5,
  // giving -0.196850. Reading stops at the first character that does not fit, so "12.7mm" counts
  // as 12.7, "2e" as 2 and "0x1A" as 0.
  struct Case {
    bool toInch;
    const char* in;
    const char* want;
  } cases[] = {{true, "25.4", "1.000000"}, {false, "1", "25.400000"}, {true, "abc", "0.000000"},
               {true, "  12.7mm", "0.500000"}, {false, "-2", "-50.800000"},
               // Only a decimal number counts: no hexadecimal, infinity or not-a-number.
               {true, "0x1A", "0.000000"}, {false, "inf", "0.000000"}, {false, "nan", "0.000000"},
               {true, "-.5e1", "-0.196850"}, {false, "2e", "50.800000"}};
  for (const Case& c : cases) {
    string out = nullptr;
    integer mfail = -1;
    EXPECT_EQ(c.toInch ? x7ConvertMMToInch(c.in, &out, &mfail) : x7ConvertInchToMM(c.in, &out, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_STREQ(out, c.want) << c.in;
    // The converters hand over a new string on each call, and the caller frees it.
    nlsStrFree(out);
  }
}

// Under a comma locale the C library reads "12.7" as 12 and prints a comma, so the conversion has
// to work with the decimal point and then restore the caller's locale.
TEST(LengthUnits, ACommaLocaleIsPutBackAfterwards) {
  const char* comma = nullptr;
  // setlocale answers null for a locale that is not installed, so the loop stops at the first one
  // present and leaves it switched on for the test.
  for (const char* l : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
    if (std::setlocale(LC_NUMERIC, l)) {
      comma = l;
      break;
    }
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  string out = nullptr;
  integer mfail = -1;
  EXPECT_EQ(x7ConvertMMToInch("12.7", &out, &mfail), 0);
  EXPECT_STREQ(out, "0.500000");
  nlsStrFree(out);
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  // The locale belongs to the whole process; left as it is, it would change number formatting in
  // later tests.
  std::setlocale(LC_NUMERIC, "C");
}

// The OBID itself is expected once in the list, so one match is no multiple occurrence and only a
// second gives 1. "a1" and "A1x" lie close to "A1" and must not be counted.
TEST(MultiOccurrence, CountsExactEqualOBIDs) {
  SetOfStrings rels = low_set_create_str(4);
  for (const char* r : {"A1", "B2", "a1", "A1x"}) low_set_add_str(rels, r);
  int has = -1;
  integer mfail = -1;
  EXPECT_EQ(x7CheckForMultiOccurance("A1", rels, &has, &mfail), 0);
  EXPECT_EQ(has, 0);
  EXPECT_EQ(x7CheckForMultiOccurance("ZZ", rels, &has, &mfail), 0);
  EXPECT_EQ(has, 0);
  low_set_add_str(rels, "A1");
  EXPECT_EQ(x7CheckForMultiOccurance("A1", rels, &has, &mfail), 0);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(mfail, 0);
  low_set_destroy(&rels);
}

}  // namespace

namespace {

using namespace exchtest;

class Context : public ExchTest {
 protected:
  // Answers the OBID of the restored context, "no obid" for one made anew, or "none" for null. The
  // caller of x7ReStoreCtx owns the object, so the OBID is copied before the object is disposed
  // of.
  std::string restoredObid(const char* expectClass = "g0DwbMob") {
    ObjectPtr ctx = nullptr;
    integer mfail = -1;
    EXPECT_EQ(x7ReStoreCtx("g0GenWB", &ctx, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    if (!ctx) return "none";
    string cls = nullptr, obid = nullptr;
    objGetClass(ctx, &cls);
    EXPECT_STREQ(cls, expectClass);
    objGetAttribute(ctx, "OBID", &obid);
    std::string out = obid ? obid : "no obid";
    objDispose(ctx);
    return out;
  }
  // The key is g0DwbMob whatever the class, which lets a test place an object of the wrong class
  // where the context is expected. The local object is disposed of at once; what was stored
  // remains.
  void storeAs(const char* cls, const char* obid) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew(cls, &o), 0);
    ASSERT_EQ(objSetAttribute(o, "OBID", obid), 0);
    ASSERT_EQ(uiSetMethodObjectAtHome("g0DwbMob", o), 0);
    objDispose(o);
  }
  // Reads the store directly. Going through x7ReStoreCtx would create a missing context and so
  // hide that it had not been stored.
  std::string storedClass() {
    ObjectPtr o = nullptr;
    EXPECT_EQ(uiGetMethodObjectFromHome("g0DwbMob", &o), 0);
    if (!o) return "none";
    string cls = nullptr;
    objGetClass(o, &cls);
    std::string out = cls;
    objDispose(o);
    return out;
  }
};

// The store is empty at first, so the context is made and must then be found in the store. After
// that an object with the OBID "kept" takes its place and has to come back unchanged.
TEST_F(Context, AStoredContextIsFoundAndAMissingOneMadeAndStored) {
  open();
  EXPECT_EQ(restoredObid(), "no obid") << "made anew";
  EXPECT_EQ(storedClass(), "g0DwbMob");
  storeAs("g0DwbMob", "kept");
  EXPECT_EQ(restoredObid(), "kept");
}

TEST_F(Context, ARemovedMarkOrAnObjectOfAnotherClassIsReplaced) {
  open();
  for (const char* cls : {"g0RmvdOb", "g0ExchMp"}) {
    storeAs(cls, "stale");
    // "stale" would come back here if the stored object were used without looking at its class.
    EXPECT_EQ(restoredObid(), "no obid") << cls;
    EXPECT_EQ(storedClass(), "g0DwbMob") << cls << ": the new one is stored for next time";
  }
}

// The library's own x0CtxObjCache: the library is linked -Bsymbolic, so the program's copy
// of the symbol is not the one the library uses.
ObjectPtr* libraryCtxObjCache() {
  // RTLD_NOLOAD yields a handle only if the library is already in the process and never loads a
  // second copy. The dlclose below just gives back that extra reference, so the address stays
  // valid while the program keeps the library loaded.
  void* lib = dlopen(VYD_LIB_DIR "/libsvyd.so", RTLD_NOW | RTLD_NOLOAD);
  auto* handle = lib ? static_cast<ObjectPtr*>(dlsym(lib, "x0CtxObjCache")) : nullptr;
  if (lib) dlclose(lib);
  return handle;
}

// Tells a null pointer, "empty", from an object without an OBID, "no obid".
std::string obidOf(ObjectPtr o) {
  string v = nullptr;
  if (o) objGetAttribute(o, "OBID", &v);
  return o ? (v ? v : "no obid") : "empty";
}

// What a build found in x0CtxObjCache when it started, and the context it went on with.
std::vector<std::pair<std::string, std::string>> builds;

// Stands in for a transfer builder to CATIA, not built yet: it fills x0CtxObjCache from
// the session's store when it is empty, as the builders do, and then fails.
PLTstatus failingBuild(void** a) {
  // a[1] points at the sender's variable holding the integer pointer, so one dereference gives the
  // pointer itself.
  integer* mfail = *static_cast<integer**>(a[1]);
  ObjectPtr* cache = libraryCtxObjCache();
  // Taken before the restore, which would overwrite it. A context left from an earlier message
  // would appear here under its OBID.
  const std::string found = obidOf(*cache);
  // Restores only when the cache is empty, so a leftover context of another user would be carried
  // on with. That is the mix-up the test looks for.
  PLTstatus st = *cache ? 0 : x7ReStoreCtx("g0GenWB", cache, mfail);
  builds.emplace_back(found, obidOf(*cache));
  *mfail = 1001;
  // Failure is signalled through mfail alone; the status stays that of the restore.
  return st;
}
// The key is the class name followed directly by the message name, "x0WkBnch" and "tstBuild".
const plttest::TestRow kBuildRows[] = {{"x0WkBnchtstBuild", failingBuild}};
PLTstatus buildLookup(char* key, methodPtr_t* entry) { return plttest::lookupIn(kBuildRows, key, entry); }

TEST_F(Context, AFailedBuildLeavesNoContextForTheNextUsersTransfer) {
  open();
  ASSERT_NE(libraryCtxObjCache(), nullptr);
  registerLookup(buildLookup);
  builds.clear();
  // storeAs writes to the home of the session that is current, so each session is made current
  // before its tree is stored.
  ASSERT_EQ(smSetSession("anna", "ux", "sA"), 0);
  storeAs("g0DwbMob", "anna's tree");
  ASSERT_EQ(smSetSession("bert", "ux", "sB"), 0);
  storeAs("g0DwbMob", "bert's tree");
  auto build = [](const char* session) {
    // Null for user and host: the session is chosen by its name alone.
    ASSERT_EQ(smSetSession(nullptr, nullptr, session), 0);
    const char* receiver = "x0WkBnch";
    integer mfail = 0;
    integer* mfailp = &mfail;
    // The array holds the addresses of the argument variables, which is why mfailp exists as a
    // variable of its own.
    void* args[] = {&receiver, &mfailp};
    int types[] = {0x105, 0x483};
    PLTstatus mstat = -1;
    ASSERT_EQ(msgSend("tstBuild", "x0WkBnch", nullptr, nullptr, 0, nullptr, 0, 0, 0, args, types, 2, &mstat), 0);
    EXPECT_EQ(mstat, 0);
    EXPECT_EQ(mfail, 1001);
  };
  build("sA");
  // Checked between the two builds, so a context kept by the library is caught before the second
  // session comes into play.
  EXPECT_EQ(*libraryCtxObjCache(), nullptr) << "disposed of when the message returned";
  build("sB");
  // Stops the test if a build did not run, since both entries are read next.
  ASSERT_EQ(builds.size(), 2u);
  EXPECT_EQ(builds[0], std::make_pair(std::string("empty"), std::string("anna's tree")));
  EXPECT_EQ(builds[1], std::make_pair(std::string("empty"), std::string("bert's tree")))
      << "the second user's transfer restores its own context";
}

}  // namespace

namespace {

using namespace exchtest;

// The database scope from the user's database selection preference.
class DbScope : public ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    open();
  }
  // Puts the entries into a preference object in the given order and places it in the session,
  // where x7SetDbScopeFrmPref looks for it. An empty vector gives an object with an empty list,
  // which is a different case from no object.
  void prefer(const std::vector<std::pair<const char*, const char*>>& entries) {
    ObjectPtr pref = nullptr;
    ASSERT_EQ(objNew("SavDbP", &pref), 0);
    for (auto& [db, value] : entries) ASSERT_EQ(objNameValueSet(pref, "DatabaseSelectionList", db, value), 0);
    integer mfail = -1;
    ASSERT_EQ(_SetPrefInSesObj("SavDbP", 0, "SavDbP", "OmfSesGbl", pref, &mfail), 0);
    objDispose(pref);
  }
  std::string scope() {
    string db = nullptr;
    EXPECT_EQ(smGetSessionDbName(&db), 0);
    return db ? db : "<none>";
  }
  // Queries every g0GenBin object and lists the database of each hit. This shows which databases
  // the scope really reaches, not just what its name says.
  std::vector<std::string> seen() {
    SetOfObjects hits = nullptr;
    EXPECT_EQ(dbQueryAttr("g0GenBin", "OBID", 1, "*", &hits), 0);
    std::vector<std::string> dbs;
    for (int i = 0; i < low_set_size(hits); ++i) {
      string db = nullptr;
      objGetAttribute(static_cast<ObjectPtr>(low_set_get(hits, i)), "CurDbName", &db);
      dbs.push_back(db ? db : "");
    }
    ulyObjDisposeAll(&hits);
    return dbs;
  }
  void storeIn(const char* db) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("g0GenBin", &o), 0);
    objSetAttribute(o, "CurDbName", db);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
};

TEST_F(DbScope, TheSelectedDatabasesBecomeTheScopeInListOrder) {
  for (const char* db : {"DB1", "DB2", "DB3"}) storeIn(db);
  // The value's first character decides: "+yes" and "+" select, "-no" does not. DB3 stands ahead
  // of DB1 in the list and so leads the scope.
  prefer({{"DB3", "+yes"}, {"DB2", "-no"}, {"DB1", "+"}});
  integer mfail = -1;
  ASSERT_EQ(x7SetDbScopeFrmPref(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(scope(), "DB3") << "the first selected database comes first";
  // DB2 holds an object too, so its absence comes from the scope and not from an empty database.
  EXPECT_EQ(seen(), (std::vector<std::string>{"DB1", "DB3"}));
}

TEST_F(DbScope, NoSelectedEntryGivesAnEmptyScopeAndAnEmptyListLeavesItAlone) {
  storeIn("DB1");
  ASSERT_EQ(smSetSessionDbName("DB1"), 0);
  prefer({});
  integer mfail = -1;
  ASSERT_EQ(x7SetDbScopeFrmPref(&mfail), 0);
  EXPECT_EQ(scope(), "DB1") << "an empty list leaves the scope as it was";

  // The list has entries but none begins with "+". Unlike the empty list above, this clears the
  // scope, and the object in DB1 is no longer found.
  prefer({{"DB1", "-"}, {"DB2", "x"}});
  ASSERT_EQ(x7SetDbScopeFrmPref(&mfail), 0);
  EXPECT_EQ(scope(), "<none>");
  EXPECT_TRUE(seen().empty()) << "no database selected";
}

// No preference object is placed in the session at all. That is no failure: mfail is 0 and the
// scope set beforehand remains.
TEST_F(DbScope, WithoutAPreferenceObjectTheScopeStays) {
  ASSERT_EQ(smSetSessionDbName("DB7"), 0);
  integer mfail = -1;
  EXPECT_EQ(x7SetDbScopeFrmPref(&mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(scope(), "DB7");
}

}  // namespace
