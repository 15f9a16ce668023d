// Neighbour rows of the messages a V5 save's walk sends that no built part answers yet:
// whether a part is linked with a document already (x3IsLinkedWithDocument), asked of the
// part's documents as the workbench lists them.
#include <string>

#include "fep/msg/fepmethod.h"
#include "plt/plt.h"
#include "tests/support/neighbour/neighbour.h"

namespace {

template <typename T>
T& arg(void** a, int i) {
  return *static_cast<T*>(a[i]);
}

std::string text(ObjectPtr o, const char* attr) {
  string v = nullptr;
  if (o) objGetAttribute(o, attr, &v);
  return v ? v : "";
}

// x3IsLinkedWithDocument (part, document, linked out, mfail): 1 when one of the part's
// documents is the document.
PLTstatus isLinkedWithDocument(void** a) {
  ObjectPtr part = arg<ObjectPtr>(a, 0);
  const std::string obid = text(arg<ObjectPtr>(a, 1), "OBID");
  integer* linked = arg<integer*>(a, 2);
  integer* mfail = arg<integer*>(a, 3);
  *linked = 0;
  SetOfObjects docs = nullptr;
  PLTstatus st = _g3GetAllDocsOfPart("x0WkBnch", 0, "x0WkBnch", part, nullptr, &docs, mfail);
  for (int i = 0; st == 0 && *mfail == 0 && i < low_set_size(docs); ++i)
    if (!obid.empty() && text(static_cast<ObjectPtr>(low_set_get(docs, i)), "OBID") == obid) *linked = 1;
  ulyObjDisposeAll(&docs);
  return st;
}

const neighbour::Rows kRows{{"Partx3IsLinkedWithDocument", &isLinkedWithDocument}};

}  // namespace
