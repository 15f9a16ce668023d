// The work-location queries and the standard-file copy into the exchange map, through
// their stubs: a work location's directory and host (with and without a host, and one the
// user does not have), the default work location for new files (with and without the
// preference), and a file linked into the exchange map or put on the copy lists for V4 and
// V5 by the link switches, the caller's wish and what the link step could do.
#include "exch_fixture.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

using namespace exchtest;
using plttest::str;

std::string taken(string s) {
  std::string out = str(s);
  nlsStrFree(s);
  return out;
}

class WorkLocs : public ExchTest {
 protected:
  void start(const std::string& keys = "") {
    // Links are made by the real "ln", so the host "lnk" is this machine's own root.
    open(keys + "\n[host lnk]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n");
    registerLookup(getMethodPtr);
    string u = nullptr;
    smGetSessionUsrName(&u);
    user_ = str(u);
  }
  void storeWorkLoc(const char* name, const char* host, const char* path, const char* owner) {
    ObjectPtr o = nullptr;
    ASSERT_EQ(objNew("WorkSDir", &o), 0);
    objSetAttribute(o, "OwnerDirName", name);
    objSetAttribute(o, "OwnerName", owner);
    if (host) objSetAttribute(o, "HostName", host);
    objSetAttribute(o, "FullPath", path);
    ASSERT_EQ(dbStoreObject(o), 0);
    objDispose(o);
  }
  std::string user_;
};

TEST_F(WorkLocs, TheLocationInfoGivesDirectoryAndHostOfTheUsersOwnLocation) {
  start();
  storeWorkLoc("wl1", "ux", "/w", user_.c_str());
  storeWorkLoc("nohost", nullptr, "/n", user_.c_str());
  storeWorkLoc("theirs", "ux", "/t", "someone-else");
  struct Case {
    const char* workloc;
    const char* dir;
    const char* host;
    integer mfail;
  } cases[] = {
      {"wl1", "/w", "ux", 0},
      {"nohost", "/n", "<null>", 0},
      {"theirs", "<null>", "<null>", 1001},  // another user's location is not the session user's
      {"none", "<null>", "<null>", 1001},
  };
  for (const Case& c : cases) {
    string dir = nullptr, host = nullptr;
    integer mfail = -1;
    // The user name is only checked for presence: the owner is always the session's user.
    ASSERT_EQ(_x3GetWorkLocationInfo("x0WkBnch", 0, "x0WkBnch", c.workloc, "anybody", &dir, &host, &mfail), 0);
    EXPECT_EQ(mfail, c.mfail) << c.workloc;
    EXPECT_EQ(taken(dir), c.dir) << c.workloc;
    EXPECT_EQ(taken(host), c.host) << c.workloc;
    if (c.mfail) {
      EXPECT_EQ(shownTexts().back().id, "80x0WkBnch010");
      EXPECT_EQ(shownTexts().back().inserts, std::string("WORKLOC=") + c.workloc);
    }
  }
  string dir = nullptr, host = nullptr;
  integer mfail = -1;
  EXPECT_EQ(_x3GetWorkLocationInfo("x0WkBnch", 0, "x0WkBnch", "wl1", nullptr, &dir, &host, &mfail), 10);
}

TEST_F(WorkLocs, TheLocationForACreationIsTheUsersDefaultOrNone) {
  addSchema("class x0WkBTst x0WkBnch dynamic\n");
  start();
  struct Case {
    bool pref;
    const char* value;
    const char* want;
  } cases[] = {{false, nullptr, "<null>"}, {true, nullptr, "<null>"}, {true, "wl1", "wl1"}};
  for (const Case& c : cases) {
    if (c.pref) {
      ObjectPtr p = nullptr;
      ASSERT_EQ(objNew("SavMvP", &p), 0);
      if (c.value) objSetAttribute(p, "DfltCpyOwnerDirName", c.value);
      integer mfail = -1;
      ASSERT_EQ(_SetPrefInSesObj("SavMvP", 0, "SavMvP", "OmfSesWin", p, &mfail), 0);
      objDispose(p);
    }
    for (const char* cls : {"x0WkBnch", "x0WkBTst"}) {  // a subclass reaches the same message
      string wl = nullptr;
      integer mfail = -1;
      ASSERT_EQ(_x3GetWorkLocForCreate(cls, 0, cls, &wl, &mfail), 0);
      EXPECT_EQ(mfail, 0);
      EXPECT_EQ(taken(wl), c.want) << cls;
    }
  }
  EXPECT_TRUE(shownTexts().empty());
}

// The six copy lists of a transfer, one "host user path" line per side and file.
struct Lists {
  SetOfStrings s[6] = {low_set_create_str(2), low_set_create_str(2), low_set_create_str(2),
                       low_set_create_str(2), low_set_create_str(2), low_set_create_str(2)};
  ~Lists() {
    for (SetOfStrings& l : s) low_set_destroy(&l);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < low_set_size(s[5]); ++i)
      for (int side : {0, 3})
        out.push_back(std::string(low_set_get_str(s[side], i)) + " " + low_set_get_str(s[side + 1], i) + " " +
                      low_set_get_str(s[side + 2], i));
    return out;
  }
};

class StdFileToMap : public WorkLocs {
 protected:
  void startWith(const std::string& keys) {
    start(keys);
    src_ = dir_ + "/lnk/vault/m.CATPart";
    spit(src_, "model");
    fs::create_directories(dir_ + "/lnk/map");
  }
  PLTstatus put(const char* system, int createLink, const std::string& target, Lists& l, int* linked,
                integer* mfail, const char* duser = "") {
    return _x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", system, createLink, "lnk", "", src_.c_str(), "lnk", duser,
                               target.c_str(), &l.s[0], &l.s[1], &l.s[2], &l.s[3], &l.s[4], &l.s[5], linked, mfail);
  }
  std::string src_;
};

TEST_F(StdFileToMap, AFileIsLinkedOrListedByTheSwitchOfItsSystemAndTheCallersWish) {
  startWith("PLENT_ENABLE_LINK_V5=YES");
  struct Case {
    const char* system;
    int createLink;
    bool linked;
  } cases[] = {
      {"V5", 1, true},
      {"V5", 0, false},  // the caller did not ask for a link
      {"V4", 1, false},  // V4 files follow the general switch, which is off
      {"", 1, false},    // no system counts as V4
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string target = dir_ + "/lnk/map/f" + std::to_string(n++) + ".CATPart";
    Lists l;
    int linked = 7;
    integer mfail = -1;
    ASSERT_EQ(put(c.system, c.createLink, target, l, &linked, &mfail), 0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(linked, c.linked ? 1 : 7) << c.system << c.createLink << ": the caller resets the flag";
    EXPECT_EQ(fs::is_symlink(target), c.linked) << c.system << c.createLink;
    if (c.linked) {
      EXPECT_EQ(fs::read_symlink(target), src_);
      EXPECT_TRUE(l.lines().empty());
    } else {
      EXPECT_EQ(l.lines(), (std::vector<std::string>{"lnk  " + src_, "lnk  " + target}));
      EXPECT_FALSE(fs::exists(target)) << "listed files are copied later, with the others";
    }
  }
}

TEST_F(StdFileToMap, AFileThatCannotBeLinkedIsListedForCopying) {
  if (!plttest::runsAsRoot()) GTEST_SKIP() << "needs root: the link is made for \"nobody\", another account";
  startWith("PLENT_ENABLE_LINK=YES");
  fs::permissions(dir_, fs::perms(0711));
  fs::permissions(src_, fs::perms(0600));
  Lists l;
  low_set_add_str(l.s[0], "h0");  // a file listed before stays first
  low_set_add_str(l.s[1], "u0");
  low_set_add_str(l.s[2], "/s0");
  low_set_add_str(l.s[3], "h0");
  low_set_add_str(l.s[4], "u0");
  low_set_add_str(l.s[5], "/d0");
  const std::string target = dir_ + "/lnk/map/m.CATPart";
  int linked = 0;
  integer mfail = -1;
  ASSERT_EQ(put("V4", 1, target, l, &linked, &mfail, "nobody"), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_EQ(linked, 0);
  EXPECT_EQ(l.lines(), (std::vector<std::string>{"h0 u0 /s0", "h0 u0 /d0", "lnk  " + src_, "lnk nobody " + target}));
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(StdFileToMap, MissingListsAreFatalArgumentErrors) {
  startWith("");
  Lists l;
  SetOfStrings none = nullptr;
  int linked = 0;
  integer mfail = -1;
  EXPECT_EQ(_x3CopyStdFileToMap("x0WkBnch", 0, "x0WkBnch", "V4", 0, "lnk", "", src_.c_str(), "lnk", "", "/x",
                                &l.s[0], &l.s[1], &l.s[2], &l.s[3], &l.s[4], &none, &linked, &mfail),
            10);
  EXPECT_TRUE(l.lines().empty());
  EXPECT_EQ(low_set_size(l.s[0]), 0) << "nothing was appended to the other lists";
}

}  // namespace
