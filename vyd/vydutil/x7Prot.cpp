// A protocol line stamped with the moment it was added, so that the protocol of a DMU
// export shows when each step happened; and the test of the name parts of a DMU file,
// which the server, the workbench item and the batch program all make.
#include "vyd/vydutil/x7Prot.h"

#include <cstring>
#include <string>

extern "C" PLTstatus x7AddProtFileEntry(SetOfStrings protSet, string text) {
  string stamp = nullptr;
  sysGetGMTDateTime(&stamp);
  const std::string entry = std::string(stamp ? stamp : "") + " " + (text ? text : "");
  nlsStrFree(stamp);
  low_set_add_str(protSet, entry.c_str());
  return 0;
}

// A line break or another control character would name a file that no listing shows as
// it was meant, and would break the protocol's lines.
extern "C" const char* x7DmuNameRefusal(const char* part, const char* sep) {
  if (!part) return nullptr;
  if (sep && *sep && std::strstr(part, sep)) return "Neighbour030";
  if (std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0) return "Neighbour033";
  for (const char* c = part; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if (*c == '/' || *c == '\\' || u < 0x20 || u == 0x7f) return "Neighbour032";
  }
  return nullptr;
}

extern "C" int x7IsDmuNamePart(const char* part, const char* sep) { return x7DmuNameRefusal(part, sep) ? 0 : 1; }

extern "C" PLTstatus x7ShowDmuNameRefusal(const char* id, const char* what, const char* sep, int kind,
                                         integer mfail, const char* unit, const char* function, int line) {
  const bool separator = std::strcmp(id, "Neighbour030") == 0;
  return uiShowText1(id, separator ? "SEP" : "NAME", separator ? sep : what, kind, mfail, unit, function, line);
}
