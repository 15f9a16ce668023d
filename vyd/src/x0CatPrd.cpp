// The CATIA V5 product class x0CatPrd: a CATProduct that CATIA wrote into its exchange map
// copied into the product work location and registered there, the bounding box of its
// model information (values CATIA did not send are cleared), and no opening from the
// desktop.
#include <utility>

#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

extern "C" PLTstatus vydx0CatPrdx3CreatePrdData(PLTconstString className, PLTconstString xmapPath,
                                               PLTconstString newFileName, ObjectPtr* newRegFileObj,
                                               integer* mfail) {
  static const char label[] = "x0CatPrd:x3CreatePrdData";
  X3_REQUIRE({{className, "className"}, {xmapPath, "xmapPath"}, {newRegFileObj, "newRegFileObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  PLTstatus dstat =
      x3::createDataFile(label, className, xmapPath, newFileName, _x3CreatePrdDataPostAtClass, newRegFileObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatPrdx3CreatePrdData)

extern "C" PLTstatus vydx0CatPrdx3SetVydAttrModInf(ObjectPtr this_, NVSET ModelInfos, integer* mfail) {
  static const char label[] = "x0CatPrd:x3SetVydAttrModInf";
  X3_REQUIRE({{this_, "this"}, {ModelInfos, "ModelInfos"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = _x3SetVydAttrModInfAtClass("x0CatPrd", 1, this_, ModelInfos, mfail);
  if (dstat == 0 && *mfail == 0 && feput_check_debug()) dlow_nvs_dump(ModelInfos, "ModelInfos");
  static const std::pair<const char*, const char*> kBox[] = {
      {"D3D_BEX1", "x0CatiaBndBoxMinX"}, {"D3D_BEY1", "x0CatiaBndBoxMinY"}, {"D3D_BEZ1", "x0CatiaBndBoxMinZ"},
      {"D3D_BEX2", "x0CatiaBndBoxMaxX"}, {"D3D_BEY2", "x0CatiaBndBoxMaxY"}, {"D3D_BEZ2", "x0CatiaBndBoxMaxZ"}};
  for (const auto& [key, attrName] : kBox) {
    if (dstat || *mfail) break;
    string v = nullptr;  // the set's
    dlow_nvs_get(ModelInfos, key, &v);
    // A box value CATIA did not send is no value, not the one the object had.
    const bool given = v && *v;
    if (given)
      feput_trace(label, "%s [%s]\n", attrName, v);
    else
      feput_trace(label, "%s no value\n", attrName);
    dstat = objSetAttribute(this_, attrName, given ? v : nullptr);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatPrdx3SetVydAttrModInf)

extern "C" PLTstatus vydx0CatPrdOpen(ObjectPtr this_, integer* mfail) {
  static const char label[] = "x0CatPrd:Open";
  X3_REQUIRE({{this_, "this"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = uiShowText("82x0CatPrd001", nullptr, 0, 0, "x0CatPrd", label, __LINE__);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatPrdOpen)
