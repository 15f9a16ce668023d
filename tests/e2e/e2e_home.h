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
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"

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

// An exchange file as the CAD side writes it, and as it reads the answer back: object key
// -> slot -> value. Reading a file that is not there answers no objects.
using Slots = std::map<std::string, std::string>;
using Objects = std::map<std::string, Slots>;

inline bool writeObjects(const std::string& path, const Objects& objs) {
  sysObjSet* set = sys_objset_create();
  for (const auto& [key, slots] : objs) {
    sysObj* o = nullptr;
    sys_objset_obj_create(set, key.c_str(), &o);
    for (const auto& [n, v] : slots) sys_obj_slot_set(o, n.c_str(), v.c_str());
  }
  const bool ok = sys_objset_file_write1(set, path.c_str()) == 1;
  sys_objset_rm(&set);
  return ok;
}

inline Objects readObjects(const std::string& path) {
  Objects out;
  sysObjSet* set = sys_objset_create();
  if (sys_objset_file_read1(set, path.c_str()) == 1) {
    sysHTabGenCursor* cur = nullptr;
    while (sys_objset_cursor_next(set, &cur)) {
      sysObj* o = sys_objset_obj_cget(cur);
      Slots& s = out[sys_objset_key_cget(cur)];
      for (int i = 0, n = sys_obj_slot_count(o); i < n; ++i) {
        const char* v = sys_obj_slotvalue_iget(o, i);
        s[sys_obj_slotname_iget(o, i)] = v ? v : "";
      }
    }
    sys_objset_cursor_rm(&cur);
  }
  sys_objset_rm(&set);
  return out;
}

// The store as the plt tool dumps it beside the running server: OBID -> attribute -> value
// for every object of the class and below.
inline std::map<std::string, Slots> dumpStore(const std::string& dir, const char* cls) {
  const std::string out = dir + "/dump.out";
  const std::string cmd = std::string(VYD_BIN_DIR "/plt --home ") + dir + " dump " + cls + " >" + out + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << plttest::slurp(out);
  std::map<std::string, Slots> objs;
  std::istringstream in(plttest::slurp(out));
  std::string obid;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  ", 0) == 0 && !obid.empty()) {
      const size_t eq = line.find(" = ");
      if (eq != std::string::npos) objs[obid][line.substr(2, eq - 2)] = line.substr(eq + 3);
    } else if (const size_t sp = line.find(' '); sp != std::string::npos && line.find("objects") == std::string::npos) {
      obid = line.substr(sp + 1);
      objs[obid];
    }
  }
  return objs;
}

}  // namespace e2e
