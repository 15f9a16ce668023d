// What the desktop knows of the user's windows beyond their state: the objects selected
// in the current window (the desktop sets them; uiSetSelectedObjects stands for the
// user's selection), the current window as an object with its browser kind, and the
// objects added to the user's home collection. Kept per session, in the process.
#include <map>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/window.h"

namespace {

struct Desk {
  std::vector<ObjectPtr> selected;  // copies, the desk's
  std::map<std::string, std::string> kinds;  // window id to browser kind
  std::vector<std::string> homeAdded;  // OBIDs
};

Desk* desk() {
  // Never destroyed: the objects it holds stay reachable until the process ends.
  static auto* desks = new std::map<std::string, Desk>;
  plt::Home* h = plt::home();
  plt::Session* s = plt::currentSession();
  return h && s ? &(*desks)[h->dir + "\n" + s->name] : nullptr;
}

void clearSelection(Desk* d) {
  for (ObjectPtr o : d->selected) objDispose(o);
  d->selected.clear();
}

}  // namespace

extern "C" {

PLTstatus uiSetSelectedObjects(SetOfObjects objects) {
  Desk* d = desk();
  if (!d) return PLT_ERR_NOTFOUND;
  clearSelection(d);
  for (int i = 0; i < low_set_size(objects); ++i) {
    ObjectPtr copy = nullptr;
    PLTstatus st = objCopy(static_cast<ObjectPtr>(low_set_get(objects, i)), &copy);
    if (st) return st;
    d->selected.push_back(copy);
  }
  return 0;
}

PLTstatus uiGetSelectedObjects(SetOfObjects* objects) {
  if (!objects) return PLT_ERR_ARG;
  *objects = nullptr;
  Desk* d = desk();
  if (!d) return PLT_ERR_NOTFOUND;
  *objects = low_set_create(static_cast<int>(d->selected.size()) + 1);
  for (ObjectPtr o : d->selected) {
    PLTstatus st = ulyCopyObjectToSet(objects, o);
    if (st) return st;
  }
  return 0;
}

PLTstatus uiSetWindowBrwId(PLTconstString windowId, PLTconstString brwId) {
  Desk* d = desk();
  if (!d) return PLT_ERR_NOTFOUND;
  if (!windowId) return PLT_ERR_ARG;
  if (brwId) d->kinds[windowId] = brwId;
  else d->kinds.erase(windowId);
  return 0;
}

PLTstatus uiGetWindowObject(ObjectPtr* window) {
  if (!window) return PLT_ERR_ARG;
  *window = nullptr;
  Desk* d = desk();
  if (!d) return PLT_ERR_NOTFOUND;
  string id = nullptr;
  PLTstatus st = smGetSessionCurWindowId(&id);
  if (st == 0) st = objNew("PltWindow", window);
  if (st == 0 && id) {
    st = objSetAttribute(*window, "WindowId", id);
    auto kind = d->kinds.find(id);
    if (st == 0 && kind != d->kinds.end()) st = objSetAttribute(*window, "BrwId", kind->second.c_str());
  }
  return st;
}

PLTstatus uiAddObjectsToHome(SetOfObjects objects, ObjectPtr background) {
  (void)background;  // the home collection itself when none is given
  Desk* d = desk();
  if (!d) return PLT_ERR_NOTFOUND;
  if (!objects) return PLT_ERR_ARG;
  for (int i = 0; i < low_set_size(objects); ++i)
    d->homeAdded.push_back(plt::obidOf(static_cast<ObjectPtr>(low_set_get(objects, i))));
  return 0;
}

PLTstatus uiHomeObjectsAdded(string* text) {
  if (!text) return PLT_ERR_ARG;
  Desk* d = desk();
  if (!d) return PLT_ERR_NOTFOUND;
  std::string out;
  for (const std::string& obid : d->homeAdded) out += obid + "\n";
  *text = nlsStrDup(out.c_str());
  return 0;
}

}  // extern "C"
