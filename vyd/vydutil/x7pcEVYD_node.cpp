// The shared reading and reporting of the e-variant handlers (see x7pcEVYD_node.h).
#include "vyd/vydutil/x7pcEVYD_node.h"

#include "fep/feputil/g7fepFcts.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/obj.h"
#include "plt/nvs.h"
#include "plt/set.h"
#include "sysutil/sys_list.h"
#include "vyd/vydutil/x7pcEVYD.h"

namespace evyd {

// Fallback inserts for ticket texts: callers pass them to slotOr, so a text whose FILENAME or
// PARTNUMBER slot is missing or empty still shows something readable.
const char kNoFileName[] = "File Name missing";
const char kNoPartNumber[] = "Part Number missing";

// A null node, a missing slot and an empty slot all give "", so callers can chain tests without
// checking the node first. Where missing and empty must differ, hasSlot is the one that tells them
// apart.
std::string slot(sysObj* node, const char* name) {
  const char* v = node ? sys_obj_slotvalue_get(node, name) : nullptr;
  return v ? v : "";
}

bool hasSlot(sysObj* node, const char* name) { return node && sys_obj_slotvalue_get(node, name) != nullptr; }

std::string slotOr(sysObj* node, const char* name, const char* fallback) {
  const std::string v = slot(node, name);
  return v.empty() ? fallback : v;
}

// An empty class name, or a schema that cannot be had, counts as "not under" and does not raise a
// failure of its own. Handlers ask this before they send a message to a class name that came in
// with the update data.
bool classIsUnder(const std::string& cls, const char* parent) {
  MetaPtr meta = nullptr;
  if (cls.empty() || oiMetaGetDefaultMeta(&meta) != 0) return false;
  return g7IsUnderParent(meta, cls.c_str(), parent) != 0;
}

namespace {
// The first insert that fails stops the later ones and the text itself, and its status is
// returned. The name-value set is released on every way out.
PLTstatus append(bool asError, sysObjSet* vObjMgr, const char* id, Inserts inserts, integer* mfail) {
  NVSET nvs = nullptr;
  PLTstatus dstat = 0;
  for (const auto& [name, value] : inserts)
    if (dstat == 0) dstat = dlow_nvs_set(&nvs, name, value.c_str());
  if (dstat == 0)
    dstat = asError ? x7AppendErrorToObjMgr(vObjMgr, id, nvs, mfail) : x7AppendWarningToObjMgr(vObjMgr, id, nvs, mfail);
  dlow_nvs_destroy(&nvs);
  return dstat;
}
}  // namespace

// This only files the text. A caller that wants the run to fail sets *mfail to kFailed itself
// afterwards.
PLTstatus error(sysObjSet* vObjMgr, const char* id, Inserts inserts, integer* mfail) {
  return append(true, vObjMgr, id, inserts, mfail);
}

PLTstatus warning(sysObjSet* vObjMgr, const char* id, Inserts inserts, integer* mfail) {
  return append(false, vObjMgr, id, inserts, mfail);
}

Texts::~Texts() { low_set_destroy(&set_); }

// The texts of the previous message are gone after this call, so they must be filed before the
// next send. The pointer is to the member itself, which is how the message's texts reach toErrors
// and toWarnings.
SetOfStrings* Texts::fresh() {
  low_set_destroy(&set_);
  set_ = low_set_create_str(2);
  return &set_;
}

PLTstatus Texts::toErrors(sysObjSet* vObjMgr, integer* mfail) {
  // The append call is given mfail too, so kFailed is written after it and stands whatever the
  // append left there.
  PLTstatus dstat = x7AppendStringSetErrorToObjMgr(vObjMgr, set_, mfail);
  *mfail = kFailed;
  return dstat;
}

PLTstatus Texts::toWarnings(sysObjSet* vObjMgr) {
  // The append's own failure code goes to a local, so filing a warning cannot fail the run.
  integer ignored = 0;
  return x7AppendStringSetWarningToObjMgr(vObjMgr, set_, &ignored);
}

// The status returned is that of filing the texts, not that of the message. With sent = 7 and
// *mfail = 0 the texts go to the errors, *mfail becomes 1001 and the result is 0 if the filing
// worked.
PLTstatus Run::afterMessage(PLTstatus sent, bool warnOnSuccess) {
  if (sent == 0 && *mfail == 0) return warnOnSuccess ? texts.toWarnings(objs) : 0;
  return texts.toErrors(objs, mfail);
}

PLTstatus Run::finish(PLTstatus dstat, const char* generic) {
  // The frame is cleared for a status as well as for an application failure, before any text is
  // written. On success it is left untouched here.
  if (dstat || *mfail) frame.clear();
  if (dstat || *mfail == 0) return dstat;
  if (!messageAdded) {
    // A local takes the result of filing the text, so it cannot replace the failure being
    // reported.
    integer textFail = 0;
    dstat = error(objs, generic, {{"FILENAME", slotOr(node, "EXTERNAL_LOCATION", kNoFileName)}}, &textFail);
  }
  *mfail = kFailed;
  return dstat;
}

// The dialog object has to exist before the relation can be created from it. The dialog, the
// relation handle and both sets are released on every path, while document and file stay the
// caller's.
PLTstatus attach(ObjectPtr document, ObjectPtr file, integer* mfail) {
  static const char kAttach[] = "Attach";
  SetOfObjects workObjs = low_set_create(1), workItems = low_set_create(1);
  ObjectPtr dialog = nullptr, rel = nullptr;
  PLTstatus dstat = _SetUpDialog(kAttach, 0, kAttach, "CreateDialogC", nullptr, &workObjs, &workItems, &dialog, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _CreateRelation2(kAttach, 0, kAttach, dialog, document, file, &rel, mfail);
  objDispose(rel);
  objDispose(dialog);
  low_set_destroy(&workObjs);
  low_set_destroy(&workItems);
  return dstat;
}

PLTstatus fileWithDocument(sysObjSet* objs, sysObj* node, ObjectPtr* file, ObjectPtr* doc, integer* mfail) {
  PLTstatus dstat = x7CreateCatPartEVYD(node, objs, file, mfail);
  // A success that yields no file object is turned into a failure here, so that no document is
  // created for a file that does not exist.
  if (dstat == 0 && *mfail == 0 && !*file) *mfail = kFailed;
  if (dstat == 0 && *mfail == 0) dstat = x7CreateDocumentEVYD(node, objs, doc, mfail);
  if (dstat == 0 && *mfail == 0 && *doc) dstat = attach(*doc, *file, mfail);
  return dstat;
}

namespace {

// The index of the nodes by class and key slot, kept in the update data itself so that it
// lives and goes with it: one slot per class and key, the node keys as a list. Built for a
// key slot at its first use; the passes never change CLASSNAME, EXTERNAL_LOCATION or
// PARTNUMBER of a node a creation can match, and every hit is checked again on writing.
const char kIndex[] = "\x01" "EVYD_INDEX";

// The control character between the parts keeps joined names apart: class "Part" with key "A1"
// under PARTNUMBER gives "PARTNUMBER\x1fPart\x1fA1".
std::string indexSlot(const char* keySlot, const std::string& cls, const std::string& key) {
  return std::string(keySlot) + '\x1f' + cls + '\x1f' + key;
}

sysObj* indexFor(sysObjSet* objs, const char* keySlot) {
  sysObj* index = sys_objset_obj_get(objs, kIndex);
  if (!index) sys_objset_obj_create(objs, kIndex, &index);
  // The marker starts with the separator, whereas index slots start with the key slot's name, so
  // the two cannot collide. Once it is set the scan is not repeated, and a node added afterwards
  // is not found through this key slot.
  const std::string built = std::string("\x1f") + keySlot;
  if (sys_obj_slotvalue_get(index, built.c_str())) return index;
  sysHTabGenCursor* cur = nullptr;
  while (sys_objset_cursor_next(objs, &cur)) {
    sysObj* node = sys_objset_obj_cget(cur);
    const std::string key = slot(node, keySlot), cls = slot(node, "CLASSNAME");
    // The index object is itself a member of the set being walked and must be passed over.
    if (node != index && !key.empty() && !cls.empty())
      sys_obj_slot_append(index, indexSlot(keySlot, cls, key).c_str(), sys_objset_key_cget(cur));
  }
  sys_objset_cursor_rm(&cur);
  sys_obj_slot_set(index, built.c_str(), "1");
  return index;
}

}  // namespace

void spread(sysObjSet* vObjMgr, const char* keySlot, const std::string& key, const std::string& cls,
            const char* slotName, const std::string& value) {
  if (key.empty() || cls.empty()) return;
  sysObj* index = indexFor(vObjMgr, keySlot);
  int n = 0;
  char** keys = nullptr;
  if (sys_strlist_split(sys_obj_slotvalue_get(index, indexSlot(keySlot, cls, key).c_str()), &n, &keys)) {
    for (int i = 0; i < n; ++i) {
      sysObj* node = sys_objset_obj_get(vObjMgr, keys[i]);
      // A key whose node is gone gives "" from slot, which never equals the non-empty key, so
      // nothing is written to a null node.
      if (slot(node, keySlot) == key && slot(node, "CLASSNAME") == cls) sys_obj_slot_set(node, slotName, value.c_str());
    }
  }
  sys_strlist_split_free(n, keys);
}

}  // namespace evyd
