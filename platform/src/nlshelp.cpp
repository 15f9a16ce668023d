// The help text of a catalogue identifier: the line "ID.help = TEXT" of messages.cat,
// beside the identifier's own line. The help lines share the catalogue's map under that
// suffix, which no identifier carries, so a catalogue without them reads as before.
#include <string>

#include "internal.h"
#include "plt/nls.h"
#include "plt/ui.h"

extern "C" PLTstatus nlsGetHelpText(PLTconstString id, string* text) {
  if (!text) return PLT_ERR_ARG;
  *text = nullptr;
  if (!id) return PLT_ERR_ARG;
  plt::Home* h = plt::home();
  if (!h) return PLT_ERR_NOTFOUND;
  if (h->catalogue.find(id) == h->catalogue.end()) return PLT_ERR_NOTEXT;
  auto it = h->catalogue.find(std::string(id) + ".help");
  *text = nlsStrDup(it == h->catalogue.end() ? "" : it->second.c_str());
  return 0;
}
