// The products of the e-variant update: a part's product data object brought up to date,
// or registered, saved, and linked to the part through the part's latest product document
// (found by its name or created). An application failure becomes ticket texts and the
// handler ends with mfail 0; only a status ends the save.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::slot;

namespace {

const char kSession[] = "PdmSessn";

// A flag slot that is missing compares as "", so it is neither "1" nor "2".
bool is(sysObj* node, const char* name, const char* value) { return slot(node, name) == value; }

// A constant of the site's workbench class.
PLTstatus workbenchConstant(const char* name, std::string* value, integer* mfail) {
  // The constant is copied into *value before the platform strings are freed. On a failure *value
  // may be "", so callers test the status and *mfail before they use it.
  string wb = nullptr, v = nullptr;
  PLTstatus dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &wb, mfail);
  if (dstat == 0 && *mfail == 0) dstat = g7fepGetConstant(wb, name, &v, mfail);
  *value = v ? v : "";
  nlsStrFree(v);
  nlsStrFree(wb);
  return dstat;
}

// The closing text for a failure that no message explained. Whatever code *mfail held, it leaves
// as kFailed: 5 becomes 1001. The text's own result goes to textFail.
PLTstatus summary(sysObjSet* objs, const char* id, sysObj* product, sysObj* part, integer* mfail) {
  integer textFail = 0;
  PLTstatus dstat = evyd::error(objs, id,
                                {{"FILENAME", evyd::slotOr(product, "EXTERNAL_LOCATION", evyd::kNoFileName)},
                                 {"PARTNUMBER", evyd::slotOr(part, "PARTNUMBER", evyd::kNoPartNumber)}},
                                &textFail);
  *mfail = kFailed;
  return dstat;
}

}  // namespace

// Registers the product in a database frame, writes its identity to the node and then saves it. A
// null *newPrdDataObject with *mfail 0 is a regular result, so the caller must test the handle as
// well.
extern "C" PLTstatus x7CreateCatPrdEVYD(sysObj* vObjProduct, sysObj* vObjParent, sysObjSet* vObjMgr, ObjectPtr partObj,
                                        ObjectPtr* newPrdDataObject, integer* mfail) {
  static const char label[] = "x7CreateCatPrdEVYD";
  feput_trace_start(label);
  *mfail = 0;
  *newPrdDataObject = nullptr;
  evyd::Run r{vObjProduct, vObjMgr, mfail};
  PLTstatus dstat = 0;
  // The answer is kept on the parent node, so the question is put once per part however many
  // products it has. A status returns before anything is stored, which leaves the question open.
  if (slot(vObjParent, "CREATE_PRD_REL").empty()) {
    dstat = _x3ValidatePrdRelCreateAtClass(nullptr, 0, partObj, mfail);
    if (dstat) return dstat;
    // A refusal is an answer and not a failure here: *mfail = 12 is stored as "0" and reset, and
    // the test below then ends the run with a warning.
    sys_obj_slot_set(vObjParent, "CREATE_PRD_REL", *mfail ? "0" : "1");
    *mfail = 0;
  }
  if (!is(vObjParent, "CREATE_PRD_REL", "1")) {
    dstat = evyd::warning(vObjMgr, "x7CreateCatPrdEVYD001", {{"PARTNUMBER", slot(vObjParent, "PARTNUMBER")}}, mfail);
    *mfail = 0;
    feput_trace_end(label, dstat, *mfail);
    return dstat;
  }
  std::string prdClass;
  dstat = workbenchConstant("g4PrdDataClassC", &prdClass, mfail);
  // The frame must be open before the registration, so that a refusal can be undone by clearing
  // it.
  if (dstat == 0 && *mfail == 0) dstat = r.frame.begin("WorkItem", mfail);
  if (dstat == 0 && *mfail == 0) {
    // Kept apart from *mfail, because filing the texts sets *mfail to 1001. With refused = 37,
    // *mfail goes to 1001 in toErrors and is then set back to 37.
    integer refused = 0;
    _x3CreateCatPrdForEVYD(prdClass.c_str(), 0, prdClass.c_str(), slot(vObjProduct, "PATHFORMAT").c_str(),
                           slot(vObjProduct, "EVYD_LOCATION").c_str(), newPrdDataObject, r.texts.fresh(),
                           &r.messageAdded, &refused);
    if (refused) {
      // What the registration refused (a file outside the exchange map among it) is an
      // error of the ticket: the CAD side must not take the product as saved.
      r.frame.clear();
      // The texts are filed after the frame is cleared.
      dstat = r.texts.toErrors(vObjMgr, mfail);
      *mfail = refused;
    } else {
      dstat = r.frame.end(mfail);
      // A registration that went well may have said something too.
      integer ignored = 0;
      // The 1001 that toErrors sets lands in a local, so the texts reach the ticket while the run
      // goes on to the save.
      if (dstat == 0 && *mfail == 0) dstat = r.texts.toErrors(vObjMgr, &ignored);
    }
  }
  // No failure but also no object: there is nothing to save, and the run ends with a warning and
  // *mfail 0.
  if (dstat == 0 && *mfail == 0 && !*newPrdDataObject) {
    r.messageAdded = 1;
    dstat = evyd::warning(vObjMgr, "x7CreateCatPrdEVYD002", {{"FILENAME", slot(vObjProduct, "EXTERNAL_LOCATION")}},
                          mfail);
    *mfail = 0;
    feput_trace_end(label, dstat, *mfail);
    return dstat;
  }
  if (dstat == 0 && *mfail == 0) {
    string obid = nullptr, cls = nullptr;
    dstat = objGetAttribute(*newPrdDataObject, "OBID", &obid);
    if (dstat == 0) dstat = objGetClass(*newPrdDataObject, &cls);
    if (dstat) return dstat;
    // Written before the save, so the node names its registered object even if the save fails.
    // That matches the database, where the frame has already ended.
    sys_obj_slot_set(vObjProduct, "OBID", obid ? obid : "");
    sys_obj_slot_set(vObjProduct, "CLASSNAME", cls ? cls : "");
    // fresh() drops the registration's texts, which were filed above. From here on the set holds
    // only what the save reports.
    PLTstatus sent = _x3SaveProductEVYDAtClass(nullptr, 0, *newPrdDataObject, r.texts.fresh(), &r.messageAdded, mfail);
    dstat = r.afterMessage(sent, false);
  }
  // The frame was ended before the save: what it registered stays.
  if (dstat == 0 && *mfail && !r.messageAdded) dstat = summary(vObjMgr, "x7CreateCatPrdEVYD003", vObjProduct, vObjParent, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Saves a product that is already registered. The class is tested first, then the object is
// fetched, then the right to edit it is checked, and only after that is the save sent.
extern "C" PLTstatus x7UpdateCatPrdEVYD(VYDConstString strProductOBID, sysObj* vObjProduct, sysObj* vObjParent,
                                        sysObjSet* vObjMgr, integer* mfail) {
  static const char label[] = "x7UpdateCatPrdEVYD";
  feput_trace_start(label);
  *mfail = 0;
  evyd::Run r{vObjProduct, vObjMgr, mfail};
  const std::string cls = slot(vObjProduct, "CLASSNAME");
  const std::string file = evyd::slotOr(vObjProduct, "EXTERNAL_LOCATION", evyd::kNoFileName);
  std::string prdClass;
  ObjectPtr obj = nullptr;
  PLTstatus dstat = workbenchConstant("g4PrdDataClassC", &prdClass, mfail);
  // The class name comes from the update data, so it is tested against the site's product class
  // before any message is sent to it.
  if (dstat == 0 && *mfail == 0 && !evyd::classIsUnder(cls, prdClass.c_str())) {
    dstat = evyd::error(vObjMgr, "x7UpdateCatPrdEVYD001", {{"FILENAME", slot(vObjProduct, "PATH")}}, mfail);
    *mfail = kFailed;
  } else if (dstat == 0 && *mfail == 0) {
    // A null OBID is passed on as "". Status, failure code and empty handle are all reported as
    // the same "002" error.
    PLTstatus found = _x3GetCntObjViaObid(cls.c_str(), 0, cls.c_str(), strProductOBID ? strProductOBID : "", &obj, mfail);
    if (found || *mfail || !obj) {
      dstat = evyd::error(vObjMgr, "x7UpdateCatPrdEVYD002", {{"FILENAME", file}}, mfail);
      *mfail = kFailed;
      r.messageAdded = 1;
    }
  }
  if (dstat == 0 && *mfail == 0) {
    // The access check has its own code, since a denial is not to fail the run.
    integer refused = 0;
    PLTstatus access = _ValidateMsgAccessAtClass(nullptr, 0, obj, "Edit", &refused);
    // A product the user may not edit is left as it is, with a warning and *mfail 0, so the rest
    // of the update can go on.
    if (access || refused) {
      dstat = evyd::warning(vObjMgr, "x7UpdateCatPrdEVYD003", {{"FILENAME", file}}, mfail);
      r.messageAdded = 1;
      *mfail = 0;
    } else {
      PLTstatus sent = _x3SaveProductEVYDAtClass(nullptr, 0, obj, r.texts.fresh(), &r.messageAdded, mfail);
      dstat = r.afterMessage(sent, false);
    }
  }
  // Added only when neither the handler nor the save message has marked a text as given.
  if (dstat == 0 && *mfail && !r.messageAdded) dstat = summary(vObjMgr, "x7CreateCatPrdEVYD004", vObjProduct, vObjParent, mfail);
  // Every path above leads here, so the fetched object is released on failures as well.
  objDispose(obj);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// What one product handler run holds, released on every way out.
struct Product {
  // All handles start null and are filled step by step; the destructor releases them on whichever
  // way the handler leaves.
  ObjectPtr part = nullptr, doc = nullptr, data = nullptr;
  ~Product() {
    objDispose(data);
    objDispose(doc);
    objDispose(part);
  }
};

// The part's product document: the latest of its name, or a new one.
PLTstatus productDocument(const std::string& number, Product& p, integer* mfail) {
  // Asks the document class for the name that belongs to the part number, looks for documents of
  // that name and creates one only if none is found. The handle ends up in p.doc, which the
  // Product releases.
  std::string docClass;
  PLTstatus dstat = workbenchConstant("g4PrdDocClassC", &docClass, mfail);
  string name = nullptr;
  if (dstat == 0 && *mfail == 0)
    dstat = _x3GetPrdDocName(docClass.c_str(), 0, docClass.c_str(), number.c_str(), &name, mfail);
  SqlPtr select = nullptr;
  SetOfObjects found = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = oiSqlCreateSelect(&select);
  if (dstat == 0 && *mfail == 0) dstat = oiSqlWhereEQ(&select, "DocumentName", name ? name : "");
  if (dstat == 0 && *mfail == 0)
    dstat = _QueryDbObject(docClass.c_str(), 0, docClass.c_str(), select, 10000, 0, 1, &found, mfail);
  // The query and the name are needed only for the search, and are released here whether it worked
  // or not.
  oiSqlDispose(&select);
  nlsStrFree(name);
  // The latest is chosen by length before characters: of revision "B" sequence "2" and revision
  // "AA" sequence "1", "AA" wins because it is longer, and the sequence is not looked at.
  if (dstat == 0 && *mfail == 0 && low_set_size(found) > 0) dstat = x7GetLastDocumentFromSet(found, &p.doc, mfail);
  else if (dstat == 0 && *mfail == 0)
    dstat = _x3CreatePrdDoc(docClass.c_str(), 0, docClass.c_str(), number.c_str(), p.part, &p.doc, mfail);
  // The chosen document was copied out of the set with objCopy, so releasing the found objects
  // does not take p.doc with them.
  ulyObjDisposeAll(&found);
  return dstat;
}

}  // namespace

// An OBID leads to an update; without one, a creation flag of "1" leads to creation and linking.
// Application failures are turned into ticket texts and *mfail is cleared at the end.
extern "C" PLTstatus x7PrcV5CatPrdEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjProduct, integer* mfail) {
  static const char label[] = "x7PrcV5CatPrdEVYD";
  *mfail = 0;
  // Products not marked changeable are skipped before the trace starts.
  if (!is(vObjProduct, "CHANGEABLE", "1")) return 0;
  feput_trace_start(label);
  evyd::Run r{vObjProduct, vObjMgr, mfail};
  Product p;
  PLTstatus dstat = 0;
  const std::string obid = slot(vObjProduct, "OBID"), number = slot(vObjParent, "PARTNUMBER");
  // A "2" in either slot blocks creation, even if the other holds "1": CREATE_PRODUCT_AND_PART "2"
  // with CREATE_PRODUCT_FOR_PART "1" does nothing here.
  const bool registered = is(vObjProduct, "CREATE_PRODUCT_AND_PART", "2") || is(vObjProduct, "CREATE_PRODUCT_FOR_PART", "2");
  const bool create = is(vObjProduct, "CREATE_PRODUCT_AND_PART", "1") || is(vObjProduct, "CREATE_PRODUCT_FOR_PART", "1");
  if (!obid.empty()) {
    dstat = x7UpdateCatPrdEVYD(obid.c_str(), vObjProduct, vObjParent, vObjMgr, mfail);
  } else if (!registered && create) {
    // The part must be at hand first: the creation check, a new document and the first link all
    // work on it.
    PLTstatus found = _x3GetPartObjViaObid("Part", 0, "Part", slot(vObjParent, "OBID").c_str(), &p.part, mfail);
    if (found || *mfail || !p.part) {
      dstat = evyd::error(vObjMgr, "x7PrcV5CatPrdEVYD001", {{"PARTNUMBER", number}}, mfail);
      *mfail = kFailed;
    } else {
      dstat = x7CreateCatPrdEVYD(vObjProduct, vObjParent, vObjMgr, p.part, &p.data, mfail);
      // p.data is null when the creation ended with only a warning. Then no document is searched
      // for or created, and no link is made.
      if (dstat == 0 && *mfail == 0 && p.data) dstat = productDocument(number, p, mfail);
      if (dstat == 0 && *mfail == 0 && p.data && !p.doc)
        dstat = evyd::warning(vObjMgr, "x7PrcV5CatPrdEVYD002", {{"PARTNUMBER", number}}, mfail);
      if (dstat == 0 && *mfail == 0 && p.data && p.doc) {
        // Part to document comes first, document to data second, and the second is sent only if
        // the first went well. Each send gets a fresh text set, so afterMessage must file the
        // first one's texts before the next.
        PLTstatus sent = _x3AddPrdDocEVYDAtClass(nullptr, 0, p.part, p.doc, r.texts.fresh(), &r.messageAdded, mfail);
        dstat = r.afterMessage(sent, false);
        if (dstat == 0 && *mfail == 0) {
          sent = _x3AddPrdDataEVYDAtClass(nullptr, 0, p.doc, p.data, r.texts.fresh(), &r.messageAdded, mfail);
          dstat = r.afterMessage(sent, false);
        }
      }
    }
  }
  // r belongs to this handler alone. The create and update functions keep their own messageAdded,
  // so a failure from them gets this warning in addition to their texts.
  if (dstat == 0 && *mfail && !r.messageAdded) {
    integer textFail = 0;
    dstat = evyd::warning(vObjMgr, "x7PrcV5CatPrdEVYD003",
                          {{"PARTNUMBER", evyd::slotOr(vObjParent, "PARTNUMBER", evyd::kNoPartNumber)}}, &textFail);
  }
  // With a non-zero status *mfail is left as it is, because that status ends the save.
  if (dstat == 0) *mfail = 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The caller receives a new set in every case and has to release it; with no sub-assemblies it is
// empty.
extern "C" PLTstatus x7BuildSubAssInstList(sysObj* vObjParent, sysObjSet* vObjMgr, ObjectPtr* productObj,
                                           SetOfStrings* subassInstNames, integer* mfail) {
  (void)productObj;
  *mfail = 0;
  *subassInstNames = low_set_create_str(4);
  int n = 0;
  char** keys = nullptr;
  // The SUBASSEMBLIES slot holds the children's keys in the update data as one list, which is
  // split here.
  if (sys_strlist_split(slot(vObjParent, "SUBASSEMBLIES").c_str(), &n, &keys)) {
    for (int i = 0; i < n; ++i) {
      sysObj* child = sys_objset_obj_get(vObjMgr, keys[i]);
      const std::string cls = slot(child, "CLASSNAME");
      // The class names are compared exactly, so a class derived from one of these four is not
      // taken. A key without a node reads as class "" and is passed over.
      if (cls == "x0CTItem" || cls == "Assembly" || cls == "x0CTCmIt" || cls == "Cmponent")
        low_set_add_str(*subassInstNames, slot(child, "INSTANCENAME").c_str());
    }
  }
  // Frees the split keys after the loop; the names have been handed to the set by then.
  sys_strlist_split_free(n, keys);
  return 0;
}
