// The platform's FindHomeObject and ShowOneInBrowser, bound as messages of the root class
// as soon as the platform is loaded.
#include "plt/homebrowser.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/browser.h"
#include "plt/db.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/window.h"

namespace {

using plt::arg;

// (className, integer mode, ObjectPtr* homeObj, integer* indicator, integer* mfail)
PLTstatus findHomeObject(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  ObjectPtr* home = arg<ObjectPtr*>(a, 2);
  integer* indicator = arg<integer*>(a, 3);
  integer* mfail = arg<integer*>(a, 4);
  if (!cls || !home || !indicator || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  *home = nullptr;
  *indicator = 0;
  string user = nullptr;
  PLTstatus st = smGetSessionUsrName(&user);
  if (st || !user) return st;
  SetOfObjects found = nullptr;
  st = dbQueryAttr(cls, "OwnerName", 0, user, &found);
  if (st == 0 && low_set_size(found) == 1) {
    st = objCopy(static_cast<ObjectPtr>(low_set_get(found, 0)), home);
    if (st == 0) *indicator = 2;
  } else if (st == 0 && low_set_size(found) > 1) {
    *indicator = 1;
  }
  objDisposeAll(found);
  return st;
}

std::map<std::string, std::vector<std::string>>& calls() {
  static std::map<std::string, std::vector<std::string>> c;  // session -> lines
  return c;
}

std::string obidOr(ObjectPtr o) { return o ? plt::obidOf(o) : "-"; }

// One object shown below `parent`, reached through `relation`.
PLTstatus showBelow(ObjectPtr obj, ObjectPtr relation, ObjectPtr parent, const char* relationship) {
  SetOfObjects objs = low_set_create(1), rels = low_set_create(1);
  low_set_add(objs, obj);
  low_set_add(rels, relation);
  PLTstatus st = uiExpandObject(objs, rels, parent, relationship);
  low_set_destroy(&objs);
  low_set_destroy(&rels);
  return st;
}

// Mode 1: below the background object, or the current window's background, or only
// recorded at the top when the window has none.
PLTstatus showInWindow(ObjectPtr obj, ObjectPtr relation, ObjectPtr bg) {
  if (bg) return showBelow(obj, relation ? relation : obj, bg, "");
  string win = nullptr;
  ObjectPtr windowBg = nullptr;
  PLTstatus st = 0;
  if (smGetSessionCurWindowId(&win) == 0 && win) st = uiGetBgObject(win, &windowBg);
  if (st == 0 && windowBg) st = showBelow(obj, relation ? relation : obj, windowBg, "");
  objDispose(windowBg);
  return st;
}

// Mode 2: what is shown below the workbench object leaves its window.
PLTstatus removeBelow(ObjectPtr wb) {
  string kids = nullptr;
  PLTstatus st = uiBrowserChildren(plt::obidOf(wb).c_str(), &kids);
  if (st || !kids) return st;
  SetOfObjects shown = low_set_create(4);
  for (const char* p = kids; *p;) {
    const char* end = std::strchr(p, '\n');
    std::string id(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
    ObjectPtr o = nullptr;
    if (objCopy(wb, &o) == 0) {
      objSetAttribute(o, "OBID", id.c_str());
      low_set_add(shown, o);
    }
    p = end ? end + 1 : p + std::strlen(p);
  }
  nlsStrFree(kids);
  st = uiRemoveObjects(shown);
  objDisposeAll(shown);
  return st;
}

// (className, integer mode, ObjectPtr obj, ObjectPtr second, ObjectPtr background,
//  ObjectPtr further, integer* mfail)
PLTstatus showOneInBrowser(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  integer mode = arg<integer>(a, 1);
  ObjectPtr obj = arg<ObjectPtr>(a, 2), second = arg<ObjectPtr>(a, 3), bg = arg<ObjectPtr>(a, 4),
            further = arg<ObjectPtr>(a, 5);
  integer* mfail = arg<integer*>(a, 6);
  if (!cls || !obj || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  if (mode == 4 && (!second || !bg)) return PLT_ERR_ARG;
  string session = nullptr;
  smGetSessionName(&session);
  calls()[session ? session : ""].push_back(std::string(cls) + " " + std::to_string(mode) + " " + obidOr(obj) +
                                            " " + obidOr(second) + " " + obidOr(bg) + " " + obidOr(further));
  if (mode == 1) return showInWindow(obj, second, bg);
  if (mode == 2) return removeBelow(obj);
  if (mode == 4) return showBelow(obj, second, bg, "ItemsInCollection");
  return 0;
}

PLTstatus homeBrowserLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootFindHomeObject") == 0) {
    *entry = findHomeObject;
    return 0;
  }
  if (std::strcmp(key, "PltRootShowOneInBrowser") == 0) {
    *entry = showOneInBrowser;
    return 0;
  }
  return PLT_ERR_NOMETHOD;
}

// The messages are there as soon as the platform library is loaded.
const int kRegistered = msgRegisterGetMethodPtr(homeBrowserLookup);

}  // namespace

extern "C" PLTstatus uiShowOneInBrowserCalls(string* text) {
  (void)kRegistered;
  if (!text) return PLT_ERR_ARG;
  string session = nullptr;
  smGetSessionName(&session);
  std::string out;
  for (const std::string& line : calls()[session ? session : ""]) out += line + "\n";
  *text = nlsStrDup(out.c_str());
  return 0;
}
