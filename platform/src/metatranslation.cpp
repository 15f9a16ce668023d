// The translation of a stored text into the session's language. The stand-in knows one
// language only, the one the texts are stored in, so the translation is the text itself;
// callers still ask, so that a stored value is never shown without passing through here.
#include "plt/meta.h"
#include "plt/nls.h"

extern "C" PLTstatus metaGetTranslation(MetaPtr meta, PLTconstString text, string* translation) {
  if (!translation) return PLT_ERR_ARG;
  *translation = nullptr;
  if (!meta) return PLT_ERR_ARG;
  if (text) *translation = nlsStrDup(text);
  return 0;
}
