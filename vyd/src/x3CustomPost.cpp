// Post-step hooks: one place per create, register or save step where a site adds its own
// work after the step. By default each reports success and does nothing else.
#include "vyd/src/x3Custom.h"

#include "fep/svr/methodentry.h"
#include "sysutil/feput_debug.h"

#define X3_POST(cls, msg)                                                     \
  extern "C" PLTstatus vyd##cls##msg(ObjectPtr self, integer* mfail) {        \
    X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});                           \
    return x3::neutral(#cls ":" #msg, mfail);                                 \
  }                                                                           \
  METHOD_ENTRY(vyd##cls##msg)

// The save hooks that get the saved model's components and external locations.
#define X3_SAVE_POST(cls, msg)                                                                            \
  extern "C" PLTstatus vyd##cls##msg(ObjectPtr self, SetOfStrings Model_comps, SetOfStrings Ext_locations, \
                                     integer* mfail) {                                                    \
    X3_REQUIRE({{self, "this"}, {Model_comps, "Model_comps"}, {Ext_locations, "Ext_locations"},            \
                {mfail, "mfail"}});                                                                       \
    return x3::neutral(#cls ":" #msg, mfail);                                                             \
  }                                                                                                       \
  METHOD_ENTRY(vyd##cls##msg)

// The catalog hooks, with the catalog's model information (may be null).
#define X3_CATALOG_POST(cls, msg)                                                      \
  extern "C" PLTstatus vyd##cls##msg(ObjectPtr self, NVSET nvsObjInfos, integer* mfail) { \
    (void)nvsObjInfos;                                                                 \
    X3_REQUIRE({{self, "thisPtr"}, {mfail, "mfail"}});                                 \
    return x3::neutral(#cls ":" #msg, mfail);                                          \
  }                                                                                    \
  METHOD_ENTRY(vyd##cls##msg)

X3_POST(ProdBI, x3CreatePrdDocPost)
X3_POST(ProdBI, x3CreateCmpDocPost)
X3_POST(g0GenCnt, x3SaveContainerPost)
X3_SAVE_POST(g0GenMod, x3SaveModelPost)
X3_POST(g0GenMod, x3SaveComponentPost)
X3_POST(x0CTFile, x3CreateCmpDataPost)
X3_SAVE_POST(x0CatArc, x3SaveCatArcPost)
X3_SAVE_POST(x0CatCgr, x3SaveCatCgrPost)
X3_SAVE_POST(x0CatDrw, x3SaveCatDrwPost)
X3_SAVE_POST(x0CatPrt, x3SaveCatPrtPost)
X3_SAVE_POST(x0CatRep, x3SaveCatRepPost)
X3_CATALOG_POST(x0CatClg, x3CreateCatalogPost)
X3_CATALOG_POST(x0CatClg, x3UpdateCatalogPost)
X3_POST(x0CatDrw, x3CreateCatDrwPost)
X3_POST(x0CatPrd, x3CreatePrdDataPost)

extern "C" PLTstatus vydx0CTFilex3DocumentSaveAsPost(ObjectPtr self, ObjectPtr WkBnchObj, ObjectPtr commObj,
                                                     ObjectPtr BackgroundItem, integer* mfail) {
  (void)commObj;
  X3_REQUIRE({{self, "this"}, {WkBnchObj, "WkBnchObj"}, {BackgroundItem, "BackgroundItem"}, {mfail, "mfail"}});
  return x3::neutral("x0CTFile:x3DocumentSaveAsPost", mfail);
}
METHOD_ENTRY(vydx0CTFilex3DocumentSaveAsPost)

extern "C" PLTstatus vydx0CTModx3CreateModelFrV5Post(ObjectPtr thisObject, PLTconstString partOBID,
                                                     PLTconstString V5ModelOBID, integer* mfail) {
  static const char label[] = "x0CTMod:x3CreateModelFrV5Post";
  X3_REQUIRE({{thisObject, "thisObject"}, {partOBID, "partOBID"}, {V5ModelOBID, "V5ModelOBID"}, {mfail, "mfail"}});
  feput_trace_start(label);
  feput_trace(label, "Part OBID is %s", partOBID);
  feput_trace(label, "V5CATPart OBID is %s", V5ModelOBID);
  *mfail = 0;
  feput_trace_end(label, 0, 0);
  return 0;
}
METHOD_ENTRY(vydx0CTModx3CreateModelFrV5Post)
