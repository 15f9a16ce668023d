// Dialogs that a method builds and shows itself: SetUpDialog (the dialog that a class
// constant names, with the schema's defaults and the values of an object, not shown),
// uiShowUserDialog (the user's next answer queued for the dialog's class) and
// uiDismissDialog.
#include <cstring>
#include <set>
#include <string>

#include "internal.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/set.h"
#include "plt/ui.h"

namespace {

using plt::arg;

bool listKind(plt::Kind k) { return k == plt::Kind::List || k == plt::Kind::Strings; }

// The string and integer values of `from` that the dialog's class declares too.
PLTstatus copyShared(MetaPtr meta, ObjectPtr from, ObjectPtr dialog) {
  string fcls = nullptr, dcls = nullptr;
  PLTstatus st = objGetClass(from, &fcls);
  if (st == 0) st = objGetClass(dialog, &dcls);
  for (const plt::AttrDef* d : st ? std::vector<const plt::AttrDef*>{} : plt::allAttrs(meta, dcls)) {
    if (d->kind != plt::Kind::String && d->kind != plt::Kind::Integer) continue;
    if (!plt::findAttr(meta, fcls, d->name)) continue;
    string v = nullptr;
    if ((st = objGetAttribute(from, d->name.c_str(), &v)) == 0 && v) st = objSetAttribute(dialog, d->name.c_str(), v);
    if (st) break;
  }
  return st;
}

// (className, dialogConst, obj may be null, workObjs inout, workItems inout, dialogObj out,
// mfail). The working sets stay as the sender made them.
PLTstatus setUpDialog(void** a) {
  PLTconstString cls = arg<PLTconstString>(a, 0);
  PLTconstString constant = arg<PLTconstString>(a, 1);
  ObjectPtr obj = arg<ObjectPtr>(a, 2);
  ObjectPtr* dialog = arg<ObjectPtr*>(a, 5);
  integer* mfail = arg<integer*>(a, 6);
  if (!cls || !constant || !dialog || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  *dialog = nullptr;
  MetaPtr meta = nullptr;
  string dcls = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = metaGetConstant(meta, cls, constant, &dcls);
  if (st == 0 && !dcls) st = PLT_ERR_NOTFOUND;
  ObjectPtr d = nullptr;
  if (st == 0) st = objNew(dcls, &d);
  if (st == 0 && obj) st = copyShared(meta, obj, d);
  if (st) {
    objDispose(d);
    return st;
  }
  *dialog = d;
  return 0;
}

// An answer's value line NAME=VALUE: a list attribute gets the value as its next entry
// (the answer's first line for it replaces the old entries), a name-value attribute the
// pair ENTRY=VALUE of the value (split at its last "=", so that an entry name may hold
// one), any other the value.
PLTstatus applyLine(MetaPtr meta, ObjectPtr dialog, const std::string& cls, const std::string& line,
                    std::set<std::string>* listsSet) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return PLT_ERR_ARG;
  const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
  const plt::AttrDef* d = plt::findAttr(meta, cls, name);
  if (!d) return PLT_ERR_NOTFOUND;
  if (d->kind == plt::Kind::Nvs) {
    const size_t at = value.rfind('=');
    if (at == std::string::npos) return PLT_ERR_ARG;
    return objNameValueSet(dialog, name.c_str(), value.substr(0, at).c_str(), value.substr(at + 1).c_str());
  }
  if (!listKind(d->kind)) return objSetAttribute(dialog, name.c_str(), value.c_str());
  if (listsSet->insert(name).second) {
    PLTstatus st = objSetList(dialog, name.c_str(), nullptr);
    if (st) return st;
  }
  return objListAdd(dialog, name.c_str(), value.c_str());
}

PLTstatus applyAnswer(ObjectPtr dialog, const std::string& answer, std::string* button) {
  MetaPtr meta = nullptr;
  string cls = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st == 0) st = objGetClass(dialog, &cls);
  std::set<std::string> listsSet;
  size_t at = 0;
  for (bool first = true; st == 0 && at <= answer.size(); first = false) {
    size_t end = answer.find('\n', at);
    if (end == std::string::npos) end = answer.size();
    const std::string line = answer.substr(at, end - at);
    at = end + 1;
    if (first) *button = line;
    else if (!line.empty()) st = applyLine(meta, dialog, cls, line, &listsSet);
  }
  return st;
}

}  // namespace

extern "C" {

PLTstatus uiShowUserDialog(ObjectPtr dialog, string* button) {
  if (!dialog || !button) return PLT_ERR_ARG;
  *button = nullptr;
  string cls = nullptr;
  PLTstatus st = objGetClass(dialog, &cls);
  string answer = nullptr;
  if (st == 0) st = uiTakeAnswer(cls, &answer);
  std::string pressed = "CloseButton";
  if (st == PLT_ERR_NOTFOUND) {
    st = 0;  // nothing queued: the user closed it
  } else if (st == 0) {
    st = applyAnswer(dialog, answer, &pressed);
  }
  nlsStrFree(answer);
  if (st == 0) *button = nlsStrDup(pressed.c_str());
  return st;
}

PLTstatus uiDismissDialog(ObjectPtr dialog) { return dialog ? 0 : PLT_ERR_ARG; }

}  // extern "C"

namespace {

PLTstatus dialogLookup(char* key, methodPtr_t* entry) {
  if (std::strcmp(key, "PltRootSetUpDialog") != 0) return PLT_ERR_NOMETHOD;
  *entry = setUpDialog;
  return 0;
}

// The message is there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(dialogLookup);

}  // namespace
