// The headless browser: each level that a method shows below a parent is recorded for the
// session (parent, relationship, the OBIDs of the objects and of the relations), so that a
// test reads the tree that the user would have seen.
#include <string>

#include "internal.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"

namespace plt {

// Every level that uiExpandObject shows is also kept in the order shown, so that a test
// reads the levels as the user saw them come, beside the tree they make.
void recordExpansion(SetOfObjects objects, SetOfObjects relations, ObjectPtr parent,
                     PLTconstString relationship) {
  Session* s = currentSession();
  if (!s) return;
  Expansion e;
  e.parent = obidOf(parent);
  e.relationship = relationship;
  // The OBIDs go in as the record hands them out, one a line: a level of an assembly's
  // size is one text each rather than a text an OBID.
  for (int i = 0; i < low_set_size(objects); ++i) {
    const char* sep = i ? "\n" : "";
    e.objects += sep + obidOf(static_cast<ObjectPtr>(low_set_get(objects, i)));
    e.relations += sep + obidOf(static_cast<ObjectPtr>(low_set_get(relations, i)));
  }
  e.objects.shrink_to_fit();
  e.relations.shrink_to_fit();
  s->expansions.push_back(std::move(e));
}

}  // namespace plt

extern "C" {

int uiExpansionCount(void) {
  plt::Session* s = plt::currentSession();
  return s ? static_cast<int>(s->expansions.size()) : 0;
}

PLTstatus uiGetExpansion(int i, PLTuiExpansion* rec) {
  if (!rec) return PLT_ERR_ARG;
  *rec = PLTuiExpansion{};
  plt::Session* s = plt::currentSession();
  if (!s) return PLT_ERR_NOTFOUND;
  if (i < 0 || i >= static_cast<int>(s->expansions.size())) return PLT_ERR_NOTFOUND;
  const plt::Expansion& e = s->expansions[static_cast<size_t>(i)];
  rec->parent = nlsStrDup(e.parent.c_str());
  rec->relationship = nlsStrDup(e.relationship.c_str());
  rec->objects = nlsStrDup(e.objects.c_str());
  rec->relations = nlsStrDup(e.relations.c_str());
  return 0;
}

void uiFreeExpansion(PLTuiExpansion* rec) {
  if (!rec) return;
  nlsStrFree(rec->parent);
  nlsStrFree(rec->relationship);
  nlsStrFree(rec->objects);
  nlsStrFree(rec->relations);
  *rec = PLTuiExpansion{};
}

}  // extern "C"
