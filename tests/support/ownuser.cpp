// The test process's own account and the accounts of the machine, looked up with the
// reentrant calls: a test may look up accounts on other threads meanwhile.
#include "support/ownuser.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace plttest {

namespace {

// The password entry of the name (a null name: of `uid`), its name and uid kept where asked;
// false when the table has none.
bool lookUp(const char* name, uid_t uid, std::string* nameOut, uid_t* uidOut) {
  std::vector<char> buf(1024);
  for (;;) {
    passwd pw{};
    passwd* found = nullptr;
    const int err = name ? getpwnam_r(name, &pw, buf.data(), buf.size(), &found)
                         : getpwuid_r(uid, &pw, buf.data(), buf.size(), &found);
    if (err == ERANGE && buf.size() < (size_t{1} << 20)) {
      buf.resize(buf.size() * 2);
      continue;
    }
    if (!found) return false;
    if (nameOut) *nameOut = pw.pw_name;
    if (uidOut) *uidOut = pw.pw_uid;
    return true;
  }
}

}  // namespace

std::string ownUser() {
  std::string name;
  return lookUp(nullptr, geteuid(), &name, nullptr) ? name : std::to_string(geteuid());
}

bool runsAsRoot() { return geteuid() == 0; }

bool needsRootFor(const char* account) {
  if (runsAsRoot() || !account || !*account) return false;
  uid_t uid = 0;
  return lookUp(account, 0, nullptr, &uid) && uid != geteuid();
}

}  // namespace plttest
