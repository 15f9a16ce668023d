// Part: CATIA attaches or changes the black box of a part. Files are removed and added on
// the part's black-box document, root and sub-files marked, and the exchange data comes
// back with every file of the black box and status lines for the CAD side. Every file to
// add is checked (its extension, a plain name, not registered yet) before anything is
// removed, so that a refused request changes nothing. What was stored before a later
// failure stays stored. Also the lookup of the one file object registered under a name.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/nvs.h"
#include "sysutil/sys_file.h"
#include "sysutil/sys_list.h"
#include "sysutil/sys_objset.h"
#include "sysutil/sys_objset_form.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/Part_blackbox.h"
#include "vyd/src/x3Custom.h"
#include "vyd/vydutil/x7Exmap.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;

namespace {

const char kUnit[] = "Part";
const char kLabel[] = "Part:x3AttOrUpdBlackBox";
constexpr integer kFailed = 1001;
// Returned by answerOne when the object set yields no new object. vydPartx3AttOrUpdBlackBox passes
// this status on to its caller, but unlike any other nonzero status it still hands the object set
// back.
constexpr PLTstatus kNoAnswerObject = 20;

// A slot that answers null reads as an empty string, so callers can build and compare strings
// without a null test; they cannot tell the two cases apart.
std::string slot(sysObj* obj, const char* name) {
  const char* v = sys_obj_slotvalue_get(obj, name);
  return v ? v : "";
}

// The elements of a list slot, each copied at once (the list library reuses its buffer).
std::vector<std::string> listSlot(sysObj* obj, const char* name) {
  // The named copy keeps the list text alive while it is split into elements.
  const std::string list = slot(obj, name);
  return sysStrListElements(list.c_str()).texts();
}

// The caller owns the set and must low_set_destroy it. One more than the number of values is asked
// for, so an empty vector still passes 1.
SetOfStrings stringSet(const std::vector<std::string>& values) {
  SetOfStrings set = low_set_create_str(static_cast<int>(values.size()) + 1);
  for (const std::string& v : values) low_set_add_str(set, v.c_str());
  return set;
}

// The registered file objects of `fileType` under `fileName`: *one a copy of the only
// hit (null for none or several), *hits their number; one query for both.
PLTstatus registered(const char* fileType, const char* fileName, ObjectPtr* one, int* hits, integer* mfail) {
  *one = nullptr;
  *hits = 0;
  // Each step runs only while the status is 0, and the select is disposed on every path before the
  // status is looked at. *mfail is read here but not cleared, so it must be 0 on entry or a good
  // result is dropped.
  SqlPtr select = nullptr;
  Objs found;
  PLTstatus st = oiSqlCreateSelect(&select);
  if (st == 0) st = oiSqlWhereBegParen(&select);
  if (st == 0) st = oiSqlWhereEQ(&select, "WorkingRelativePath", fileName);
  if (st == 0) st = oiSqlWhereEndParen(&select);
  if (st == 0) st = _QueryWhere(fileType, 0, fileType, select, found.out(), mfail);
  oiSqlDispose(&select);
  if (st != 0 || *mfail != 0) return st;
  *hits = found.size();
  // The hit is copied because the found set is local to this call. With 2 hits *one stays null,
  // *hits is 2 and the status is 0, so a caller who cares must look at the count.
  return *hits == 1 ? objCopy(found.at(0), one) : 0;
}

// One requested file; cls stays empty until collectAdds has derived it from the extension of name.
struct FileToAdd {
  std::string number, name, cls;
};

// The state of one request. The entry point fills mgr, root and box before it calls run(), and the
// steps of run() then pass their results on through the fields. The destructor removes the object
// set, so a copy would remove it twice; hence copying is deleted.
struct BlackBoxUpdate {
  BlackBoxUpdate(ObjectPtr p, integer* f) : part(p), mfail(f) {}
  BlackBoxUpdate(const BlackBoxUpdate&) = delete;
  BlackBoxUpdate& operator=(const BlackBoxUpdate&) = delete;
  ~BlackBoxUpdate() { sys_objset_rm(&mgr); }

  ObjectPtr part;
  integer* mfail;
  sysObjSet* mgr = nullptr;
  // root and box are looked up in mgr and are not released on their own; they must not be used
  // once mgr is removed.
  sysObj* root = nullptr;
  sysObj* box = nullptr;
  // Null after document() means that the part has no black-box document, which run() answers as a
  // failure of the request.
  Obj doc;
  // files and rels hold the state before the change until reread() replaces them.
  Objs files, rels, added;
  // Set by removals() even when nothing is to be removed, because addFiles() passes it on.
  std::string identifier;
  std::vector<FileToAdd> adds;
  // Filled by reread(): tails[i] belongs to files.at(i), which is how mark() gets from a name to
  // its object.
  std::vector<std::string> tails;  // parallel to the files

  void stat(const std::string& line) { sys_obj_slot_append(root, "STATS", line.c_str()); }
  void stats(std::initializer_list<std::string> lines) {
    for (const std::string& l : lines) stat(l);
  }
  // The refusal travels in *mfail while the status is 0. That way the entry point still converts
  // the object set back, and the STATS lines written here reach the CAD side.
  PLTstatus refuse(const char* reason, const std::string& name) {
    stats({reason, name, "Transaction cancelled."});
    feput_trace(kLabel, "%s %s\n", reason, name.c_str());
    *mfail = kFailed;
    return 0;
  }

  PLTstatus document() {
    G0_STEP(kLabel, "g3GetBlackBoxDocument", _g3GetBlackBoxDocumentAtClass(nullptr, 0, part, doc.out(), mfail));
    if (!doc.p) return 0;
    // *mfail is examined right below, because a refused document is first shown to the user by
    // name. It stays set afterwards, so the request still ends as a failure.
    G0_CALL(kLabel, "x3ValidateUpdateDoc", _x3ValidateUpdateDocAtClass(nullptr, 0, doc.p, mfail));
    if (*mfail) {
      NVSET params = nullptr;
      const char* name = attr(doc.p, "DocumentName");
      dlow_nvs_set(&params, "DOCUMENTNAME", name ? name : "");
      PLTstatus st = uiShowText("23x0PrdDoc002", params, 0, *mfail, kUnit, kLabel, __LINE__);
      dlow_nvs_destroy(&params);
      return st;
    }
    return 0;
  }

  // The files to add, each with the class its extension names, refused before any change.
  PLTstatus collectAdds() {
    // Each list element is the key of another object in mgr, which carries the part number and
    // file name.
    for (const std::string& key : listSlot(box, "FILES_TO_BE_ADDED")) {
      sysObj* obj = sys_objset_obj_get(mgr, key.c_str());
      FileToAdd f{slot(obj, "CATIA_PARTNUMBER"), slot(obj, "FILENAME"), ""};
      if (!x7IsPlainFileName(f.name.c_str())) return refuse("The following file name is not a plain file name:", f.name);
      // The extension lookup takes a writable buffer, so it gets a copy and f.name stays intact
      // for the reports.
      std::string name = f.name;
      const char* ext = sys_pathfile_extension(name.data());
      const std::string e = ext ? ext : "";
      // The comparison is exact, including case: "bolt.CATPart" selects g4BlackBoxModDataClassC,
      // while "bolt.catpart" or a name without an extension selects nothing and is refused.
      const char* constant = e == "CATPart"      ? "g4BlackBoxModDataClassC"
                             : e == "CATProduct" ? "g4BlackBoxPrdDataClassC"
                             : e == "model"      ? "g4BlackBoxV4ModDataClassC"
                                                 : nullptr;
      if (!constant) return refuse("The following file cannot be part of a black box:", f.name);
      Str cls;
      G0_CALL(kLabel, "g7fepGetConstant", getConstant("x0WkBnch", constant, cls));
      f.cls = cls.c() ? cls.c() : "";
      adds.push_back(f);
    }
    // A name registered more than once is refused too, though no one object answers it.
    for (const FileToAdd& f : adds) {
      Obj one;
      int hits = 0;
      G0_STEP(kLabel, "x7GetRegisteredFileObj", registered(f.cls.c_str(), f.name.c_str(), one.out(), &hits, mfail));
      // one.p covers exactly one hit and the count covers several, so only a file with 0 hits
      // passes.
      if (one.p || hits > 1) return refuse("The following file is already registered in Rovuzivod:", f.name);
    }
    return 0;
  }

  PLTstatus removals() {
    // With no files in the black box yet, the part's own OBID becomes the identifier and the
    // removal list is not read.
    if (files.size() == 0) {
      identifier = attr(part, "OBID") ? attr(part, "OBID") : "";
      return 0;
    }
    // Otherwise the first file supplies the identifier. This has to come before the early return
    // for an empty removal list.
    const char* id = attr(files.at(0), "g0ContainedByBlackBox");
    identifier = id ? id : "";
    const std::vector<std::string> names = listSlot(box, "FILES_TO_BE_REMOVED");
    if (names.empty()) return 0;
    SetOfStrings asked = stringSet(names), removed = nullptr;
    PLTstatus st = _x3RemoveBlackBoxFilesAtClass(nullptr, 0, part, asked, files.p, rels.p, &removed, mfail);
    low_set_destroy(&asked);
    // The lines list what the method says it removed, not what was asked for. Both sets are
    // destroyed whether or not the call succeeded.
    if (st == 0 && *mfail == 0) {
      if (low_set_size(removed) == 0) {
        stats({"- No files have been removed.", ""});
      } else {
        stat("- Removed the following files:");
        for (int i = 0; i < low_set_size(removed); ++i) stat(low_set_get_str(removed, i));
        stats({"", ""});
      }
    }
    low_set_destroy(&removed);
    return st;
  }

  PLTstatus addFiles() {
    if (adds.empty()) return 0;
    // Three parallel lists: the same index in each describes the same file, so they must be filled
    // together.
    std::vector<std::string> numbers, names, classes;
    for (const FileToAdd& f : adds) {
      numbers.push_back(f.number);
      names.push_back(f.name);
      classes.push_back(f.cls);
    }
    SetOfStrings n = stringSet(numbers), f = stringSet(names), c = stringSet(classes);
    PLTstatus st = _x3AddBlackBoxFilesAtClass(nullptr, 0, part, identifier.c_str(), n, f, c, added.out(), mfail);
    // Destroyed before the status is tested, so a failed call releases them too.
    for (SetOfStrings* s : {&n, &f, &c}) low_set_destroy(s);
    if (st) return st;
    if (*mfail) return 0;
    stat("- Added the following files:");
    for (const std::string& name : names) stat(name);
    stat("");
    if (added.size() > 0)
      G0_STEP(kLabel, "x3AttachBlackBoxFiles", _x3AttachBlackBoxFilesAtClass(nullptr, 0, doc.p, added.p, mfail));
    return 0;
  }

  // The black box as it is now, with the path tails by which the CAD side names its files.
  PLTstatus reread() {
    // The sets read at the start of run() predate the removals and additions, so they are dropped
    // before the new read.
    ulyObjDisposeAll(&files.p);
    ulyObjDisposeAll(&rels.p);
    G0_STEP(kLabel, "g3GetBlackBoxFiles", _g3GetBlackBoxFilesAtClass(nullptr, 0, part, files.out(), rels.out(), mfail));
    for (int i = 0; i < files.size(); ++i) {
      ObjectPtr file = files.at(i);
      const char* path = attr(file, "WorkingRelativePath");
      // Without a path there is no tail to match in mark(), so the whole request fails here rather
      // than leaving a file that cannot be named.
      if (!path || !*path) {
        feput_trace(kLabel, "a black-box file without WorkingRelativePath\n");
        *mfail = kFailed;
        return 0;
      }
      tails.emplace_back(x7GetPathTail(nullptr, nullptr, path));
      if (isUnderParent(attr(file, "Class"), "x0CTFile")) {
        G0_STEP(kLabel, "x3SetCatiaModelSize", _x3SetCatiaModelSizeAtClass(nullptr, 0, file, mfail));
        G0_STEP(kLabel, "x3SetLastCatiaUpdate", _x3SetLastCatiaUpdateAtClass(nullptr, 0, file, mfail));
      }
    }
    return 0;
  }

  // Sets g0RootOfBlackBox to `value` on each file named in the list slot. Names are compared
  // exactly with the tails, and the first match wins. It needs the tails from reread().
  PLTstatus mark(const char* listName, const char* value, const char* headerOne, const char* headerMany) {
    const std::vector<std::string> names = listSlot(box, listName);
    if (names.empty()) return 0;
    stat(names.size() == 1 ? headerOne : headerMany);
    for (const std::string& name : names) {
      size_t i = 0;
      while (i < tails.size() && tails[i] != name) ++i;
      // An unknown name does not fail the request: it is noted in STATS, shown to the user and
      // skipped. Only a failing message call ends the loop.
      if (i == tails.size()) {
        stat(name + " (not found)");
        NVSET params = nullptr;
        dlow_nvs_set(&params, "FILENAME", name.c_str());
        PLTstatus st = uiShowText("23Part019", params, 0, 0, kUnit, kLabel, __LINE__);
        dlow_nvs_destroy(&params);
        if (st) return st;
        continue;
      }
      ObjectPtr file = files.at(static_cast<int>(i));
      G0_CALL(kLabel, "objSetAttribute g0RootOfBlackBox", objSetAttribute(file, "g0RootOfBlackBox", value));
      G0_STEP(kLabel, "updateInFrame", updateInFrame(kLabel, attr(file, "Class"), file, mfail));
      // Listed only after the update went through, so STATS names no file whose mark was not
      // stored.
      stat(name);
    }
    stat("");
    return 0;
  }

  // Adds one object for `file` to mgr under a freshly created key. The box lists that key only
  // once the object exists, so the CAD side can follow it from ATTACHED_FILEOBJECTS.
  PLTstatus answerOne(ObjectPtr file, const std::string& exmap, const std::string& sep) {
    Str key, name;
    G0_STEP(kLabel, "g7CreateOBID", g7CreateOBID(key.out(), mfail));
    sysObj* out = nullptr;
    if (!sys_objset_obj_create(mgr, key.c(), &out) || !out) return kNoAnswerObject;
    sys_obj_slot_append(box, "ATTACHED_FILEOBJECTS", key.c());
    G0_STEP(kLabel, "x7GetFullFileName", x7GetFullFileName(file, name.out(), mfail));
    const std::string fileName = name.c() ? name.c() : "";
    sys_obj_slot_set(out, "FILENAME", fileName.c_str());
    sys_obj_slot_append(box, "ATTACHED_FILEOBJECT_FILENAMES", fileName.c_str());
    // The verdict goes into its own variable, not *mfail: a file that may not be saved is answered
    // with CHANGEABLE "0" and does not fail the request.
    integer refused = 0;
    G0_CALL(kLabel, "x3ValidateSaveModel", _x3ValidateSaveModelAtClass(nullptr, 0, file, &refused));
    auto text = [&](const char* a) { return attr(file, a) ? attr(file, a) : ""; };
    sys_obj_slot_set(out, "ID", text("OBID"));
    sys_obj_slot_set(out, "CLASSNAME", text("Class"));
    sys_obj_slot_set(out, "CHANGEABLE", refused ? "0" : "1");
    sys_obj_slot_set(out, "DB_NAME", text("CurDbName"));
    sys_obj_slot_set(out, "BLACKBOX", "+");
    // The separator is added only where the map does not already end with it: "/x/map" and
    // "/x/map/" with "/" and "a.CATPart" both give "/x/map/a.CATPart". The size test keeps the
    // subtraction from wrapping around when the map is shorter than the separator.
    const bool ends = !sep.empty() && exmap.size() >= sep.size() &&
                      exmap.compare(exmap.size() - sep.size(), sep.size(), sep) == 0;
    sys_obj_slot_set(out, "EXTERNAL_LOCATION", (exmap + (ends ? "" : sep) + fileName).c_str());
    sys_obj_slot_set(out, "CATIA_PARTNUMBER", text("DataItemDesc"));
    G0_STEP(kLabel, "x7SetObjMgrUserDefProps", x7SetObjMgrUserDefProps(out, file, mfail));
    return 0;
  }

  // The exchange map is asked only for a file to answer.
  PLTstatus answer() {
    if (files.size() == 0) return 0;
    Str exmap, sep;
    G0_STEP(kLabel, "x7ReadExchngMapInCom", x7ReadExchngMapInCom(exmap.out(), mfail));
    G0_STEP(kLabel, "x7GetDirSeparator", x7GetDirSeparator(sep.out(), mfail));
    const std::string map = exmap.c() ? exmap.c() : "", s = sep.c() ? sep.c() : "";
    for (int i = 0; i < files.size(); ++i) G0_STEP(kLabel, "answerOne", answerOne(files.at(i), map, s));
    return 0;
  }

  // The order matters. collectAdds() must precede removals() so that a refusal changes nothing,
  // removals() sets the identifier for addFiles(), and reread() builds the tails for mark(). Roots
  // are marked before sub-files, so a name in both lists ends up as "-".
  PLTstatus run() {
    G0_STEP(kLabel, "document", document());
    // A missing document is reported through STATS and ACTION_RESULT alone; the status returned is
    // 0.
    if (!doc.p) {
      stats({"- The document where the black box files should be attached to does not exist.",
             "The VYD data structure has not been created yet in Rovuzivod.",
             "Please update Rovuzivod before attaching a Black Box to the structure.", ""});
      sys_obj_slot_set(root, "ACTION_RESULT", "FAILURE");
      return 0;
    }
    G0_STEP(kLabel, "g3GetBlackBoxFiles", _g3GetBlackBoxFilesAtClass(nullptr, 0, part, files.out(), rels.out(), mfail));
    G0_STEP(kLabel, "collectAdds", collectAdds());
    G0_STEP(kLabel, "removals", removals());
    G0_STEP(kLabel, "addFiles", addFiles());
    G0_STEP(kLabel, "reread", reread());
    G0_STEP(kLabel, "root files", mark("CURRENT_ROOT_FILES", "+", "- Root File:", "- Root Files:"));
    G0_STEP(kLabel, "sub-files", mark("CURRENT_SUB_FILES", "-", "- Sub-File:", "- Sub-Files:"));
    G0_STEP(kLabel, "answer", answer());
    sys_obj_slot_set(root, "ACTION_RESULT", "SUCCESS");
    return 0;
  }
};

}  // namespace

// Gives callers the lookup without the hit count, so a null *fileObj with status 0 can mean no
// file or several.
extern "C" PLTstatus x7GetRegisteredFileObj(PLTconstString fileType, PLTconstString fileName, ObjectPtr* fileObj,
                                            integer* mfail) {
  PLTstatus dstat = Args("x7GetRegisteredFileObj", kUnit)
                        .need(fileType, "fileType")
                        .need(fileName, "fileName")
                        .need(fileObj, "fileObj")
                        .need(mfail, "mfail")
                        .result();
  // Leaves before *mfail is written, since mfail itself may be the null argument.
  if (dstat) return dstat;
  *mfail = 0;
  int hits = 0;
  return registered(fileType, fileName, fileObj, &hits, mfail);
}

extern "C" PLTstatus vydPartx3AttOrUpdBlackBox(ObjectPtr thisPtr, SetOfStrings* objMgrSet, integer* mfail) {
  // The third test reads *objMgrSet only when the pointer is not null, because the argument is
  // evaluated before any result is looked at.
  PLTstatus dstat = Args("vydPartx3AttOrUpdBlackBox", kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(objMgrSet, "objMgrSet")
                        .need(objMgrSet ? *objMgrSet : nullptr, "*objMgrSet")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(kLabel);
  *mfail = 0;
  BlackBoxUpdate u(thisPtr, mfail);
  u.mgr = vydut_conv_strlist_to_objmgr(*objMgrSet);
  u.root = sys_objset_obj_get(u.mgr, "ROOT");
  // The root's BLACKBOX slot holds the key of the object with the file lists.
  u.box = sys_objset_obj_get(u.mgr, slot(u.root, "BLACKBOX").c_str());
  MetaPtr m = nullptr;
  // When this fails, run() is skipped and the caller's set stays as it was.
  dstat = oiMetaGetDefaultMeta(&m);
  if (dstat == 0) dstat = u.run();
  // An answer object that could not be made still sends the rest back.
  if (dstat == 0 || dstat == kNoAnswerObject) {
    // Covers refusals and failed steps, which come back with status 0 and a nonzero *mfail.
    if (*mfail) sys_obj_slot_set(u.root, "ACTION_RESULT", "FAILURE");
    // The caller's set is replaced only on this path; after any other status it still holds the
    // request as sent. The new list is made from mgr, which lives until u goes out of scope.
    vydut_strset_destroy(objMgrSet);
    *objMgrSet = vydut_conv_objmgr_to_strlist(u.mgr);
  }
  feput_trace_end(kLabel, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3AttOrUpdBlackBox)
