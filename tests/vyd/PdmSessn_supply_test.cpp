// The supply file store through its stub: the file copied from the exchange map to the
// place the site's exit names, the answer's two return codes, and the failures that are
// answered ("ACTION_SUCCESS" "0") or end the request unanswered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "exits_fixture.h"
#include "sessn_fixture.h"
#include "support/sitetable.h"

namespace {

using exits::arg;
using sessntest::Objects;
using sessntest::Result;
using sessntest::SessnTest;
namespace fs = std::filesystem;

// What the site's exits do in a test: the path exit names "ux" "/vault/<file>" with code
// "RC1" unless it refuses; the store exit answers "RC2" and refuses when asked to.
struct Site {
  // The exits read the two switches when they are called. calls keeps each call with its file name
  // or path, so a test sees which exits were asked and in what order.
  bool pathRefuses = false, storeRefuses = false;
  std::vector<std::string> calls;
};
// The exits are plain functions that know nothing of the fixture, so they share this one object
// with the test. SetUp() resets it, as it outlives a single test.
Site& site() {
  static Site s;
  return s;
}

// For "s.txt" this answers the host "ux", the path "/vault/s.txt" and the code "RC1". The outputs
// are filled on a refusal too, so "RC1" can still appear in the answer.
PLTstatus supplyPath(void** a) {
  site().calls.push_back(std::string("path ") + arg<PLTconstString>(a, 4));
  *arg<string*>(a, 6) = nlsStrDup("ux");
  *arg<string*>(a, 7) = nlsStrDup((std::string("/vault/") + arg<PLTconstString>(a, 4)).c_str());
  *arg<string*>(a, 8) = nlsStrDup("RC1");
  *arg<integer*>(a, 9) = site().pathRefuses ? 1001 : 0;
  return 0;
}

// Gets the full path in the vault rather than the bare name, hence the entry "stored
// /vault/s.txt".
PLTstatus supplyStored(void** a) {
  site().calls.push_back(std::string("stored ") + arg<PLTconstString>(a, 5));
  *arg<string*>(a, 7) = nlsStrDup("RC2");
  *arg<integer*>(a, 8) = site().storeRefuses ? 1001 : 0;
  return 0;
}

class SupplyFile : public SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open();
    launch();
    site() = Site{};
    fs::create_directories(ux_ + "/vault");
    // request() carries no EXMAP, so the exchange map "/x" has to be in the session's shared state
    // before a file name can be resolved against it.
    sysObjSet* cmd = exchtest::objset({{"COMMAND", {{"EXMAP", "/x"}}}});
    integer mfail = -1;
    ASSERT_EQ(x7StoreExchngMapInCom(cmd, &mfail), 0);
    sys_objset_rm(&cmd);
  }
  void siteExits() {
    site_.replace("x0WkBnchx3GetSupplyFilePath", supplyPath);
    site_.replace("x0WkBnchx3StoreSupplyFileCus", supplyStored);
  }
  // A null file leaves the FILENAME slot out altogether, which is not the same as an empty one.
  static Objects request(const char* file) {
    Objects req = {{"COMMAND", {{"DATA", "D1"}, {"INFOFROMCAD", "from CAD"}}}, {"D1", {{"OBID", "o1"}, {"CLASSNAME", "Part"}}}};
    if (file) req["COMMAND"]["FILENAME"] = file;
    return req;
  }
  Objects run(const Objects& req, Result* r) {
    writeFile("ux", "/x/s.vyd", req);
    other_ = otherWindow();
    *r = send(_x3StoreSupplyFile, {"/x/s.vyd"});
    return readFile("ux", "/x/s.vyd");
  }
  plttest::SiteTable site_;
  std::string other_;
};

TEST_F(SupplyFile, TheAnswerTellsTheCopyAndBothReturnCodes) {
  siteExits();
  // RETURN_CODE joins two parts with a newline: the path exit's code, then the store exit's code
  // or the text of a failed copy. If the path exit refuses, only "RC1" and the newline remain. A
  // name that is missing or not a plain file name is turned down before any exit is asked, which
  // leaves the newline alone.
  struct Case {
    const char* name;
    const char* file;
    bool pathRefuses, storeRefuses;
    const char* success;
    const char* returnCode;
    std::vector<std::string> calls;
  } cases[] = {
      {"stored", "s.txt", false, false, "1", "RC1\nRC2", {"path s.txt", "stored /vault/s.txt"}},
      {"the store exit refuses", "s.txt", false, true, "0", "RC1\nRC2", {"path s.txt", "stored /vault/s.txt"}},
      {"the path exit refuses", "s.txt", true, false, "0", "RC1\n", {"path s.txt"}},
      {"the copy fails", "missing.txt", false, false, "0", "RC1\nFile copy in Duvurezera failed", {"path missing.txt"}},
      {"no file name", nullptr, false, false, "0", "\n", {}},
      {"a name outside the map", "../s.txt", false, false, "0", "\n", {}},
      {"a name below a directory", "sub/s.txt", false, false, "0", "\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site().pathRefuses = c.pathRefuses;
    site().storeRefuses = c.storeRefuses;
    site().calls.clear();
    // Each case starts with an empty place in the vault and a fresh source file, so no copy of a
    // former case is counted.
    fs::remove(ux_ + "/vault/s.txt");
    std::ofstream(ux_ + "/x/s.txt") << "supply";
    Result r;
    Objects file = run(request(c.file), &r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail, 0) << "the write's own outcome";
    EXPECT_EQ(file["ROOT"]["ACTION_SUCCESS"], c.success);
    EXPECT_EQ(file["COMMAND"]["RETURN_CODE"], c.returnCode);
    EXPECT_EQ(site().calls, c.calls);
    // Two calls mean that the store exit was reached, and it is asked only after the copy
    // succeeded.
    const bool copied = c.calls.size() == 2;
    EXPECT_EQ(bytes(ux_, "/vault/s.txt"), copied ? "supply" : "") << "a copy stays when the store exit refuses";
    EXPECT_EQ(currentWindow(), other_) << "the window current before is current again";
  }
}

TEST_F(SupplyFile, WithoutCommandOrWorkbenchObject) {
  siteExits();
  Result r;
  // Without "COMMAND" there is nowhere to put a return code, so no answer is added.
  Objects bare = {{"ROOT", {{"A", "b"}}}};
  EXPECT_EQ(run(bare, &r), bare) << "written back as it was read";
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(currentWindow(), other_);

  integer mfail = -1;
  // Takes the workbench object out of the session. Neither exit is reached then, and RETURN_CODE
  // keeps just its newline.
  ASSERT_EQ(_g3GlobPtrDel("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &mfail), 0);
  Objects file = run(request("s.txt"), &r);
  EXPECT_EQ(r.mfail, 0);
  EXPECT_EQ(file["ROOT"]["ACTION_SUCCESS"], "0");
  EXPECT_EQ(file["COMMAND"]["RETURN_CODE"], "\n");
  EXPECT_TRUE(site().calls.empty());
}

}  // namespace
