// The PDM settings for CATIA, the highlight, the black-box attach and the supplier copy,
// through the session class's stubs, with exchange files on declared hosts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/src/oslink.h"
#include "sessn_fixture.h"

namespace {

namespace fs = std::filesystem;
using sessntest::Objects;
using sessntest::SessnTest;

// One configuration text and the slots that "ROOT" must gain from it. ACTION_SUCCESS and the
// request's own content are not listed, as the test adds them itself. The name also becomes part
// of the test's name, so it has to stay unique once its blanks are replaced.
struct SettingsCase {
  const char* name;
  const char* config;
  std::map<std::string, std::string> slots;
};

// The last case fixes how values are matched: "on" in lower case and "YES" do not count as ON, so
// its answers for these two keys equal those of "nothing set". USE_HASH runs against its key:
// VYD_STORE_MULTI_INSTANCENAME=ON gives "0". PRDSUPPORT is "1" without its key and "0" with OFF.
const SettingsCase kSettings[] = {
    {"nothing set", "",
     {{"CATPART_DATA_MODEL", "LEGACY_DATA_MODEL"}, {"PRDSUPPORT", "1"}, {"VYD_DESIGN_TABLES", ""},
      {"USE_HASH", "1"}, {"USE_BLACKBOX", "0"}}},
    {"every key on",
     "VYDDATAMODEL=CMPONENTDATAMODEL\nVYD_STORE_MULTI_INSTANCENAME=ON\nVYD_USE_BLACKBOX=ON\nVYD_DESIGN_TABLES=CATIA\n",
     {{"CATPART_DATA_MODEL", "CMPONENT_DATA_MODEL"}, {"PRDSUPPORT", "1"}, {"VYD_DESIGN_TABLES", "CATIA"},
      {"USE_HASH", "0"}, {"USE_BLACKBOX", "1"}}},
    {"other values", "VYD_V5_PRD_SUPPORT=OFF\nVYD_STORE_MULTI_INSTANCENAME=on\nVYD_USE_BLACKBOX=YES\nVYD_DESIGN_TABLES=\n",
     {{"CATPART_DATA_MODEL", "LEGACY_DATA_MODEL"}, {"PRDSUPPORT", "0"}, {"VYD_DESIGN_TABLES", ""},
      {"USE_HASH", "1"}, {"USE_BLACKBOX", "0"}}},
};

// SessnTest already is the gtest fixture, so only the parameter interface is added. There is no
// SetUp() here because the configuration comes with the parameter and has to be passed to open()
// in the test.
class Settings : public SessnTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(Settings, TheRootAnswersTheConfigurationAndTheRestOfTheFileStays) {
  open(GetParam().config);
  const std::string wb = launch();
  // The earlier STATS and the object "1" have nothing to do with the settings. They are there to
  // show that the answer is merged into the file and does not replace it.
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"STATS", "{earlier}"}}}, {"1", {{"A", "b"}}}});
  // With another window current, the command has to switch to the workbench window itself, and
  // here, unlike the part reads, it is expected to stay there.
  otherWindow();
  auto r = send(_x3GetPDMSettings, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_TRUE(r.outputNull);
  Objects want = {{"COMMAND", {{"EXMAP", "/x"}}}, {"ROOT", {{"STATS", "{earlier}"}, {"ACTION_SUCCESS", "1"}}}, {"1", {{"A", "b"}}}};
  for (const auto& [k, v] : GetParam().slots) want["ROOT"][k] = v;
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), want);
  EXPECT_EQ(currentWindow(), wb) << "the workbench window stays current";
}

INSTANTIATE_TEST_SUITE_P(Keys, Settings, ::testing::ValuesIn(kSettings),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // Blanks are not allowed in a gtest name, so "every key on" becomes
                           // "every_key_on". The cast is needed because isalnum is undefined for
                           // negative char values.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Opens the session but does not launch the workbench, so a test can see whether a command starts
// it.
class SettingsFile : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
  }
};

TEST_F(SettingsFile, WithoutRootTheFileGoesBackAsReadAndWithoutNameNothingHappens) {
  // Without "ROOT" the settings have no object to go into; the command must not add one.
  writeFile("ux", "/x/xfile.vyd", {{"COMMAND", {{"EXMAP", "/x"}}}});
  auto r = send(_x3GetPDMSettings, {"/x/xfile.vyd"});
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), (Objects{{"COMMAND", {{"EXMAP", "/x"}}}}));
  EXPECT_NE(var("x0WBInfo", "g0CatWBId"), "<none>") << "the workbench was started";

  auto none = send(_x3GetPDMSettings, {""});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.mfail, 0);
  // An empty name counts as no request and succeeds, while a name without a file is a failure.
  // That failure must not create the file, unlike in the black-box command below.
  auto missing = send(_x3GetPDMSettings, {"/x/none.vyd"});
  EXPECT_EQ(missing.mfail, 1001);
  EXPECT_FALSE(fs::exists(ux_ + "/x/none.vyd")) << "no answer of a failure";
}

TEST_F(SettingsFile, TheHighlightUnmarksShowsItsTextAndKeepsTheWorkbenchWindow) {
  const std::string wb = launch();
  writeFile("ux", "/x/xfile.vyd", {{"ROOT", {{"ITEMLIST", "{1}"}}}, {"1", {{"ID", "m1"}}}});
  // Raw bytes are kept rather than parsed objects, so even a rewrite of the same content in
  // another layout would show.
  const std::string before = bytes(ux_, "/x/xfile.vyd");
  otherWindow();
  auto r = send(_x3HighlightInWB, {"/x/xfile.vyd"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  const auto ids = shownIds();
  // ASSERT, because on a shorter list size() - 2 would wrap round and index far out of range.
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[ids.size() - 2], "23WorkItem001") << "every mark went first";
  EXPECT_EQ(ids.back(), "86PdmSessn001");
  EXPECT_EQ(bytes(ux_, "/x/xfile.vyd"), before) << "nothing is answered";
  EXPECT_EQ(currentWindow(), wb);
}

TEST_F(SettingsFile, TheBlackBoxAnswerGoesBackAndAnUnreadableRequestKeepsItsFailure) {
  launch();
  // The list "{bb}" in "ROOT" leads to the object "bb", which carries the father's OBID.
  const Objects request = {{"COMMAND", {{"EXMAP", "/x"}}},
                           {"ROOT", {{"BLACKBOX", "{bb}"}}},
                           {"bb", {{"FATHERPRODUCT_OBID", "none"}}}};
  writeFile("ux", "/x/xfile.vyd", request);
  auto r = send(_x3AttachBlackBoxCmd, {"/x/xfile.vyd"});
  // An attach that fails is not a failed call: status and mfail stay 0, and only ACTION_RESULT
  // tells the outcome.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  // No part has the father OBID: the workbench answers the failure in "ROOT".
  Objects answer = request;
  answer["ROOT"]["ACTION_RESULT"] = "FAILURE";
  EXPECT_EQ(readFile("ux", "/x/xfile.vyd"), answer);
  // The command also put the request's EXMAP into the session's shared state.
  EXPECT_EQ(var("g0ExchMp", "g0Exmap"), "/x");

  // The answer is written even though nothing could be read, which leaves an empty file. The mfail
  // of the read must survive that successful write.
  auto unreadable = send(_x3AttachBlackBoxCmd, {"/x/none.vyd"});
  EXPECT_EQ(unreadable.status, 0);
  EXPECT_EQ(unreadable.mfail, 1001) << "the empty file written answers nothing";
  EXPECT_TRUE(fs::exists(ux_ + "/x/none.vyd"));
  EXPECT_TRUE(readFile("ux", "/x/none.vyd").empty());
}

// The supplier copy: the transfer directory "/supplier" and the exchange map "/x" on the
// work host, with the structure file naming two model files.
struct CopyCase {
  const char* name;
  const char* host;
  const char* config;
  // failingLink installs the hook that spoils the making of links; linked is the expected result,
  // a symbolic link instead of a copy. With links on and the hook set, the files must still
  // arrive, as copies.
  bool failingLink;
  bool linked;
};

const CopyCase kCopies[] = {
    {"links off", "slash", "", false, false},
    {"links on", "slash", "PLENT_ENABLE_LINK=YES\n", false, true},
    {"a link that fails", "slash", "PLENT_ENABLE_LINK=YES\n", true, false},
    {"a WINDOWS host", "win", "", false, false},
};

class SupplierCopy : public SessnTest, public ::testing::WithParamInterface<CopyCase> {
 protected:
  // The hook does not belong to the fixture, so it is taken away here; left in place it would also
  // act on the links of later tests.
  void TearDown() override {
    plt::setLinkHook(nullptr, nullptr);
    SessnTest::TearDown();
  }
  // The host's view of a path below the transfer directory or the exchange map.
  std::string hostPath(const std::string& dir, const std::string& name) const {
    // For "a.model" in "x" this gives "D:\x\a.model" on the WINDOWS host and dir_ +
    // "/slash/x/a.model" on the UNIX one.
    const bool win = std::string(GetParam().host) == "win";
    return win ? "D:\\" + dir + "\\" + name : root() + "/" + dir + "/" + name;
  }
  // The UNIX host's root is declared as "/", so its paths are the disk's own and must carry the
  // test directory. WINDOWS paths begin with the drive and need no prefix.
  std::string root() const { return std::string(GetParam().host) == "win" ? "" : dir_ + "/slash"; }
  // The same file as the test reaches it on disk: drive D: of the WINDOWS host is the directory
  // "D" below win_. For the UNIX host the result equals hostPath().
  std::string local(const std::string& dir, const std::string& name) const {
    return std::string(GetParam().host) == "win" ? win_ + "/D/" + dir + "/" + name : dir_ + "/slash/" + dir + "/" + name;
  }
  void prepare() {
    const CopyCase& c = GetParam();
    // The case's keys stand before the section line, so that they are not taken for keys of the
    // host.
    open(std::string(c.config) + "[host slash]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n");
    ASSERT_EQ(smSetSession(nullptr, c.host, "local"), 0);
    // The name "x" is only a filler: parent_path() cuts it off again and leaves the directory.
    fs::create_directories(fs::path(local("supplier", "x")).parent_path());
    fs::create_directories(fs::path(local("x", "x")).parent_path());
    const bool win = std::string(c.host) == "win";
    setPref("x0Prefs", {{"x1sVydTransferMap", win ? "D:\\supplier" : (root() + "/supplier").c_str()}});
    exchtest::spit(local("supplier", "a.model"), "model a");
    exchtest::spit(local("supplier", "b.CATPart"), "part b");
    // Both files must not survive the copy: the old model is to be removed and the former
    // structure file replaced.
    exchtest::spit(local("x", "old.model"), "old");
    exchtest::spit(local("x", "sVYDstructure"), "former");
    // The object "3" names no file; it has to be passed over without failing the copy.
    writeFile(c.host, hostPath("supplier", "sVYDstructure"),
              {{"1", {{"EXTERNAL_LOCATION", "a.model"}}}, {"2", {{"EXTERNAL_LOCATION", "b.CATPart"}}}, {"3", {{"X", "y"}}}});
    // The link's directory replaced, once the walk has reached it, by a new one holding
    // the same entries: no link can be made in the one reached, and the copy that follows
    // lands in the new one.
    if (c.failingLink)
      plt::setLinkHook(
          [](const char* path, void*) {
            // The path is that of the link to be made, so its parent is the exchange map's
            // directory.
            const fs::path dir = fs::path(path).parent_path(), held = dir.string() + ".held";
            fs::rename(dir, held);
            fs::create_directory(dir);
            for (const auto& e : fs::directory_iterator(held)) fs::rename(e.path(), dir / e.path().filename());
            // remove() takes a directory only when it is empty, which is why the entries were
            // moved and not copied.
            fs::remove(held);
          },
          nullptr);
  }
};

TEST_P(SupplierCopy, TheModelFilesAndTheStructureFileReachTheExchangeMap) {
  prepare();
  const CopyCase& c = GetParam();
  const std::string exmap = std::string(c.host) == "win" ? "D:\\x" : root() + "/x";
  auto r = send(_x3CopysVYDFiles, {exmap});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 0);
  for (const char* name : {"a.model", "b.CATPart"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs::is_symlink(local("x", name)), c.linked);
    // Reading follows a symbolic link, so the comparison holds for links and copies alike.
    EXPECT_EQ(exchtest::slurp(local("x", name)), exchtest::slurp(local("supplier", name)));
  }
  EXPECT_FALSE(fs::exists(local("x", "old.model"))) << "the exchange map's model files went first";
  // Compared as parsed objects, because the line ends may differ between the two files.
  EXPECT_EQ(readFile(c.host, hostPath("x", "sVYDstructure")), readFile(c.host, hostPath("supplier", "sVYDstructure")));
  // The structure file must have the line ends of its host: "\r\n" on WINDOWS and none of them on
  // UNIX.
  EXPECT_EQ(std::string(c.host) == "win", exchtest::slurp(local("x", "sVYDstructure")).find("\r\n") != std::string::npos);
  // rfind from position 0 tests for a prefix, so npos means that the entry is no leftover from
  // writing the structure file.
  for (const auto& e : fs::directory_iterator(fs::path(local("x", "x")).parent_path()))
    EXPECT_EQ(e.path().filename().string().rfind("sVYDstructure.~", 0), std::string::npos) << "nothing left beside";
}

INSTANTIATE_TEST_SUITE_P(Hosts, SupplierCopy, ::testing::ValuesIn(kCopies), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// Sets up the UNIX host with one valid model to copy, an old model in the exchange map and a file
// "escaped" beside both directories, so a test can see that a refused copy touched none of them.
// The preference is left to each test.
class SupplierRefusal : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open("[host slash]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n");
    ASSERT_EQ(smSetSession(nullptr, "slash", "local"), 0);
    fs::create_directories(dir_ + "/slash/supplier");
    fs::create_directories(dir_ + "/slash/x");
    exchtest::spit(dir_ + "/slash/supplier/a.model", "a");
    exchtest::spit(dir_ + "/slash/x/old.model", "old");
    exchtest::spit(dir_ + "/slash/escaped", "mine");
  }
};

TEST_F(SupplierRefusal, ANameThatLeavesTheTransferDirectoryRefusesTheWholeCopy) {
  setPref("x0Prefs", {{"x1sVydTransferMap", (dir_ + "/slash/supplier").c_str()}});
  // Three ways out of the directory: a step up to a file that does exist, no name at all, and an
  // absolute path.
  for (const char* bad : {"../escaped", "", "/etc/passwd"}) {
    SCOPED_TRACE(bad);
    // The valid "a.model" comes first. If it is not copied either, the names were all checked
    // before the first change.
    writeFile("slash", dir_ + "/slash/supplier/sVYDstructure",
              {{"1", {{"EXTERNAL_LOCATION", "a.model"}}}, {"2", {{"EXTERNAL_LOCATION", bad}}}});
    auto r = send(_x3CopysVYDFiles, {dir_ + "/slash/x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 1001);
    EXPECT_EQ(shownIds().back(), "93PdmSessn010");
    EXPECT_FALSE(fs::exists(dir_ + "/slash/x/a.model")) << "nothing copied";
    EXPECT_TRUE(fs::exists(dir_ + "/slash/x/old.model")) << "nothing removed";
    EXPECT_EQ(exchtest::slurp(dir_ + "/slash/escaped"), "mine");
  }
}

TEST_F(SupplierRefusal, NoTransferDirectoryOrPreferenceFails) {
  // Must run before setPref: this is the case in which the preference does not exist at all.
  // Afterwards it exists with an empty value, which fails with the same mfail.
  auto none = send(_x3CopysVYDFiles, {dir_ + "/slash/x"});
  EXPECT_EQ(none.mfail, 1001);
  setPref("x0Prefs", {{"x1sVydTransferMap", ""}});
  auto empty = send(_x3CopysVYDFiles, {dir_ + "/slash/x"});
  EXPECT_EQ(empty.mfail, 1001);
  EXPECT_EQ(shownIds().back(), "23x0ExpObj004");
}

TEST_F(SupplierRefusal, AHostOfAnUnknownSystemFailsWithNothingCopied) {
  // SetUp() declares a system type for "slash" only, so the type of "bare" is not known from
  // there.
  ASSERT_EQ(smSetSession(nullptr, "bare", "local"), 0);
  setPref("x0Prefs", {{"x1sVydTransferMap", "/supplier"}});
  auto r = send(_x3CopysVYDFiles, {"/x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.mfail, 1001);
}

}  // namespace
