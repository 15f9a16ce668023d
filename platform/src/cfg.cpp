// Configuration: plt.cfg of the home, KEY=VALUE lines, "#" comments and [host NAME]
// sections. A lookup for the bound host tries its section first, then the keys before
// any section.
#include "plt/cfg.h"

#include <fstream>
#include <string>

#include "internal.h"

namespace {

std::string boundHost;  // empty: no host bound
bool hostBound = false;

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

namespace plt {

PLTstatus readConfig(Home& h, std::string* why) {
  h.cfg.clear();
  std::ifstream in(h.dir + "/plt.cfg");
  if (!in) return 0;  // a home without configuration answers no value for every key
  std::string line, section;
  // Names the line that cannot be read, so that the one who wrote it finds it at once.
  auto refuse = [&](int number, const char* expected) {
    std::string shown = trim(line);
    if (shown.size() > 80) shown = shown.substr(0, 77) + "...";
    if (why) *why = "line " + std::to_string(number) + " \"" + shown + "\" is " + expected;
    return PLT_ERR_ARG;
  };
  for (int number = 1; std::getline(in, line); ++number) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    if (t.front() == '[' && t.back() == ']') {
      std::string inner = trim(t.substr(1, t.size() - 2));
      if (inner == "host") return refuse(number, "a section without a host name: write [host NAME]");
      if (inner.rfind("host", 0) != 0 || (inner[4] != ' ' && inner[4] != '\t'))
        return refuse(number, "no section: a section line is [host NAME]");
      section = trim(inner.substr(4));
      h.cfg[section];
      continue;
    }
    size_t eq = t.find('=');
    if (eq == std::string::npos) return refuse(number, "neither KEY=VALUE, a [host NAME] line nor a # comment");
    if (eq == 0) return refuse(number, "a value without a key: write KEY=VALUE");
    h.cfg[section][trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
  }
  return 0;
}

}  // namespace plt

extern "C" {

PLTstatus cfgGetValue(PLTconstString key, string* value) {
  if (!key || !value) return PLT_ERR_ARG;
  *value = nullptr;
  plt::Home* h = plt::home();
  if (!h) return 0;
  auto lookIn = [&](const std::string& section) {
    auto s = h->cfg.find(section);
    if (s == h->cfg.end()) return false;
    auto k = s->second.find(key);
    if (k == s->second.end()) return false;
    *value = k->second.data();
    return true;
  };
  if (!(hostBound && lookIn(boundHost))) lookIn("");
  return 0;
}

PLTstatus cfgSetHostName(PLTconstString host) {
  hostBound = host != nullptr;
  boundHost = host ? host : "";
  return 0;
}

}  // extern "C"
