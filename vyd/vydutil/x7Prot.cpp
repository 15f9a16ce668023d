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

extern "C" int x7IsDmuNamePart(const char* part, const char* sep) {
  if (!part) return 1;
  if (std::strcmp(part, ".") == 0 || std::strcmp(part, "..") == 0) return 0;
  if (std::strpbrk(part, "/\\")) return 0;
  return sep && *sep && std::strstr(part, sep) ? 0 : 1;
}
