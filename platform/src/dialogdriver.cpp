// The dialog driver: InteractWithUser shows a dialog object and carries out what the user
// confirmed. The user's answers are those queued for the dialog's class; a confirmed
// answer that ValidateDialog refuses gives way to the next one. The action is the
// creation of the origin object when it is not stored yet and its class is persistent,
// else ProcessDialog, whose root default carries out the same creation for a creator that
// validates a dialog without showing it, and writes the dialog's values onto a stored
// origin object; a query dialog (constant PltQueryClassC) answers the objects its values
// select instead. Every answer first asks the value-set messages bound to the dialog's
// fields, recording what they offered. Also the root defaults of SetDefaults, and
// objGetSize, low_trimwr and low_freespace.
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "internal.h"
#include "plt/db.h"
#include "plt/meta.h"
#include "plt/msg.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/uiasked.h"
#include "plt/ui.h"

// The platform's own send stubs (generated from schema/platform.msgdecl into libplt); the
// generated header is not on the platform's include path.
PLT_BEGIN_C
PLTstatus _ValidateDialogAtClass(PLTconstString, int, ObjectPtr, PLTconstString, ObjectPtr, SetOfStrings*,
                                 SetOfObjects*, SetOfStrings*, integer*);
PLTstatus _ProcessDialogAtClass(PLTconstString, int, ObjectPtr, PLTconstString, ObjectPtr, SetOfStrings*,
                                SetOfObjects*, integer*);
PLTstatus _DoCreatePostAtClass(PLTconstString, int, ObjectPtr, ObjectPtr, SetOfStrings*, SetOfObjects*, integer*);
PLT_END_C

namespace {

using plt::arg;

constexpr integer kCancelled = 1176;
const char kConfirm[] = "OKButton";

std::string classOf(ObjectPtr obj) {
  string cls = nullptr;
  objGetClass(obj, &cls);
  return plt::orEmpty(cls);
}

// The dialog's string and integer values of the attributes that the object's class
// declares too, written onto the object; *changed tells whether one differed.
PLTstatus writeDialogValues(ObjectPtr dialog, ObjectPtr obj, bool* changed) {
  *changed = false;
  MetaPtr meta = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  const std::string ocls = classOf(obj);
  for (const plt::AttrDef* d : st ? std::vector<const plt::AttrDef*>{} : plt::allAttrs(meta, classOf(dialog))) {
    if (d->kind != plt::Kind::String && d->kind != plt::Kind::Integer) continue;
    if (!plt::findAttr(meta, ocls, d->name)) continue;
    string v = nullptr;
    if (objGetAttribute(dialog, d->name.c_str(), &v) || !v) continue;
    if (plt::textOf(obj, d->name.c_str()) == v) continue;
    if ((st = objSetAttribute(obj, d->name.c_str(), v))) break;
    *changed = true;
  }
  return st;
}

// The create action: the origin object, with the dialog's values, stored in a frame of
// its own and told of its creation; on any failure the frame is cleared and the object
// is left without a stored identity.
PLTstatus createOrigin(ObjectPtr dialog, ObjectPtr origin, SetOfStrings* extraStr, SetOfObjects* extraObj,
                       integer* mfail) {
  bool changed = false;
  PLTstatus st = writeDialogValues(dialog, origin, &changed);
  if (st == 0) st = plt::placeCreatedFile(dialog, origin);
  if (st) return st;
  int frame = 0;
  if ((st = dbBeginFrame(&frame))) return st;
  st = dbStoreObject(origin);
  if (st == 0) st = plt::makeMaster(origin);
  if (st == 0) st = _DoCreatePostAtClass(classOf(origin).c_str(), 0, origin, dialog, extraStr, extraObj, mfail);
  if (st == 0 && *mfail == 0) return dbEndFrame(frame);
  dbClearFrame(frame);
  objSetAttribute(origin, "OBID", nullptr);
  return st;
}

// Only an unstored object of a persistent class is created by the dialog; an object that
// cannot be stored (a query dialog's template item, say) leaves the action to the dialog.
bool creates(ObjectPtr origin) {
  if (!origin || !plt::obidOf(origin).empty()) return false;
  MetaPtr meta = nullptr;
  int persistent = 0;
  return oiMetaGetDefaultMeta(&meta) == 0 && metaClassIsPersistent(meta, classOf(origin).c_str(), &persistent) == 0 &&
         persistent == 1;
}

// The values each bound field's value-set message offered, per session, oldest first.
std::map<std::string, std::vector<std::string>>& offered() {
  static std::map<std::string, std::vector<std::string>> record;
  return record;
}

std::map<std::string, std::string>& asked() {
  static std::map<std::string, std::string> record;
  return record;
}

std::string sessionName() {
  string name = nullptr;  // the session's own
  smGetSessionName(&name);
  return plt::orEmpty(name);
}

// What the user is shown: the dialog's class, its string fields holding a value and the
// entries of its name-value fields.
void recordAsked(ObjectPtr dialog, const std::string& dcls);

// The value-set messages bound to the fields of the dialog's class and its ancestors (the
// nearest binding of a field winning), sent to the answered dialog; what each offered is
// recorded as "CLASS FIELD: V1|V2" ("-" for no set). A failing send ends the dialog.
PLTstatus offerValues(ObjectPtr dialog, const std::string& dcls, PLTconstString originClass, ObjectPtr origin,
                      SetOfStrings* extraStr, SetOfObjects* extraObj) {
  MetaPtr meta = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  std::map<std::string, std::string> bound;
  for (const plt::ClassDef* c = st ? nullptr : plt::findClass(meta, dcls); c; c = plt::findClass(meta, c->parent))
    for (const auto& [field, message] : c->valueSetMessages) bound.emplace(field, message);
  for (const auto& [field, message] : bound) {
    PLTconstString vsName = message.c_str(), lv = field.c_str();
    SetOfStrings strs = extraStr ? *extraStr : nullptr;
    SetOfObjects objs = extraObj ? *extraObj : nullptr;
    int uiSort = 0;
    string uiTextId = nullptr;
    NVSET inserts = nullptr;
    SetOfStrings values = nullptr;
    integer mfail = 0;
    // Out and inout arguments go as the addresses of the sender's pointers, as a stub passes them.
    int* sortP = &uiSort;
    string* idP = &uiTextId;
    NVSET* insertsP = &inserts;
    SetOfStrings* valuesP = &values;
    integer* mfailP = &mfail;
    void* args[] = {&dialog, &vsName, &lv, &originClass, &origin, &strs, &objs, &sortP, &idP, &insertsP, &valuesP,
                    &mfailP};
    int types[] = {0x10B, 0x105, 0x105, 0x105, 0x10B, 0x10A, 0x109, 0x281, 0x485, 0x488, 0x48A, 0x483};
    PLTstatus mstat = 0;
    st = msgSend(vsName, nullptr, nullptr, nullptr, 0, dialog, 0, 0, 0, args, types, 12, &mstat);
    std::string line = dcls + " " + field + ":";
    for (int i = 0; i < low_set_size(values); ++i) line += std::string(i ? "|" : " ") + low_set_get_str(values, i);
    if (!values) line += " -";
    offered()[sessionName()].push_back(line);
    nlsStrFree(uiTextId);
    dlow_nvs_destroy(&inserts);
    low_set_destroy(&values);
    if (st == 0) st = mstat;
    if (st) return st;
  }
  return 0;
}

// (this dialog, originClass, originObj, extraStr inout, extraObj inout, mfail)
PLTstatus interactWithUser(void** a) {
  ObjectPtr dialog = arg<ObjectPtr>(a, 0);
  PLTconstString originClass = arg<PLTconstString>(a, 1);
  ObjectPtr origin = arg<ObjectPtr>(a, 2);
  SetOfStrings* extraStr = arg<SetOfStrings*>(a, 3);
  SetOfObjects* extraObj = arg<SetOfObjects*>(a, 4);
  integer* mfail = arg<integer*>(a, 5);
  if (!dialog || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  const std::string dcls = classOf(dialog);
  for (;;) {
    string button = nullptr;
    recordAsked(dialog, dcls);
    PLTstatus st = uiShowUserDialog(dialog, &button);
    const bool confirmed = st == 0 && button && std::strcmp(button, kConfirm) == 0;
    nlsStrFree(button);
    if (st) return st;
    if (!confirmed) {
      *mfail = kCancelled;
      return 0;
    }
    if ((st = offerValues(dialog, dcls, originClass, origin, extraStr, extraObj))) return st;
    SetOfStrings badArgs = nullptr;
    integer refused = 0;
    st = _ValidateDialogAtClass(dcls.c_str(), 0, dialog, originClass, origin, extraStr, extraObj, &badArgs, &refused);
    low_set_destroy(&badArgs);
    if (st) return st;
    if (refused == 0) break;
  }
  if (creates(origin)) return createOrigin(dialog, origin, extraStr, extraObj, mfail);
  return _ProcessDialogAtClass(dcls.c_str(), 0, dialog, originClass, origin, extraStr, extraObj, mfail);
}

void recordAsked(ObjectPtr dialog, const std::string& dcls) {
  MetaPtr meta = nullptr;
  std::string text = dcls + "\n";
  if (oiMetaGetDefaultMeta(&meta) == 0)
    for (const plt::AttrDef* d : plt::allAttrs(meta, dcls)) {
      if (d->name == "OBID" || d->name == "Class") continue;
      string v = nullptr;
      if (d->kind == plt::Kind::String && objGetAttribute(dialog, d->name.c_str(), &v) == 0 && v)
        text += d->name + "=" + v + "\n";
      int n = 0;
      if (d->kind == plt::Kind::Nvs && objNameValueSize(dialog, d->name.c_str(), &n) == 0)
        for (int i = 0; i < n; ++i) {
          string entry = nullptr, value = nullptr;
          objNameValueGet_byi(dialog, d->name.c_str(), i, &entry, &value);
          text += d->name + "=" + plt::orEmpty(entry) + "=" + plt::orEmpty(value) + "\n";
        }
    }
  asked()[sessionName()] += text + "\n";
}

// A query dialog names the class it queries in its constant PltQueryClassC.
bool queryClass(const std::string& dcls, std::string* queried) {
  MetaPtr meta = nullptr;
  string value = nullptr;  // the schema's
  if (oiMetaGetDefaultMeta(&meta) || metaGetConstant(meta, dcls.c_str(), "PltQueryClassC", &value) || !value)
    return false;
  *queried = value;
  return !queried->empty();
}

// The query of a query dialog: the objects of the class equal to every text the dialog
// holds in an attribute that the class declares too, appended to *found (null extraObj:
// nowhere to answer, nothing done).
PLTstatus queryByDialog(ObjectPtr dialog, const std::string& queried, SetOfObjects* found) {
  if (!found) return 0;
  MetaPtr meta = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  SqlPtr select = nullptr;
  if (st == 0) st = oiSqlCreateSelect(&select);
  bool first = true;
  for (const plt::AttrDef* d : st ? std::vector<const plt::AttrDef*>{} : plt::allAttrs(meta, classOf(dialog))) {
    if (d->kind != plt::Kind::String || d->name == "OBID" || !plt::findAttr(meta, queried, d->name)) continue;
    const std::string v = plt::textOf(dialog, d->name.c_str());
    if (v.empty()) continue;
    if (!first && (st = oiSqlWhereAND(&select))) break;
    if ((st = oiSqlWhereEQ(&select, d->name.c_str(), v.c_str()))) break;
    first = false;
  }
  SetOfObjects result = nullptr;
  if (st == 0) st = dbQuerySelect(queried.c_str(), select, nullptr, &result);
  for (int i = 0; st == 0 && i < low_set_size(result); ++i)
    st = ulyCopyObjectToSet(found, static_cast<ObjectPtr>(low_set_get(result, i)));
  ulyObjDisposeAll(&result);
  oiSqlDispose(&select);
  return st;
}

// (this dialog, originClass, originObj, extraStr inout, extraObj inout, mfail): an origin
// object the dialog creates is created as a confirmed dialog creates it; a stored one takes
// the dialog's values and is stored again when one of them changed.
PLTstatus processDialog(void** a) {
  ObjectPtr dialog = arg<ObjectPtr>(a, 0);
  ObjectPtr origin = arg<ObjectPtr>(a, 2);
  integer* mfail = arg<integer*>(a, 5);
  if (!dialog || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  std::string queried;
  if (queryClass(classOf(dialog), &queried)) return queryByDialog(dialog, queried, arg<SetOfObjects*>(a, 4));
  if (creates(origin)) return createOrigin(dialog, origin, arg<SetOfStrings*>(a, 3), arg<SetOfObjects*>(a, 4), mfail);
  if (!origin || plt::obidOf(origin).empty()) return 0;
  bool changed = false;
  PLTstatus st = writeDialogValues(dialog, origin, &changed);
  return st == 0 && changed ? dbStoreObject(origin) : st;
}

// (this, mfail): the schema's defaults are all an object starts with.
PLTstatus setDefaults(void** a) {
  integer* mfail = arg<integer*>(a, 1);
  if (!arg<ObjectPtr>(a, 0) || !mfail) return PLT_ERR_ARG;
  *mfail = 0;
  return 0;
}

PLTstatus dialogDriverLookup(char* key, methodPtr_t* entry) {
  const std::string k = key;
  if (k == "PltRootInteractWithUser") *entry = interactWithUser;
  else if (k == "PltRootProcessDialog") *entry = processDialog;
  else if (k == "PltRootSetDefaults") *entry = setDefaults;
  else return PLT_ERR_NOMETHOD;
  return 0;
}

// The messages are there as soon as the platform library is loaded.
[[maybe_unused]] const int kRegistered = msgRegisterGetMethodPtr(dialogDriverLookup);

}  // namespace

namespace plt {

// A file created from a dialog lies at the dialog's RelDirPath within its work location:
// that path becomes the new file's RelativePath, where both classes have them.
PLTstatus placeCreatedFile(ObjectPtr dialog, ObjectPtr file) {
  MetaPtr meta = nullptr;
  PLTstatus st = oiMetaGetDefaultMeta(&meta);
  if (st || !findAttr(meta, classOf(dialog), "RelDirPath") || !findAttr(meta, classOf(file), "RelativePath")) return st;
  const std::string rel = textOf(dialog, "RelDirPath");
  return rel.empty() ? 0 : objSetAttribute(file, "RelativePath", rel.c_str());
}

}  // namespace plt

extern "C" {

PLTstatus uiDialogsAsked(string* text) {
  if (!text) return PLT_ERR_ARG;
  *text = nlsStrDup(asked()[sessionName()].c_str());
  return 0;
}

PLTstatus uiValuesOffered(string* text) {
  if (!text) return PLT_ERR_ARG;
  std::string out;
  for (const std::string& line : offered()[sessionName()]) out += line + "\n";
  *text = nlsStrDup(out.c_str());
  return 0;
}

PLTstatus objGetSize(ObjectPtr obj, integer* size) {
  if (!obj || !size) return PLT_ERR_ARG;
  *size = 0;
  for (int i = 0; i < objAttributeCount(obj); ++i) {
    string name = nullptr;
    int isNull = 1;
    if (objGetAttributeName_byi(obj, i, &name, &isNull) == 0 && !isNull && std::strcmp(name, "OBID") != 0 &&
        std::strcmp(name, "Class") != 0)
      ++*size;
  }
  return 0;
}

string low_trimwr(string text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) text[--n] = '\0';
  return text;
}

PLTstatus low_freespace(void* space) {
  (void)space;  // a frame's handle is its number: nothing is held for it
  return 0;
}

}  // extern "C"
