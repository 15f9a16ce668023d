// The readers of the CAD side's smaller requests. They only read the request's object
// manager and hand out new sets and strings; the one shape check is the attribute
// request's. The two short listener answers go through the workbench's answer message,
// which knows whether the communication-server add-on carries them.
#include "vyd/vydutil/x7ipc.h"

#include <cstring>

#include "plt/nvs.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"

namespace {

const char kUnit[] = "x7ipc";
// Goes into mfail while the returned status stays 0, so a caller has to test both before using a
// result.
constexpr integer kFailed = 1001;
// This code and the next are sent to the listener as the answer; unlike kFailed they are not put
// into mfail here.
constexpr integer kCancelCode = 110;
constexpr integer kFailedCode = 120;

// The readers never change the request; the object manager's lookups are not const.
sysObjSet* readable(const sysObjSet* set) { return const_cast<sysObjSet*>(set); }

// The object named by a slot of another object, or none.
sysObj* named(sysObjSet* set, sysObj* from, const char* slot) {
  // The slot holds the key of another object, not the object itself, so a result needs both the
  // slot and an object under that key.
  const char* key = sys_obj_slotvalue_get(from, slot);
  return key ? sys_objset_obj_get(set, key) : nullptr;
}

// The caller gets a string of its own, independent of the slot value, and has to free it.
char* copyOf(sysObj* obj, const char* slot) { return sys_string_dup(sys_obj_slotvalue_get(obj, slot)); }

// A value, or "-" when it is missing or empty.
const char* orDash(const char* value) { return value && *value ? value : "-"; }

// Status and mfail of the send go back unchanged. A nonzero status is traced first, and mfail is
// traced only when the status is 0.
PLTstatus answer(const char* label, VYDConstString vHostIpAdr, integer vPort, integer code, integer* mfail) {
  *mfail = 0;
  PLTstatus dstat = _x3AnswerToListener("x0WkBnch", 0, "x0WkBnch", vHostIpAdr, vPort, code, nullptr, mfail);
  if (dstat != 0) feput_trace_failed(label, "_x3AnswerToListener");
  else if (*mfail != 0) feput_trace_mfailed(label, "_x3AnswerToListener");
  return dstat;
}

}  // namespace

extern "C" {

// Both sets are created before the lookup, so a document without components yields two empty sets.
// With DOCCOMS listing A and B, where B has no EXTERNAL_LOCATION, doccoms becomes A, B and
// ext_locs becomes A's location and "". The names are the list's keys, whereas x7ReadDocComps
// hands out each component's ID slot.
PLTstatus x7ReadIpcDocComps(const sysObjSet* vObjMgr, VYDConstString doc_desc, SetOfStrings* doccoms,
                            SetOfStrings* ext_locs, integer* mfail) {
  *mfail = 0;
  *doccoms = low_set_create_str(4);
  *ext_locs = low_set_create_str(4);
  sysObjSet* set = readable(vObjMgr);
  const char* list = sys_obj_slotvalue_get(sys_objset_obj_get(set, doc_desc), "DOCCOMS");
  const sysStrListElements keys(list);
  for (int i = 0, n = keys.size(); i < n; ++i) {
    // The element is copied before the next list call reuses the library's buffer; the
    // two sets stay parallel even for an empty element.
    char* key = sys_string_dup(keys[i]);
    const char* loc = sys_obj_slotvalue_get(sys_objset_obj_get(set, key), "EXTERNAL_LOCATION");
    low_set_add_str(*doccoms, key ? key : "");
    low_set_add_str(*ext_locs, loc ? loc : "");
    sys_string_free(&key);
  }
  return 0;
}

// The four string sets are created here and filled in step, so one index describes one component.
// pModelInfos is neither created nor reset here, so the caller must initialise it before the call.
PLTstatus x7ReadDocComps(const sysObjSet* vObjMgr, VYDConstString doc_desc, SetOfStrings* doccoms,
                         SetOfStrings* ext_locs, SetOfStrings* projects, SetOfStrings* descriptions,
                         NvSet* pModelInfos, integer* mfail) {
  *mfail = 0;
  *doccoms = low_set_create_str(4);
  *ext_locs = low_set_create_str(4);
  *projects = low_set_create_str(4);
  *descriptions = low_set_create_str(4);
  sysObjSet* set = readable(vObjMgr);
  const char* list = sys_obj_slotvalue_get(sys_objset_obj_get(set, doc_desc), "DOCCOMS");
  // Declared outside the loop because the model information is read from it afterwards; with three
  // components it ends as the object of keys[2].
  sysObj* last = nullptr;
  const sysStrListElements keys(list);
  for (int i = 0, n = keys.size(); i < n; ++i) {
    last = sys_objset_obj_get(set, keys[i]);
    low_set_add_str(*ext_locs, sys_obj_slotvalue_get(last, "EXTERNAL_LOCATION"));
    low_set_add_str(*doccoms, sys_obj_slotvalue_get(last, "ID"));
    // Missing and empty both become "-", so a reader of the set can't tell them apart.
    low_set_add_str(*projects, orDash(sys_obj_slotvalue_get(last, "PROJECT")));
    low_set_add_str(*descriptions, orDash(sys_obj_slotvalue_get(last, "DESCRIPTION")));
  }
  // Only the last component's model information is handed on.
  const char* info = sys_obj_slotvalue_get(last, "MODEL_INFO");
  // MODEL_INFO is treated as a list of keys, and just its element 0 is followed.
  sysObj* infoObj = info ? sys_objset_obj_get(set, sys_strlist_index(info, 0)) : nullptr;
  sysHTabGenCursor* cur = nullptr;
  while (infoObj && sys_obj_slot_cursor_next(infoObj, &cur))
    dlow_nvs_set(pModelInfos, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
  // Runs also when there was no information object and the cursor is still null.
  sys_obj_slot_cursor_rm(&cur);
  return 0;
}

// ROOT, COMMAND and the object named by its ATTRIBUTES slot are required in that order; the first
// one missing ends the call with mfail 1001. By the later two exits *id already holds a copy the
// caller must free, while *attributes is still unwritten.
PLTstatus x7ReadAttrsFromCAX(sysObjSet* vObjMgr, string* id, SetOfStrings* attributes, integer* mfail) {
  static const char func[] = "x7ReadAttrsFromCAX";
  *mfail = 0;
  sysObj* root = sys_objset_obj_get(vObjMgr, "ROOT");
  if (!root) {
    feput_trace(func, "no document object");
    *mfail = kFailed;
    return 0;
  }
  *id = copyOf(root, "ID");
  sysObj* command = sys_objset_obj_get(vObjMgr, "COMMAND");
  if (!command) {
    feput_trace(func, "no command object");
    *mfail = kFailed;
    return 0;
  }
  sysObj* asked = named(vObjMgr, command, "ATTRIBUTES");
  if (!asked) {
    feput_trace(func, "no attributes object");
    // The user is told before mfail is set, so kFailed stands whatever the display does, and the
    // status returned is that of the display.
    PLTstatus dstat = uiShowText("23x0WkBnch021", nullptr, 0, *mfail, kUnit, func, __LINE__);
    *mfail = kFailed;
    return dstat;
  }
  *attributes = low_set_create_str(4);
  // The requested attributes are the slot names of this object; their values are not read.
  sysHTabGenCursor* cur = nullptr;
  while (sys_obj_slot_cursor_next(asked, &cur)) low_set_add_str(*attributes, sys_obj_slotname_cget(cur));
  sys_obj_slot_cursor_rm(&cur);
  return 0;
}

// The object manager and its ROOT exist before the sizes are compared, so the caller owns them on
// a mismatch too. Three names with two values give mfail 1001 and a ROOT without any attribute
// slots.
PLTstatus x7RetAttrsToCAX(sysObjSet** vObjMgr, SetOfStrings attributes, SetOfStrings attributevals,
                          integer* mfail) {
  static const char func[] = "x7RetAttrsToCAX";
  *mfail = 0;
  *vObjMgr = sys_objset_create();
  sysObj* root = nullptr;
  sys_objset_obj_create(*vObjMgr, "ROOT", &root);
  if (low_set_size(attributes) != low_set_size(attributevals)) {
    feput_trace(func, "inconsistent listsizes");
    *mfail = kFailed;
    return 0;
  }
  for (int i = 0, n = low_set_size(attributes); i < n; ++i)
    sys_obj_slot_set(root, low_set_get_str(attributes, i), low_set_get_str(attributevals, i));
  return 0;
}

// COMMAND names the parent document, the relation and the child document through three slots. No
// lookup result is checked and mfail stays 0, so the caller must examine the strings themselves.
PLTstatus x7ReadRelUpdate(sysObjSet* vObjMgr, string* par_ass_id, string* rel_id, string* matrix,
                          string* matrix_index, string* child_ass_id, integer* mfail) {
  *mfail = 0;
  sysObj* command = sys_objset_obj_get(vObjMgr, "COMMAND");
  sysObj* relation = named(vObjMgr, command, "RELATIONSHIP");
  *par_ass_id = copyOf(named(vObjMgr, command, "DOCUMENT1"), "CTITEM_ID");
  *rel_id = copyOf(relation, "NHA_ID");
  *matrix = copyOf(relation, "MATRIX");
  *matrix_index = copyOf(relation, "MATRIX_INDEX");
  *child_ass_id = copyOf(named(vObjMgr, command, "DOCUMENT2"), "CTITEM_ID");
  return 0;
}

// A resulting mfail concerns the sending of the answer, not the cancelled request.
PLTstatus x7SendCancelToListener(VYDConstString vHostIpAdr, integer vPort, integer* mfail) {
  return answer("x7SendCancelToListener", vHostIpAdr, vPort, kCancelCode, mfail);
}

PLTstatus x7SendFailedToListener(VYDConstString vHostIpAdr, integer vPort, integer* mfail) {
  return answer("x7SendFailedToListener", vHostIpAdr, vPort, kFailedCode, mfail);
}

}  // extern "C"
