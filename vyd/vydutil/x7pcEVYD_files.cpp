// The CATIA file objects of the e-variant update: a file object registered for a node and
// its OBID spread to every node of the same file, an existing one brought up to date, the
// matrix of its model position, and the model information of the node. Every finding is
// a ticket text; a failure of a step without a text of its own gets the run's generic one.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7trafo.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::Run;
using evyd::slot;

namespace {

const char kSession[] = "PdmSessn";
// Both the registration and the update refuse a node whose CLASSNAME does not lie at or below this
// class, before any message is sent to it.
const char kFileClass[] = "x0CTFile";
constexpr int kMatrixCells = 16;

// An attribute that yields no value reads as "", so callers cannot tell it from an empty one.
std::string attrOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

std::string classOf(ObjectPtr obj) {
  string v = nullptr;
  objGetClass(obj, &v);
  return v ? v : "";
}

// The message goes out for a node without a PROJECT too, with an empty text then.
PLTstatus setProject(ObjectPtr obj, sysObj* node, integer* mfail) {
  return _x3SetCatiaProjectAtClass(nullptr, 0, obj, slot(node, "PROJECT").c_str(), mfail);
}

// This exit is the last message to the file object for a new file and for an updated one, after
// the project and the model information have been handled.
PLTstatus postExit(Run& r, ObjectPtr obj) {
  PLTstatus sent = _x3SaveModelEVYDPostAtClass(nullptr, 0, obj, r.texts.fresh(), &r.messageAdded, r.mfail);
  return r.afterMessage(sent, true);
}

}  // namespace

// The steps form a chain: register, set the attributes, set the project, store the model
// information, run the exit, spread the OBID. Each runs only while status and mfail are both 0, so
// the first failure ends the chain and goes to finish.
extern "C" PLTstatus x7CreateCatPartEVYD(sysObj* vObjCatPart, sysObjSet* vObjMgr, ObjectPtr* newModelObject,
                                         integer* mfail) {
  static const char label[] = "x7CreateCatPartEVYD";
  feput_trace_start(label);
  *mfail = 0;
  Run r{vObjCatPart, vObjMgr, mfail};
  // These two values are needed twice: for the registration, and at the end as the key by which
  // the other nodes of the same file are found.
  const std::string cls = slot(vObjCatPart, "CLASSNAME"), file = slot(vObjCatPart, "EXTERNAL_LOCATION");
  PLTstatus dstat = 0;
  if (!evyd::classIsUnder(cls, kFileClass)) *mfail = kFailed;  // no message to a class the structure made up
  // The registration takes only a file of the exchange map, and says so in its texts:
  // EVYD_LOCATION is what it registers, EXTERNAL_LOCATION only the file's name.
  if (*mfail == 0) {
    PLTstatus sent = _x3CreateFileForEVYD(cls.c_str(), 0, cls.c_str(), file.c_str(),
                                          slot(vObjCatPart, "PATHFORMAT").c_str(),
                                          slot(vObjCatPart, "EVYD_LOCATION").c_str(), newModelObject, r.texts.fresh(),
                                          &r.messageAdded, mfail);
    dstat = r.afterMessage(sent, false);
  }
  // This is a second name for the caller's object, not a handle of its own. It is therefore not
  // disposed here, and the caller holds it even when a later step fails.
  ObjectPtr obj = *newModelObject;
  if (dstat == 0 && *mfail == 0 && obj) {
    const std::string names = slot(vObjCatPart, "VEC_OF_NAMES_FILE"), values = slot(vObjCatPart, "VEC_OF_VALUES_FILE");
    // The message tells a missing list from an empty one: without the slot it gets nullptr, with
    // an empty slot it gets "". The value from slot alone would not show the difference, hence
    // hasSlot.
    PLTstatus sent = _x3UpdateFileForEVYDAtClass(
        nullptr, 0, obj, slot(vObjCatPart, "MODEL_SIZE").c_str(), slot(vObjCatPart, "LAST_UPDATE").c_str(),
        evyd::hasSlot(vObjCatPart, "VEC_OF_NAMES_FILE") ? names.c_str() : nullptr,
        evyd::hasSlot(vObjCatPart, "VEC_OF_VALUES_FILE") ? values.c_str() : nullptr, r.texts.fresh(), &r.messageAdded,
        mfail);
    dstat = r.afterMessage(sent, false);
    if (dstat == 0 && *mfail == 0) dstat = setProject(obj, vObjCatPart, mfail);
    if (dstat == 0 && *mfail == 0) dstat = x7UpdateModelInfos(obj, vObjCatPart, vObjMgr, mfail);
    if (dstat == 0 && *mfail == 0) dstat = postExit(r, obj);
    // The OBID is spread last, so nodes get it only when every step succeeded. If three nodes name
    // the same file and class, the first registers it, and the other two then carry an OBID, which
    // sends them away from a second registration.
    if (dstat == 0 && *mfail == 0)
      evyd::spread(vObjMgr, "EXTERNAL_LOCATION", file, cls, "OBID", attrOf(obj, "OBID"));
  }
  dstat = r.finish(dstat, "x7CreateCatPartEVYD001");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// The update's own findings name the node's PATH and do not count as a file message's.
PLTstatus updateFinding(Run& r, const char* id) {
  // The text's own mfail goes into a local variable, and the run's code is set to 1001 afterwards,
  // whether or not the text could be filed.
  integer textFail = 0;
  PLTstatus dstat = evyd::error(r.objs, id, {{"FILENAME", slot(r.node, "PATH")}}, &textFail);
  *r.mfail = kFailed;
  return dstat;
}

PLTstatus updateSteps(Run& r, ObjectPtr obj) {
  // The refresh comes ahead of every changing message, so when it fails the update ends with
  // nothing changed.
  PLTstatus dstat = _RefreshDbObjectAtClass(nullptr, 0, obj, r.mfail);
  if (dstat || *r.mfail) return dstat;
  // The two null lists are deliberate in the call's contract here: VEC_OF_NAMES_FILE and
  // VEC_OF_VALUES_FILE are sent only at registration, while an update passes just the size and the
  // date.
  PLTstatus sent = _x3UpdateFileForEVYDAtClass(nullptr, 0, obj, slot(r.node, "MODEL_SIZE").c_str(),
                                               slot(r.node, "LAST_UPDATE").c_str(), nullptr, nullptr,
                                               r.texts.fresh(), &r.messageAdded, r.mfail);
  // Each test first stores the step's status and then looks at mfail, so the order inside the
  // condition matters. A step ending with status 0 and mfail 1001 returns 0 here, and the caller's
  // finish sees the failure in mfail.
  if ((dstat = r.afterMessage(sent, true)) != 0 || *r.mfail) return dstat;
  if ((dstat = setProject(obj, r.node, r.mfail)) != 0 || *r.mfail) return dstat;
  if ((dstat = x7UpdateModelInfos(obj, r.node, r.objs, r.mfail)) != 0 || *r.mfail) return dstat;
  return postExit(r, obj);
}

}  // namespace

// The class is checked, the object looked up, the right to edit asked for, and only then are the
// changing steps run. Each stage needs the one before it: the access question and the steps use
// the object that the lookup found.
extern "C" PLTstatus x7UpdateCatPartEVYD(VYDConstString strCatPartOBID, sysObj* vObjCatPart, sysObjSet* vObjMgr,
                                         integer* mfail) {
  static const char label[] = "x7UpdateCatPartEVYD";
  feput_trace_start(label);
  *mfail = 0;
  Run r{vObjCatPart, vObjMgr, mfail};
  const std::string cls = slot(vObjCatPart, "CLASSNAME");
  ObjectPtr obj = nullptr;
  PLTstatus dstat = 0;
  if (!evyd::classIsUnder(cls, kFileClass)) {
    dstat = updateFinding(r, "x7UpdateCatPartEVYD001");
  } else {
    PLTstatus found = _x3GetPartModelViaObid(cls.c_str(), 0, cls.c_str(), strCatPartOBID ? strCatPartOBID : "",
                                             &obj, mfail);
    // A status, an mfail and a missing object are treated alike: the lookup's status is dropped
    // for that of the error text, and mfail becomes 1001.
    if (found || *mfail || !obj) dstat = updateFinding(r, "x7UpdateCatPartEVYD002");
  }
  if (dstat == 0 && *mfail == 0) {
    integer refused = 0;
    // The refusal is kept out of *mfail, because a file the user may not edit is a warning and not
    // a failure: the caller sees mfail 0 and goes on with its node. A status other than 0 from the
    // question counts as a refusal too.
    PLTstatus access = _ValidateMsgAccessAtClass(nullptr, 0, obj, "Edit", &refused);
    if (access || refused) {
      integer textFail = 0;
      dstat = evyd::warning(vObjMgr, "x7UpdateCatPartEVYD003", {{"FILENAME", slot(vObjCatPart, "PATH")}}, &textFail);
      // This path leaves without finish, so no generic text joins the warning, and it has to
      // dispose the object and close the trace itself.
      objDispose(obj);
      feput_trace_end(label, dstat, *mfail);
      return dstat;
    }
    dstat = updateSteps(r, obj);
  }
  dstat = r.finish(dstat, "x7UpdateCatPartEVYD004");
  objDispose(obj);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// The new matrix in its own frame on the relation's class; a refused write clears it.
PLTstatus writeMatrix(Run& r, ObjectPtr rel, VYDConstString strDocrelMatrix) {
  SetOfStrings cells = nullptr;
  // The text is parsed and counted before the frame is opened: a matrix of 15 values sets mfail to
  // 1001 here, and the relation is never touched.
  PLTstatus dstat = g7StringToTrafo(strDocrelMatrix, &cells, r.mfail);
  if (dstat == 0 && *r.mfail == 0 && low_set_size(cells) != kMatrixCells) *r.mfail = kFailed;  // nothing half-written
  if (dstat == 0 && *r.mfail == 0) dstat = r.frame.begin(classOf(rel).c_str(), r.mfail);
  if (dstat == 0 && *r.mfail == 0) {
    // A refusal code other than 0 clears the frame and becomes the run's mfail; with 0 the frame
    // is ended, and its own result then decides.
    integer refused = 0;
    _g3UpdateTrafoAtClass(nullptr, 0, rel, cells, &refused);
    if (refused) {
      r.frame.clear();
      *r.mfail = refused;
    } else {
      dstat = r.frame.end(r.mfail);
    }
  }
  // The cells belong to this function and are released on every path, also when the parse or the
  // count failed.
  low_set_destroy(&cells);
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7UpdCatPartPosEVYD(sysObj* vObjCatPart, sysObjSet* vObjMgr, VYDConstString strModPosClassName,
                                         VYDConstString strDocrelId, VYDConstString strDocrelMatrix, integer* mfail) {
  static const char label[] = "x7UpdCatPartPosEVYD";
  feput_trace_start(label);
  *mfail = 0;
  Run r{vObjCatPart, vObjMgr, mfail};
  string wbClass = nullptr;
  ObjectPtr rel = nullptr;
  PLTstatus dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &wbClass, mfail);
  if (dstat == 0 && *mfail == 0) {
    integer none = 0;
    // The lookup's mfail goes into a variable that is not read again. A relation that is not found
    // thus leaves rel null, and the call goes on to its end without a write or a warning.
    dstat = _x3GetModPosViaOBID(wbClass, 0, wbClass, strModPosClassName ? strModPosClassName : "",
                                strDocrelId ? strDocrelId : "", &rel, &none);
  }
  if (dstat == 0 && *mfail == 0 && rel) {
    integer refused = 0;
    // The relation is asked before the matrix is parsed. A refusal only files a warning naming the
    // file, and the refusal code is not copied to *mfail.
    dstat = _g3ValForUpdTrafoAtClass(nullptr, 0, rel, &refused);
    if (dstat == 0 && refused == 0) {
      dstat = writeMatrix(r, rel, strDocrelMatrix);
    } else if (dstat == 0) {
      integer textFail = 0;
      dstat = evyd::warning(vObjMgr, "x7UpdCatPartPosEVYD001",
                            {{"FILENAME", slot(vObjCatPart, "EXTERNAL_LOCATION")}}, &textFail);
    }
  }
  dstat = r.finish(dstat, "x7UpdCatPartPosEVYD002");
  objDispose(rel);
  nlsStrFree(wbClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// The node's model-info object as inserts; none for no key or no object.
PLTstatus modelInfoSet(sysObj* node, sysObjSet* objs, NVSET* infos) {
  // MODEL_INFO is read as a list, and only its first element is the key: "a b" looks up the object
  // "a" and ignores "b".
  char* key = sys_strlist_index(slot(node, "MODEL_INFO").c_str(), 0);
  sysObj* info = key && *key ? sys_objset_obj_get(objs, key) : nullptr;
  PLTstatus dstat = 0;
  sysHTabGenCursor* cur = nullptr;
  // Each slot of the object becomes one insert under the slot's name. The loop may stop halfway at
  // a failed insert, which is why the cursor is removed after it in any case.
  while (dstat == 0 && info && sys_obj_slot_cursor_next(info, &cur))
    dstat = dlow_nvs_iset(infos, sys_obj_slotname_cget(cur), sys_obj_slotvalue_cget(cur));
  sys_obj_slot_cursor_rm(&cur);
  return dstat;
}

PLTstatus setModelInfos(ObjectPtr obj, NVSET infos, integer* mfail) {
  PLTstatus dstat = _x3SetCusAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _x3SetVydAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  // These two attributes are set after both messages, so a value given here replaces what a
  // message put there. A missing or empty value leaves its attribute alone: with MODEL_SIZE_DATA
  // "2048" and an empty MODEL_SIZE_INDEX only x0CatiaModelData is set.
  for (const auto& [key, attr] : {std::pair{"MODEL_SIZE_DATA", "x0CatiaModelData"}, {"MODEL_SIZE_INDEX", "x0CatiaModelIndex"}}) {
    string value = nullptr;
    if (dstat == 0 && *mfail == 0) dstat = dlow_nvs_get(infos, key, &value);
    if (dstat == 0 && *mfail == 0 && value && *value) dstat = objSetAttribute(obj, attr, value);
  }
  return dstat;
}

}  // namespace

extern "C" PLTstatus x7UpdateModelInfos(ObjectPtr modelObject, sysObj* vObjCatPart, sysObjSet* vObjMgr, integer* mfail) {
  static const char label[] = "x7UpdateModelInfos";
  *mfail = 0;
  // A node without the slot is no failure: the call returns before the trace and the run begin,
  // and the object is not written.
  if (!evyd::hasSlot(vObjCatPart, "MODEL_INFO")) return 0;
  feput_trace_start(label);
  Run r{vObjCatPart, vObjMgr, mfail};
  NVSET infos = nullptr;
  PLTstatus dstat = modelInfoSet(vObjCatPart, vObjMgr, &infos);
  // No inserts, as for an empty key or an unknown object, skips only the setting of attributes;
  // the database update below still runs.
  if (dstat == 0 && infos) dstat = setModelInfos(modelObject, infos, mfail);
  // The frame is opened only after the attributes were set without failure, so a failed setting
  // never reaches the database update.
  if (dstat == 0 && *mfail == 0) dstat = r.frame.begin(classOf(modelObject).c_str(), mfail);
  if (dstat == 0 && *mfail == 0) {
    // As with the matrix, the refusal code decides: it clears the frame and becomes mfail,
    // otherwise the frame is ended and its result stands.
    integer refused = 0;
    _UpdateDbObjectAtClass(nullptr, 0, modelObject, &refused);
    if (refused) {
      r.frame.clear();
      *mfail = refused;
    } else {
      dstat = r.frame.end(mfail);
    }
  }
  dstat = r.finish(dstat, "x7UpdateModelInfos001");
  dlow_nvs_destroy(&infos);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
