// The platform's messages on objects, dialogs, frames and queries (their stubs come from
// schema/platform.msgdecl). An entry reads the sender's vector by position: a class
// message has the class name first, an instance message the object, and mfail last.
#include "pltmsgs.h"

#include <string>

#include "internal.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/window.h"

PLT_BEGIN_C
PLTstatus _DoCreatePostAtClass(PLTconstString, int, ObjectPtr, ObjectPtr, SetOfStrings*, SetOfObjects*, integer*);
PLT_END_C

namespace {

using plt::arg;

// mfail is the last entry of every vector; a vector of another length is a malformed send,
// and no entry of it is read before this check.
integer* mfailOf(void** args, int count, int expected) {
  if (!args || count != expected) return nullptr;
  integer* m = arg<integer*>(args, count - 1);
  if (m) *m = 0;
  return m;
}

// The string and integer attributes of `to`'s class that `from` also has, copied over.
void copyTexts(ObjectPtr from, ObjectPtr to, bool withObid) {
  plt::Home* h = plt::home();
  string cls = nullptr;
  objGetClass(to, &cls);
  for (const plt::AttrDef* a : plt::allAttrs(h->meta, cls)) {
    if (a->kind != plt::Kind::String && a->kind != plt::Kind::Integer) continue;
    string v = nullptr;
    if (objGetAttribute(from, a->name.c_str(), &v) == 0) objSetAttribute(to, a->name.c_str(), v);
  }
  if (withObid) {
    string obid = nullptr;
    objGetAttribute(from, "OBID", &obid);
    objSetAttribute(to, "OBID", obid);
  }
}

PLTstatus frame(void** args, int count, bool clear) {
  integer* mfail = mfailOf(args, count, 3);
  if (!mfail) return PLT_ERR_ARG;
  const integer transaction = arg<integer>(args, 1);
  return clear ? dbClearFrame(transaction) : dbEndFrame(transaction);
}

}  // namespace

namespace plt {

// (className, integer* transaction, mfail)
PLTstatus msgBeginDbFrame(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 3);
  if (!mfail) return PLT_ERR_ARG;
  integer* transaction = arg<integer*>(args, 1);
  if (!transaction) return PLT_ERR_ARG;
  int f = 0;
  PLTstatus st = dbBeginFrame(&f);
  *transaction = st ? 0 : f;
  return st;
}

// (className, integer transaction, mfail)
PLTstatus msgEndDbFrame(void** args, int*, int count) { return frame(args, count, false); }
PLTstatus msgClearDbFrame(void** args, int*, int count) { return frame(args, count, true); }

// (className, newObj out, mfail): a new object in memory of a class that is not abstract.
PLTstatus msgConstructItem(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 3);
  if (!mfail) return PLT_ERR_ARG;
  PLTconstString cls = arg<PLTconstString>(args, 0);
  ObjectPtr* out = arg<ObjectPtr*>(args, 1);
  if (!cls || !out) return PLT_ERR_ARG;
  *out = nullptr;
  const ClassDef* c = findClass(home()->meta, cls);
  if (!c) return PLT_ERR_NOTFOUND;
  if (c->abstract) return PLT_ERR_ARG;
  return objNew(cls, out);
}

// (dialogClass, forClass, forObj, extraStrings out, extraObjects out, dialogObj out, mfail)
PLTstatus msgConstructDialog(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 7);
  if (!mfail) return PLT_ERR_ARG;
  PLTconstString cls = arg<PLTconstString>(args, 0);
  SetOfStrings* strings = arg<SetOfStrings*>(args, 3);
  SetOfObjects* objects = arg<SetOfObjects*>(args, 4);
  ObjectPtr* dialog = arg<ObjectPtr*>(args, 5);
  if (!cls || !strings || !objects || !dialog) return PLT_ERR_ARG;
  *strings = nullptr;
  *objects = nullptr;
  return objNew(cls, dialog);
}

// (className, dialogObj, newObj out, mfail): a stored object of a persistent class with the
// dialog's like-named values.
PLTstatus msgCreateObject(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 4);
  if (!mfail) return PLT_ERR_ARG;
  PLTconstString cls = arg<PLTconstString>(args, 0);
  ObjectPtr dialog = arg<ObjectPtr>(args, 1);
  ObjectPtr* out = arg<ObjectPtr*>(args, 2);
  if (!cls || !dialog || !out) return PLT_ERR_ARG;
  *out = nullptr;
  int persistent = 0;
  PLTstatus st = metaClassIsPersistent(home()->meta, cls, &persistent);
  if (st) return st;
  if (!persistent) return PLT_ERR_ARG;
  ObjectPtr o = nullptr;
  if ((st = objNew(cls, &o))) return st;
  copyTexts(dialog, o, false);
  if ((st = placeCreatedFile(dialog, o)) == 0) st = dbStoreObject(o);
  if (st == 0) st = makeMaster(o);
  // The class's creation step runs on the stored object; the sender's frame takes back
  // a creation that it refused.
  SetOfStrings extraStr = nullptr;
  SetOfObjects extraObj = nullptr;
  if (st == 0) st = _DoCreatePostAtClass(cls, 0, o, dialog, &extraStr, &extraObj, mfail);
  low_set_destroy(&extraStr);
  ulyObjDisposeAll(&extraObj);
  if (st || *mfail) {
    objDispose(o);
    return st;
  }
  *out = o;
  return 0;
}

// (this, dialogObj, extraStrings out, extraObjects out, mfail): the stored object goes.
PLTstatus msgDoDelete(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 5);
  if (!mfail) return PLT_ERR_ARG;
  ObjectPtr self = arg<ObjectPtr>(args, 0);
  SetOfStrings* strings = arg<SetOfStrings*>(args, 2);
  SetOfObjects* objects = arg<SetOfObjects*>(args, 3);
  if (!self || !strings || !objects) return PLT_ERR_ARG;
  *strings = nullptr;
  *objects = nullptr;
  string obid = nullptr;
  objGetAttribute(self, "OBID", &obid);
  return obid ? dbDeleteObject(obid) : PLT_ERR_NOTFOUND;
}

// (this, mfail): the object's values as stored, in place.
PLTstatus msgRefreshDbObject(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 2);
  if (!mfail) return PLT_ERR_ARG;
  ObjectPtr self = arg<ObjectPtr>(args, 0);
  if (!self) return PLT_ERR_ARG;
  string obid = nullptr;
  objGetAttribute(self, "OBID", &obid);
  if (!obid) return PLT_ERR_NOTFOUND;
  ObjectPtr stored = nullptr;
  PLTstatus st = dbLoadObject(obid, &stored);
  if (st == 0) copyTexts(stored, self, false);
  objDispose(stored);
  return st;
}

// (this, mfail): DisplayedName from the class and the identifier, and its other forms.
PLTstatus msgInflateDisplayedName(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 2);
  if (!mfail) return PLT_ERR_ARG;
  ObjectPtr self = arg<ObjectPtr>(args, 0);
  if (!self) return PLT_ERR_ARG;
  string cls = nullptr, obid = nullptr;
  objGetClass(self, &cls);
  objGetAttribute(self, "OBID", &obid);
  std::string name = std::string(cls) + (obid ? std::string(" ") + obid : std::string());
  PLTstatus st = objSetAttribute(self, "DisplayedName", name.c_str());
  // The long, the title and the icon forms of the name, where the class declares them.
  for (const char* form : {"LDisplayedName", "TDisplayedName", "IDisplayedName"})
    if (st == 0 && findAttr(home()->meta, cls, form)) st = objSetAttribute(self, form, name.c_str());
  return st;
}

// (className, select, count, option, scope, result out, mfail)
PLTstatus msgQueryDbObject(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 7);
  if (!mfail) return PLT_ERR_ARG;
  SetOfObjects* result = arg<SetOfObjects*>(args, 5);
  if (!result) return PLT_ERR_ARG;
  return dbQuerySelect(arg<PLTconstString>(args, 0), arg<SqlPtr>(args, 1), nullptr, result);
}

// (className, select, flag, databaseName, result out, mfail)
PLTstatus msgQueryWhereByDbName(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 6);
  if (!mfail) return PLT_ERR_ARG;
  SetOfObjects* result = arg<SetOfObjects*>(args, 4);
  if (!result) return PLT_ERR_ARG;
  return dbQuerySelect(arg<PLTconstString>(args, 0), arg<SqlPtr>(args, 1), arg<PLTconstString>(args, 3), result);
}

// (this, relationship, mfail): the object is shown in a new browser window of its own,
// which becomes the session's current window.
PLTstatus msgRelate(void** args, int*, int count) {
  integer* mfail = mfailOf(args, count, 3);
  if (!mfail) return PLT_ERR_ARG;
  ObjectPtr self = arg<ObjectPtr>(args, 0);
  if (!self) return PLT_ERR_ARG;
  return uiOpenBrowserWindow(self, nullptr);
}

}  // namespace plt
