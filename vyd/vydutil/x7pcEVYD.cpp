// The message texts of the e-variant update. A text that cannot be appended where it
// belongs still leaves a trace for the user: the administrator text in a set of its own.
#include "vyd/vydutil/x7pcEVYD.h"

#include "plt/nls.h"
#include "plt/set.h"
#include "plt/ui.h"

namespace {
const char kAppendFailed[] = "Error while appending Error Message - please contact your system administrator";
}

extern "C" PLTstatus x7AppendMessageTextToSet(SetOfStrings* messageText, VYDConstString strTextId,
                                              NVSET textInserts, integer* mfail) {
  if (mfail) *mfail = 0;
  string text = nullptr;
  PLTstatus dstat = nlsGetText(strTextId, textInserts, &text);
  if (!messageText || !*messageText) {
    SetOfStrings own = low_set_create_str(1);
    low_set_add_str(own, kAppendFailed);
    if (messageText) *messageText = own;
    else low_set_destroy(&own);
  } else if (dstat == 0 && text && *low_trimwr(text)) {
    low_set_add_str(*messageText, text);
  }
  nlsStrFree(text);
  return dstat;
}
