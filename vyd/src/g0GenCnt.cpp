// g0GenCnt (and its copy step on g0GenBin): saving a container (a CATIA product or process
// file) that CATIA hands over, and the lookups of a container by OBID. As with a model,
// a save that fails after the copy puts the former vault file back.
#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/g0GenSave.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Funcs.h"

extern "C" {
PLTstatus vydg0GenBinx3SaveContainerInMP(ObjectPtr thisPtr, PLTconstString catia_exchange_file, integer* mfail);
PLTstatus vydg0GenCntx3SaveContainer(ObjectPtr thisPtr, PLTconstString sObjContainer, NVSET cntModelInfos,
                                     integer* mfail);
PLTstatus vydg0GenCntx3GetCntObjViaObid(PLTconstString className, PLTconstString binOBID, ObjectPtr* binObj,
                                        integer* mfail);
PLTstatus vydg0GenCntx3GetCntViaObidAndDb(PLTconstString className, PLTconstString binOBID,
                                          PLTconstString binDbName, ObjectPtr* binObj, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenCnt";
// Set in mfail by the lookups when the OBID does not lead to one single object; the returned
// status stays 0 in that case.
constexpr integer kFailed = 1001;

using g0save::failed;
using g0save::textOf;

// The body of a container save once its edit right passed: attributes, copy, refresh,
// store. A container without model information is saved without it.
PLTstatus copyAndStore(ObjectPtr obj, const char* server, NVSET infos, integer* mfail) {
  // Each step runs only if the one before it left both status and mfail good, so the first failure
  // is the one returned. This step is called even with null infos.
  PLTstatus dstat = _x3SetStdAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (!failed(dstat, mfail)) dstat = _x3SaveContainerInMPAtClass(nullptr, 0, obj, server, mfail);
  if (!failed(dstat, mfail)) dstat = _RefreshDbObjectAtClass(nullptr, 0, obj, mfail);
  // The two attribute steps are skipped without model information. The g0GenBin and g0GenMod
  // methods for x3SetVydAttrModInf require a set, so a null one would turn a valid save into an
  // error.
  if (!failed(dstat, mfail) && infos) dstat = _x3SetVydAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (!failed(dstat, mfail) && infos) dstat = _x3SetCusAttrModInfAtClass(nullptr, 0, obj, infos, mfail);
  if (!failed(dstat, mfail)) dstat = _x3SetLastCatiaUpdateAtClass(nullptr, 0, obj, mfail);
  // Storing comes last so that the attributes and the update time set above are part of what is
  // stored.
  if (!failed(dstat, mfail)) dstat = g0save::storeInFrame(obj, mfail);
  return dstat;
}

// The one object of the class that the select finds (a copy in *found); any other number
// of hits sets mfail 1001.
PLTstatus exactlyOne(const char* label, SetOfObjects hits, ObjectPtr* found, integer* mfail) {
  // With 0 or 2 hits nothing is copied and *found stays as the caller set it, null in both
  // lookups. With 1 hit the object is copied, because the callers dispose of the whole hit list
  // right afterwards.
  if (low_set_size(hits) != 1) {
    feput_trace(label, "Bin object NOT found!");
    *mfail = kFailed;
    return 0;
  }
  return objCopy(static_cast<ObjectPtr>(low_set_get(hits, 0)), found);
}

}  // namespace

extern "C" PLTstatus vydg0GenBinx3SaveContainerInMP(ObjectPtr thisPtr, PLTconstString catia_exchange_file,
                                                    integer* mfail) {
  static const char label[] = "g0GenBin:x3SaveContainerInMP";
  X3_REQUIRE({{thisPtr, "thisPtr"}, {catia_exchange_file, "catia_exchange_file"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // The refusal is kept apart from mfail: a container without update right is not copied, yet
  // status and mfail both stay 0 and only the trace tells of it. vydg0GenCntx3SaveContainer
  // therefore makes its own check first, with mfail as the target.
  integer refused = 0;
  PLTstatus dstat = _x3ValidateSaveModelAtClass(nullptr, 0, thisPtr, &refused);
  if (dstat == 0 && refused == 0) dstat = g0save::copyOneFile(label, thisPtr, catia_exchange_file, mfail);
  if (refused != 0) feput_trace(label, "No update permission");
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3SaveContainerInMP)

extern "C" PLTstatus vydg0GenCntx3SaveContainer(ObjectPtr thisPtr, PLTconstString sObjContainer, NVSET cntModelInfos,
                                                integer* mfail) {
  static const char label[] = "g0GenCnt:x3SaveContainer";
  X3_REQUIRE({{thisPtr, "thisPtr"}, {sObjContainer, "sObjContainer"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // Both are declared outside the body because each way out of it must reach the release below.
  // They start null, as the permission check can return before either is filled.
  sysObj* parsed = nullptr;
  string server = nullptr;
  auto body = [&]() -> PLTstatus {
    // A refusal copies, stores and announces nothing.
    PLTstatus dstat = _x3ValidateSaveModelAtClass(nullptr, 0, thisPtr, mfail);
    // Here the permission answer lands in mfail, so a refusal ends the save and the caller sees
    // it.
    if (failed(dstat, mfail)) return dstat;
    // Delivers two things from the text that CATIA sends: the server file name for the copy, and
    // the parsed form that is needed again for the user properties.
    if (failed(dstat = g0save::savedFileName(sObjContainer, &parsed, &server, mfail), mfail)) return dstat;
    x7::SaveFrame frame;  // cleared on every way out but its end
    // The frame has to be open before copyAndStore replaces the vault file, since a return without
    // frame.end is what brings the former file back.
    if (failed(dstat = g0save::beginSaveFrame(frame, thisPtr, mfail), mfail)) return dstat;
    if (failed(dstat = copyAndStore(thisPtr, server, cntModelInfos, mfail), mfail)) return dstat;
    // From here on the copy and the stored object stand. A failure in the property or post step
    // below is still reported, but the frame no longer takes the save back.
    if (failed(dstat = frame.end(mfail), mfail)) return dstat;
    if (failed(dstat = x7GetUserDefPropsFromCAD(parsed, thisPtr, mfail), mfail)) return dstat;
    if (failed(dstat = _x3SaveContainerPostAtClass(nullptr, 0, thisPtr, mfail), mfail)) return dstat;
    // The message names the description, or the relative path if that is empty. With DataItemDesc
    // empty and RelativePath "a/b" it shows "a/b"; with both empty the save ends well without a
    // message.
    std::string name = textOf(thisPtr, "DataItemDesc");
    if (name.empty()) name = textOf(thisPtr, "RelativePath");
    if (name.empty()) return 0;
    return uiShowText1("23x0CatPrd006", "FILENAME", name.c_str(), 1, *mfail, kUnit, __func__, __LINE__);
  };
  PLTstatus dstat = body();
  // Freed only now because x7GetUserDefPropsFromCAD reads it late in the body.
  sys_obj_rm(&parsed);
  nlsStrFree(server);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenCntx3SaveContainer)

extern "C" PLTstatus vydg0GenCntx3GetCntObjViaObid(PLTconstString className, PLTconstString binOBID,
                                                   ObjectPtr* binObj, integer* mfail) {
  static const char label[] = "g0GenCnt:x3GetCntObjViaObid";
  X3_REQUIRE({{className, "className"}, {binOBID, "binOBID"}, {binObj, "binObj"}, {mfail, "mfail"}});
  *mfail = 0;
  *binObj = nullptr;
  // Both start null so that the common cleanup can run whichever step failed.
  SetOfStrings select = nullptr;
  SetOfObjects hits = nullptr;
  PLTstatus dstat = x3::selectEq("OBID", binOBID, &select);
  // The select holds the single OBID condition built above, and the query looks only in the class
  // the caller names.
  if (dstat == 0) dstat = _QueryDbObject(className, 0, className, select, 1, 0, 1, &hits, mfail);
  if (!failed(dstat, mfail)) dstat = exactlyOne(label, hits, binObj, mfail);
  // Disposes of the query's own objects. The caller's *binObj is a separate copy and is not
  // affected.
  ulyObjDisposeAll(&hits);
  low_set_destroy(&select);
  return dstat;
}
METHOD_ENTRY(vydg0GenCntx3GetCntObjViaObid)

extern "C" PLTstatus vydg0GenCntx3GetCntViaObidAndDb(PLTconstString className, PLTconstString binOBID,
                                                     PLTconstString binDbName, ObjectPtr* binObj, integer* mfail) {
  static const char label[] = "g0GenCnt:x3GetCntViaObidAndDb";
  // binDbName is left out of the check on purpose of the contract: null and empty are valid and
  // mean that no database is given.
  X3_REQUIRE({{className, "className"}, {binOBID, "binOBID"}, {binObj, "binObj"}, {mfail, "mfail"}});
  *mfail = 0;
  *binObj = nullptr;
  // Without a database name the lookup is the plain one by OBID, sent as a message to the class.
  // The outputs were already reset above, so both ways start from the same state.
  if (!binDbName || !*binDbName) return _x3GetCntObjViaObid(className, 0, className, binOBID, binObj, mfail);
  SetOfStrings select = nullptr;
  SetOfObjects hits = nullptr;
  PLTstatus dstat = x3::selectEq("OBID", binOBID, &select);
  // Same select as in the plain lookup, but restricted to the named database. An OBID that gives 2
  // hits there is refused just like one that gives none.
  if (dstat == 0) dstat = _QueryWhereByDbName(className, 0, className, select, 1, binDbName, &hits, mfail);
  if (!failed(dstat, mfail)) dstat = exactlyOne(label, hits, binObj, mfail);
  ulyObjDisposeAll(&hits);
  low_set_destroy(&select);
  return dstat;
}
METHOD_ENTRY(vydg0GenCntx3GetCntViaObidAndDb)
