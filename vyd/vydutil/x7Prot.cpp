// A protocol line stamped with the moment it was added, so that the protocol of a DMU
// export shows when each step happened.
#include "vyd/vydutil/x7Prot.h"

#include <string>

extern "C" PLTstatus x7AddProtFileEntry(SetOfStrings protSet, string text) {
  string stamp = nullptr;
  sysGetGMTDateTime(&stamp);
  const std::string entry = std::string(stamp ? stamp : "") + " " + (text ? text : "");
  nlsStrFree(stamp);
  low_set_add_str(protSet, entry.c_str());
  return 0;
}
