// What the end-to-end tests do beside a running server on their home: start a program with
// its error output appended to the home's server log, and store a data set with the plt
// tool, answering the OBIDs it made by label.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/testfiles.h"

namespace e2e {

inline pid_t spawnLogged(const std::string& dir, const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    freopen((dir + "/server.log").c_str(), "a", stderr);
    std::vector<char*> v;
    for (const std::string& a : argv) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    execv(v[0], v.data());
    _exit(127);
  }
  return pid;
}

inline std::map<std::string, std::string> loadDataSet(const std::string& dir, const std::string& lines) {
  plttest::spit(dir + "/data.txt", lines);
  const std::string cmd =
      std::string(VYD_BIN_DIR "/plt --home ") + dir + " load " + dir + "/data.txt >" + dir + "/load.out 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << plttest::slurp(dir + "/load.out");
  std::map<std::string, std::string> ids;
  std::istringstream out(plttest::slurp(dir + "/load.out"));
  for (std::string label, obid; out >> label >> obid && label != "loaded";) ids[label] = obid;
  return ids;
}

}  // namespace e2e
