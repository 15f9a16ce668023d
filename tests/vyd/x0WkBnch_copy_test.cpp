// The file-set and link messages through their stubs: one file copied with its failure
// value, a set of three with the second missing, a failure that stops the set, an empty
// set, sets shorter and longer than the targets, the copies of the add-on's class (and its refusal without a
// class, and a send to it where it is not loaded), and a link made here whatever the add-on.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "support/sitetable.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;
using plttest::str;
using V = std::vector<std::string>;

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

class CopyMsgs : public ExchTest {
 protected:
  // With `addOn` the add-on's library serves its workbench class as its own server would.
  void start(const std::string& hostKeys = "", bool addOn = false) {
    open("", hostKeys);
    registerLookup(getMethodPtr);
    if (addOn) loadMethodLibrary("libszyr.so");
    for (const char* f : {"a", "b", "c"}) spit(ux_ + "/src/" + f + ".CATPart", f);
    fs::create_directories(ux_ + "/dst");
  }
  void TearDown() override {
    for (SetOfStrings& s : sets_) low_set_destroy(&s);
    ExchTest::TearDown();
  }
  SetOfStrings set(const V& items) {
    SetOfStrings s = low_set_create_str(static_cast<int>(items.size()) + 1);
    for (const std::string& i : items) low_set_add_str(s, i.c_str());
    sets_.push_back(s);
    return s;
  }
  // The files named copied from ux:/src to ux:/dst, as the transfer lists them.
  PLTstatus copySet(const V& names, int* readOk, SetOfStrings* stats, integer* mfail, size_t users = 0,
                    const char* cls = "x0WkBnch") {
    V hosts(names.size(), "ux"), src, dst, us(users ? users : names.size(), "");
    for (const std::string& n : names) {
      src.push_back("/src/" + n);
      dst.push_back("/dst/" + n);
    }
    return _x3CopyCatiaFileSet(cls, 0, cls, set(hosts), set(us), set(src), set(hosts),
                               set(V(names.size(), "")), set(dst), readOk, stats, mfail);
  }
  static V strings(SetOfStrings s) {
    V out;
    for (int i = 0; i < low_set_size(s); ++i) out.push_back(low_set_get_str(s, i));
    return out;
  }
  V shown() const {
    V out;
    for (const auto& t : shownTexts()) out.push_back(t.id + " " + std::to_string(t.kind));
    return out;
  }
  std::vector<SetOfStrings> sets_;
};

TEST_F(CopyMsgs, OneFileIsCopiedAndItsFailureValueReturned) {
  start();
  fs::create_directories(win_ + "/D/w");
  integer mfail = -1;
  ASSERT_EQ(_x3CopyWorklocDir("x0WkBnch", 0, "x0WkBnch", "ux", nullptr, "win", nullptr, "/src/a.CATPart",
                              "D:\\w\\a.CATPart", nullptr, 0, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(win_ + "/D/w/a.CATPart"), "a");
  ASSERT_EQ(_x3CopyWorklocDir("x0WkBnch", 0, "x0WkBnch", "ux", nullptr, "ux", nullptr, "/src/none.CATPart",
                              "/dst/none.CATPart", nullptr, 0, &mfail),
            0);
  EXPECT_EQ(mfail, 31100);
  EXPECT_EQ(shown(), V{"99x0WkBnch002 0"});
}

TEST_F(CopyMsgs, ASetCollectsTheKnownFailuresAndGoesOn) {
  start();
  SetOfStrings stats = set({"earlier line"});
  int readOk = 1;
  integer mfail = -1;
  ASSERT_EQ(copySet({"a.CATPart", "missing.CATPart", "c.CATPart"}, &readOk, &stats, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(readOk, 0);
  EXPECT_EQ(slurp(ux_ + "/dst/a.CATPart"), "a");
  EXPECT_EQ(slurp(ux_ + "/dst/c.CATPart"), "c");
  EXPECT_FALSE(fs::exists(ux_ + "/dst/missing.CATPart"));
  // The copy shows the failure, and the set shows it once more only to collect its text.
  EXPECT_EQ(shown(), (V{"99x0WkBnch002 0", "99x0WkBnch002 8"}));
  const auto last = shownTexts().back();
  EXPECT_EQ(last.inserts, "SOURCE=/src/missing.CATPart\nTARGET=/dst/missing.CATPart\nHOST=ux");
  ASSERT_EQ(strings(stats).size(), 2u);
  EXPECT_EQ(strings(stats)[0], "earlier line");
  EXPECT_EQ(strings(stats)[1], last.text.substr(0, last.text.find_last_not_of(" \t\n") + 1));
  EXPECT_NE(strings(stats)[1].find("/src/missing.CATPart"), std::string::npos);
}

TEST_F(CopyMsgs, AnotherFailureStopsTheSetWithoutALine) {
  start();
  SetOfStrings stats = set({});
  int readOk = 1;
  integer mfail = -1;
  // The second target cannot be moved aside: its directory may not be written.
  spit(ux_ + "/ro/b.CATPart", "old");
  fs::permissions(ux_ + "/ro", fs::perms(0555));
  V hosts(3, "ux"), users(3, "");
  ASSERT_EQ(_x3CopyCatiaFileSet("x0WkBnch", 0, "x0WkBnch", set(hosts), set(users),
                                set({"/src/a.CATPart", "/src/b.CATPart", "/src/c.CATPart"}), set(hosts), set(users),
                                set({"/dst/a.CATPart", "/ro/b.CATPart", "/dst/c.CATPart"}), &readOk, &stats, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(readOk, 1);
  EXPECT_TRUE(strings(stats).empty());
  EXPECT_EQ(shown(), V{"83x0WkBnch001 0"});
  EXPECT_EQ(slurp(ux_ + "/dst/a.CATPart"), "a");
  EXPECT_EQ(slurp(ux_ + "/ro/b.CATPart"), "old");
  EXPECT_FALSE(fs::exists(ux_ + "/dst/c.CATPart")) << "the files after it are not copied";
}

TEST_F(CopyMsgs, AnEmptySetChangesNothingAndSetsShorterThanTheTargetsCopyNothing) {
  start();
  SetOfStrings stats = set({"x"});
  int readOk = 1;
  integer mfail = -1;
  ASSERT_EQ(copySet({}, &readOk, &stats, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(readOk, 1);
  EXPECT_EQ(strings(stats), V{"x"});

  // One account short: the third file would have been copied as the server's own account.
  // The method's fatal status reaches the sender as its failure value.
  EXPECT_EQ(copySet({"a.CATPart", "b.CATPart", "c.CATPart"}, &readOk, &stats, &mfail, 2), 0);
  EXPECT_EQ(mfail, 10);
  EXPECT_FALSE(fs::exists(ux_ + "/dst/a.CATPart"));
  EXPECT_EQ(shownTexts().back().kind, PLT_UI_FATAL);
  SetOfStrings none = nullptr;
  EXPECT_EQ(copySet({"a.CATPart"}, &readOk, &none, &mfail), 10) << "the set of lines must exist";
  EXPECT_FALSE(fs::exists(ux_ + "/dst/a.CATPart"));
  EXPECT_EQ(readOk, 1);
}

// The targets count the copies: three sources (with their hosts and accounts) for two
// targets copy two files.
TEST_F(CopyMsgs, SetsLongerThanTheTargetsCopyOneFileATarget) {
  start();
  SetOfStrings stats = set({});
  int readOk = 1;
  integer mfail = -1;
  V hosts(3, "ux"), users(3, "");
  ASSERT_EQ(_x3CopyCatiaFileSet("x0WkBnch", 0, "x0WkBnch", set(hosts), set(users),
                                set({"/src/a.CATPart", "/src/b.CATPart", "/src/c.CATPart"}), set(hosts), set(users),
                                set({"/dst/a.CATPart", "/dst/b.CATPart"}), &readOk, &stats, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(readOk, 1);
  EXPECT_TRUE(strings(stats).empty());
  EXPECT_EQ(slurp(ux_ + "/dst/a.CATPart"), "a");
  EXPECT_EQ(slurp(ux_ + "/dst/b.CATPart"), "b");
  EXPECT_FALSE(fs::exists(ux_ + "/dst/c.CATPart"));
}

// With the add-on in use its class copies (its texts name its unit); a link is still made
// here.
TEST_F(CopyMsgs, WithTheAddOnInUseItsClassCopiesAndALinkIsStillMadeHere) {
  start("VYD_USE_ZYR=True", true);
  integer mfail = -1;
  ASSERT_EQ(_x3CopyWorklocDir("x0WkBnch", 0, "x0WkBnch", "ux", nullptr, "ux", nullptr, "/src/a.CATPart",
                              "/dst/a.CATPart", "a.bak", 0, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/dst/a.CATPart"), "a");
  SetOfStrings stats = set({});
  int readOk = 1;
  ASSERT_EQ(copySet({"b.CATPart", "none.CATPart", "c.CATPart"}, &readOk, &stats, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(readOk, 0);
  EXPECT_EQ(low_set_size(stats), 1);
  EXPECT_EQ(shownTexts().back().id, "99x0WkBnch002");
  EXPECT_EQ(shownTexts().back().unit, "x0WkBZYR");
  EXPECT_EQ(slurp(ux_ + "/dst/c.CATPart"), "c");

  integer rtn = -1;
  ASSERT_EQ(_x3CreateLink("x0WkBnch", 0, "x0WkBnch", "ux", nullptr, "ux", nullptr, "/src/none.CATPart",
                          "/dst/a.CATPart", 0, &rtn, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(rtn, 1) << "asked here, where the source is missing";
}

// A copy sent to the add-on's class in a server without the add-on reaches the workbench's
// own method, which copies itself instead of sending it on again.
TEST_F(CopyMsgs, ACopySentToTheAddOnsClassWithoutItsLibraryIsMadeHere) {
  start("VYD_USE_ZYR=True");
  integer mfail = -1;
  ASSERT_EQ(_x3CopyWorklocDir("x0WkBZYR", 0, "x0WkBZYR", "ux", nullptr, "ux", nullptr, "/src/a.CATPart",
                              "/dst/a.CATPart", nullptr, 0, &mfail),
            0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(slurp(ux_ + "/dst/a.CATPart"), "a");
  SetOfStrings stats = set({});
  int readOk = 1;
  ASSERT_EQ(copySet({"none.CATPart", "b.CATPart"}, &readOk, &stats, &mfail, 0, "x0WkBZYR"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(shownTexts().back().unit, "x0WkBnch");
  EXPECT_EQ(slurp(ux_ + "/dst/b.CATPart"), "b");
}

// A site whose add-on is switched on although the workbench class names no add-on class.
PLTstatus addOnOn(void** a) {
  arg<int*>(a, 1)[0] = 1;
  arg<integer*>(a, 2)[0] = 0;
  return 0;
}

TEST_F(CopyMsgs, AnAddOnWithoutItsClassIsRefusedAndNothingCopied) {
  addSchema("");
  const std::string exits = dir_ + "/testschema/vyd_exits.schema";
  std::string text = slurp(exits);
  const std::string line = "const x0WkBnch x4ZYRWkBnchClassC \"x0WkBZYR\"\n";
  ASSERT_NE(text.find(line), std::string::npos);
  spit(exits, text.replace(text.find(line), line.size(), "const x0WkBnch x4ZYRWkBnchClassC \"\"\n"));
  start();
  plttest::SiteTable site;
  site.replace("x0WkBnchx3UseZYR", &addOnOn);
  integer mfail = -1;
  ASSERT_EQ(_x3CopyWorklocDir("x0WkBnch", 0, "x0WkBnch", "ux", nullptr, "ux", nullptr, "/src/a.CATPart",
                              "/dst/a.CATPart", nullptr, 0, &mfail),
            0);
  EXPECT_EQ(mfail, 1001);
  SetOfStrings stats = set({});
  int readOk = 1;
  ASSERT_EQ(copySet({"a.CATPart"}, &readOk, &stats, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(readOk, 1);
  EXPECT_EQ(shown(), (V{"85x0WkBnch020 0", "85x0WkBnch020 0"}));
  EXPECT_FALSE(fs::exists(ux_ + "/dst/a.CATPart"));
}

}  // namespace
