// The window events recorded for the current session (uiEventCount, uiGetEvent), as the
// event names in order: what the user saw happen to the windows; and a window's title.
#ifndef TESTS_SUPPORT_UIEVENTS_H
#define TESTS_SUPPORT_UIEVENTS_H

#include <string>
#include <vector>

#include "plt/plt.h"

namespace plttest {

inline std::vector<std::string> windowEvents() {
  std::vector<std::string> out;
  for (int i = 0, n = uiEventCount(); i < n; ++i) {
    string e = nullptr, w = nullptr;
    if (uiGetEvent(i, &e, &w) != 0) break;
    out.push_back(e ? e : "");
    nlsStrFree(e);
    nlsStrFree(w);
  }
  return out;
}

// The window's title as the user reads it, "<none>" before one is written.
inline std::string windowTitle(const std::string& windowId) {
  string t = nullptr;
  uiGetWindowTitle(windowId.c_str(), &t);
  std::string out = t ? t : "<none>";
  nlsStrFree(t);
  return out;
}

}  // namespace plttest

#endif
