// File names the CAD side writes into its exchange files, through the messages that take
// them: a name is taken only when it lies inside the session's exchange map (the transfer
// directory for the supplier import's models) once the host's separators and ".." are
// resolved, and a link only when it leads into the map or into a vault or work location of
// the home. A refused name fails as a missing file does, and nothing of it reaches the
// vault. The exchange file a message is handed brings its own map: it is never held to the
// map of an earlier message.
#include <string>
#include <vector>

#include "sessn_fixture.h"

namespace {

using exchtest::Objects;
using sessntest::SessnTest;
namespace fs = exchtest::fs;

class ExchangeNames : public SessnTest {
 protected:
  // The home with the exchange map on `exmapHost`: "ux" is rooted in the test's directory,
  // "whole" at this machine's "/" as a real host is (its paths are this machine's).
  void start(const char* exmapHost = "ux") {
    whole_ = std::string(exmapHost) == "whole";
    open("[host whole]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n", whole_ ? "VYDEXMAPHOST=whole\n" : "");
    launch();
    fs::create_directories(ux_ + "/work");
    fs::create_directories(ux_ + "/vault");
    storeUxOwner("WorkSDir", "wux", "/work");
    storeUxOwner("VaultDir", "vux", "/vault");
    preferProductWorkLocation("wux");
    spit(local("/x/a.CATProduct"), "product");
    spit(local("/outside.CATProduct"), "outside");
    spit(ux_ + "/vault/kept.CATProduct", "kept");
    spit(dir_ + "/elsewhere/secret", "secret");
    fs::create_symlink(dir_ + "/elsewhere/secret", local("/x/leaving.CATProduct"));
    // What the transfer leaves in the map when it links a vault file there.
    integer rc = -1, mfail = -1;
    ASSERT_EQ(_x3CreateLink("x0WkBnch", 0, "x0WkBnch", host(), nullptr, host(), nullptr,
                            path("/vault/kept.CATProduct").c_str(), path("/x/linked.CATProduct").c_str(), 0, &rc,
                            &mfail),
              0);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(fs::is_symlink(local("/x/linked.CATProduct")));
  }
  const char* host() const { return whole_ ? "whole" : "ux"; }
  // A path of the exchange-map host, and where it lies on this machine.
  std::string path(const std::string& p) const { return whole_ ? ux_ + p : p; }
  std::string local(const std::string& p) const { return ux_ + p; }
  static void spit(const std::string& file, const std::string& text) { exchtest::spit(file, text); }

  // A new part "number" with its product made from the file `location`.
  static Objects onePart(const std::string& map, const std::string& number, const std::string& location) {
    Objects o = {{"ROOT", {{"OPCODE", "UPDATE"}, {"SUBASSRELATIONS", "r1"}}},
                 {"r1", {{"SUBASSRELATIONS", "A"}}},
                 {"A", {{"OPCODE", "CREATE"}, {"PARTNUMBER", number}, {"PRODUCT", "AP"}}},
                 {"AP", {{"OPCODE", "CREATE"}, {"EXTERNAL_LOCATION", location}}}};
    if (!map.empty()) o["COMMAND"]["EXMAP"] = map;
    return o;
  }
  static int productData() {
    SetOfObjects data = nullptr;
    dbQueryAttr("x0CatPrd", "OBID", 1, "*", &data);
    const int n = low_set_size(data);
    ulyObjDisposeAll(&data);
    return n;
  }
  size_t workFiles() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(ux_ + "/work")) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
  static std::string rootAnswer(const Objects& answer) {
    auto o = answer.find("ROOT");
    if (o == answer.end()) return "<no ROOT>";
    auto s = o->second.find("ACTION_SUCCESS");
    return s == o->second.end() ? "<none>" : s->second;
  }
  int shown(const char* id) const {
    int n = 0;
    for (const auto& s : shownIds()) n += s == id ? 1 : 0;
    return n;
  }
  // One synchronisation of a new part made from `location`, its exchange file in `map`
  // (none: the file names no map); whether the product was made, with what the user and
  // the CAD side saw checked for either outcome.
  void synch(const std::string& map, const std::string& location, bool taken, const std::string& dir = "") {
    const std::string in = path((dir.empty() ? "/x" : dir) + "/in.vyd");
    const int before = productData();
    const size_t files = workFiles();
    const int missing = shown("23x0WkBnch028");
    writeFile(host(), in, onePart(map, "P-" + std::to_string(++parts_), location));
    auto r = send(_x3SynchFromFile, {in});
    EXPECT_EQ(r.status, 0);
    const Objects answer = readFile(host(), path((dir.empty() ? "/x" : dir) + "/syncout.vyd"));
    if (taken) {
      EXPECT_EQ(r.mfail, 0);
      EXPECT_EQ(rootAnswer(answer), "1");
      EXPECT_EQ(productData(), before + 1);
      EXPECT_EQ(workFiles(), files + 1);
    } else {
      EXPECT_EQ(r.mfail, 1001);
      EXPECT_EQ(rootAnswer(answer), "0");
      EXPECT_EQ(shown("23x0WkBnch028"), missing + 1) << "shown as a missing file";
      EXPECT_EQ(productData(), before);
      EXPECT_EQ(workFiles(), files) << "nothing copied";
    }
  }
  bool whole_ = false;
  int parts_ = 0;
};

struct Case {
  const char* what;
  const char* location;  // a path of the exchange-map host
  bool taken;
};

const Case kNames[] = {
    {"inside", "/x/a.CATProduct", true},
    {"inside after ..", "/x/sub/../a.CATProduct", true},
    {"up out of the map", "/x/../outside.CATProduct", false},
    {"absolute elsewhere", "/outside.CATProduct", false},
    {"a link out of the home", "/x/leaving.CATProduct", false},
    {"a link into the vault as a transfer leaves it", "/x/linked.CATProduct", true},
    {"a name that is not the map's", "x/a.CATProduct", false},
};

TEST_F(ExchangeNames, ASynchronisedProductIsMadeOnlyFromAFileOfTheExchangeMap) {
  start();
  for (const Case& c : kNames) {
    SCOPED_TRACE(c.what);
    synch("/x", c.location, c.taken);
  }
}

// On a host rooted at "/" the platform places every path, links leading anywhere: only the
// check keeps them out.
TEST_F(ExchangeNames, OnAHostRootedAtTheMachinesRootLinksAreJudgedAsWell) {
  start("whole");
  for (const Case& c : kNames) {
    if (c.location[0] != '/') continue;
    SCOPED_TRACE(c.what);
    synch(path("/x"), path(c.location), c.taken);
  }
  SCOPED_TRACE("absolute outside the home");
  synch(path("/x"), dir_ + "/elsewhere/secret", false);
}

TEST_F(ExchangeNames, OnAWindowsMapBothSeparatorsPartTheName) {
  start();
  fs::create_directories(win_ + "/D/x");
  spit(win_ + "/D/x/a.CATProduct", "product");
  spit(win_ + "/D/outside.CATProduct", "outside");
  ASSERT_EQ(smSetSession(nullptr, "win", "local"), 0);
  launch();
  const std::vector<Case> cases = {
      {"inside", "D:\\x\\a.CATProduct", true},
      {"with / and the other drive letter case", "d:/x/a.CATProduct", true},
      {"up by \\", "D:\\x\\..\\outside.CATProduct", false},
      {"up by / and \\", "D:\\x/..\\outside.CATProduct", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = productData();
    writeFile("win", "D:\\x\\in.vyd", onePart("D:\\x", "W-" + std::to_string(++parts_), c.location));
    auto r = send(_x3SynchFromFile, {"D:\\x\\in.vyd"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, c.taken ? 0 : 1001);
    EXPECT_EQ(productData(), before + (c.taken ? 1 : 0));
  }
}

TEST_F(ExchangeNames, OnAUnixMapABackslashBelongsToTheName) {
  start();
  spit(ux_ + "/x/..\\a.CATProduct", "product");
  synch("/x", "/x/..\\a.CATProduct", true);
}

// Each message's exchange file lies in the map it names, whichever map the message before
// named; the names inside it are then held to its own map, not to the earlier one.
TEST_F(ExchangeNames, EachMessageBringsItsOwnExchangeMap) {
  start();
  spit(ux_ + "/y/b.CATProduct", "another");
  synch("/x", "/x/a.CATProduct", true);
  synch("/y", "/y/b.CATProduct", true, "/y");
  synch("/y", "/x/a.CATProduct", false, "/y");
  synch("/x", "/x/a.CATProduct", true);
}

// A request that names no map, in a session that knows none: only a plain file name.
TEST_F(ExchangeNames, WithoutAKnownMapOnlyAPlainFileNameIsTaken) {
  start();
  spit(ux_ + "/plain.CATProduct", "plain");
  ASSERT_EQ(exchVar("g0Exmap"), "unset");
  synch("", "/x/a.CATProduct", false);
  synch("", "plain.CATProduct", true);
  synch("", "x/../plain.CATProduct", false);
  EXPECT_EQ(exchVar("g0Exmap"), "unset");
}

// The supplier import's model names are held to the transfer directory: a link there that
// leads out of the home is refused before anything is copied, one into the vault is copied.
TEST_F(ExchangeNames, TheSupplierImportsModelsLieInTheTransferDirectory) {
  start();
  fs::create_directories(ux_ + "/supplier");
  setPref("x0Prefs", {{"x1sVydTransferMap", "/supplier"}});
  spit(ux_ + "/supplier/a.model", "model a");
  fs::create_symlink(ux_ + "/vault/kept.CATProduct", ux_ + "/supplier/kept.CATProduct");
  fs::create_symlink(dir_ + "/elsewhere/secret", ux_ + "/supplier/leaving.model");
  struct Row {
    const char* location;
    bool taken;
  };
  for (const Row& row : {Row{"kept.CATProduct", true}, Row{"leaving.model", false}, Row{"sub/../../x/a.CATProduct", false}}) {
    SCOPED_TRACE(row.location);
    fs::remove(ux_ + "/x/a.model");
    writeFile("ux", "/supplier/sVYDstructure",
              {{"1", {{"EXTERNAL_LOCATION", "a.model"}}}, {"2", {{"EXTERNAL_LOCATION", row.location}}}});
    auto r = send(_x3CopysVYDFiles, {"/x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, row.taken ? 0 : 1001);
    EXPECT_EQ(fs::exists(ux_ + "/x/a.model"), row.taken) << "nothing copied when one is refused";
    if (row.taken) {
      EXPECT_EQ(exchtest::slurp(ux_ + std::string("/x/") + row.location), "kept");
    }
  }
}

}  // namespace
