// What the viewer file tests share: the slots of exchange objects, an exchange set made by
// hand in a fresh home, and xmllint reading a written file against the project's RELAX NG
// schema of the written subset. A machine without xmllint fails the check (scripts/setup
// installs it).
#ifndef TESTS_VYD_VIEWER_FIXTURE_H
#define TESTS_VYD_VIEWER_FIXTURE_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "plt/sm.h"
#include "plt/sys.h"
#include "support/plthome.h"
#include "support/testfiles.h"
#include "sysutil/sys_objset.h"
#include "vyd/vydutil/x7toView.h"

extern char** environ;

namespace viewertest {

using Slots = std::map<std::string, std::string>;

// "" when xmllint finds the file well formed and valid against tests/data/viewer/<rng>;
// otherwise what it said.
inline std::string xmllint(const std::string& file, const std::string& rng) {
  const std::string schema = std::string(VYD_SOURCE_DIR) + "/tests/data/viewer/" + rng;
  const std::string out = file + ".xmllint";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string a0 = "xmllint", a1 = "--noout", a2 = "--relaxng", a3 = schema, a4 = file;
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "xmllint", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "xmllint could not be started";
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string said = plttest::slurp(out);
  unlink(out.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return said.empty() ? "xmllint failed" : said;
}

const char kIdentity[] = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

// A fresh home with the work host "ux" and its directory "/v", the clock pinned, and an
// empty exchange set to fill by hand.
class ViewFile : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    PltHomeTest::SetUp();
    ux_ = dir_ + "/hosts/ux";
    std::filesystem::create_directories(ux_ + "/v");
    addConfig(config_ + "[host ux]\nPLT_HOST_ROOT=" + ux_ + "\nPLT_HOST_OSTYPE=UNIX\n" + hostConfig_);
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "ux", "local"), 0);
    ASSERT_EQ(sysPinClock(2026, 3, 4, 5, 6, 7), 0);
    mgr_ = sys_objset_create();
  }
  void TearDown() override {
    sys_objset_rm(&mgr_);
    sysPinClock(0, 0, 0, 0, 0, 0);
    PltHomeTest::TearDown();
  }
  sysObj* put(const std::string& key, const Slots& slots) {
    sysObj* o = nullptr;
    sys_objset_obj_create(mgr_, key.c_str(), &o);
    for (const auto& [n, v] : slots) sys_obj_slot_set(o, n.c_str(), v.c_str());
    return o;
  }
  std::string write(const char* format, integer* mfail, const char* path = "/v/out.x") {
    return write(format, mfail, path, mgr_);
  }
  std::string write(const char* format, integer* mfail, const char* path, sysObjSet* mgr) {
    EXPECT_EQ(x7WriteViewFile(mgr, "ux", nullptr, path, format, mfail), 0);
    return plttest::slurp(ux_ + path);
  }
  std::string slot(const char* key, const char* name) {
    const char* v = sys_obj_slotvalue_get(sys_objset_obj_get(mgr_, key), name);
    return v ? v : "<none>";
  }
  // The root with one child F ("Frame") below it through the root relation R1; F has one
  // viewer file of its part.
  void frame() {
    put("ROOT", {{"EDESC_ID", "ROOT"}, {"CTITEM_ID", "ROOT"}, {"DESCRIPTION", "ROOT"}, {"SUBASSRELATIONS", "{R1}"}});
    put("R1", {{"INSTANCE_NAME", "ROOT"}, {"MATRIX", kIdentity}, {"SUBASSRELATIONS", "F"}, {"ASS_ITEM_ID", "WR1"}});
    put("F", {{"EDESC_ID", "P-F"}, {"CTITEM_ID", "F"}, {"DESCRIPTION", "Frame"}, {"DOCCOMS", "{D1}"}});
    put("D1", {{"DESCRIPTION", "Frame"}, {"DOCREL_DESC", "Frame"}, {"EXTERNAL_LOCATION", "/v/frame.jt"},
               {"MATRIX", kIdentity}, {"CUSTOM_ATTRS", "{WbObid}"}, {"CUSTOM_VALS", "{M1}"}});
  }
  std::string config_, hostConfig_, ux_;
  sysObjSet* mgr_ = nullptr;
};

}  // namespace viewertest

#endif
