// Yes/no questions of the headless desktop: the question is recorded like any text shown,
// and the user's answer is the next one a test or the demo queued for it; a question
// nobody answered counts as no, the answer that changes nothing.
#include <cstring>

#include "plt/nls.h"
#include "plt/ui.h"

namespace {
const char kDialog[] = "uiShowConfirm";
}

extern "C" PLTstatus uiShowConfirm(PLTconstString id, NVSET params, int kind, int* answer) {
  if (!answer) return PLT_ERR_ARG;
  *answer = 0;
  PLTstatus st = uiShowText(id, params, kind, 0, nullptr, kDialog, 0);
  if (st) return st;
  string given = nullptr;
  if (uiTakeAnswer(kDialog, &given) == 0 && given && std::strcmp(given, "yes") == 0) *answer = 1;
  nlsStrFree(given);
  return 0;
}
