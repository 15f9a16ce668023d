// What the synchronisation's node handlers share: slots and identifiers of the tree's
// nodes, result objects, the statistics lines, and the database frame that closes itself
// on every way out of a handler.
#include <string>

#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/plt.h"
#include "vyd/src/x3Synch.h"
#include "vyd/src/x3SaveRoad.h"

namespace x3synch {

std::string slot(sysObj* node, const char* name) {
  const char* v = node ? sys_obj_slotvalue_get(node, name) : nullptr;
  return v ? v : "";
}

std::string attr(ObjectPtr obj, const char* name) {
  const char* v = g0tree::attr(obj, name);
  return v ? v : "";
}

sysObj* resultOf(sysObjSet* tree, sysObj* node, bool create) {
  if (!tree || !node) return nullptr;
  const std::string named = slot(node, "RESULT");
  if (sysObj* r = named.empty() ? nullptr : sys_objset_obj_get(tree, named.c_str())) return r;
  const char* key = sys_objset_objkey_get(tree, node);
  if (!key) return nullptr;
  const std::string resultKey = std::string(key) + "_Result";
  sysObj* result = sys_objset_obj_get(tree, resultKey.c_str());
  if (!result && create) {
    sys_objset_obj_create(tree, resultKey.c_str(), &result);
    if (result) sys_obj_slot_set(node, "RESULT", resultKey.c_str());
  }
  return result;
}

std::string identOf(sysObjSet* tree, sysObj* node, const char* name) {
  std::string own = slot(node, name);
  return own.empty() ? slot(resultOf(tree, node, false), name) : own;
}

bool isOn(const char* key) {
  string v = nullptr;
  cfgGetValue(key, &v);
  return v && std::string(v) == "ON";
}

bool isAtOrBelow(const std::string& cls, const char* base) {
  return !cls.empty() && g0tree::isUnderParent(cls.c_str(), base) == 1;
}

namespace {

SetOfStrings linesOf(SetOfStrings* lines) {
  if (!*lines) *lines = low_set_create_str(4);
  return *lines;
}

}  // namespace

PLTstatus keepLastText(SetOfStrings* lines) {
  string text = nullptr;
  PLTstatus dstat = uiGetLastText(&text);
  if (dstat == 0 && text && *text) x3::appendTrimmed(linesOf(lines), text);
  else nlsStrFree(text);
  return dstat;
}

PLTstatus showAndKeep(const char* id, NVSET params, int kind, SetOfStrings* lines, const char* func) {
  PLTstatus dstat = uiShowText(id, params, kind, 0, "x3Synch", func, __LINE__);
  return dstat ? dstat : keepLastText(lines);
}

PLTstatus formatAndKeep(const char* id, NVSET params, SetOfStrings* lines) {
  string text = nullptr;
  PLTstatus dstat = nlsGetText(id, params, &text);
  if (dstat == 0) x3::appendTrimmed(linesOf(lines), text);
  else nlsStrFree(text);
  return dstat;
}

PLTstatus refuseClass(sysObjSet* tree, sysObj* node, const std::string& cls, const char* base, int* updateOk,
                      SetOfStrings* lines) {
  *updateOk = 0;
  const char* key = sys_objset_objkey_get(tree, node);
  NVSET params = nullptr;
  dlow_nvs_set(&params, "CLASS", cls.c_str());
  dlow_nvs_set(&params, "NODE", key ? key : "");
  dlow_nvs_set(&params, "BASE", base);
  PLTstatus dstat = formatAndKeep("97Synch13", params, lines);
  dlow_nvs_destroy(&params);
  return dstat;
}

Frame::~Frame() { clear(); }

PLTstatus Frame::begin(const std::string& cls, integer* mfail) {
  cls_ = cls;
  PLTstatus dstat = _BeginDbFrame(cls_.c_str(), 0, cls_.c_str(), &frame_, mfail);
  open_ = dstat == 0 && *mfail == 0;
  return dstat;
}

PLTstatus Frame::end(integer* mfail) {
  if (!open_) return 0;
  open_ = false;
  PLTstatus dstat = _EndDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, mfail);
  // A frame that could not be ended is discarded: nothing of it may stay half applied.
  if (dstat || *mfail) {
    integer cleared = 0;
    _ClearDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, &cleared);
  }
  return dstat;
}

void Frame::clear() {
  if (!open_) return;
  open_ = false;
  integer cleared = 0;
  _ClearDbFrame(cls_.c_str(), 0, cls_.c_str(), frame_, &cleared);
}

Nvs::~Nvs() { dlow_nvs_destroy(&p); }

}  // namespace x3synch
