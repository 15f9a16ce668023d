// The CATIA catalog functions: the catalogs the CAD side may browse or edit (through the
// user's query dialog where the site asks for it), the script the user picks for a
// catalog, the part and product file of a catalog element's handle, the object or newest
// version of a catalog element, and the objects that customer keys name.
#include "vyd/src/x3Custom.h"

#include <cstring>
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/objlist.h"
#include "plt/query.h"
#include "plt/set.h"
#include "plt/ui.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_string.h"
#include "vyd/msg/vydmess.h"

namespace {

// The class used for setting up the query dialog, running the query and filtering its result, so
// all three work on the same kind of object whatever className the caller passes.
const char kCatalogClass[] = "x0CatClg";

// Null and the empty string both count as absent; the null test has to come first because the
// second one reads the first character.
bool present(const char* s) { return s && *s; }

// A dialog set up by the exit with its two working sets, released on every path.
struct Dialog {
  // The handles start as null, so the destructor can run after a setUp that failed halfway. The
  // struct owns them: a copy would release the same handles twice, which is why both users keep it
  // as one local.
  ObjectPtr obj = nullptr;
  SetOfObjects work = nullptr, items = nullptr;
  ~Dialog() {
    objDispose(obj);
    // The two sets are released differently: `work` goes as a bare set, `items` through the call
    // that takes its objects along.
    low_set_destroy(&work);
    ulyObjDisposeAll(&items);
  }
  PLTstatus setUp(const char* cls, integer* mfail) {
    // No object is handed over, since a query dialog describes none yet; what the user fills in
    // later serves as the query's criteria.
    return _SetUpDialog(cls, 0, cls, "QueryDialogC", nullptr, &work, &items, &obj, mfail);
  }
  // Shown again and again until a button that ends it; nothing queued is the close button.
  PLTstatus interact(std::string* button) {
    PLTstatus dstat = 0;
    for (;;) {
      string pressed = nullptr;
      // The button name is copied into the std::string before the platform string is freed. With
      // no name given it becomes "", which ends nothing below, so the dialog comes up again.
      dstat = uiShowUserDialog(obj, &pressed);
      *button = pressed ? pressed : "";
      nlsStrFree(pressed);
      // A failing status also ends the loop, otherwise a dialog that can't be shown would be
      // retried forever. Cancel and close return 0 just like OK, so the caller has to look at the
      // button text before it goes on to query.
      if (dstat || *button == "OKButton" || *button == "CancelButton" || *button == "CloseButton") break;
    }
    return dstat;
  }
};

// The catalogue text of `id` as a new string, null when the platform has none.
PLTstatus textOf(const char* id, string* text) {
  *text = nullptr;
  PLTstatus dstat = nlsGetText(id, nullptr, text);
  // A text that doesn't exist is no reason to fail the whole method: the status becomes 0 and the
  // text stays null, so callers must cope with null. Other errors pass through.
  return dstat == PLT_ERR_NOTEXT ? 0 : dstat;
}

// The names under which the scripts are offered, inflated where empty; a name found twice
// refuses the choice with mfail 1001.
PLTstatus scriptNames(SetOfObjects scripts, SetOfStrings* names, integer* mfail) {
  *names = low_set_create_str(low_set_size(scripts) + 1);
  PLTstatus dstat = 0;
  // One name is added per script, in the order of the scripts, so position i in both sets means
  // the same script. Skipping a script here would shift the names after it.
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(scripts); ++i) {
    ObjectPtr s = static_cast<ObjectPtr>(low_set_get(scripts, i));
    string name = nullptr;
    dstat = objGetAttribute(s, "DisplayedName", &name);
    if (dstat == 0 && !present(name)) {
      // Inflating fills the attribute on the object itself, so it has to be read a second time to
      // get the name.
      dstat = _InflateDisplayedNameAtClass(nullptr, 0, s, mfail);
      if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(s, "DisplayedName", &name);
    }
    if (dstat || *mfail) break;
    // With the names "A", "B", "A" the third is found at position 0 and the choice is refused,
    // since the user could not tell the two apart. A script still unnamed after inflating enters
    // as "", so one such script passes and a second counts as a duplicate.
    if (low_set_find_str(*names, name ? name : "") >= 0) *mfail = 1001;
    else low_set_add_str(*names, name ? name : "");
  }
  return dstat;
}

// Lets the user pick one of the scripts by name. The names are built first, so a duplicate ends
// the call before any dialog appears. The set of scripts stays with the caller; the names and the
// headline are released here on success and failure alike.
PLTstatus selectScript(SetOfObjects scripts, ObjectPtr* scriptObj, integer* mfail) {
  SetOfStrings names = nullptr;
  string headline = nullptr;
  PLTstatus dstat = scriptNames(scripts, &names, mfail);
  if (dstat == 0 && *mfail == 0) dstat = textOf("100x0CatScr001", &headline);
  // A headline without a text is shown as an empty one.
  if (dstat == 0 && *mfail == 0)
    dstat = _x3UserSelectItem("x1Select", 0, "x1Select", headline ? headline : "", scripts, names, scriptObj, mfail);
  nlsStrFree(headline);
  low_set_destroy(&names);
  return dstat;
}

// A customer key: every attribute named equal to the value at its position. Lists that
// are empty or of unequal length name nothing (an empty condition would match every
// object); a name the class lacks is refused before any query.
PLTstatus findByCustomerKey(const char* cls, SetOfStrings attrs, SetOfStrings values, ObjectPtr* found,
                            integer* mfail) {
  const int n = low_set_size(attrs);
  // Two attributes with one value end here with status 0 and *found untouched. The callers set it
  // to null beforehand, so they report no object and no failure.
  if (n == 0 || n != low_set_size(values)) return 0;
  MetaPtr meta = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  for (int i = 0; dstat == 0 && i < n; ++i) {
    int has = 0;
    // Stops at the first unknown name with PLT_ERR_NOTFOUND in the status, unlike the list check
    // above, which returns 0. A misspelt attribute is thereby told apart from a key that names
    // nothing.
    dstat = metaIsClassAttribute(meta, cls, low_set_get_str(attrs, i), &has);
    if (dstat == 0 && !has) dstat = PLT_ERR_NOTFOUND;
  }
  SetOfStrings select = nullptr;
  if (dstat == 0) dstat = oiSqlCreateSelect(&select);
  for (int i = 0; dstat == 0 && i < n; ++i) {
    // The AND goes between conditions, never before the first: two attributes give EQ, AND, EQ,
    // and a single one gives just EQ.
    if (i) dstat = oiSqlWhereAND(&select);
    if (dstat == 0) dstat = oiSqlWhereEQ(&select, low_set_get_str(attrs, i), low_set_get_str(values, i));
  }
  if (dstat == 0) dstat = x3::firstOf(cls, select, nullptr, found, mfail);
  // Reached on failure too, so a half-built condition is released, as is one that was never
  // created.
  oiSqlDispose(&select);
  return dstat;
}

// The newest version of a catalog element: the latest revision of a part master, the last
// sequence of a superseded CATIA file, else the element itself. *newest takes over `found`.
PLTstatus newestOf(ObjectPtr found, ObjectPtr* newest, integer* mfail) {
  // From here on `found` belongs to this function: it is returned through *newest or disposed,
  // also on failure. A caller must not touch it afterwards.
  PLTstatus dstat = 0;
  ObjectPtr other = nullptr;
  if (x3::isUnder(found, "PartMstr")) {
    // A master for which no revision comes back leaves `other` null, and the master itself is then
    // the answer.
    dstat = _GetLatestRevisionAtClass(nullptr, 0, found, &other, mfail);
  } else if (x3::isUnder(found, "x0CTFile")) {
    string superseded = nullptr;
    dstat = objGetAttribute(found, "Superseded", &superseded);
    // Only the exact mark "+" asks for the last sequence. A file with another value or none is
    // taken as current and returned as it is.
    if (dstat == 0 && superseded && std::strcmp(superseded, "+") == 0)
      dstat = _GetLastCkiCkoSequenceAtClass(nullptr, 0, found, &other, mfail);
  }
  if (dstat == 0 && *mfail == 0 && other) {
    // The newer object replaces the element, so the element is released here; nobody else holds it
    // any more.
    objDispose(found);
    *newest = other;
  } else if (dstat == 0 && *mfail == 0) {
    *newest = found;
  } else {
    // On failure neither object is handed out, and *newest keeps the null its caller gave it.
    // `other` may have been filled before the call reported its mfail.
    objDispose(other);
    objDispose(found);
  }
  return dstat;
}

}  // namespace

// Queries the catalogs either directly or with criteria from the user's dialog, then runs both
// results through the same sequence filter. Leaving the dialog by cancel or close is no failure:
// status and mfail stay 0 and the set stays null.
extern "C" PLTstatus vydx0WkBnchx3GetCatalogsForCatia(PLTconstString className, SetOfObjects* pCatalogs,
                                                      integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetCatalogsForCatia";
  X3_REQUIRE({{className, "className"}, {pCatalogs, "pCatalogs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pCatalogs = nullptr;
  string interactive = nullptr;
  PLTstatus dstat = cfgGetValue("VYD_QUERY_CATALOG_INTERACTIVE", &interactive);
  // The comparison is exact: "ON" brings the dialog, while "on", another value or no setting at
  // all takes the direct query without criteria.
  if (dstat == 0 && !(interactive && std::strcmp(interactive, "ON") == 0)) {
    dstat = _Query2(kCatalogClass, 0, kCatalogClass, nullptr, pCatalogs, mfail);
  } else if (dstat == 0) {
    Dialog dialog;
    std::string button;
    dstat = dialog.setUp(kCatalogClass, mfail);
    if (dstat == 0 && *mfail == 0) dstat = dialog.interact(&button);
    // Dismissing ends the display but not the object: the query below still reads its criteria
    // from dialog.obj, which the destructor disposes at the end of this block.
    if (dstat == 0 && *mfail == 0) dstat = uiDismissDialog(dialog.obj);
    if (dstat == 0 && *mfail == 0 && button == "OKButton")
      dstat = _Query2(kCatalogClass, 0, kCatalogClass, dialog.obj, pCatalogs, mfail);
  }
  // The filter works on the set in place and is skipped when there is nothing to filter, as after
  // a cancel.
  if (dstat == 0 && *mfail == 0 && low_set_size(*pCatalogs) > 0)
    dstat = _g3FilterClgDataWithSeq(kCatalogClass, 0, kCatalogClass, pCatalogs, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetCatalogsForCatia)

extern "C" PLTstatus vydx0WkBnchx3GetCatalogsForEdit(PLTconstString className, SetOfObjects* pCatalogs,
                                                     integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetCatalogsForEdit";
  X3_REQUIRE({{className, "className"}, {pCatalogs, "pCatalogs"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pCatalogs = nullptr;
  // Editing offers the same catalogs as browsing, including the dialog where it is switched on.
  // The message is sent to the class rather than calling the function above directly, and its
  // status and mfail are passed on unchanged.
  PLTstatus dstat = _x3GetCatalogsForCatia("x0WkBnch", 0, "x0WkBnch", pCatalogs, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetCatalogsForEdit)

extern "C" PLTstatus vydg0GenBinx3GetScriptForInsClg(PLTconstString classname, PLTconstString sOldFilename,
                                                     PLTconstString sOldDescription, PLTconstString sOldObid,
                                                     PLTconstString sOldClassname, PLTconstString sOldDbName,
                                                     PLTconstString sOldMstrObid, PLTconstString sOldMstrClassname,
                                                     PLTconstString sOldMstrDbName, ObjectPtr* scriptObj,
                                                     string* sMstrObid, string* sMstrClassname, string* sMstrDName,
                                                     string* sErrorMsg, integer* mfail) {
  static const char label[] = "g0GenBin:x3GetScriptForInsClg";
  (void)sOldDescription, (void)sOldObid, (void)sOldClassname, (void)sOldDbName;
  (void)sOldMstrObid, (void)sOldMstrClassname, (void)sOldMstrDbName;
  // sOldFilename is left out of the required arguments because it may be null or empty; the dialog
  // then opens without a preset file name.
  X3_REQUIRE({{classname, "classname"},
              {scriptObj, "scriptObj"},
              {sMstrObid, "sMstrObid"},
              {sMstrClassname, "sMstrClassname"},
              {sMstrDName, "sMstrDName"},
              {sErrorMsg, "sErrorMsg"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *scriptObj = nullptr;
  *sErrorMsg = *sMstrObid = *sMstrClassname = *sMstrDName = nullptr;
  *mfail = 0;
  string scriptClass = nullptr;
  // Lives until the function returns, because the query and the choice of a script come after the
  // dialog was dismissed and the query still needs its object.
  Dialog dialog;
  std::string button;
  SetOfObjects scripts = nullptr;
  PLTstatus dstat = g7fepGetConstant("g0GenWB", "g4CatiaScriptClassC", &scriptClass, mfail);
  if (dstat == 0 && *mfail == 0) dstat = dialog.setUp(scriptClass, mfail);
  if (dstat == 0 && *mfail == 0 && present(sOldFilename)) {
    // For "frame.CATScript" the entry becomes "*frame.CATScript", so that a folder in front of the
    // name in the working path does not prevent a match.
    const std::string entry = std::string("*") + sOldFilename;
    // Emptied first, so the old file's name is the one entry in the list and not an addition to a
    // preset one.
    dstat = objSetList(dialog.obj, "WorkingRelativePathList", nullptr);
    if (dstat == 0) dstat = objListAdd(dialog.obj, "WorkingRelativePathList", entry.c_str());
  }
  // A failing dialog is reported as mfail 1001 with dstat still 0, where the catalog query returns
  // the status itself. The non-zero mfail skips the dismissal, the query and the choice below.
  if (dstat == 0 && *mfail == 0 && dialog.interact(&button)) *mfail = 1001;
  if (dstat == 0 && *mfail == 0) dstat = uiDismissDialog(dialog.obj);
  if (dstat == 0 && *mfail == 0 && button != "OKButton") {
    // Cancel and close answer a message and no script, with mfail 0. A caller therefore has to
    // check scriptObj or sErrorMsg, not just the two return codes.
    dstat = textOf("100g0GenBin003", sErrorMsg);
  } else if (dstat == 0 && *mfail == 0) {
    dstat = _Query2(scriptClass, 0, scriptClass, dialog.obj, &scripts, mfail);
    // A refused query and an empty result get the same message. After a refusal mfail keeps the
    // query's value; after an empty result it is 0. The selection runs only with at least one
    // script at hand.
    if (dstat == 0 && (*mfail || low_set_size(scripts) == 0)) dstat = textOf("100g0GenBin001", sErrorMsg);
    else if (dstat == 0) dstat = selectScript(scripts, scriptObj, mfail);
  }
  ulyObjDisposeAll(&scripts);
  sys_string_free(&scriptClass);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3GetScriptForInsClg)

extern "C" PLTstatus vydg0GenBinx3GetScriptForUseClg(PLTconstString classname, PLTconstString sObid,
                                                     PLTconstString sClassname, PLTconstString sDbName,
                                                     PLTconstString sMstrObid, PLTconstString sMstrClassname,
                                                     PLTconstString sMstrDbName, ObjectPtr* scriptObj,
                                                     string* sErrorMsg, integer* mfail) {
  static const char label[] = "g0GenBin:x3GetScriptForUseClg";
  (void)sMstrObid, (void)sMstrClassname, (void)sMstrDbName;
  X3_REQUIRE({{classname, "classname"},
              {sObid, "sObid"},
              {sClassname, "sClassname"},
              {sDbName, "sDbName"},
              {scriptObj, "scriptObj"},
              {sErrorMsg, "sErrorMsg"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *scriptObj = nullptr;
  *sErrorMsg = nullptr;
  *mfail = 0;
  ObjectPtr rel = nullptr;
  // The stored OBID, class and database identify the script directly, so no user is asked. This
  // method puts no text in sErrorMsg, which stays null on each path.
  PLTstatus dstat = _g3GetObjViaObidAndDB("g0GenWB", 0, "g0GenWB", sClassname, sObid, sDbName, nullptr, nullptr,
                                          nullptr, scriptObj, &rel, mfail);
  // The lookup can also return a relation; nobody asks for it here, so it is released at once.
  objDispose(rel);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenBinx3GetScriptForUseClg)

extern "C" PLTstatus vydx0WkBnchx3GetCatalogObjects(PLTconstString classname, PLTconstString objecthandle,
                                                    ObjectPtr* pPartObject, ObjectPtr* pProductObject,
                                                    SetOfStrings* vStats, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetCatalogObjects";
  X3_REQUIRE({{classname, "classname"},
              {objecthandle, "objecthandle"},
              {pPartObject, "pPartObject"},
              {pProductObject, "pProductObject"},
              {vStats, "vStats"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pPartObject = *pProductObject = nullptr;
  ObjectPtr wb = nullptr;
  SetOfObjects files = nullptr;
  // A handle that yields no part makes the steps below drop out one by one, and the method returns
  // 0 with both objects null.
  PLTstatus dstat = _FindObjFromHandle("Part", 0, "Part", objecthandle, pPartObject, mfail);
  if (dstat == 0 && *mfail == 0 && *pPartObject) dstat = _g3GlobPtrGet("x0WkBnch", 0, "x0WkBnch", "x0WkBnch", &wb, mfail);
  // The product file lookup needs the workbench object, so a part without one is a failure and not
  // just a missing product. The part already found stays in *pPartObject.
  if (dstat == 0 && *mfail == 0 && *pPartObject && !wb) *mfail = 1001;
  if (dstat == 0 && *mfail == 0 && wb) dstat = _g3GetAllProductFilesAtClass(nullptr, 0, *pPartObject, wb, &files, mfail);
  // A product is answered only when it is unambiguous: with no file or with two, *pProductObject
  // stays null and mfail 0. The file is copied because the set and its objects are disposed right
  // below.
  if (dstat == 0 && *mfail == 0 && low_set_size(files) == 1)
    dstat = objCopy(static_cast<ObjectPtr>(low_set_get(files, 0)), pProductObject);
  ulyObjDisposeAll(&files);
  objDispose(wb);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetCatalogObjects)

extern "C" PLTstatus vydx0WkBnchx3GetClassForCatRep(PLTconstString sClassName, PLTconstString sOrigCatRepClassName,
                                                    PLTconstString sOrigFileName, PLTconstString sOrigPartNumber,
                                                    string* sNewCatRepClassName, integer* mfail) {
  (void)sOrigFileName, (void)sOrigPartNumber;
  X3_REQUIRE({{sClassName, "sClassName"},
              {sOrigCatRepClassName, "sOrigCatRepClassName"},
              {sNewCatRepClassName, "sNewCatRepClassName"},
              {mfail, "mfail"}});
  *sNewCatRepClassName = nullptr;
  // The default names no replacement class; null is the whole answer, and the original class name
  // is checked but not returned.
  return x3::neutral("x0WkBnch:x3GetClassForCatRep", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetClassForCatRep)

extern "C" PLTstatus vydx0WkBnchx3GetPartForCatalogExt(PLTconstString sWkBnchClass, PLTconstString sPrtClassName,
                                                       PLTconstString sPrtOBID, PLTconstString sPrtDbName,
                                                       int bGetLastCtlgElem, ObjectPtr* pObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetPartForCatalogExt";
  // sPrtDbName is not among the required arguments and goes to the lookup as it came, null
  // included.
  X3_REQUIRE({{sWkBnchClass, "sWkBnchClass"},
              {sPrtClassName, "sPrtClassName"},
              {sPrtOBID, "sPrtOBID"},
              {pObj, "pObj"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pObj = nullptr;
  ObjectPtr found = nullptr;
  PLTstatus dstat =
      _x3GetPartForCatalog("x0WkBnch", 0, "x0WkBnch", sPrtClassName, sPrtOBID, sPrtDbName, &found, mfail);
  // Just the value 1 asks for the newest version; 0, 2 or -1 give the element itself. An element
  // that was not found skips this branch and is answered as null below.
  if (dstat == 0 && *mfail == 0 && found && bGetLastCtlgElem == 1) {
    // Ownership of `found` passes to newestOf, which also disposes it on failure, so this branch
    // must not release it again.
    dstat = newestOf(found, pObj, mfail);
  } else if (dstat == 0 && *mfail == 0) {
    *pObj = found;
  } else {
    objDispose(found);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetPartForCatalogExt)

#define X3_CUSKEY_REQUIRED {classname, "classname"}, {attributelist, "attributelist"}, \
                           {valuelist, "valuelist"}, {FoundObj, "FoundObj"}, {mfail, "mfail"}

extern "C" PLTstatus vydx0WkBnchx3FindCatRelByCusKey(PLTconstString classname, SetOfStrings attributelist,
                                                     SetOfStrings valuelist, ObjectPtr* FoundObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3FindCatRelByCusKey";
  X3_REQUIRE({X3_CUSKEY_REQUIRED});
  feput_trace_start(label);
  *mfail = 0;
  *FoundObj = nullptr;
  // The class is fixed here and not taken from classname, so the attribute names must belong to
  // g2AsmPos.
  PLTstatus dstat = findByCustomerKey("g2AsmPos", attributelist, valuelist, FoundObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3FindCatRelByCusKey)

extern "C" PLTstatus vydx0WkBnchx3FindCatPartByCusKey(PLTconstString classname, SetOfStrings attributelist,
                                                      SetOfStrings valuelist, ObjectPtr* FoundObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3FindCatPartByCusKey";
  X3_REQUIRE({X3_CUSKEY_REQUIRED});
  feput_trace_start(label);
  *mfail = 0;
  *FoundObj = nullptr;
  // Works like the search for relations, but the names are checked against the attributes of Part.
  PLTstatus dstat = findByCustomerKey("Part", attributelist, valuelist, FoundObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3FindCatPartByCusKey)

// The default answers files, never a document: a site's answer that is one sets the flag.
extern "C" PLTstatus vydx0WkBnchx3FindCatModelByCusKey(PLTconstString classname, SetOfStrings attributelist,
                                                       SetOfStrings valuelist, ObjectPtr* FoundObj, int* bIsDocument,
                                                       integer* mfail) {
  static const char label[] = "x0WkBnch:x3FindCatModelByCusKey";
  // The shared macro lists the arguments the three key searches have in common; the flag exists
  // only here and is added behind them.
  X3_REQUIRE({X3_CUSKEY_REQUIRED, {bIsDocument, "bIsDocument"}});
  feput_trace_start(label);
  *mfail = 0;
  *FoundObj = nullptr;
  *bIsDocument = 0;
  // The flag was set to 0 before the search and is not touched again, so it is valid on failure
  // and when nothing is found.
  PLTstatus dstat = findByCustomerKey("x0CTFile", attributelist, valuelist, FoundObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3FindCatModelByCusKey)

#undef X3_CUSKEY_REQUIRED

extern "C" PLTstatus vydx0CTItemx3IsCatalogReadType(ObjectPtr ItemObj, int* bIsCatalogReadType, integer* mfail) {
  X3_REQUIRE({{ItemObj, "ItemObj"}, {bIsCatalogReadType, "bIsCatalogReadType"}, {mfail, "mfail"}});
  *bIsCatalogReadType = 0;
  // The answer is 0 for every item; ItemObj is checked for null but not looked at.
  return x3::neutral("x0CTItem:x3IsCatalogReadType", mfail);
}
METHOD_ENTRY(vydx0CTItemx3IsCatalogReadType)
