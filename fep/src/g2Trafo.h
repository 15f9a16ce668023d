// The transformation matrix of a relation as its 16 attributes TMatrix11 ... TMatrix44
// (row-major), the identity in its two written forms, writing 16 values at once, and the
// argument check of the post-create steps that write them.
// Shared by the relation, position and assembly revision method files.
#ifndef FEP_SRC_G2TRAFO_H
#define FEP_SRC_G2TRAFO_H

#include <array>
#include <cstdio>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/src/g0Tree.h"
#include "plt/plt.h"

namespace g2trafo {

inline const std::array<const char*, 16>& names() {
  static const std::array<const char*, 16> n = {"TMatrix11", "TMatrix12", "TMatrix13", "TMatrix14",
                                                "TMatrix21", "TMatrix22", "TMatrix23", "TMatrix24",
                                                "TMatrix31", "TMatrix32", "TMatrix33", "TMatrix34",
                                                "TMatrix41", "TMatrix42", "TMatrix43", "TMatrix44"};
  return n;
}

// The identity as "%23.16f" numbers (long) or as the short "1.0" and "0.0".
inline std::array<std::string, 16> identity(bool shortForm) {
  std::array<std::string, 16> v;
  for (int i = 0; i < 16; ++i) {
    if (shortForm) {
      v[i] = i % 5 == 0 ? "1.0" : "0.0";
      continue;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%23.16f", i % 5 == 0 ? 1.0 : 0.0);
    v[i] = buf;
  }
  return v;
}

// g7WriteTransf with the values in row-major order: 1 when a write failed.
inline PLTstatus write(ObjectPtr obj, const std::array<std::string, 16>& v, integer* mfail) {
  return g7WriteTransf(obj, v[0].c_str(), v[1].c_str(), v[2].c_str(), v[3].c_str(), v[4].c_str(), v[5].c_str(),
                       v[6].c_str(), v[7].c_str(), v[8].c_str(), v[9].c_str(), v[10].c_str(), v[11].c_str(),
                       v[12].c_str(), v[13].c_str(), v[14].c_str(), v[15].c_str(), mfail);
}

// The argument check of a relation's post-create step, in the order the step tests them.
inline PLTstatus postCreateArgs(const char* func, const char* unit, ObjectPtr self, SetOfStrings* extraStr,
                                SetOfObjects* extraObj, integer* mfail) {
  return g0tree::Args(func, unit)
      .need(self, "this")
      .need(mfail, "mfail")
      .need(extraStr, "extraStr")
      .need(extraObj, "extraObj")
      .result();
}

// Appends the identity in the long form to a string set.
inline void addIdentity(SetOfStrings set) {
  for (const std::string& s : identity(false)) low_set_add_str(set, s.c_str());
}

}  // namespace g2trafo

#endif
