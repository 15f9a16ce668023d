// Files kept for frames: a replaced file comes back when any frame around the write is
// cleared (a caller's frame cleared after the writer ended its own, a frame left open when
// the message returns, the frames of a closing home), and its kept copy goes only when the
// outermost frame ends; a user's backup stays; a new file is removed on a clear.
#include <filesystem>
#include <set>

#include "support/plthome.h"
#include "support/testfiles.h"

namespace fs = std::filesystem;

namespace {

using plttest::slurp;
using plttest::spit;

class FrameFiles : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    fs::create_directories(ux_ + "/v");
    addConfig("[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n");
    openHome();
    spit(ux_ + "/v/m", "former");
  }
  // What a save does: the former file moved aside to /v/<kept>, the fresh one written
  // under its name, the write handed to the frames.
  PLTstatus replace(const std::string& content, const std::string& kept, int keepAfter = 0) {
    fs::rename(ux_ + "/v/m", ux_ + "/v/" + kept);
    spit(ux_ + "/v/m", content);
    return dbKeepFile("ux", nullptr, "/v/m", ("/v/" + kept).c_str(), keepAfter);
  }
  std::string content() const { return fs::exists(ux_ + "/v/m") ? slurp(ux_ + "/v/m") : "<none>"; }
  std::set<std::string> files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(ux_ + "/v")) out.insert(e.path().filename().string());
    return out;
  }
  static int begin() {
    int f = 0;
    EXPECT_EQ(dbBeginFrame(&f), 0);
    return f;
  }
  std::string ux_;
};

TEST_F(FrameFiles, AReplacedFileFollowsEveryFrameAroundIt) {
  struct Case {
    const char* name;
    bool innerEnds, outerEnds;
    const char* want;
  } cases[] = {
      {"both end", true, true, "fresh"},
      {"the caller clears after the writer ended", true, false, "former"},
      {"the writer clears", false, true, "former"},
      {"both clear", false, false, "former"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spit(ux_ + "/v/m", "former");
    const int outer = begin(), inner = begin();
    ASSERT_EQ(replace("fresh", "k"), 0);
    ASSERT_EQ(c.innerEnds ? dbEndFrame(inner) : dbClearFrame(inner), 0);
    if (c.innerEnds) {
      EXPECT_EQ(content(), "fresh");
      EXPECT_EQ(files(), (std::set<std::string>{"k", "m"})) << "kept while the caller's frame is open";
    }
    ASSERT_EQ(c.outerEnds ? dbEndFrame(outer) : dbClearFrame(outer), 0);
    EXPECT_EQ(content(), c.want);
    EXPECT_EQ(files(), std::set<std::string>{"m"}) << "no kept copy is left";
    EXPECT_EQ(dbFileKept("ux", "/v/m"), 0);
  }
}

TEST_F(FrameFiles, ClearingAnInnerFrameUndoesOnlyTheWritesInsideIt) {
  const int outer = begin();
  spit(ux_ + "/v/n", "placed by the outer frame");
  ASSERT_EQ(dbKeepFile("ux", nullptr, "/v/n", nullptr, 0), 0);
  EXPECT_EQ(dbFileKept("ux", "/v/n"), 1);
  const int ended = begin();
  ASSERT_EQ(replace("first", "k1"), 0);
  ASSERT_EQ(dbEndFrame(ended), 0);  // its write is now the outer frame's
  const int cleared = begin();
  ASSERT_EQ(replace("second", "k2"), 0);
  spit(ux_ + "/v/p", "placed by the inner frame");
  ASSERT_EQ(dbKeepFile("ux", nullptr, "/v/p", nullptr, 0), 0);
  ASSERT_EQ(dbClearFrame(cleared), 0);
  EXPECT_EQ(content(), "first");
  EXPECT_EQ(files(), (std::set<std::string>{"k1", "m", "n"}));
  ASSERT_EQ(dbClearFrame(outer), 0);
  EXPECT_EQ(content(), "former") << "a file replaced twice gets its first content back";
  EXPECT_EQ(files(), std::set<std::string>{"m"}) << "the new file goes with the frame";
}

TEST_F(FrameFiles, TheUsersBackupStaysWhenTheWriteIsApplied) {
  for (bool end : {true, false}) {
    SCOPED_TRACE(end ? "ended" : "cleared");
    spit(ux_ + "/v/m", "former");
    const int f = begin();
    ASSERT_EQ(replace("fresh", "m.bak", 1), 0);
    ASSERT_EQ(end ? dbEndFrame(f) : dbClearFrame(f), 0);
    EXPECT_EQ(content(), end ? "fresh" : "former");
    if (end) {
      EXPECT_EQ(slurp(ux_ + "/v/m.bak"), "former");
      fs::remove(ux_ + "/v/m.bak");
    }
    EXPECT_EQ(files(), std::set<std::string>{"m"});
  }
}

TEST_F(FrameFiles, OutsideAnyFrameAWriteIsAppliedAtOnce) {
  ASSERT_EQ(replace("fresh", "k"), 0);
  EXPECT_EQ(files(), std::set<std::string>{"m"});
  ASSERT_EQ(replace("again", "m.bak", 1), 0);
  EXPECT_EQ(files(), (std::set<std::string>{"m", "m.bak"}));
  EXPECT_EQ(dbFileKept("ux", "/v/m"), 0);
  EXPECT_EQ(content(), "again");
}

// A handler that replaces /v/m inside a frame of its own, and ends it or leaves it open.
PLTstatus writeInFrame(bool end) {
  int f = 0;
  PLTstatus st = dbBeginFrame(&f);
  const std::string v = std::string(pltHomeDir()) + "/hosts/ux/v";
  fs::rename(v + "/m", v + "/k");
  spit(v + "/m", "fresh");
  if (st == 0) st = dbKeepFile("ux", nullptr, "/v/m", "/v/k", 0);
  return st == 0 && end ? dbEndFrame(f) : st;
}
PLTstatus writeLeftOpen(void**) { return writeInFrame(false); }
PLTstatus writeEnded(void**) { return writeInFrame(true); }
const plttest::TestRow kRows[] = {{"PltRoottstWriteOpen", writeLeftOpen}, {"PltRoottstWriteEnded", writeEnded}};
PLTstatus lookup(char* k, methodPtr_t* e) { return plttest::lookupIn(kRows, k, e); }

PLTstatus send(const char* msg) {
  PLTstatus mstat = -1;
  PLTstatus st = msgSend(msg, "PltRoot", nullptr, nullptr, 0, nullptr, 0, 0, 0, nullptr, nullptr, 0, &mstat);
  return st ? st : mstat;
}

TEST_F(FrameFiles, AFrameLeftOpenByAMessageIsRolledBackWithItsFiles) {
  registerLookup(lookup);
  ASSERT_EQ(send("tstWriteOpen"), 0);
  EXPECT_EQ(dbOpenFrames(), 0);
  EXPECT_EQ(content(), "former");
  EXPECT_EQ(files(), std::set<std::string>{"m"});
}

TEST_F(FrameFiles, AWriteInsideAMessageStaysTheCallersUntilTheCallersFrameCloses) {
  registerLookup(lookup);
  for (bool callerEnds : {true, false}) {
    SCOPED_TRACE(callerEnds ? "the caller ends" : "the caller clears");
    spit(ux_ + "/v/m", "former");
    const int caller = begin();
    ASSERT_EQ(send("tstWriteEnded"), 0);
    EXPECT_EQ(content(), "fresh");
    EXPECT_EQ(files(), (std::set<std::string>{"k", "m"}));
    ASSERT_EQ(callerEnds ? dbEndFrame(caller) : dbClearFrame(caller), 0);
    EXPECT_EQ(content(), callerEnds ? "fresh" : "former");
    EXPECT_EQ(files(), std::set<std::string>{"m"});
  }
}

TEST_F(FrameFiles, AClosingHomeClearsItsOpenFramesWithTheirFiles) {
  begin();
  ASSERT_EQ(replace("fresh", "k"), 0);
  closeHome();
  EXPECT_EQ(content(), "former");
  EXPECT_EQ(files(), std::set<std::string>{"m"});
}

TEST_F(FrameFiles, AWriteThatCannotComeBackIsRefused) {
  fs::create_directories(ux_ + "/w");
  spit(ux_ + "/w/k", "elsewhere");
  const int f = begin();
  struct Case {
    const char* host;
    const char* path;
    const char* kept;
  } cases[] = {
      {"ux", "/v/m", "/w/k"},     // a kept file in another directory cannot be renamed back
      {"ux", "/v/m", "/v/m"},     // nor the file itself
      {"nohost", "/v/m", "/v/k"},  // an undeclared host
      {"ux", "/../m", nullptr},   // a path leaving the host
  };
  for (const Case& c : cases) EXPECT_EQ(dbKeepFile(c.host, nullptr, c.path, c.kept, 0), PLT_ERR_ARG) << c.path;
  ASSERT_EQ(dbClearFrame(f), 0);
  EXPECT_EQ(content(), "former");
  EXPECT_EQ(slurp(ux_ + "/w/k"), "elsewhere");
}

}  // namespace
