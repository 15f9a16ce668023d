// Files the server makes for itself under a name of its own making: the exchange file
// written beside its target, the structure file copied beside its place in the exchange
// map, the viewer file kept under its name. A link someone put under such a name before
// the write leads no byte anywhere else: the file is written under another name, or the
// method fails with its own text and the former file stays.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/sys.h"
#include "sessn_fixture.h"
#include "viewer_fixture.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7toView.h"

extern "C" PLTstatus getMethodPtr(char* method, methodPtr_t* a_mrp);

namespace {

namespace fs = std::filesystem;

// The unique texts sysGetTempName gives next in this process, its numbers running on from
// the one it gives now: every name a place beside a target could choose.
std::vector<std::string> nextUnique(int count) {
  string now = nullptr;
  EXPECT_EQ(sysGetTempName("", &now), 0);
  const long long n = now ? std::strtoll(now, nullptr, 16) : 0;
  nlsStrFree(now);
  std::vector<std::string> out;
  for (long long i = 1; i <= count; ++i) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%012llX", n + i);
    out.push_back(digits);
  }
  return out;
}

// Links to `victim` under `base` + ".~" + each of the next `count` unique texts.
void plantBeside(const std::string& base, const std::string& victim, int count) {
  for (const std::string& u : nextUnique(count)) fs::create_symlink(victim, base + ".~" + u);
}

std::vector<std::string> ids(const std::vector<plttest::ShownText>& shown) {
  std::vector<std::string> out;
  for (const auto& s : shown) out.push_back(s.id);
  return out;
}

class ExchangeFileBeside : public exchtest::ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    open();
    fs::create_directories(ux_ + "/x");
    fs::create_directories(ux_ + "/vault");
    exchtest::spit(victim(), "model");
    exchtest::spit(ux_ + "/x/rfile.vyd", "former\n");
  }
  std::string victim() const { return ux_ + "/vault/leaf.model"; }
};

TEST_F(ExchangeFileBeside, ALinkUnderTheNameBesideIsNeverWrittenThroughNorRenamedIntoPlace) {
  const struct {
    const char* name;
    int planted;  // links under the next names beside the target
    integer mfail;
    std::vector<std::string> shown;
  } cases[] = {
      {"one name taken: another is made", 1, 0, {}},
      {"every name tried taken: refused", 3, 1001, {"23x0WkBnch002"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exchtest::spit(ux_ + "/x/rfile.vyd", "former\n");
    plantBeside(ux_ + "/x/rfile.vyd", "../vault/leaf.model", c.planted);
    const size_t before = shownTexts().size();
    sysObjSet* set = exchtest::objset({{"ROOT", {{"ACTION_SUCCESS", "1"}}}});
    integer mfail = -1;
    EXPECT_EQ(x7WriteObjMgrToFile("ux", nullptr, "/x/rfile.vyd", set, &mfail), 0);
    sys_objset_rm(&set);
    EXPECT_EQ(mfail, c.mfail);
    const auto shown = shownTexts();
    EXPECT_EQ(ids({shown.begin() + static_cast<long>(before), shown.end()}), c.shown);
    EXPECT_EQ(exchtest::slurp(victim()), "model") << "the link's target is untouched";
    EXPECT_FALSE(fs::is_symlink(ux_ + "/x/rfile.vyd"));
    const std::string now = exchtest::slurp(ux_ + "/x/rfile.vyd");
    if (c.mfail == 0) EXPECT_NE(now.find("@ROOT"), std::string::npos) << now;
    else EXPECT_EQ(now, "former\n") << "the former file stays";
  }
}

// The supplier copy's structure file, the last of the copy, copied beside its place in the
// exchange map and renamed over it.
class StructureBeside : public sessntest::SessnTest {
 protected:
  void SetUp() override {
    SessnTest::SetUp();
    open("[host slash]\nPLT_HOST_ROOT=/\nPLT_HOST_OSTYPE=UNIX\n");
    ASSERT_EQ(smSetSession(nullptr, "slash", "local"), 0);
    root_ = dir_ + "/slash";
    fs::create_directories(root_ + "/supplier");
    fs::create_directories(root_ + "/x");
    fs::create_directories(root_ + "/vault");
    setPref("x0Prefs", {{"x1sVydTransferMap", (root_ + "/supplier").c_str()}});
    writeFile("slash", root_ + "/supplier/sVYDstructure", {{"3", {{"X", "y"}}}});
    exchtest::spit(victim(), "model");
  }
  std::string victim() const { return root_ + "/vault/leaf.model"; }
  std::string root_;
};

TEST_F(StructureBeside, ALinkUnderTheNameBesideLeavesItsTargetAndTheFormerStructure) {
  const struct {
    const char* name;
    int planted;
    bool copied;
  } cases[] = {
      {"one name taken: another is made", 1, true},
      {"every name tried taken: refused", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exchtest::spit(root_ + "/x/sVYDstructure", "former\n");
    plantBeside(root_ + "/x/sVYDstructure", "../vault/leaf.model", c.planted);
    auto r = send(_x3CopysVYDFiles, {root_ + "/x"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.mfail != 0, !c.copied) << r.mfail;
    EXPECT_EQ(exchtest::slurp(victim()), "model") << "the link's target is untouched";
    EXPECT_FALSE(fs::is_symlink(root_ + "/x/sVYDstructure"));
    if (c.copied)
      EXPECT_EQ(readFile("slash", root_ + "/x/sVYDstructure"), readFile("slash", root_ + "/supplier/sVYDstructure"));
    else
      EXPECT_EQ(exchtest::slurp(root_ + "/x/sVYDstructure"), "former\n") << "the former file stays";
  }
}

// The viewer file stays under its name for the viewer: made new there and written through
// its own handle.
class ViewerFileUnderItsName : public viewertest::ViewFile {};

TEST_F(ViewerFileUnderItsName, ALinkUnderTheNameIsNeverWrittenThrough) {
  frame();
  fs::create_directories(ux_ + "/vault");
  const struct {
    const char* name;
    const char* target;  // the link's, below "/vault"
    bool there;          // the target exists: the old-file check finds a file to remove
    integer mfail;
  } cases[] = {
      {"a link to a file: the link goes, the file is made", "leaf.model", true, 0},
      {"a link to no file: the creation fails", "none.model", false, 1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string victim = ux_ + "/vault/" + c.target;
    if (c.there) plttest::spit(victim, "model");
    fs::remove(ux_ + "/v/out.x");
    fs::create_symlink(std::string("../vault/") + c.target, ux_ + "/v/out.x");
    integer mfail = -1;
    const std::string file = write("x1PlmXml", &mfail);
    EXPECT_EQ(mfail, c.mfail);
    if (c.there) {
      EXPECT_EQ(plttest::slurp(victim), "model") << "the link's target is untouched";
    } else {
      EXPECT_FALSE(fs::exists(victim)) << "nothing made through the link";
    }
    EXPECT_EQ(fs::is_symlink(ux_ + "/v/out.x"), !c.there);
    if (c.mfail == 0) {
      EXPECT_NE(file.find("<PLMXML"), std::string::npos);
    }
  }
}

// The copy of a file into a work location, through the workbench's message: the former
// file (or a link standing at the target) goes aside and the copy is made new there.
class CopyIntoPlace : public exchtest::ExchTest {
 protected:
  void SetUp() override {
    ExchTest::SetUp();
    open();
    registerLookup(getMethodPtr);
    fs::create_directories(ux_ + "/src");
    fs::create_directories(ux_ + "/dst");
    fs::create_directories(ux_ + "/vault");
    exchtest::spit(ux_ + "/src/a.CATPart", "a");
  }
};

TEST_F(CopyIntoPlace, ALinkAtTheTargetIsNeverWrittenThrough) {
  const struct {
    const char* name;
    const char* target;  // the link's, below "/vault"
    bool there;          // the link's target exists
  } cases[] = {
      {"a link to a file: moved aside, the copy made", "leaf.model", true},
      {"a link to no file: moved aside all the same, the copy made", "none.model", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string victim = ux_ + "/vault/" + c.target;
    if (c.there) exchtest::spit(victim, "model");
    fs::remove(ux_ + "/dst/a.CATPart");
    fs::create_symlink(std::string("../vault/") + c.target, ux_ + "/dst/a.CATPart");
    const size_t before = shownTexts().size();
    integer mfail = -1;
    ASSERT_EQ(_x3CopyWorklocDir("x0WkBnch", 0, "x0WkBnch", "ux", nullptr, "ux", nullptr, "/src/a.CATPart",
                                "/dst/a.CATPart", nullptr, 0, &mfail),
              0);
    EXPECT_EQ(mfail, 0);
    EXPECT_EQ(shownTexts().size(), before);
    if (c.there) {
      EXPECT_EQ(exchtest::slurp(victim), "model") << "the link's target is untouched";
    } else {
      EXPECT_FALSE(fs::exists(victim)) << "nothing made through the link";
    }
    EXPECT_FALSE(fs::is_symlink(ux_ + "/dst/a.CATPart"));
    EXPECT_EQ(exchtest::slurp(ux_ + "/dst/a.CATPart"), "a");
  }
}

}  // namespace
