// The plot-file class x0PltFle: comparing and storing the draft, view and detail of a
// plot file, the free name of a new plot file beside its model, and the model that a plot
// file belongs to, and the plot files of a saved V4 model created or replaced entry by
// entry. Features are read by position (draft, view, detail, path, format).
#include <string>

#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/feputil/g7fepFcts.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Plot.h"

namespace {

// Keeps plot-file objects in step with a CATIA model. Creating or replacing reads the number of
// plot files from the message set, then for each entry reads its features and has the class call
// make the object. Comparing and storing features use the same attribute table, so what one writes
// the other can check. Naming probes the host for a free file name, and the owner lookup expands
// the relation class named by the plot file's class. A failure comes back either as the status or
// in *mfail, so most steps run only while both are 0.
constexpr integer kFailed = 1001;
// The one osAccess code that makes a name count as free. Each other code, including one that only
// denies access, makes the search go on.
constexpr integer kNoSuchFile = 2;
// Bounds the search to the plain name and the numbers 1 to 255, so it ends even when every probe
// finds a file.
constexpr int kNames = 256;
// The index here is the feature's position in the set, so the order must stay that of the
// features. The two loops over this table run to 3, and a further entry needs both changed.
const char* const kFeatureAttrs[] = {"x0PlotDraft", "x0PlotView", "x0PlotDitto"};

// A feature by position; null when the set holds no value there.
const char* feature(SetOfStrings features, int i) {
  return i < low_set_size(features) ? low_set_get_str(features, i) : nullptr;
}

// A platform string taken over into a text ("" for none).
std::string taken(string s) {
  std::string out = s ? s : "";
  nlsStrFree(s);
  return out;
}

}  // namespace

extern "C" PLTstatus vydx0PltFlex3PlotFeaturesAreSame(ObjectPtr plotObj, SetOfStrings plotfeatures,
                                                     integer* are_same, integer* mfail) {
  static const char label[] = "x0PltFle:x3PlotFeaturesAreSame";
  X3_REQUIRE({{plotObj, "plotObj"}, {plotfeatures, "plotfeatures"}, {are_same, "are_same"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *are_same = 0;
  PLTstatus dstat = 0;
  bool same = true;
  for (int i = 0; dstat == 0 && i < 3; ++i) {
    string v = nullptr;
    dstat = objGetAttribute(plotObj, kFeatureAttrs[i], &v);
    // Stored A, B, C against the features A, B, D leaves same false at i = 2, and the answer stays
    // 0. A difference does not end the loop; only a failed read does.
    const char* f = feature(plotfeatures, i);
    // A value missing on either side, also on both, makes them different.
    if (!v || !*v || !f || !*f || std::string(v) != f) same = false;
  }
  // The answer turns to 1 only after all three attributes were read without error, so a failed
  // read never reports equal features.
  if (dstat == 0 && same) *are_same = 1;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0PltFlex3PlotFeaturesAreSame)

extern "C" PLTstatus vydx0PltFlex3PlotUpdateFeatures(ObjectPtr plotObj, ObjectPtr catiaModel, SetOfStrings plotfeatures,
                                                    integer* mfail) {
  static const char label[] = "x0PltFle:x3PlotUpdateFeatures";
  X3_REQUIRE({{plotObj, "plotObj"}, {catiaModel, "catiaModel"}, {plotfeatures, "plotfeatures"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  for (int i = 0; dstat == 0 && i < 3; ++i) {
    const char* f = feature(plotfeatures, i);
    // A missing feature is stored as the empty text, which clears an old value. After storing a
    // set of only two features, comparing with that same set still answers 0, since an empty value
    // counts as different.
    dstat = objSetAttribute(plotObj, kFeatureAttrs[i], f ? f : "");
  }
  // The object is stored only when all three attributes were set, so a half-changed one is not
  // written.
  if (dstat == 0) dstat = x3::storeInOwnFrame(plotObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0PltFlex3PlotUpdateFeatures)

namespace {

// The first of B.S, B_1.S ... B_255.S that does not exist below the directory; none when
// all exist.
PLTstatus firstFreeName(const char* label, const std::string& base, const std::string& suffix, integer format,
                        const std::string& dir, PLTconstString host, PLTconstString user, string* name) {
  string full = sysIndConstructPath(format, dir.c_str(), base.c_str());
  if (!full) return 10;
  const std::string fullBase = taken(full);
  // Ends at the first name found, so *name must be null on entry; the caller clears it before the
  // call.
  for (int n = 0; n < kNames && !*name; ++n) {
    // For the base "wing" and the suffix "plt" the tails are ".plt", "_1.plt", "_2.plt" and so on,
    // giving wing.plt, then wing_1.plt.
    const std::string tail = (n == 0 ? "" : "_" + std::to_string(n)) + "." + suffix;
    const std::string candidate = fullBase + tail;
    feput_trace(label, "Testing :%s\n", candidate.c_str());
    // Reset for each candidate, so a probe that sets no code cannot pass for a missing file. The
    // code alone decides; the status of osAccess is not used.
    integer code = -1;
    osAccess(host, user, candidate.c_str(), 0, &code);
    // The probe needs the full path, but the answer is the name without the directory. It is a new
    // string that passes to the caller.
    if (code == kNoSuchFile) *name = nlsStrDup((base + tail).c_str());
  }
  // With all 256 names in use the status is still 0 and *name stays null, so a caller has to test
  // the name as well.
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0PltFlex3CreatePlotFileName(PLTconstString sClassname, ObjectPtr modelObj,
                                                    PLTconstString sCatiaFileName, PLTconstString sHost,
                                                    PLTconstString sUserName, PLTconstString sDirectory,
                                                    string* sFilename, integer* mfail) {
  static const char label[] = "x0PltFle:x3CreatePlotFileName";
  X3_REQUIRE({{sClassname, "sClassname"},
              {modelObj, "modelObj"},
              {sCatiaFileName, "sCatiaFileName"},
              {sHost, "sHost"},
              {sUserName, "sUserName"},
              {sDirectory, "sDirectory"},
              {sFilename, "sFilename"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sFilename = nullptr;
  string expanded = nullptr, wrp = nullptr, base = nullptr, ext = nullptr, suffix = nullptr;
  integer format = -1;
  // Gives both the expanded directory and its path format; the format is needed later to join
  // directory and base name by that host's rules.
  PLTstatus dstat = osExpandPath(sHost, sUserName, sDirectory, &expanded, &format);
  if (dstat == 0) dstat = objGetAttribute(modelObj, "WorkingRelativePath", &wrp);
  if (dstat == 0) dstat = sysSplitNameExt(wrp, &base, &ext);
  if (dstat == 0) dstat = g7fepGetConstant(sClassname, "FileNameSuffixC", &suffix, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = firstFreeName(label, base ? base : "", suffix ? suffix : "", format, expanded ? expanded : "", sHost,
                          sUserName, sFilename);
  // Runs after success and failure alike, which is why all of these start as null. wrp is not in
  // the list, as attribute texts are not freed in this file.
  for (string* s : {&expanded, &base, &ext, &suffix}) nlsStrFree(*s);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0PltFlex3CreatePlotFileName)

extern "C" PLTstatus vydx0PltFlex3PltFileBelongsTo(ObjectPtr PlotObj, ObjectPtr* originatingObj, integer* mfail) {
  static const char label[] = "x0PltFle:x3PltFileBelongsTo";
  X3_REQUIRE({{PlotObj, "PlotObj"}, {originatingObj, "originatingObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *originatingObj = nullptr;
  string cls = nullptr, relClass = nullptr;
  SetOfObjects models = nullptr, rels = nullptr;
  PLTstatus dstat = objGetClass(PlotObj, &cls);
  if (dstat == 0) dstat = g7fepGetConstant(cls, "x0ModPlotRelC", &relClass, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _ExpandObject3(relClass, 0, relClass, PlotObj, "BusItemsAttachingDataItem", 2, nullptr, &models, &rels,
                           mfail);
  if (dstat == 0 && *mfail == 0) {
    // Only a single owner is an answer. With no model, or with two or more, *originatingObj stays
    // null, the user gets a message and *mfail is 1001.
    if (low_set_size(models) == 1) {
      // The owner is copied because the set it stands in is disposed of below; the copy passes to
      // the caller.
      dstat = objCopy(static_cast<ObjectPtr>(low_set_get(models, 0)), originatingObj);
    } else {
      *mfail = kFailed;
      dstat = uiShowText("23x0HPGL002", nullptr, 0, *mfail, "x0PltFle", label, __LINE__);
      *mfail = kFailed;
    }
  }
  ulyObjDisposeAll(&models);
  ulyObjDisposeAll(&rels);
  nlsStrFree(relClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0PltFlex3PltFileBelongsTo)

extern "C" PLTstatus vydx0PltFlex3CreateOrRepPltFiles(PLTconstString ClassName, SetOfStrings IpcSet,
                                                     ObjectPtr originatingObj, SetOfObjects* plotFileObjs,
                                                     integer* mfail) {
  static const char label[] = "x0PltFle:x3CreateOrRepPltFiles";
  X3_REQUIRE({{ClassName, "ClassName"}, {IpcSet, "IpcSet"}, {originatingObj, "originatingObj"}, {plotFileObjs, "plotFileObjs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *plotFileObjs = low_set_create(4);
  integer count = 0;
  PLTstatus dstat = x7ReadNumPltFiles("ROOT", originatingObj, IpcSet, &count, mfail);
  // Plot files handled before a failure stay created or replaced and in the answer.
  for (integer i = 0; dstat == 0 && *mfail == 0 && i < count; ++i) {
    SetOfStrings features = nullptr;
    ObjectPtr plot = nullptr;
    dstat = x7ReadPltFeatures("ROOT", originatingObj, IpcSet, i, &features, mfail);
    if (dstat == 0 && *mfail == 0) dstat = _x3CreatePlotObjAtClass(nullptr, 0, originatingObj, features, &plot, mfail);
    // A plot object that came back is kept even if the same call reported a failure; the loop
    // condition then ends the work.
    if (plot) low_set_add(*plotFileObjs, plot);
    else if (dstat == 0 && *mfail == 0) {
      dstat = uiShowText("23x0HPGL001", nullptr, 0, kFailed, "x0PltFle", label, __LINE__);
      *mfail = kFailed;
    }
    // Each entry has its own feature set, destroyed on every pass, including one that failed.
    low_set_destroy(&features);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0PltFlex3CreateOrRepPltFiles)
