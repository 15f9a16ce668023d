// What the CAD side's saves, queries and document requests of the CATIA workbench share:
// the request's object manager owned to the one clean-up point, the listener's port text
// read, and the pending request reset at an exit point.
#ifndef VYD_SRC_X0WKBNCH_IPC_H
#define VYD_SRC_X0WKBNCH_IPC_H

#include <cctype>

#include "fep/msg/fepmethod.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"

namespace x0wb {

// The request's object manager, made from its string-set form and removed at the end.
struct Request {
  sysObjSet* p = nullptr;
  explicit Request(SetOfStrings set) : p(vydut_conv_strlist_to_objmgr(set)) {}
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() { release(); }
  void release() { sys_objset_rm(&p); }
};

// The leading decimal digits of the listener's port text, 0 without any.
inline integer portOf(const char* text) {
  integer port = 0;
  for (const char* c = text; c && std::isdigit(static_cast<unsigned char>(*c)); ++c) port = port * 10 + (*c - '0');
  return port;
}

// The pending request back to "UNDEFINED" at an exit point: its failure is only traced and
// leaves the message's mfail alone.
inline void resetCommState(const char* cls, const char* label, const char* trace) {
  integer own = 0;
  PLTstatus st = _g3ChngCommState(cls, 0, cls, "UNDEFINED", &own);
  if (st != 0 || own != 0) feput_trace(label, "%s", trace);
}

}  // namespace x0wb

#endif
