// The CATIA file class x0CTFile: the plot-file class of a plot entry of a V4 save request,
// chosen by the entry's format (only a class at or below x0PltFle is one; any other format
// gives no class, which the plot chain refuses), and the plot chain itself, which only V4
// models carry: a CATIA file says that it is not available.
#include <string>

#include "vyd/src/x3Custom.h"

#include "fep/svr/methodentry.h"
#include "plt/nls.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"

namespace {
const char kPlotFile[] = "x0PltFle";
}

extern "C" PLTstatus vydx0CTFilex3GetPlotType(PLTconstString ClassName, SetOfStrings plotfeatures, string* plottype,
                                             integer* mfail) {
  static const char label[] = "x0CTFile:x3GetPlotType";
  X3_REQUIRE({{ClassName, "ClassName"}, {plotfeatures, "plotfeatures"}, {plottype, "plottype"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  const char* format = low_set_size(plotfeatures) > 4 ? low_set_get_str(plotfeatures, 4) : nullptr;
  std::string type = "x0HPGL";
  if (format && *format) {
    if (std::string(format) == "IBM-GL") type = "x0HPGL";
    else if (std::string(format) == "TIFF") type = "x0PltTif";
    else type = x3::isUnderClass(format, kPlotFile) ? format : "";
  }
  *plottype = nlsStrDup(type.c_str());
  feput_trace(label, "returning plot type [%s]\n", type.c_str());
  feput_trace_end(label, 0, *mfail);
  return 0;
}
METHOD_ENTRY(vydx0CTFilex3GetPlotType)

namespace {

// The plot chain of a CATIA file that is no V4 model: not available, said to the user,
// never a failure.
PLTstatus notAvailable(const char* label, integer* mfail) {
  *mfail = 0;
  feput_trace(label, "%s: %s\n", label, " NOT IMPLEMENTED. ");
  return uiShowText("23x0CTFile001", nullptr, 0, 0, "x0CTFile", label, __LINE__);
}

}  // namespace

extern "C" PLTstatus vydx0CTFilex3CreatePlotObj(ObjectPtr originatingObj, SetOfStrings plotfeatures,
                                               ObjectPtr* plotFileObj, integer* mfail) {
  X3_REQUIRE({{originatingObj, "originatingObj"}, {plotfeatures, "plotfeatures"}, {plotFileObj, "plotFileObj"}, {mfail, "mfail"}});
  *plotFileObj = nullptr;
  return notAvailable("x0CTFile:x3CreatePlotObj", mfail);
}
METHOD_ENTRY(vydx0CTFilex3CreatePlotObj)

extern "C" PLTstatus vydx0CTFilex3ModelHasPlotFiles(ObjectPtr modObj, SetOfObjects* plotObjs, integer* mfail) {
  X3_REQUIRE({{modObj, "modObj"}, {plotObjs, "plotObjs"}, {mfail, "mfail"}});
  *plotObjs = nullptr;
  return notAvailable("x0CTFile:x3ModelHasPlotFiles", mfail);
}
METHOD_ENTRY(vydx0CTFilex3ModelHasPlotFiles)

extern "C" PLTstatus vydx0CTFilex3ProcessOldPlotFiles(ObjectPtr originatingObj, SetOfObjects oldPlots,
                                                     SetOfStrings plotfeatures, ObjectPtr* plotFileObj, integer* mfail) {
  X3_REQUIRE({{originatingObj, "originatingObj"},
              {oldPlots, "oldPlots"},
              {plotfeatures, "plotfeatures"},
              {plotFileObj, "plotFileObj"},
              {mfail, "mfail"}});
  *plotFileObj = nullptr;
  return notAvailable("x0CTFile:x3ProcessOldPlotFiles", mfail);
}
METHOD_ENTRY(vydx0CTFilex3ProcessOldPlotFiles)

extern "C" PLTstatus vydx0CTFilex3CreateNewPlotFile(ObjectPtr originatingObj, SetOfStrings plotfeatures,
                                                   ObjectPtr* plotFileObj, integer* mfail) {
  X3_REQUIRE({{originatingObj, "originatingObj"}, {plotfeatures, "plotfeatures"}, {plotFileObj, "plotFileObj"}, {mfail, "mfail"}});
  *plotFileObj = nullptr;
  return notAvailable("x0CTFile:x3CreateNewPlotFile", mfail);
}
METHOD_ENTRY(vydx0CTFilex3CreateNewPlotFile)

extern "C" PLTstatus vydx0CTFilex3RelatePlotToModel(ObjectPtr modObj, ObjectPtr plotObj, integer* mfail) {
  X3_REQUIRE({{modObj, "modObj"}, {plotObj, "plotObj"}, {mfail, "mfail"}});
  return notAvailable("x0CTFile:x3RelatePlotToModel", mfail);
}
METHOD_ENTRY(vydx0CTFilex3RelatePlotToModel)
