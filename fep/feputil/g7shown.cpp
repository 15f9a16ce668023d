// The one reader of the platform's last shown text for message lines: it gives the text
// only when the step that asks for it showed one (see g7shown.h).
#include "fep/feputil/g7shown.h"

#include "plt/nls.h"
#include "plt/set.h"

namespace g7shown {

PLTstatus Since::text(string* out) const {
  *out = nullptr;
  if (!shown()) return 0;
  return uiGetLastText(out);
}

PLTstatus Since::append(SetOfStrings* lines) { return append(lines, true); }

PLTstatus Since::append(SetOfStrings* lines, bool make) {
  string last = nullptr;
  const PLTstatus dstat = text(&last);
  if (dstat == 0 && last && *low_trimwr(last)) {
    if (!*lines && make) *lines = low_set_create_str(4);
    if (*lines) low_set_add_str(*lines, last);
  }
  nlsStrFree(last);
  restart();
  return dstat;
}

}  // namespace g7shown
