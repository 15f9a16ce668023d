// What the CATIA file classes' save-as and creation messages share: the CAD-side listener's
// address, the separator of a host's file system, by which the exchange file "rfile.vyd"
// beside a CATIA file is named, the create dialog and the completion of a model created
// for the CAD side. Internal to the product library.
#ifndef VYD_SRC_X0CTFILE_H
#define VYD_SRC_X0CTFILE_H

#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "plt/nvs.h"
#include "plt/objlist.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

namespace x0ctfile {

// The listener's host, IP address and port text, with the port as its leading decimal
// digits (0 when there are none).
struct Listener {
  g0tree::Str host, ip, port;
  integer number = 0;
  PLTstatus get(integer* mfail) {
    PLTstatus st = _g3GetPortAndHost("x0WkBnch", 0, "x0WkBnch", host.out(), ip.out(), port.out(), mfail);
    number = static_cast<integer>(std::strtol(port.c() ? port.c() : "", nullptr, 10));
    return st;
  }
};

// The separator of the host's file system for the user: "/" on "UNIX", "\" on "WINDOWS";
// empty when the type is missing or another one (traced).
inline PLTstatus hostSeparator(const char* label, const char* host, const char* user, std::string* sep) {
  sep->clear();
  string type = nullptr;
  PLTstatus st = osGetOsType2(host, user, &type);
  if (st) return st;
  const std::string t = type ? type : "";
  if (t == "UNIX") *sep = "/";
  else if (t == "WINDOWS") *sep = "\\";
  else if (t.empty()) feput_trace(label, "Cannot examine os type!\n");
  else feput_trace(label, "Unknown os type '%s'\n", t.c_str());
  return 0;
}

// A file of the CAD session's exchange map, read on the exchange-map host as the session
// user, copied to a new file object's place. Only a place known to be free takes it: one
// that exists, is refused or cannot be determined is shown "23x0CTMod006" and left as it
// is; a source the user cannot reach in `sourceMode` is shown "23x0CTMod007". Both, and a
// copy that fails, give mfail 1001.
inline PLTstatus copyFromExchangeMap(const char* label, const char* unit, const std::string& source,
                                     integer sourceMode, const char* host, const char* user, const std::string& target,
                                     integer* mfail) {
  constexpr integer kRefused = 1001;
  integer code = -1;  // the answer is in the code, -1 when it cannot be told
  osAccess(host, user, target.c_str(), PLT_OS_EXISTS, &code);
  string exmapHost = nullptr, sessionUser = nullptr;
  PLTstatus st = x7GetExmapHost(&exmapHost, mfail);
  if (st == 0 && *mfail == 0) st = smGetSessionUsrName(&sessionUser);
  if (st || *mfail) return st;
  if (code != 2) {
    if (code == -1) feput_trace(label, "Unable to determine file\n");
    *mfail = kRefused;
    return g0tree::show("23x0CTMod006", 0, kRefused, unit, label);
  }
  integer found = -1;
  osAccess(exmapHost, sessionUser, source.c_str(), sourceMode, &found);
  if (found != 0) {
    *mfail = kRefused;
    return g0tree::show("23x0CTMod007", 0, kRefused, unit, label);
  }
  ftStatus_t ft = 0;
  st = ftTransferAsBinary(exmapHost, sessionUser, source.c_str(), host, user, target.c_str(), &ft);
  if (st == 0 && ft) {
    feput_trace_mfailed(label, "ftTransferAsBinary");
    *mfail = kRefused;
  }
  return st;
}

// A create dialog built for an object, with the platform's defaults for the class named,
// and the user's work in it. A cancelled creation (the platform's 1176, or a dialog left
// without attributes) comes back as mfail 1176 with status 0 and *cancelled set.
struct CreateDialog {
  g0tree::Obj dialog;
  g0tree::Objs extraObj;
  g0tree::Strs extraStr;
  PLTstatus construct(const char* dialogClass, const char* defaultsClass, ObjectPtr obj, integer* mfail) {
    PLTstatus st = _ConstructDialog(dialogClass, 0, dialogClass, g0tree::attr(obj, "Class"), obj, &extraStr.p,
                                    extraObj.out(), dialog.out(), mfail);
    if (st || *mfail) return st;
    return _SetDialogDefaultsAtClass(nullptr, 0, dialog.p, defaultsClass, obj, &extraStr.p, extraObj.out(), mfail);
  }
  // The fields of a file's place and description; empty work-location values keep the
  // dialog's defaults.
  PLTstatus place(PLTconstString worklocation, PLTconstString worklocHost, PLTconstString description) {
    PLTstatus st = 0;
    if (worklocation && *worklocation) st = objSetAttribute(dialog.p, "OwnerDirName", worklocation);
    if (st == 0 && worklocHost && *worklocHost) st = objSetAttribute(dialog.p, "HostName", worklocHost);
    return st ? st : objSetAttribute(dialog.p, "DataItemDesc", description);
  }
  PLTstatus interact(const char* label, const char* originClass, ObjectPtr obj, integer* mfail, bool* cancelled) {
    *cancelled = false;
    PLTstatus st = _InteractWithUserAtClass(nullptr, 0, dialog.p, originClass, obj, &extraStr.p, extraObj.out(), mfail);
    integer left = 0;
    if (st == 0) st = objGetSize(dialog.p, &left);
    if (st) return st;
    if (*mfail == 1176 || left == 0) {
      *mfail = 1176;
      *cancelled = true;
    } else if (*mfail) {
      feput_trace(label, "InteractWithUser mfailed\n");
    }
    return 0;
  }
};

// The component lists of a CAD request, spent: cleared and the workbench object stored back
// under "x0AttrLs"; a failure there is only traced.
inline void consumeRequestLists(const char* label, ObjectPtr attrLs) {
  for (const char* list : {"g0DocComps", "g0ExtLocs", "g0Projects"}) objListDispose(attrLs, list);
  integer own = 0;
  PLTstatus st = _g3GlobPtrPut("g0GenWB", 0, "g0GenWB", "x0AttrLs", attrLs, &own);
  if (st || own) feput_trace(label, "Problem in g3GlobPtrPut\n");
}

// A model that a create dialog stored, read back and completed from the model information
// of the CAD side's request: *desc is its description for the CAD side ("-" for none), the
// project and the attribute exits' values are set, and the size entries written (empty
// when missing). The caller stores it.
inline PLTstatus completeModel(const char* label, ObjectPtr model, PLTconstString project, NVSET infos,
                               std::string* desc, integer* mfail) {
  using g0tree::attr;
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, model, mfail));
  G0_STEP(label, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, model, mfail));
  const char* descInCatia = attr(model, "x0DescInCatia");
  *desc = descInCatia && *descInCatia ? descInCatia : "-";
  G0_STEP(label, "x3SetCatiaProject", _x3SetCatiaProjectAtClass(nullptr, 0, model, project, mfail));
  G0_STEP(label, "x3SetStdAttrModInf", _x3SetStdAttrModInfAtClass(nullptr, 0, model, infos, mfail));
  G0_STEP(label, "x3SetCusAttrModInf", _x3SetCusAttrModInfAtClass(nullptr, 0, model, infos, mfail));
  G0_STEP(label, "x3SetVydAttrModInf", _x3SetVydAttrModInfAtClass(nullptr, 0, model, infos, mfail));
  string data = nullptr, index = nullptr;
  dlow_nvs_get(infos, "MODEL_SIZE_DATA", &data);
  dlow_nvs_get(infos, "MODEL_SIZE_INDEX", &index);
  if (!data || !*data) feput_trace(label, "Couldnt get ModelData from ModelInfos\n");
  if (!index || !*index) feput_trace(label, "Couldnt get ModelIndex from ModelInfos\n");
  G0_CALL(label, "objSetAttribute", objSetAttribute(model, "x0CatiaModelData", data ? data : ""));
  G0_CALL(label, "objSetAttribute", objSetAttribute(model, "x0CatiaModelIndex", index ? index : ""));
  return 0;
}

// The messages that make a part's document of one kind: its name, a site's dialog values
// and the step after its creation.
struct DocCreateSteps {
  PLTstatus (*name)(PLTconstString, int, PLTconstString, PLTconstString, string*, integer*);
  const char* nameMsg;
  PLTstatus (*dialog)(PLTconstString, int, PLTconstString, PLTconstString, ObjectPtr, integer*);
  const char* dialogMsg;
  PLTstatus (*post)(PLTconstString, int, ObjectPtr, integer*);
  const char* postMsg;
};

// A part's document created through the create dialog of its class: filled and carried
// out silently, or shown to the user when VYD_CREATE_DOC_INTERACTIVE is "ON" (leaving it
// without result is mfail 1176). *doc holds the object being built, also when the creation
// fails or is cancelled: the caller releases it then.
PLTstatus createDocByDialog(const char* label, PLTconstString className, PLTconstString partNumber,
                            const DocCreateSteps& steps, ObjectPtr* doc, integer* mfail);

}  // namespace x0ctfile

#endif
