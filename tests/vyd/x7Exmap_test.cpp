// The exchange map and release map of a request with each configuration of the work host,
// the hosts they lie on, server-side exchange names with their separator rule, the write
// test of the map, and the path rule of the CAD side's paths.
#include "exch_fixture.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

using namespace exchtest;

// Null becomes "none" so that it can be compared and printed while staying distinct from an empty
// text: the head of "/c" is "", the head of "y.vyd" is null.
std::string orNone(const char* s) { return s ? s : "none"; }

// The first character picks the separator. A path that starts with a slash is split at its last
// slash, so "/a/b/c.vyd" gives "c.vyd" and "/a/b"; another path is split at its last backslash.
// "a/b" therefore stays whole and has no head, although it holds a slash.
TEST(PathRule, TailAndHeadFollowTheFirstCharacter) {
  struct Case {
    const char* path;
    const char* tail;
    const char* head;
  } cases[] = {
      {"/a/b/c.vyd", "c.vyd", "/a/b"}, {"D:\\x\\y.vyd", "y.vyd", "D:\\x"}, {"y.vyd", "y.vyd", nullptr},
      {"a/b", "a/b", nullptr},          {"/c", "c", ""},                    {"/a/b/", "", "/a/b"},
      {nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orNone(x7GetPathTail(nullptr, nullptr, c.path)), orNone(c.tail)) << orNone(c.path);
    // The head comes as a string that the caller frees below, unlike the tail, which is only
    // compared.
    string head = x7GetPathHead(nullptr, nullptr, c.path);
    EXPECT_EQ(orNone(head), orNone(c.head)) << orNone(c.path);
    nlsStrFree(head);
  }
}

// The last component is cut by the rule of the value and joined with the separator of the map, so
// "/a/b.model" on "D:\\maps" becomes "D:\\maps\\b.model". A component that still holds the other
// separator is refused: "/cad/a\\..\\..\\y" is split at the slash and leaves "a\\..\\..\\y".
TEST(PathRule, OnlyFileSlotsAreJoinedToTheMap) {
  struct Case {
    const char* attr;
    const char* val;
    const char* map;
    const char* want;
  } cases[] = {
      {"EXTERNAL_LOCATION", "E:\\w\\p.CATPart", "/srv/x", "/srv/x/p.CATPart"},
      {"PATH", "/a/b.model", "D:\\maps", "D:\\maps\\b.model"},
      {"FILENAME", "f.txt", "/m", "/m/f.txt"},
      {"DATAFILE", "/d/t.xls", "/m", "/m/t.xls"},
      {"NAME", "/d/t.xls", "/m", nullptr},
      {"PATH", nullptr, "/m", nullptr},
      {"PATH", "/d/t", nullptr, nullptr},
      // A CAD-side value whose last component would lead out of the map is not joined.
      {"PATH", "/cad/..", "/m", nullptr},
      {"FILENAME", "C:\\a\\..", "D:\\maps", nullptr},
      {"EXTERNAL_LOCATION", "/cad/.", "/m", nullptr},
      {"DATAFILE", "/cad/a\\..\\..\\y", "D:\\maps", nullptr},
      {"PATH", "C:\\a\\b/../../c", "/m", nullptr},
      {"PATH", "..\\x", "/m", "/m/x"},
  };
  for (const Case& c : cases) {
    string got = x7MapPath(c.attr, c.val, c.map);
    EXPECT_EQ(orNone(got), orNone(c.want)) << c.attr;
    nlsStrFree(got);
  }
}

class Exmap : public ExchTest {
 protected:
  // A null argument leaves its slot out altogether instead of setting it empty. The caller removes
  // the set it gets.
  sysObjSet* request(const char* exmap, const char* releaseMap = nullptr) {
    sysObjSet* set = sys_objset_create();
    sysObj* cmd = nullptr;
    sys_objset_obj_create(set, "COMMAND", &cmd);
    if (exmap) sys_obj_slot_set(cmd, "EXMAP", exmap);
    if (releaseMap) sys_obj_slot_set(cmd, "RELEASEMAP", releaseMap);
    return set;
  }
  // A variable that was never stored reads as "unset".
  static std::string stored(const char* name) { return exchVar(name); }
};

// Each configuration of the work host: the map stored, the hosts answered and the texts.
struct Config {
  const char* name;
  std::string keys;  // lines of the work host's section
  // "before" means that the request was refused and the value preset by the test is still there.
  const char* storedMap;
  const char* exmapHost;
  const char* relmapHost;
  // The ids of the messages shown, in their order.
  std::vector<std::string> texts;
  integer mfail = 0;
};
// A case shows as its name in the test list, not as the bytes of the struct.
void PrintTo(const Config& c, std::ostream* os) { *os << c.name; }

class ExmapConfig : public Exmap, public ::testing::WithParamInterface<Config> {};

// One request runs against each configuration. A refusal is seen in mfail, the messages and the
// untouched map, since the status is 0 in either case.
TEST_P(ExmapConfig, StoresTheMapAndAnswersItsHosts) {
  const Config& c = GetParam();
  // UXMARK is a probe: it stands only in the work host's section, so reading it at the end tells
  // whether that section is still bound.
  open("", c.keys + "UXMARK=1\n");
  // Without a preset value, a refused request could not be told from one that cleared the map.
  putExchVar("g0Exmap", "before");
  sysObjSet* req = request("E:\\cad\\map", "E:\\cad\\rel");
  integer mfail = -1;
  const PLTstatus st = x7StoreExchngMapInCom(req, &mfail);
  sys_objset_rm(&req);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mfail, c.mfail);
  EXPECT_EQ(stored("g0Exmap"), c.storedMap);
  EXPECT_EQ(shownIds(), c.texts);

  string host = nullptr;
  ASSERT_EQ(x7GetExmapHost(&host, &mfail), 0);
  EXPECT_STREQ(host, c.exmapHost);
  ASSERT_EQ(x7GetRelmapHost(&host, &mfail), 0);
  EXPECT_STREQ(host, c.relmapHost);

  // Every lookup is left unbound: a key of the work host's section is not seen afterwards.
  string v = nullptr;
  ASSERT_EQ(cfgGetValue("UXMARK", &v), 0);
  EXPECT_EQ(v, nullptr);
}

// The two server keys count only as a pair: a host without a map, or a map without a host, is
// refused with two texts and 1001. An empty key counts as not set, so "empty_keys" behaves like
// "none". The exchange map's host comes from VYD_EXCHG_HOST, then VYDEXMAPHOST, then ux;
// "both_hosts" shows that the release map's host passes over VYD_EXCHG_HOST and answers "win"
// where the other answers "bare".
INSTANTIATE_TEST_SUITE_P(
    WorkHostKeys, ExmapConfig,
    ::testing::Values(
        Config{"none", "", "E:\\cad\\map", "ux", "ux", {}},
        Config{"exmaphost", "VYDEXMAPHOST=win\n", "E:\\cad\\map", "win", "win", {}},
        Config{"both_hosts", "VYDEXMAPHOST=win\nVYD_EXCHG_HOST=bare\nVYD_EXCHG_MAP=\n", "before", "bare",
               "win", {"93PdmSessn020", "23x0WkBnch018"}, 1001},
        Config{"server_map", "VYD_EXCHG_HOST=ux\nVYD_EXCHG_MAP=/srv/x\n", "/srv/x", "ux", "ux", {}},
        Config{"server_map_and_exmaphost", "VYD_EXCHG_HOST=ux\nVYD_EXCHG_MAP=/srv/x\nVYDEXMAPHOST=win\n", "/srv/x",
               "ux", "win", {}},
        Config{"only_map", "VYD_EXCHG_MAP=/srv/x\nVYD_EXCHG_HOST=\n", "before", "ux", "ux",
               {"93PdmSessn020", "23x0WkBnch018"}, 1001},
        Config{"empty_keys", "VYD_EXCHG_MAP=\nVYD_EXCHG_HOST=\nVYDEXMAPHOST=\n", "E:\\cad\\map", "ux", "ux", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null set and a COMMAND without EXMAP give an error status with one text each. A set that has
// no COMMAND at all succeeds silently and stores nothing.
TEST_F(Exmap, RequestsWithoutMapAreRefusedAndTheReleaseMapIsKept) {
  open();
  integer mfail = -1;
  EXPECT_EQ(x7StoreExchngMapInCom(nullptr, &mfail), PLT_ERR_NOMETHOD);
  // The failure is told by the status alone here, and mfail is still reset to 0 from its -1.
  EXPECT_EQ(mfail, 0);
  sysObjSet* req = request(nullptr);
  EXPECT_EQ(x7StoreExchngMapInCom(req, &mfail), PLT_ERR_NOMETHOD);
  sys_objset_rm(&req);
  EXPECT_EQ(shownIds(), (std::vector<std::string>{"23x0WkBnch018", "23x0WkBnch018"}));

  sysObjSet* noCommand = sys_objset_create();
  EXPECT_EQ(x7StoreExchngMapInCom(noCommand, &mfail), 0);
  sys_objset_rm(&noCommand);
  EXPECT_EQ(stored("g0Exmap"), "unset");

  req = request("/m1", "/rel1");
  ASSERT_EQ(x7StoreExchngMapInCom(req, &mfail), 0);
  sys_objset_rm(&req);
  // The second request carries no release map, so the one stored by the first must survive while
  // the exchange map is replaced.
  req = request("/m2");
  ASSERT_EQ(x7StoreExchngMapInCom(req, &mfail), 0);
  sys_objset_rm(&req);
  EXPECT_EQ(stored("g0Exmap"), "/m2");
  EXPECT_EQ(stored("g0ReleaseMap"), "/rel1");
  // The list of texts keeps growing during a test, so a count still at 2 proves that the later
  // calls showed none.
  EXPECT_EQ(shownIds().size(), 2u);

  string map = nullptr;
  ASSERT_EQ(x7ReadExchngMapInCom(&map, &mfail), 0);
  EXPECT_EQ(mfail, 0);
  EXPECT_STREQ(map, "/m2");
  nlsStrFree(map);
}

// Here the status stays 0 and the failure is in mfail, with a text id of its own, and the output
// stays null.
TEST_F(Exmap, ReadingAMapThatWasNeverStoredFails) {
  open();
  string map = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7ReadExchngMapInCom(&map, &mfail), 0);
  EXPECT_EQ(mfail, 1001);
  EXPECT_EQ(map, nullptr);
  EXPECT_EQ(shownIds(), std::vector<std::string>{"23x0WkBnch019"});
}

TEST_F(Exmap, ServerSideNamesKeepOnlyAPlainLastComponent) {
  open("", "VYD_EXCHG_HOST=ux\nVYD_EXCHG_MAP=/srv/x\n");
  // The map must exist and be writable before a name is handed out, so the directory is made under
  // the folder that stands for the root of host ux.
  fs::create_directories(ux_ + "/srv/x");
  struct Case {
    const char* given;
    const char* want;  // null: refused with 93PdmSessn010 and mfail 1001
  } cases[] = {
      {"E:\\tmp\\rfile.vyd", "/srv/x/rfile.vyd"},
      {"/cad/xfile.vyd", "/srv/x/xfile.vyd"},
      {"rfile.vyd", "/srv/x/rfile.vyd"},
      {"..\\x", "/srv/x/x"},  // its last component is x: still inside the map
      {"../x", nullptr},
      {"a/../../x", nullptr},
      {"/cad/..", nullptr},
      {"/cad/.", nullptr},
      {"E:\\tmp\\", nullptr},
      {"/cad/a\\..\\..\\b", nullptr},
  };
  for (const Case& c : cases) {
    // An invalid pointer as the start value shows that a refusal sets the output to null itself; a
    // value left in place would crash the comparison.
    string name = reinterpret_cast<string>(1);
    integer mfail = -1;
    ASSERT_EQ(x7GetSvrExchgFileName(c.given, &name, &mfail), 0) << c.given;
    EXPECT_EQ(orNone(name), orNone(c.want)) << c.given;
    EXPECT_EQ(mfail, c.want ? 0 : 1001) << c.given;
    if (!c.want) {
      // Texts pile up over the rows, so the last one belongs to this row.
      auto shown = shownTexts();
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.back().id, "93PdmSessn010");
      string user = nullptr;
      smGetSessionUsrName(&user);
      // The text names the file as it was given, not the joined path, together with the session's
      // user and the map's host.
      EXPECT_EQ(shown.back().inserts, std::string("FILE=") + c.given + "\nUSER=" + user + "\nHOST=ux");
    }
    nlsStrFree(name);
  }
}

// The separator follows the server map and not the given name; the folder D under the host's root
// stands for the drive.
TEST_F(Exmap, AWindowsServerMapGetsTheBackslash) {
  open("", "VYD_EXCHG_HOST=win\nVYD_EXCHG_MAP=D:\\maps\n");
  fs::create_directories(win_ + "/D/maps");
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7GetSvrExchgFileName("E:\\tmp\\rfile.vyd", &name, &mfail), 0);
  EXPECT_STREQ(name, "D:\\maps\\rfile.vyd");
  nlsStrFree(name);
}

// With neither server key set, a name is returned as it came, even a Windows path, and a null name
// is answered with null. Neither case shows a text.
TEST_F(Exmap, WithoutAServerMapNamesPassUnchangedAndAnUnwritableMapIsRefused) {
  open();
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7GetSvrExchgFileName("E:\\tmp\\rfile.vyd", &name, &mfail), 0);
  EXPECT_STREQ(name, "E:\\tmp\\rfile.vyd");
  nlsStrFree(name);
  ASSERT_EQ(x7GetSvrExchgFileName(nullptr, &name, &mfail), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_TRUE(shownTexts().empty());
}

TEST_F(Exmap, AServerMapTheUserCannotWriteIsRefused) {
  open("", "VYD_EXCHG_HOST=ux\nVYD_EXCHG_MAP=/srv/ro\n");
  fs::create_directories(ux_ + "/srv/ro");
  // Mode 0555 leaves the directory readable but takes the write right away, so the refusal comes
  // from the write test and not from a missing directory.
  fs::permissions(ux_ + "/srv/ro", fs::perms(0555));
  string name = nullptr;
  integer mfail = -1;
  ASSERT_EQ(x7GetSvrExchgFileName("E:\\tmp\\rfile.vyd", &name, &mfail), 0);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(mfail, 1001);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "93PdmSessn010");
  // Here FILE names the map instead of the requested file. The 14 characters are "FILE=" (5),
  // "/srv/ro" (7), the line break and the U that begins the USER line.
  EXPECT_EQ(shown[0].inserts.substr(0, 14), "FILE=/srv/ro\nU");
}

// A missing map is answered with -1 and is no failure: mfail is 0 in all three rows, so a caller
// has to look at the answer itself.
TEST_F(Exmap, TheWriteTestAnswersOneZeroOrUndetermined) {
  open();
  fs::create_directories(ux_ + "/maps/w");
  fs::create_directories(ux_ + "/maps/ro");
  fs::permissions(ux_ + "/maps/ro", fs::perms(0555));
  struct Case {
    const char* map;
    int perm;
  } cases[] = {{"/maps/w", 1}, {"/maps/ro", 0}, {"/maps/missing", -1}};
  for (const Case& c : cases) {
    // 99 is none of the three possible answers, so an output left unwritten would be noticed.
    integer perm = 99, mfail = -1;
    ASSERT_EQ(x7CheckPermsOnExchngMap(const_cast<string>(c.map), &perm, &mfail), 0);
    EXPECT_EQ(perm, c.perm) << c.map;
    EXPECT_EQ(mfail, 0);
  }
}

}  // namespace
