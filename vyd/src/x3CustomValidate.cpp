// Vetoes a site may put on changes the standard code is about to make. The node checks of
// CATIA V5 data accept everything (only a site's replacement refuses); a part or document
// may be changed when the user may send it the update message; a template or standard
// part gets no product relation.
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

const char kUpdateMessage[] = "UpdateItemDP";

// A node of the structure synchronisation's pre-pass: accepted, with no message.
PLTstatus syncNodeAccepted(const char* label, int* bSuccess, string* errorMsg, integer* mfail) {
  feput_trace_start(label);
  *errorMsg = nullptr;
  *mfail = 0;
  *bSuccess = 1;
  feput_trace_end(label, 0, 0);
  return 0;
}

// A node of the V5 node validation: valid; the message stays as the sender set it.
PLTstatus v5NodeValid(const char* label, int* pbIsValid, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *pbIsValid = 1;
  feput_trace_end(label, 0, 0);
  return 0;
}

std::string slot(NVSET infos, const char* name) {
  string v = nullptr;
  if (infos) dlow_nvs_get(infos, name, &v);
  return v ? v : "NULL";
}

// Whether the current user may send the update message to the object: the platform's
// verdict comes back in mfail unchanged.
PLTstatus updateAllowed(const char* label, ObjectPtr obj, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = _ValidateMsgAccessAtClass(nullptr, 0, obj, kUpdateMessage, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

#define X3_SYNC_REQUIRED {classname, "classname"}, {sAction, "sAction"}, {bSuccess, "bSuccess"}, \
                         {errorMsg, "errorMsg"}, {mfail, "mfail"}

extern "C" PLTstatus vydx0WkBnchx3ValV5Part(PLTconstString classname, PLTconstString sAction, NVSET nvObjInfos,
                                            NVSET nvParentInfos, int* bSuccess, string* errorMsg, integer* mfail) {
  (void)nvObjInfos, (void)nvParentInfos;
  X3_REQUIRE({X3_SYNC_REQUIRED});
  return syncNodeAccepted("x0WkBnch:x3ValV5Part", bSuccess, errorMsg, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValV5Part)

extern "C" PLTstatus vydx0WkBnchx3ValV5Model(PLTconstString classname, PLTconstString sAction, NVSET nvObjInfos,
                                             NVSET nvParentInfos, NVSET nvModelInfos, int* bSuccess, string* errorMsg,
                                             integer* mfail) {
  (void)nvObjInfos, (void)nvParentInfos, (void)nvModelInfos;
  X3_REQUIRE({X3_SYNC_REQUIRED});
  return syncNodeAccepted("x0WkBnch:x3ValV5Model", bSuccess, errorMsg, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValV5Model)

extern "C" PLTstatus vydx0WkBnchx3ValV5Product(PLTconstString classname, PLTconstString sAction, NVSET nvObjInfos,
                                               NVSET nvParentInfos, NVSET nvModelInfos, int* bSuccess,
                                               string* errorMsg, integer* mfail) {
  (void)nvObjInfos, (void)nvParentInfos, (void)nvModelInfos;
  X3_REQUIRE({X3_SYNC_REQUIRED});
  return syncNodeAccepted("x0WkBnch:x3ValV5Product", bSuccess, errorMsg, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValV5Product)

extern "C" PLTstatus vydx0WkBnchx3ValV5DesTbl(PLTconstString classname, PLTconstString sAction, NVSET nvObjInfos,
                                              NVSET nvParentInfos, NVSET nvModelInfos, int* bSuccess,
                                              string* errorMsg, integer* mfail) {
  (void)nvObjInfos, (void)nvParentInfos, (void)nvModelInfos;
  X3_REQUIRE({X3_SYNC_REQUIRED});
  return syncNodeAccepted("x0WkBnch:x3ValV5DesTbl", bSuccess, errorMsg, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValV5DesTbl)

extern "C" PLTstatus vydx0WkBnchx3ValV5PartInst(PLTconstString classname, PLTconstString sAction, NVSET nvRelInfos,
                                                NVSET nvParentInfos, NVSET nvChildInfos, NVSET nvParentPrdInfos,
                                                NVSET nvChildPrdInfos, int* bSuccess, string* errorMsg,
                                                integer* mfail) {
  (void)nvRelInfos, (void)nvParentInfos, (void)nvChildInfos, (void)nvParentPrdInfos, (void)nvChildPrdInfos;
  X3_REQUIRE({X3_SYNC_REQUIRED});
  return syncNodeAccepted("x0WkBnch:x3ValV5PartInst", bSuccess, errorMsg, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValV5PartInst)

extern "C" PLTstatus vydx0WkBnchx3ValV5ModelInst(PLTconstString classname, PLTconstString sAction, NVSET nvRelInfos,
                                                 NVSET nvParentInfos, NVSET nvChildInfos, NVSET nvParentPrdInfos,
                                                 int* bSuccess, string* errorMsg, integer* mfail) {
  (void)nvRelInfos, (void)nvParentInfos, (void)nvChildInfos, (void)nvParentPrdInfos;
  X3_REQUIRE({X3_SYNC_REQUIRED});
  return syncNodeAccepted("x0WkBnch:x3ValV5ModelInst", bSuccess, errorMsg, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValV5ModelInst)

extern "C" PLTstatus vydx0WkBnchx3ValV5DesTblInst(PLTconstString classname, PLTconstString sAction,
                                                  NVSET nvRelInfos, NVSET nvParentInfos, NVSET nvChildInfos,
                                                  NVSET nvParentPrdInfos, int* bSuccess, string* errorMsg,
                                                  integer* mfail) {
  (void)nvRelInfos, (void)nvParentInfos, (void)nvChildInfos, (void)nvParentPrdInfos;
  X3_REQUIRE({X3_SYNC_REQUIRED});
  return syncNodeAccepted("x0WkBnch:x3ValV5DesTblInst", bSuccess, errorMsg, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValV5DesTblInst)

#undef X3_SYNC_REQUIRED
#define X3_NODE_REQUIRED {strClassname, "strClassname"}, {nvsObjInfos, "nvsObjInfos"}, \
                         {pbIsValid, "pbIsValid"}, {pStrCatiaMsg, "pStrCatiaMsg"}, {mfail, "mfail"}

extern "C" PLTstatus vydx0WkBnchx3ValCreateV5Obj(PLTconstString strClassname, NVSET nvsObjInfos,
                                                 NVSET nvsParentObjInfos, int* pbIsValid, string* pStrCatiaMsg,
                                                 integer* mfail) {
  (void)nvsParentObjInfos;
  X3_REQUIRE({X3_NODE_REQUIRED});
  return v5NodeValid("x0WkBnch:x3ValCreateV5Obj", pbIsValid, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValCreateV5Obj)

extern "C" PLTstatus vydx0WkBnchx3ValPrepareV5Obj(PLTconstString strClassname, NVSET nvsObjInfos, int* pbIsValid,
                                                  string* pStrCatiaMsg, integer* mfail) {
  X3_REQUIRE({X3_NODE_REQUIRED});
  return v5NodeValid("x0WkBnch:x3ValPrepareV5Obj", pbIsValid, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValPrepareV5Obj)

extern "C" PLTstatus vydx0WkBnchx3ValDropV5ObjInst(PLTconstString strClassname, NVSET nvsObjInfos,
                                                   NVSET nvsParentObjInfos, int* pbIsValid, string* pStrCatiaMsg,
                                                   integer* mfail) {
  (void)nvsParentObjInfos;
  X3_REQUIRE({X3_NODE_REQUIRED});
  return v5NodeValid("x0WkBnch:x3ValDropV5ObjInst", pbIsValid, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValDropV5ObjInst)

extern "C" PLTstatus vydx0WkBnchx3ValAttachV5ObjInst(PLTconstString strClassname, NVSET nvsObjInfos,
                                                     NVSET nvsParentObjInfos, int* pbIsValid, string* pStrCatiaMsg,
                                                     integer* mfail) {
  (void)nvsParentObjInfos;
  X3_REQUIRE({X3_NODE_REQUIRED});
  return v5NodeValid("x0WkBnch:x3ValAttachV5ObjInst", pbIsValid, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValAttachV5ObjInst)

extern "C" PLTstatus vydx0WkBnchx3ValUpdateV5Obj(PLTconstString strClassname, NVSET nvsObjInfos, int* pbIsValid,
                                                 string* pStrCatiaMsg, integer* mfail) {
  X3_REQUIRE({X3_NODE_REQUIRED});
  return v5NodeValid("x0WkBnch:x3ValUpdateV5Obj", pbIsValid, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValUpdateV5Obj)

extern "C" PLTstatus vydx0WkBnchx3ValUpdateV5ObjInst(PLTconstString strClassname, NVSET nvsObjInfos,
                                                     NVSET nvsParentObjInfos, int* pbIsValid, string* pStrCatiaMsg,
                                                     integer* mfail) {
  (void)nvsParentObjInfos;
  X3_REQUIRE({X3_NODE_REQUIRED});
  return v5NodeValid("x0WkBnch:x3ValUpdateV5ObjInst", pbIsValid, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValUpdateV5ObjInst)

extern "C" PLTstatus vydx0WkBnchx3ValUseV5Obj(PLTconstString strClassname, NVSET nvsObjInfos, NVSET nvsParentObjInfos,
                                              int* pbIsValid, string* pStrCatiaMsg, integer* mfail) {
  static const char label[] = "x0WkBnch:x3ValUseV5Obj";
  (void)nvsParentObjInfos;
  X3_REQUIRE({X3_NODE_REQUIRED});
  feput_trace(label, "Object Handle %s", slot(nvsObjInfos, "CATALOG_OBJECTHANDLE").c_str());
  return v5NodeValid(label, pbIsValid, mfail);
}
METHOD_ENTRY(vydx0WkBnchx3ValUseV5Obj)

#undef X3_NODE_REQUIRED

extern "C" PLTstatus vydx0WkBnchx3ValArcNames(PLTconstString classname, PLTconstString parentPartnumber,
                                              NVSET vObjectSet, integer* mfail) {
  static const char label[] = "x0WkBnch:x3ValArcNames";
  X3_REQUIRE({{classname, "classname"}, {parentPartnumber, "parentPartnumber"}, {vObjectSet, "vObjectSet"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  for (const char* name : {"PARTNUMBER", "FILENAME", "ORIG_PART_NUMBER", "FILE_EXISTS", "NAME", "ACTIVATED"})
    feput_trace(label, "%s: %s", name, slot(vObjectSet, name).c_str());
  feput_trace_end(label, 0, 0);
  return 0;
}
METHOD_ENTRY(vydx0WkBnchx3ValArcNames)

extern "C" PLTstatus vydPartx3ValidateSavePart(ObjectPtr self, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});
  return updateAllowed("Part:x3ValidateSavePart", self, mfail);
}
METHOD_ENTRY(vydPartx3ValidateSavePart)

extern "C" PLTstatus vydProdBIx3ValidateUpdateDoc(ObjectPtr thisPtr, integer* mfail) {
  X3_REQUIRE({{thisPtr, "thisPtr"}, {mfail, "mfail"}});
  return updateAllowed("ProdBI:x3ValidateUpdateDoc", thisPtr, mfail);
}
METHOD_ENTRY(vydProdBIx3ValidateUpdateDoc)

// A template part is refused without asking whether it is a standard part.
extern "C" PLTstatus vydPartx3ValidatePrdRelCreate(ObjectPtr self, integer* mfail) {
  static const char label[] = "Part:x3ValidatePrdRelCreate";
  X3_REQUIRE({{self, "self"}, {mfail, "mfail"}});
  int isTemplate = 0, isStandard = 0;
  PLTstatus dstat = x3::prefixSwitch(label, "VYD_TEMPLATE_PREFIX", self, &isTemplate, mfail);
  if (dstat == 0 && isTemplate) *mfail = 1001;
  if (dstat == 0 && !isTemplate) dstat = _x3IsStandardPartAtClass(nullptr, 0, self, nullptr, &isStandard, mfail);
  if (dstat == 0 && *mfail == 0 && isStandard) *mfail = 1001;
  feput_trace(label, "template %d, standard %d", isTemplate, isStandard);
  return dstat;
}
METHOD_ENTRY(vydPartx3ValidatePrdRelCreate)

extern "C" PLTstatus vydProdBIx3ValCreateForDoc(ObjectPtr self, PLTconstString filePath, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {filePath, "filePath"}, {mfail, "mfail"}});
  return x3::neutral("ProdBI:x3ValCreateForDoc", mfail);
}
METHOD_ENTRY(vydProdBIx3ValCreateForDoc)
