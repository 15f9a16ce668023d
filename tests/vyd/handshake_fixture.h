// Fixture of the request handshake against the CAD side's request-script stand-in: the
// server's host is this machine as "localhost", the CATIA host "127.0.0.1" (this machine
// under its loopback address, so the script can call back and the caller check resolve
// both), the stand-in on the path and its record in the home; what the CAD side received
// once the server closed, and the bytes the framing puts on the wire for an object set.
#ifndef TESTS_VYD_HANDSHAKE_FIXTURE_H
#define TESTS_VYD_HANDSHAKE_FIXTURE_H

#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "exch_fixture.h"
#include "support/plthome.h"
#include "support/standins.h"
#include "support/testfiles.h"
#include "sysutil/sys_net.h"

namespace handshaketest {

class HandshakeHome : public plttest::PltHomeTest {
 protected:
  bool openInSetUp() const override { return false; }
  void SetUp() override {
    namespace fs = std::filesystem;
    PltHomeTest::SetUp();
    std::string cfg = plttest::slurp(dir_ + "/plt.cfg");
    for (size_t at; (at = cfg.find("pltlocal")) != std::string::npos;) cfg.replace(at, 8, "localhost");
    cfg += "\n[host 127.0.0.1]\nPLT_HOST_ROOT=" + dir_ + "/hosts/cad\nPLT_HOST_OSTYPE=UNIX\n";
    plttest::spit(dir_ + "/plt.cfg", cfg);
    fs::rename(fs::path(dir_) / "hosts" / "pltlocal", fs::path(dir_) / "hosts" / "localhost");
    fs::create_directories(dir_ + "/hosts/cad");
    root_ = dir_ + "/hosts/localhost";
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (std::string(VYD_BIN_DIR) + ":" + oldPath_).c_str(), 1);
    record_ = dir_ + "/script.record";
    setenv("XT0_STANDIN_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    // The request scripts the senders started write into the home until the sender closed
    // its sockets, as programs apart from this process: the home goes once each has ended.
    const std::string left = plttest::waitForStandIns(record_, plttest::asyncStartsOf("xt0request.sh"));
    if (!left.empty()) ADD_FAILURE() << left;
    for (const char* k : {"XT0_STANDIN_RECORD", "XT0_STANDIN_MODE", "XT0_STANDIN_VCODE", "XT0_STANDIN_EXMAP"})
      unsetenv(k);
    setenv("PATH", oldPath_.c_str(), 1);
    PltHomeTest::TearDown();
  }
  // Opens the home with `config` for the session of the CATIA host, with the libraries.
  void start(const std::string& config, std::initializer_list<const char*> libraries) {
    addConfig(config);
    openHome();
    ASSERT_EQ(smSetSession(nullptr, "127.0.0.1", "cad"), 0);
    for (const char* lib : libraries) loadMethodLibrary(lib);
  }
  // What the CAD side received once the server closed.
  std::string received() const {
    namespace fs = std::filesystem;
    for (int i = 0; i < 200 && !fs::exists(record_ + ".answer"); ++i) usleep(50000);
    std::string got = plttest::slurp(record_ + ".answer");
    for (int i = 0; i < 20; ++i, usleep(50000)) {
      std::string again = plttest::slurp(record_ + ".answer");
      if (again == got && !got.empty()) break;
      got = again;
    }
    return got;
  }
  // The bytes the framing puts on the wire for `objs`, sent on a socket pair.
  static std::string wire(const exchtest::Objects& objs) {
    sysObjSet* set = exchtest::objset(objs);
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(net_psend_objset(pair[0], set), 1);
    close(pair[0]);
    sys_objset_rm(&set);
    std::string want;
    char buf[4096];
    for (ssize_t n; (n = read(pair[1], buf, sizeof buf)) > 0;) want.append(buf, static_cast<size_t>(n));
    close(pair[1]);
    return want;
  }
  std::string root_, record_, oldPath_;
};

}  // namespace handshaketest

#endif
