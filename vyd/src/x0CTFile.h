// What the CATIA file classes' save-as and creation messages share: the CAD-side listener's
// address and the separator of a host's file system, by which the exchange file
// "rfile.vyd" beside a CATIA file is named. Internal to the product library.
#ifndef VYD_SRC_X0CTFILE_H
#define VYD_SRC_X0CTFILE_H

#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "vyd/msg/vydmess.h"

namespace x0ctfile {

// The listener's host, IP address and port text, with the port as its leading decimal
// digits (0 when there are none).
struct Listener {
  g0tree::Str host, ip, port;
  integer number = 0;
  PLTstatus get(integer* mfail) {
    PLTstatus st = _g3GetPortAndHost("x0WkBnch", 0, "x0WkBnch", host.out(), ip.out(), port.out(), mfail);
    number = static_cast<integer>(std::strtol(port.c() ? port.c() : "", nullptr, 10));
    return st;
  }
};

// The separator of the host's file system for the user: "/" on "UNIX", "\" on "WINDOWS";
// empty when the type is missing or another one (traced).
inline PLTstatus hostSeparator(const char* label, const char* host, const char* user, std::string* sep) {
  sep->clear();
  string type = nullptr;
  PLTstatus st = osGetOsType2(host, user, &type);
  if (st) return st;
  const std::string t = type ? type : "";
  if (t == "UNIX") *sep = "/";
  else if (t == "WINDOWS") *sep = "\\";
  else if (t.empty()) feput_trace(label, "Cannot examine os type!\n");
  else feput_trace(label, "Unknown os type '%s'\n", t.c_str());
  return 0;
}

}  // namespace x0ctfile

#endif
