// x0CTItem, x0ModRep, g0RepItm: which existing file is a part item's or a model's viewer
// file (the cgr file for 3DXML, the JT file for PLMXML), what to do for a model without
// one, and the extra attributes of viewer nodes (none by default). A viewer file
// reference is four strings: host, account, full path and the name in the viewer
// directory. Names are built without a length limit.
#include "vyd/src/x3Custom.h"

#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/os.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7Funcs.h"
#include "vyd/vydutil/x7toCat.h"

namespace {

const char k3DXml[] = "x13DXml";
const char kPlmXml[] = "x1PlmXml";
const char kViewType[] = "VydCatiaV5ViewType";

// The part item's answer for PLMXML: no single file, the documents' JT files instead.
const integer kNoSingleFile = 1023;

bool present(const char* s) { return s && *s; }
bool equals(const char* s, const char* text) { return s && std::strcmp(s, text) == 0; }

// One viewer file reference; the texts are the caller's once handed out.
struct ViewerFile {
  string host = nullptr, user = nullptr, path = nullptr, name = nullptr;
  ~ViewerFile() {
    for (string s : {host, user, path, name}) nlsStrFree(s);
  }
  bool whole() const { return host && user && path && name; }
  void handOut(string* sHost, string* sUser, string* sFullPath, string* sNewFileName) {
    *sHost = host, *sUser = user, *sFullPath = path, *sNewFileName = name;
    host = user = path = name = nullptr;
  }
};

void replace(string* s, const char* value) {
  nlsStrFree(*s);
  *s = nlsStrDup(value);
}

// The path format of a path as the platform reads it.
integer pathFormatOf(const char* path) {
  string expanded = nullptr;
  integer format = -1;
  if (sysExpandPath(path, &expanded, &format) != 0) format = -1;
  nlsStrFree(expanded);
  return format;
}

// The name of a model file's cgr file: the whole file name, its extension and ".cgr".
std::string cgrNameOf(const char* tail) {
  const integer format = pathFormatOf(tail);
  string base = nullptr, ext = nullptr;
  std::string name = std::string(tail) + ".cgr";
  if (sysIndSplitNameExt(format, tail, &base, &ext) == 0 && present(base) && present(ext)) {
    const std::string cgrExt = std::string(ext) + ".cgr";
    string combined = sysIndCombineNameExt(format, base, cgrExt.c_str());
    if (combined) name = combined;
    nlsStrFree(combined);
  }
  nlsStrFree(base);
  nlsStrFree(ext);
  return name;
}

// The file of `path` on `host` as `user`, when readable, with `name` as its viewer name.
PLTstatus readableFile(const char* host, const char* user, const char* path, const char* name, ViewerFile* file,
                       integer* mfail) {
  int exists = 0;
  PLTstatus dstat = x7FileExists(host, user, path, &exists, mfail);
  if (dstat == 0 && *mfail == 0 && exists) {
    replace(&file->host, host), replace(&file->user, user), replace(&file->path, path), replace(&file->name, name);
  }
  return dstat;
}

// A file object's host, owner and full path; the owner as x7GetUsrName finds it.
struct FileSite {
  string host = nullptr, path = nullptr, tail = nullptr, user = nullptr;
  ~FileSite() { nlsStrFree(user); }
};
PLTstatus siteOf(ObjectPtr file, FileSite* site, integer* mfail) {
  PLTstatus dstat = objGetAttribute(file, "HostName", &site->host);
  if (dstat == 0) dstat = x7GetUsrName(file, &site->user, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(file, "FullPath", &site->path);
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(file, "PathTail", &site->tail);
  return dstat;
}

// 3DXML: the model's cgr file, in the configured cache (as the trusted user) or, without
// a cache, beside the model file (as its owner).
PLTstatus modelCgrFile(ObjectPtr modelObj, ViewerFile* file, integer* mfail) {
  PLTstatus dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, modelObj, mfail);
  string cacheDir = nullptr, cacheHost = nullptr, tail = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = cfgGetValue("VYD_CGR_VAULTLOC_PATH", &cacheDir);
  if (dstat == 0 && *mfail == 0) dstat = cfgGetValue("VYD_CGR_HOST", &cacheHost);
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(modelObj, "PathTail", &tail);
  if (dstat || *mfail || !present(tail)) return dstat;
  const std::string name = cgrNameOf(tail);
  if (present(cacheDir) && present(cacheHost)) {
    string path = sysIndConstructPath(pathFormatOf(cacheDir), cacheDir, name.c_str());
    if (path) dstat = readableFile(cacheHost, PLT_TRUSTED_USER, path, name.c_str(), file, mfail);
    nlsStrFree(path);
    return dstat;
  }
  FileSite site;
  dstat = siteOf(modelObj, &site, mfail);
  if (dstat || *mfail || !present(site.path)) return dstat;
  const integer format = pathFormatOf(site.path);
  string dir = sysIndGetPathHead(format, site.path);
  string path = present(dir) ? sysIndConstructPath(format, dir, name.c_str()) : nullptr;
  if (path) dstat = readableFile(site.host, site.user, path, name.c_str(), file, mfail);
  nlsStrFree(path);
  nlsStrFree(dir);
  return dstat;
}

// A schema constant of the workbench object's class; the caller frees it.
PLTstatus wbConstant(ObjectPtr workBench, const char* name, string* value, integer* mfail) {
  string cls = nullptr;
  PLTstatus dstat = objGetClass(workBench, &cls);
  if (dstat == 0) dstat = g7fepGetConstant(cls, name, value, mfail);
  return dstat;
}

// The JT relation of the workbench's class from a model or a document.
struct JtRelation {
  string relClass = nullptr, relShip = nullptr, jtClass = nullptr;
  ~JtRelation() {
    for (string s : {relClass, relShip, jtClass}) nlsStrFree(s);
  }
};
PLTstatus jtRelation(ObjectPtr workBench, const char* classConst, const char* shipConst, JtRelation* rel,
                     integer* mfail) {
  PLTstatus dstat = wbConstant(workBench, classConst, &rel->relClass, mfail);
  if (dstat == 0 && *mfail == 0) dstat = wbConstant(workBench, shipConst, &rel->relShip, mfail);
  if (dstat == 0 && *mfail == 0) dstat = wbConstant(workBench, "x4ViewJtModelClassC", &rel->jtClass, mfail);
  return dstat;
}

// PLMXML: the JT file of the model's first related object, when that is a JT file.
PLTstatus modelJtFile(ObjectPtr modelObj, ObjectPtr workBench, ViewerFile* file, integer* mfail) {
  JtRelation rel;
  SetOfObjects objs = nullptr, rels = nullptr;
  PLTstatus dstat = jtRelation(workBench, "x4ViewModToJtRelClassC", "x4ViewModToJtRelShipC", &rel, mfail);
  if (dstat == 0 && *mfail == 0)
    dstat = _ExpandObject(rel.relClass, 0, rel.relClass, modelObj, rel.relShip, &objs, &rels, mfail);
  ObjectPtr jt = dstat == 0 && *mfail == 0 ? static_cast<ObjectPtr>(low_set_get(objs, 0)) : nullptr;
  if (jt && x3::isUnder(jt, "JT")) {
    FileSite site;
    dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, jt, mfail);
    if (dstat == 0 && *mfail == 0) dstat = siteOf(jt, &site, mfail);
    if (dstat == 0 && *mfail == 0) dstat = readableFile(site.host, site.user, site.path, site.tail, file, mfail);
  }
  ulyObjDisposeAll(&objs);
  ulyObjDisposeAll(&rels);
  return dstat;
}

// 3DXML for a part item: its V5 view-type models, every one examined in order; the last
// decides (a readable one sets the reference, an unreadable one clears host, account and
// path but keeps the name).
PLTstatus partViewFile(ObjectPtr partObj, ObjectPtr workBench, ViewerFile* file, integer* iStatus, integer* mfail) {
  string wbClass = nullptr;
  SetOfObjects models = nullptr, positions = nullptr;
  PLTstatus dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, partObj, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objGetClass(workBench, &wbClass);
  if (dstat == 0 && *mfail == 0)
    dstat = _x3GetAllModAndPos(wbClass, 0, wbClass, partObj, workBench, &models, &positions, mfail);
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(models); ++i) {
    ObjectPtr model = static_cast<ObjectPtr>(low_set_get(models, i));
    if (!model || !x3::isUnder(model, "x0CTFile")) continue;
    string type = nullptr;
    dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, model, mfail);
    if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(model, "g0ModelType", &type);
    if (dstat || *mfail || !equals(type, kViewType)) continue;
    *iStatus = 1;
    FileSite site;
    int exists = 0;
    dstat = siteOf(model, &site, mfail);
    if (dstat == 0 && *mfail == 0) dstat = x7FileExists(site.host, site.user, site.path, &exists, mfail);
    if (dstat == 0 && *mfail == 0 && exists) {
      replace(&file->path, site.path), replace(&file->name, site.tail), replace(&file->user, site.user);
      replace(&file->host, site.host);
    } else if (dstat == 0 && *mfail == 0) {
      replace(&file->host, nullptr), replace(&file->user, nullptr), replace(&file->path, nullptr);
    }
  }
  ulyObjDisposeAll(&models);
  ulyObjDisposeAll(&positions);
  return dstat;
}

// Appends a text to a set of a parallel set of four; a missing one as the empty text, so
// that the four sets stay in step.
void appendText(SetOfStrings set, const char* text) { low_set_add_str(set, text ? text : ""); }

// PLMXML for a part item: the JT files of each of the part's documents, superseded
// sequences with their successor among them left out; no existence test here.
PLTstatus documentJtFiles(ObjectPtr partObj, ObjectPtr workBench, SetOfStrings* sets[4], integer* iStatus,
                          integer* mfail) {
  string wbClass = nullptr;
  SetOfObjects docs = nullptr;
  PLTstatus dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, partObj, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objGetClass(workBench, &wbClass);
  if (dstat == 0 && *mfail == 0) dstat = _g3GetAllDocsOfPart(wbClass, 0, wbClass, partObj, nullptr, &docs, mfail);
  JtRelation rel;
  if (dstat == 0 && *mfail == 0 && low_set_size(docs) > 0)
    dstat = jtRelation(workBench, "x4ViewDocToJtRelClassC", "x4ViewDocToJtRelShipC", &rel, mfail);
  for (int d = 0; dstat == 0 && *mfail == 0 && d < low_set_size(docs); ++d) {
    SetOfObjects objs = nullptr, rels = nullptr;
    dstat = _ExpandObject(rel.relClass, 0, rel.relClass, static_cast<ObjectPtr>(low_set_get(docs, d)), rel.relShip,
                          &objs, &rels, mfail);
    if (dstat == 0 && *mfail == 0 && objs) dstat = _g3FilterModelsWithSeq("g0GenMod", 0, "g0GenMod", &objs, &rels, mfail);
    for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(objs); ++i) {
      ObjectPtr jt = static_cast<ObjectPtr>(low_set_get(objs, i));
      if (!x3::isUnder(jt, "JT")) continue;
      FileSite site;
      dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, jt, mfail);
      if (dstat == 0 && *mfail == 0) {
        *iStatus = 1;
        dstat = siteOf(jt, &site, mfail);
      }
      if (dstat == 0 && *mfail == 0) {
        appendText(*sets[0], site.host), appendText(*sets[1], site.user), appendText(*sets[2], site.path);
        appendText(*sets[3], site.tail);
      }
    }
    ulyObjDisposeAll(&objs);
    ulyObjDisposeAll(&rels);
  }
  ulyObjDisposeAll(&docs);
  return dstat;
}

}  // namespace

#define X3_VIEWER_FILE_REQUIRED                                                                              \
  {viewFormat, "viewFormat"}, {workBench, "workBench"}, {sHost, "sHost"}, {sUser, "sUser"},                 \
      {sFullPath, "sFullPath"}, {sNewFileName, "sNewFileName"}, {iStatus, "iStatus"}, { mfail, "mfail" }

extern "C" PLTstatus vydx0ModRepx3GetViewerFile(ObjectPtr modelRep, ObjectPtr modelObj, PLTconstString viewFormat,
                                                ObjectPtr workBench, string* sHost, string* sUser, string* sFullPath,
                                                string* sNewFileName, integer* iStatus, integer* mfail) {
  static const char label[] = "x0ModRep:x3GetViewerFile";
  X3_REQUIRE({{modelRep, "modelRep"}, {modelObj, "modelObj"}, X3_VIEWER_FILE_REQUIRED});
  feput_trace_start(label);
  *mfail = 0;
  *sHost = *sUser = *sFullPath = *sNewFileName = nullptr;
  *iStatus = 0;
  ViewerFile file;
  PLTstatus dstat = 0;
  if (std::strcmp(viewFormat, k3DXml) == 0) dstat = modelCgrFile(modelObj, &file, mfail);
  else if (std::strcmp(viewFormat, kPlmXml) == 0) dstat = modelJtFile(modelObj, workBench, &file, mfail);
  if (dstat == 0 && *mfail == 0 && file.whole()) file.handOut(sHost, sUser, sFullPath, sNewFileName);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0ModRepx3GetViewerFile)

// A failure leaves what the walk had set before it, as the sender stops on it anyway.
extern "C" PLTstatus vydx0CTItemx3GetViewerFile(ObjectPtr partRep, ObjectPtr partObj, PLTconstString viewFormat,
                                                ObjectPtr workBench, string* sHost, string* sUser, string* sFullPath,
                                                string* sNewFileName, integer* iStatus, integer* mfail) {
  static const char label[] = "x0CTItem:x3GetViewerFile";
  X3_REQUIRE({{partRep, "partRep"}, {partObj, "partObj"}, X3_VIEWER_FILE_REQUIRED});
  feput_trace_start(label);
  *mfail = 0;
  *sHost = *sUser = *sFullPath = *sNewFileName = nullptr;
  *iStatus = 0;
  PLTstatus dstat = 0;
  if (std::strcmp(viewFormat, kPlmXml) == 0) {
    *mfail = kNoSingleFile;
  } else if (std::strcmp(viewFormat, k3DXml) == 0) {
    ViewerFile file;
    dstat = partViewFile(partObj, workBench, &file, iStatus, mfail);
    file.handOut(sHost, sUser, sFullPath, sNewFileName);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemx3GetViewerFile)

#undef X3_VIEWER_FILE_REQUIRED

// The caller owns four sets whatever happens; they are filled only on success.
extern "C" PLTstatus vydx0CTItemx3GetViewerFileSet(ObjectPtr partRep, ObjectPtr partObj, PLTconstString viewFormat,
                                                   ObjectPtr workBench, SetOfStrings* pHosts, SetOfStrings* pUsers,
                                                   SetOfStrings* pFullPaths, SetOfStrings* pNewFileNames,
                                                   integer* iStatus, integer* mfail) {
  static const char label[] = "x0CTItem:x3GetViewerFileSet";
  X3_REQUIRE({{partRep, "partRep"},
              {partObj, "partObj"},
              {viewFormat, "viewFormat"},
              {workBench, "workBench"},
              {pHosts, "pHosts"},
              {pUsers, "pUsers"},
              {pFullPaths, "pFullPaths"},
              {pNewFileNames, "pNewFileNames"},
              {iStatus, "iStatus"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *iStatus = 0;
  SetOfStrings* sets[4] = {pHosts, pUsers, pFullPaths, pNewFileNames};
  for (SetOfStrings* s : sets) *s = low_set_create_str(4);
  ViewerFile file;
  PLTstatus dstat = _x3GetViewerFileAtClass(nullptr, 0, partRep, partObj, viewFormat, workBench, &file.host, &file.user,
                                            &file.path, &file.name, iStatus, mfail);
  if (dstat == 0 && *mfail == kNoSingleFile) {
    *mfail = 0;
    if (std::strcmp(viewFormat, kPlmXml) == 0) dstat = documentJtFiles(partObj, workBench, sets, iStatus, mfail);
  } else if (dstat == 0 && *mfail == 0 && file.whole()) {
    low_set_add_str(*pHosts, file.host), low_set_add_str(*pUsers, file.user);
    low_set_add_str(*pFullPaths, file.path), low_set_add_str(*pNewFileNames, file.name);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemx3GetViewerFileSet)

extern "C" PLTstatus vydx0ModRepx3GetTextForMissingMod(ObjectPtr ModRep, ObjectPtr Model, PLTconstString OldDescription,
                                                       PLTconstString OldInstanceName, string* NewDescription,
                                                       string* NewInstanceName, int* CreateItem, integer* mfail) {
  X3_REQUIRE({{ModRep, "ModRep"},
              {Model, "Model"},
              {NewDescription, "NewDescription"},
              {NewInstanceName, "NewInstanceName"},
              {CreateItem, "CreateItem"},
              {mfail, "mfail"}});
  *CreateItem = 0;
  *NewDescription = nlsStrDup(OldDescription);
  *NewInstanceName = nlsStrDup(OldInstanceName);
  return x3::neutral("x0ModRep:x3GetTextForMissingMod", mfail);
}
METHOD_ENTRY(vydx0ModRepx3GetTextForMissingMod)

extern "C" PLTstatus vydg0RepItmx3GetInfoForViewFile(ObjectPtr thisRep, ObjectPtr thisObj, PLTconstString FileName,
                                                     NVSET* nvAdditionalAttributes, integer* mfail) {
  X3_REQUIRE({{thisRep, "thisRep"},
              {thisObj, "thisObj"},
              {FileName, "FileName"},
              {nvAdditionalAttributes, "nvAdditionalAttributes"},
              {mfail, "mfail"}});
  *nvAdditionalAttributes = nullptr;
  return x3::neutral("g0RepItm:x3GetInfoForViewFile", mfail);
}
METHOD_ENTRY(vydg0RepItmx3GetInfoForViewFile)

extern "C" PLTstatus vydx0CTItemx3GetInfoForViewPart(ObjectPtr partItem, ObjectPtr partObj,
                                                     NVSET* nvAdditionalAttributes, integer* mfail) {
  X3_REQUIRE({{partItem, "partItem"},
              {partObj, "partObj"},
              {nvAdditionalAttributes, "nvAdditionalAttributes"},
              {mfail, "mfail"}});
  *nvAdditionalAttributes = nullptr;
  return x3::neutral("x0CTItem:x3GetInfoForViewPart", mfail);
}
METHOD_ENTRY(vydx0CTItemx3GetInfoForViewPart)
