// The box of the DMU dialogs (volumes, volume search, get-info): its six bounds in the
// order they are converted, and their conversion between the stored millimetres and the
// shown inches while VYD_SHOW_BB_INCHES is exactly "YES". Internal linkage only.
#ifndef VYD_SRC_X1DMUBOX_H
#define VYD_SRC_X1DMUBOX_H

#include <string>

#include "fep/src/g0Tree.h"
#include "vyd/vydutil/x7Funcs.h"

namespace x1dmubox {

inline const char* const kBox[] = {"x0CatiaBndBoxMinX", "x0CatiaBndBoxMaxX", "x0CatiaBndBoxMinY",
                                   "x0CatiaBndBoxMaxY", "x0CatiaBndBoxMinZ", "x0CatiaBndBoxMaxZ"};

// The bounds of `from` into the dialog, converted; an empty bound leaves the dialog's
// field. With any other setting of the key nothing is converted.
inline PLTstatus convertBox(const char* label, ObjectPtr from, ObjectPtr dialog, bool toInch, integer* mfail) {
  string inches = nullptr;
  G0_CALL(label, "cfgGetValue VYD_SHOW_BB_INCHES", cfgGetValue("VYD_SHOW_BB_INCHES", &inches));
  if (!inches || std::string(inches) != "YES") return 0;
  for (const char* a : kBox) {
    const char* text = g0tree::attr(from, a);
    if (!text || !*text) continue;
    const std::string value = text;
    g0tree::Str converted;
    G0_STEP(label, "convert", toInch ? x7ConvertMMToInch(value.c_str(), converted.out(), mfail)
                                     : x7ConvertInchToMM(value.c_str(), converted.out(), mfail));
    G0_CALL(label, "objSetAttribute", objSetAttribute(dialog, a, converted.c()));
  }
  return 0;
}

}  // namespace x1dmubox

#endif
