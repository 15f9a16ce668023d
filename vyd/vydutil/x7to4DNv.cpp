// The scene text of the 4D navigator transfer. The navigator's scene reader parses these
// elements line by line, so the blanks inside the lines are part of the format.
#include "vyd/vydutil/x7to4DNv.h"

#include <string>

#include "plt/set.h"

PLTstatus x7WriteModelToSceneFileString(VYDConstString modOBID, VYDConstString RelativePath, VYDConstString dpath,
                                        SetOfStrings* set, integer* mfail) {
  *mfail = 0;
  const std::string o = modOBID ? modOBID : "", r = RelativePath ? RelativePath : "", d = dpath ? dpath : "";
  const std::string element = "DEF \"" + o + "_" + r + "_WWW\" WWWInline\n" +
                              "{ #--- Begin of Model \n" +
                              " name  \"CATMODEL&FILE=" + d + "   &TITLE=" + r + "   .n4d\"\n" +
                              "} #--- End of Model \n";
  if (set && !*set) *set = low_set_create_str(8);
  if (set) low_set_add_str(*set, element.c_str());
  return 0;
}
