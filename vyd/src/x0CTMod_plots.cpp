// The V4 model class x0CTMod: the plot files of a saved model. An entry of the same
// plot-file class, draft, view and detail as an existing plot file replaces that file in
// place (its former content is kept aside until the store is committed, and put back when
// the store fails); any other entry becomes a new plot file beside the model under the
// first free name, registered, related to the model and given its features.
#include <string>

#include "vyd/src/x3Custom.h"
#include "vyd/src/x3SaveRoad.h"

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "plt/sm.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Exmap.h"

namespace {

constexpr integer kFailed = 1001;
constexpr PLTstatus kNotInPath = -1;
const char kWkBnch[] = "x0WkBnch";
const char kPlotFile[] = "x0PltFle";
const char kUnit[] = "x0CTMod";

std::string taken(string s) {
  std::string out = s ? s : "";
  nlsStrFree(s);
  return out;
}

std::string textOf(ObjectPtr obj, const char* attr) {
  string v = nullptr;
  objGetAttribute(obj, attr, &v);
  return v ? v : "";
}

const char* feature(SetOfStrings features, int i) {
  return i < low_set_size(features) ? low_set_get_str(features, i) : nullptr;
}

// A refusal of the chain shown to the user: no inserts, mfail 1001 when the display went.
PLTstatus refuse(const char* id, const char* label, integer* mfail) {
  PLTstatus dstat = uiShowText(id, nullptr, 0, kFailed, kUnit, label, __LINE__);
  if (dstat == 0) *mfail = kFailed;
  return dstat;
}

// Where a copy comes from: the plot's path on the exchange-map host, read as the user of
// the PDM session.
struct Source {
  std::string host, user, path;
};

PLTstatus sourceOf(SetOfStrings features, Source* src, integer* mfail) {
  string host = nullptr, user = nullptr;
  PLTstatus dstat = x7GetExmapHost(&host, mfail);
  if (dstat == 0 && *mfail == 0) dstat = smGetSessionUsrName(&user);
  // Both are the platform's texts.
  src->host = host ? host : "";
  src->user = user ? user : "";
  const char* p = feature(features, 3);
  src->path = p ? p : "";
  return dstat;
}

// The account that writes the files of the object's owner on their host.
PLTstatus ownerUser(ObjectPtr obj, std::string* user, integer* mfail) {
  ObjectPtr owner = nullptr;
  integer found = 0;
  const std::string name = textOf(obj, "OwnerName");
  PLTstatus dstat = _FindOwnerObject("Owner", 0, "Owner", nullptr, name.c_str(), &owner, &found, mfail);
  *user = textOf(owner, "UsrName");
  objDispose(owner);
  return dstat;
}

// The plot-file class of the entry; an entry that names none is refused.
PLTstatus plotTypeOf(const char* label, SetOfStrings features, std::string* type, integer* mfail) {
  string t = nullptr;
  PLTstatus dstat = _x3GetPlotType("x0CTMod", 0, "x0CTMod", features, &t, mfail);
  *type = taken(t);
  feput_trace(label, "plottype= [%s]\n", type->c_str());
  if (dstat == 0 && *mfail == 0 && type->empty()) dstat = refuse("23x0CTMod002", label, mfail);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTModx3ModelHasPlotFiles(ObjectPtr modObj, SetOfObjects* plotObjs, integer* mfail) {
  static const char label[] = "x0CTMod:x3ModelHasPlotFiles";
  X3_REQUIRE({{modObj, "modObj"}, {plotObjs, "plotObjs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *plotObjs = nullptr;
  string relClass = nullptr;
  SetOfObjects rels = nullptr;
  PLTstatus dstat = g7fepGetConstant(kPlotFile, "x0ModPlotRelC", &relClass, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _ExpandObject3(relClass, 0, relClass, modObj, "DataItemsAttachedToBusItem", 2, nullptr, plotObjs, &rels,
                           mfail);
  ulyObjDisposeAll(&rels);
  nlsStrFree(relClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModx3ModelHasPlotFiles)

extern "C" PLTstatus vydx0CTModx3RelatePlotToModel(ObjectPtr modObj, ObjectPtr plotObj, integer* mfail) {
  static const char label[] = "x0CTMod:x3RelatePlotToModel";
  X3_REQUIRE({{modObj, "modObj"}, {plotObj, "plotObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  string relClass = nullptr;
  ObjectPtr rel = nullptr;
  PLTstatus dstat = g7fepGetConstant(kPlotFile, "x0ModPlotRelC", &relClass, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _CreateRelation2(relClass, 0, relClass, nullptr, modObj, plotObj, &rel, mfail);
  objDispose(rel);
  nlsStrFree(relClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModx3RelatePlotToModel)

namespace {

// The first old plot file of the plot type whose draft, view and detail are the entry's.
PLTstatus findMatch(SetOfObjects oldPlots, const std::string& type, SetOfStrings features, ObjectPtr* match,
                    integer* mfail) {
  PLTstatus dstat = 0;
  *match = nullptr;
  for (int i = 0; dstat == 0 && *mfail == 0 && !*match && i < low_set_size(oldPlots); ++i) {
    ObjectPtr old = static_cast<ObjectPtr>(low_set_get(oldPlots, i));
    string cls = nullptr;
    objGetClass(old, &cls);
    if (!cls || type != cls) continue;
    integer same = 0;
    dstat = _x3PlotFeaturesAreSameAtClass(nullptr, 0, old, features, &same, mfail);
    if (dstat == 0 && *mfail == 0 && same == 1) *match = old;
  }
  return dstat;
}

// The destination's former file, moved aside by the copy under a name of its own beside
// it, until the store is decided: put back after a failure, removed after the commit.
struct Keep {
  std::string host, user, dest, name, path;
  bool held = false;
  // A look that ran out of descriptors may have missed a former file that is there: the
  // copy would replace it with nothing to put back, so it fails the plot's copy instead.
  PLTstatus choose() {
    constexpr integer kNoDescriptors = 24;  // osAccess's code for a walk that ran out of them
    integer there = -1;
    if (osAccess(host.c_str(), user.c_str(), dest.c_str(), 0, &there) != 0 && there == kNoDescriptors) {
      feput_trace("x0CTMod:x3ProcessOldPlotFiles", "cannot tell whether %s is there", dest.c_str());
      return PLT_ERR_IO;
    }
    string head = x7GetPathHead(host.c_str(), user.c_str(), dest.c_str());
    string temp = nullptr;
    if (there == 0 && head && osGetTempName(host.c_str(), user.c_str(), head, &temp) == 0 && temp) {
      name = x7GetPathTail(host.c_str(), user.c_str(), temp);
      path = std::string(head) + "/" + name;
      held = true;
    }
    nlsStrFree(temp);
    nlsStrFree(head);
    return 0;
  }
  const char* backupName() const { return held ? name.c_str() : nullptr; }
  void putBack() {
    if (held) osRename(host.c_str(), user.c_str(), path.c_str(), x7GetPathTail(host.c_str(), user.c_str(), dest.c_str()));
    held = false;
  }
  void drop() {
    if (held) osRemove(host.c_str(), user.c_str(), path.c_str());
    held = false;
  }
};

// The new plot copied over the match's file and the match stored again.
PLTstatus replaceFile(const Source& src, ObjectPtr copy, ObjectPtr match, integer* mfail) {
  Keep keep;
  PLTstatus dstat = _InflateHostAndFullPathAtClass(nullptr, 0, copy, nullptr, mfail);
  keep.dest = textOf(copy, "FullPath");
  keep.host = textOf(copy, "HostName");
  if (dstat == 0 && *mfail == 0) dstat = ownerUser(copy, &keep.user, mfail);
  if (dstat == 0 && *mfail == 0) dstat = keep.choose();
  if (dstat == 0 && *mfail == 0)
    dstat = _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, src.host.c_str(), src.user.c_str(), keep.host.c_str(),
                              keep.user.c_str(), src.path.c_str(), keep.dest.c_str(), keep.backupName(), 0, mfail);
  if (dstat == 0 && *mfail == 0) {
    // Stored again as it is, after a refresh; no attribute changes.
    dstat = x3::storeInOwnFrame(match, [&](integer* failure) { return _RefreshDbObjectAtClass(nullptr, 0, match, failure); },
                                mfail);
    if (dstat || *mfail) keep.putBack();
    else keep.drop();
  } else {
    keep.held = false;  // the copy put the former file back itself
  }
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0CTModx3ProcessOldPlotFiles(ObjectPtr originatingObj, SetOfObjects oldPlots,
                                                    SetOfStrings plotfeatures, ObjectPtr* plotFileObj, integer* mfail) {
  static const char label[] = "x0CTMod:x3ProcessOldPlotFiles";
  X3_REQUIRE({{originatingObj, "originatingObj"},
              {oldPlots, "oldPlots"},
              {plotfeatures, "plotfeatures"},
              {plotFileObj, "plotFileObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *plotFileObj = nullptr;
  std::string type;
  Source src;
  ObjectPtr match = nullptr;
  integer perm = 0;
  PLTstatus dstat = plotTypeOf(label, plotfeatures, &type, mfail);
  const char* path = feature(plotfeatures, 3);
  feput_trace(label, "plotfile= [%s]\n", path ? path : "");
  if (dstat == 0 && *mfail == 0 && (!path || !*path)) dstat = refuse("23x0CTMod003", label, mfail);
  if (dstat == 0 && *mfail == 0) dstat = sourceOf(plotfeatures, &src, mfail);
  if (dstat == 0 && *mfail == 0) dstat = findMatch(oldPlots, type, plotfeatures, &match, mfail);
  if (dstat == 0 && *mfail == 0 && match) dstat = objCopy(match, plotFileObj);
  if (dstat == 0 && *mfail == 0 && *plotFileObj) dstat = _g3PermsOfItemAtClass(nullptr, 0, *plotFileObj, &perm, mfail);
  if (dstat == 0 && *mfail == 0 && *plotFileObj) {
    if (perm == 0) dstat = uiShowText("23x0CTMod004", nullptr, 0, 0, kUnit, label, __LINE__);
    else dstat = replaceFile(src, *plotFileObj, match, mfail);
  }
  if (dstat || *mfail) {
    objDispose(*plotFileObj);
    *plotFileObj = nullptr;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModx3ProcessOldPlotFiles)

namespace {

// The vault directory of the model: its full path less the working relative path that
// ends it; a path that does not end so gives -1.
PLTstatus vaultDir(ObjectPtr model, std::string* dir) {
  const std::string full = textOf(model, "FullPath"), rel = textOf(model, "WorkingRelativePath");
  if (rel.empty() || full.size() < rel.size() || full.compare(full.size() - rel.size(), rel.size(), rel) != 0)
    return kNotInPath;
  *dir = full.substr(0, full.size() - rel.size());
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CTModx3CreateNewPlotFile(ObjectPtr originatingObj, SetOfStrings plotfeatures,
                                                  ObjectPtr* plotFileObj, integer* mfail) {
  static const char label[] = "x0CTMod:x3CreateNewPlotFile";
  X3_REQUIRE({{originatingObj, "originatingObj"}, {plotfeatures, "plotfeatures"}, {plotFileObj, "plotFileObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *plotFileObj = nullptr;
  std::string type, dir, user, dest;
  Source src;
  string expanded = nullptr, name = nullptr, full = nullptr;
  integer format = -1;
  const std::string host = textOf(originatingObj, "HostName");
  PLTstatus dstat = plotTypeOf(label, plotfeatures, &type, mfail);
  const char* path = feature(plotfeatures, 3);
  if (dstat == 0 && *mfail == 0 && (!path || !*path)) dstat = refuse("23x0CTMod003", label, mfail);
  if (dstat == 0 && *mfail == 0) dstat = vaultDir(originatingObj, &dir);
  if (dstat == 0 && *mfail == 0) dstat = sourceOf(plotfeatures, &src, mfail);
  if (dstat == 0 && *mfail == 0) dstat = ownerUser(originatingObj, &user, mfail);
  if (dstat == 0 && *mfail == 0) dstat = osExpandPath(host.c_str(), user.c_str(), dir.c_str(), &expanded, &format);
  if (dstat == 0 && *mfail == 0) {
    const char* tail = x7GetPathTail(src.host.c_str(), src.user.c_str(), src.path.c_str());
    dstat = _x3CreatePlotFileName(type.c_str(), 0, type.c_str(), originatingObj, tail ? tail : "", host.c_str(),
                                  user.c_str(), expanded ? expanded : "", &name, mfail);
  }
  if (dstat == 0 && *mfail == 0 && name) {
    full = sysIndConstructPath(format, expanded, name);
    dest = full ? full : "";
    feput_trace(label, "DestFullPath :%s\n", dest.c_str());
    dstat = _x3CopyWorklocDir(kWkBnch, 0, kWkBnch, src.host.c_str(), src.user.c_str(), host.c_str(), user.c_str(),
                              src.path.c_str(), dest.c_str(), nullptr, 0, mfail);
    if (dstat == 0 && *mfail == 0) dstat = x3::registerCopied(label, type.c_str(), host.c_str(), user.c_str(), dest.c_str(), plotFileObj, mfail);
  }
  for (string* s : {&expanded, &name, &full}) nlsStrFree(*s);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModx3CreateNewPlotFile)

extern "C" PLTstatus vydx0CTModx3CreatePlotObj(ObjectPtr originatingObj, SetOfStrings plotfeatures,
                                              ObjectPtr* plotFileObj, integer* mfail) {
  static const char label[] = "x0CTMod:x3CreatePlotObj";
  X3_REQUIRE({{originatingObj, "originatingObj"}, {plotfeatures, "plotfeatures"}, {plotFileObj, "plotFileObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *plotFileObj = nullptr;
  SetOfObjects plots = nullptr;
  PLTstatus dstat = _x3ModelHasPlotFilesAtClass(nullptr, 0, originatingObj, &plots, mfail);
  feput_trace(label, "%d Plotfiles\n", low_set_size(plots));
  if (dstat == 0 && *mfail == 0 && low_set_size(plots) > 0)
    dstat = _x3ProcessOldPlotFilesAtClass(nullptr, 0, originatingObj, plots, plotfeatures, plotFileObj, mfail);
  if (dstat == 0 && *mfail == 0 && !*plotFileObj) {
    dstat = _x3CreateNewPlotFileAtClass(nullptr, 0, originatingObj, plotfeatures, plotFileObj, mfail);
    if (dstat == 0 && *mfail == 0 && !*plotFileObj) {
      dstat = refuse("23x0CTMod001", label, mfail);
    } else if (dstat == 0 && *mfail == 0) {
      dstat = _x3RelatePlotToModelAtClass(nullptr, 0, originatingObj, *plotFileObj, mfail);
      if (dstat == 0 && *mfail == 0)
        dstat = _x3PlotUpdateFeaturesAtClass(nullptr, 0, *plotFileObj, originatingObj, plotfeatures, mfail);
    }
  }
  ulyObjDisposeAll(&plots);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTModx3CreatePlotObj)
