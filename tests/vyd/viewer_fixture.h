// What the viewer file tests share: the slots of exchange objects, and xmllint reading a
// written file against the project's RELAX NG schema of the written subset. A machine
// without xmllint fails the check (scripts/setup installs it).
#ifndef TESTS_VYD_VIEWER_FIXTURE_H
#define TESTS_VYD_VIEWER_FIXTURE_H

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/testfiles.h"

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

}  // namespace viewertest

#endif
