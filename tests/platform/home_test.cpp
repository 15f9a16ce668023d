// Configuration, sessions, recorded texts, unique names and the home's life cycle.
#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace {

// Exercises a home through its calls: configuration by bound host, sessions, shown texts,
// temporary names and the permissions of the files it writes. CfgTest and UiTest open the home
// themselves, after preparing the configuration or the message catalogue; HomeTest finds it open,
// and the last tests make a home of their own. The bound host and the current session stay in
// force for later calls, so tests switch them explicitly before they check.
class CfgTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  // Keeps an empty value apart from a missing one: an empty value reads as a lone equals sign, a
  // missing one as unset.
  std::string get(const char* key) {
    // Preset to a junk pointer, so a missing key reads as unset only if cfgGetValue really writes
    // null.
    string v = reinterpret_cast<string>(1);
    EXPECT_EQ(cfgGetValue(key, &v), 0);
    return v ? "=" + std::string(v) : "unset";
  }
};

TEST_F(CfgTest, HostSectionsAnswerWhileTheHostIsBound) {
  addConfig("SHARED=global\nEMPTY=\n[host ws1]\nSHARED=ws1 value\nONLY_WS1=yes\n[host ws2]\nEMPTY=filled\n");
  openHome();
  // The bound host's section wins, and a key it lacks falls back to the global lines: with ws2
  // bound, EMPTY is filled while SHARED is still global. An undeclared host sees the global
  // values.
  struct Case {
    const char* host;  // bound host, null for none
    const char* key;
    const char* want;
  } cases[] = {
      {nullptr, "SHARED", "=global"}, {nullptr, "EMPTY", "="},        {nullptr, "ONLY_WS1", "unset"},
      {nullptr, "NEVER", "unset"},    {"ws1", "SHARED", "=ws1 value"}, {"ws1", "ONLY_WS1", "=yes"},
      {"ws1", "EMPTY", "="},          {"ws2", "EMPTY", "=filled"},     {"ws2", "SHARED", "=global"},
      {"other", "SHARED", "=global"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(cfgSetHostName(c.host), 0);
    EXPECT_EQ(get(c.key), c.want) << (c.host ? c.host : "no host") << " " << c.key;
  }
  // Null unbinds the host, after which a key that only a host section holds is unset again.
  ASSERT_EQ(cfgSetHostName(nullptr), 0);
  EXPECT_EQ(get("ONLY_WS1"), "unset");
}

TEST_F(CfgTest, TheNewHomeDeclaresItsLocalHost) {
  openHome();
  EXPECT_EQ(get("PLT_LOCAL_HOST"), "=pltlocal");
  // The root stands in the host's own section, so the host is bound before the key is read.
  cfgSetHostName("pltlocal");
  EXPECT_EQ(get("PLT_HOST_ROOT"), "=" + std::filesystem::absolute(dir_ + "/hosts/pltlocal").string());
  cfgSetHostName(nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "/vault"));
  string host = nullptr;
  ASSERT_EQ(smGetHostName(&host), 0);
  EXPECT_STREQ(host, "pltlocal");
  EXPECT_EQ(pltHomeCreate(dir_.c_str(), nullptr), PLT_ERR_ARG);  // already a home
}

TEST_F(CfgTest, AMalformedConfigurationKeepsTheHomeClosed) {
  // The lines lack an equals sign, a key, the space after host, a host name and a known section
  // kind. The file is saved before and restored after each, so that every failure is due to the
  // one line just added.
  for (const char* bad : {"NO EQUALS SIGN", "=value", "[hostws1]", "[host ]", "[section x]"}) {
    const std::string saved = dir_ + "/plt.cfg.saved";
    std::filesystem::copy_file(dir_ + "/plt.cfg", saved, std::filesystem::copy_options::overwrite_existing);
    addConfig(bad);
    EXPECT_NE(pltHomeOpen(dir_.c_str(), schemaDir_.c_str()), 0) << bad;
    // A failed opening must not leave a half-open home behind.
    EXPECT_EQ(pltHomeDir(), nullptr);
    std::filesystem::rename(saved, dir_ + "/plt.cfg");
  }
}

using HomeTest = plttest::PltHomeTest;

TEST_F(HomeTest, SessionsKeepTheirOwnUserHostAndLastText) {
  ASSERT_EQ(smSetSession("anna", "ws1", "s1"), 0);
  ASSERT_EQ(uiShowText1("23x0WkBnch003", nullptr, nullptr, 0, 0, "unit", "fn", 1), 0);
  ASSERT_EQ(smSetSession("ben", "ws2", "s2"), 0);
  string user = nullptr, host = nullptr, text = nullptr;
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  ASSERT_EQ(smGetSessionCurWrkHost(&host), 0);
  EXPECT_STREQ(user, "ben");
  EXPECT_STREQ(host, "ws2");
  ASSERT_EQ(uiGetLastText(&text), 0);
  EXPECT_EQ(text, nullptr);  // nothing shown in this session
  EXPECT_TRUE(shownTexts().empty());
  // Null user and host with a known session name go back to that session and keep what it had, so
  // anna and her last text return.
  ASSERT_EQ(smSetSession(nullptr, nullptr, "s1"), 0);
  ASSERT_EQ(smGetSessionUsrName(&user), 0);
  EXPECT_STREQ(user, "anna");
  // The text handed out belongs to the caller, who frees it with nlsStrFree.
  ASSERT_EQ(uiGetLastText(&text), 0);
  EXPECT_STREQ(text, "The workbench has no pending request that it can answer.");
  nlsStrFree(text);
  EXPECT_EQ(shownTexts().size(), 1u);
}

class UiTest : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    // The schema is copied so that entries can be appended to its catalogue without changing the
    // source tree. schemaDir_ has to point to the copy before the home opens.
    std::filesystem::copy(VYD_SOURCE_DIR "/schema", dir_ + "/cat", std::filesystem::copy_options::recursive);
    std::ofstream(dir_ + "/cat/messages.cat", std::ios::app)
        << "t1 = File {file} on {host} is {file}.\nt2 = Plain.\nt2.help = Ask {whom}.\n";
    schemaDir_ = dir_ + "/cat";
    openHome();
  }
};

TEST_F(UiTest, TextsAreRecordedWithTheirInserts) {
  // A set starts as a null pointer, and the first dlow_nvs_set creates it, hence the address. It
  // is destroyed before the records are read, so they cannot depend on it.
  NVSET p = nullptr;
  dlow_nvs_set(&p, "file", "a.model");
  dlow_nvs_set(&p, "host", "ws1");
  ASSERT_EQ(uiShowText("t1", p, 1, 1001, "vydmess", "x3Fn", 12), 0);
  dlow_nvs_destroy(&p);
  ASSERT_EQ(uiShowText1("t1", "file", "b", 8, 0, "u", "f", 3), 0);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].id, "t1");
  EXPECT_EQ(shown[0].inserts, "file=a.model\nhost=ws1");
  EXPECT_EQ(shown[0].kind, 1);
  EXPECT_EQ(shown[0].mfail, 1001);
  EXPECT_EQ(shown[0].unit, "vydmess");
  EXPECT_EQ(shown[0].function, "x3Fn");
  EXPECT_EQ(shown[0].text, "File a.model on ws1 is a.model.");
  EXPECT_EQ(shown[1].text, "File b on {host} is b.");  // a missing insert stays named
  string last = nullptr;
  ASSERT_EQ(uiGetLastText(&last), 0);
  EXPECT_STREQ(last, "File b on {host} is b.");
  nlsStrFree(last);
}

TEST_F(UiTest, UnknownIdentifiersFailAndShowNothing) {
  EXPECT_EQ(uiShowText("nope", nullptr, 0, 0, "u", "f", 1), PLT_ERR_NOTEXT);
  EXPECT_EQ(uiShowText1("nope", "a", "b", 0, 0, "u", "f", 1), PLT_ERR_NOTEXT);
  // Preset to junk to prove that a failed lookup writes null instead of leaving the caller's
  // pointer as it was.
  string t = reinterpret_cast<string>(1);
  EXPECT_EQ(nlsGetText("nope", nullptr, &t), PLT_ERR_NOTEXT);
  EXPECT_EQ(t, nullptr);
  EXPECT_TRUE(shownTexts().empty());
  ASSERT_EQ(nlsGetText("t1", nullptr, &t), 0);  // rendered, not shown
  EXPECT_STREQ(t, "File {file} on {host} is {file}.");
  nlsStrFree(t);
  EXPECT_TRUE(shownTexts().empty());
}

// A help line stands beside its identifier's line; without one the help text is empty.
TEST_F(UiTest, TheHelpTextOfAnIdentifierIsItsHelpLine) {
  // t1 has a text but no help line and gives an empty string with status 0, while nope is unknown
  // and gives null with an error. Placeholders in a help text stay as written.
  struct Case {
    const char* id;
    PLTstatus status;
    const char* help;
  } cases[] = {{"t2", 0, "Ask {whom}."}, {"t1", 0, ""}, {"nope", PLT_ERR_NOTEXT, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    string t = reinterpret_cast<string>(1);
    EXPECT_EQ(nlsGetHelpText(c.id, &t), c.status);
    if (c.help) {
      EXPECT_STREQ(t, c.help);
    } else {
      EXPECT_EQ(t, nullptr);
    }
    nlsStrFree(t);
  }
  string t = nullptr;
  ASSERT_EQ(nlsGetText("t2", nullptr, &t), 0);
  EXPECT_STREQ(t, "Plain.") << "the identifier's own text is unchanged";
  nlsStrFree(t);
  EXPECT_TRUE(shownTexts().empty());
}

// The user, and the CAD side reading the last text, get a sentence from the catalogue, not
// the bare argument or unit name the caller passes.
TEST_F(UiTest, FatalErrorsAreRecordedAsASentenceAndReturnTheirStatus) {
  // The status passed in is also the result, so a caller can record the error and return it in one
  // statement.
  EXPECT_EQ(uiShowFatalError(10, "className", "_x3GetProductInfo", 7), 10);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "");
  EXPECT_EQ(shown[0].kind, PLT_UI_FATAL);
  EXPECT_EQ(shown[0].mfail, 10);
  EXPECT_EQ(shown[0].inserts, "STATUS=10\nFUNCTION=_x3GetProductInfo\nARGUMENT=className");
  EXPECT_EQ(shown[0].text, "Internal error 10 in _x3GetProductInfo (className): the step was not carried out.");
  EXPECT_EQ(shown[0].function, "_x3GetProductInfo");
  string last = nullptr;
  ASSERT_EQ(uiGetLastText(&last), 0);
  EXPECT_EQ(std::string(last ? last : ""), shown[0].text);
  nlsStrFree(last);
}

TEST_F(UiTest, AnExternalStringIsShownAsItStandsWithoutIdentifier) {
  const char text[] = "Version 5-18 of a.CATPart cannot be read by {R16}";  // braces stay
  ASSERT_EQ(uiShowExternalString(text, 1, "vydmess", "x3Fn", 4), 0);
  auto shown = shownTexts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, "");
  EXPECT_EQ(shown[0].kind, 1);
  EXPECT_EQ(shown[0].text, text);
  EXPECT_EQ(shown[0].function, "x3Fn");
  string last = nullptr;
  ASSERT_EQ(uiGetLastText(&last), 0);
  EXPECT_EQ(std::string(last ? last : ""), text);
  nlsStrFree(last);
  EXPECT_NE(uiShowExternalString(nullptr, 1, "u", "f", 1), 0);
}

// A home whose catalogue lacks the platform's entry still shows a sentence.
TEST_F(HomeTest, AFatalErrorReadsAsASentenceWithoutTheCatalogueEntry) {
  // The home is already open on the usual catalogue, so it is closed and opened again on the
  // changed copy.
  closeHome();
  std::filesystem::copy(VYD_SOURCE_DIR "/schema", dir_ + "/cat", std::filesystem::copy_options::recursive);
  // Opening without append empties the copied file first, which leaves t1 as its only entry.
  std::ofstream(dir_ + "/cat/messages.cat") << "t1 = One.\n";
  schemaDir_ = dir_ + "/cat";
  openHome();
  uiShowFatalError(1001, "pltmess", "_CreateStructRelation2", 3);
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_EQ(shownTexts()[0].text, "Internal error 1001 in _CreateStructRelation2 (pltmess): the step was not carried out.");
}

// The count tells a caller whether a step showed a text: every text and fatal error shown
// counts, a text only rendered or refused does not, and each session counts its own.
TEST_F(UiTest, EachSessionCountsTheTextsItShows) {
  // Later counts are compared with this one, so the test does not assume that the session starts
  // at 0.
  const int start = uiShownTextCount();
  string t = nullptr;
  ASSERT_EQ(nlsGetText("t1", nullptr, &t), 0);
  nlsStrFree(t);
  EXPECT_EQ(uiShowText("nope", nullptr, 0, 0, "u", "f", 1), PLT_ERR_NOTEXT);
  EXPECT_EQ(uiShownTextCount(), start) << "rendered or refused: nothing shown";
  ASSERT_EQ(uiShowText1("t1", "file", "a", 0, 0, "u", "f", 1), 0);
  uiShowFatalError(10, "x", "f", 2);
  // One ordinary text and one fatal error; the unknown identifier before them added nothing.
  EXPECT_EQ(uiShownTextCount(), start + 2);
  ASSERT_EQ(smSetSession("other", "host", "second"), 0);
  EXPECT_EQ(uiShownTextCount(), 0) << "another session has shown nothing";
  ASSERT_EQ(uiShowText1("t1", "file", "b", 0, 0, "u", "f", 1), 0);
  EXPECT_EQ(uiShownTextCount(), 1);
  // Back in the first session the count is where it was, untouched by the text shown in second.
  ASSERT_EQ(smSetSession(nullptr, nullptr, "local"), 0);
  EXPECT_EQ(uiShownTextCount(), start + 2);
}

TEST_F(HomeTest, TempNamesAreUniqueAcrossFramesAndReopening) {
  std::set<std::string> names;
  // Stores the name without its prefix, so the remainders themselves must differ: tmp5 and 5 would
  // clash here, though as whole names they differ.
  auto take = [&](const char* prefix) {
    string n = nullptr;
    EXPECT_EQ(sysGetTempName(prefix, &n), 0);
    std::string s = n ? n : "";
    nlsStrFree(n);
    EXPECT_EQ(s.rfind(prefix, 0), 0u);
    EXPECT_TRUE(names.insert(s.substr(std::string(prefix).size())).second) << s;
  };
  take("");
  int frame = 0;
  ASSERT_EQ(dbBeginFrame(&frame), 0);
  take("tmp");
  ASSERT_EQ(dbClearFrame(frame), 0);  // the counter is not rolled back with the frame
  take("tmp");
  reopen();
  take("");
  EXPECT_EQ(names.size(), 4u);
}

TEST_F(HomeTest, GmtTimeIsInRange) {
  integer h = -1, m = -1, s = -1, ms = -1;
  ASSERT_EQ(sysGMTTimeL(&h, &m, &s, &ms), 0);
  // A second of 60 is let through for a leap second.
  EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s <= 60 && ms >= 0 && ms < 1000);
  EXPECT_EQ(dlow_return_trace("fn", 40), 40);
}

}  // namespace

namespace {

// Whatever the umask of the process, a new home and the files its store writes are the
// owner's alone.
TEST(HomeFiles, ANewHomeAndItsFilesAreReadableByTheirOwnerAlone) {
  namespace fs = std::filesystem;
  const plttest::ScopedTree dir(plttest::makeTempDir("/tmp/plthome-"));
  ASSERT_FALSE(dir.path().empty());
  const std::string home = dir.path() + "/home";
  // This mask would leave read access to group and others, so owner-only permissions have to come
  // from the platform. It is restored before the home opens, so the store's files are made under
  // the process's usual mask.
  const mode_t old = umask(0022);
  ASSERT_EQ(pltHomeCreate(home.c_str(), "h1"), 0);
  umask(old);
  ASSERT_EQ(pltHomeOpen(home.c_str(), VYD_SOURCE_DIR "/schema"), 0);
  ASSERT_EQ(uiShowText1("23x0WkBnch003", nullptr, nullptr, 0, 0, "unit", "fn", 1), 0);  // into the journal
  EXPECT_EQ(fs::status(home).permissions() & fs::perms::all, fs::perms::owner_all);
  std::set<std::string> seen;
  // The listing comes before pltHomeClose(), because SQLite normally deletes a write-ahead log
  // when the last connection closes.
  for (const auto& e : fs::directory_iterator(home)) {
    if (!e.is_regular_file()) continue;
    seen.insert(e.path().filename().string());
    EXPECT_EQ(e.status().permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << e.path();
  }
  pltHomeClose();
  // Makes sure that the loop really met these files; over an empty directory it would pass without
  // comparing anything.
  for (const char* f : {"plt.cfg", "home.db", "journal.db", "journal.db-wal"})
    EXPECT_TRUE(seen.count(f)) << f << " was not written";
}

TEST(HomeFiles, AHomeIsNotMadeWithoutAPath) { EXPECT_EQ(pltHomeCreate("", "h1"), PLT_ERR_ARG); }

}  // namespace
