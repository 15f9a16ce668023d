// x0CTItem: what a CATIA item hands out about its part and collects under itself: the
// standard CATIA properties (from the four replaceable property exits), the model of its
// sub-tree with a given exchange-map name, its model representations and the models that
// lie in black-box files, the browser window on those files, and what it holds.
#include <string>
#include <utility>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;
using x0shape::traced;

extern "C" {
PLTstatus vydx0CTItemx3GetStdDataForCAD(PLTconstString classname, ObjectPtr this_, PLTconstString objectid,
                                        SetOfStrings* attributelist, SetOfStrings* valuelist, integer* mfail);
PLTstatus vydx0CTItemx3GetStdDataForCADExt(PLTconstString classname, ObjectPtr this_, ObjectPtr docObj,
                                           PLTconstString objectid, SetOfStrings* attributelist,
                                           SetOfStrings* valuelist, integer* mfail);
PLTstatus vydx0CTItemx3GetModCmpFrmAsmInWkB(ObjectPtr this_, PLTconstString compOBID, ObjectPtr* compObj,
                                            integer* mfail);
PLTstatus vydx0CTItemx3AddModelFiles(ObjectPtr thisPtr, ObjectPtr WkBnchObj, SetOfObjects modelsOfPart,
                                     SetOfObjects relsOfPart, integer* mfail);
PLTstatus vydx0CTItemx3AddBBoxFiles(ObjectPtr thisPtr, ObjectPtr WkBnchObj, SetOfObjects modelsOfPart,
                                    SetOfObjects relsOfPart, integer* mfail);
PLTstatus vydx0CTItemx3BrowseBlackBoxFiles(ObjectPtr this_, integer* mfail);
PLTstatus vydx0CTItemx3GetContainedModels(ObjectPtr thisObj, string* sModelsFetched, string* sBBFilesFetched,
                                          SetOfObjects* modRepObjs, SetOfObjects* BBModels, integer* mfail);
}

namespace {

const char kUnit[] = "x0CTItem";
// Application failure reported through *mfail while the status stays 0, so a caller has to look at
// both values.
constexpr integer kFailed = 1001;

using PropertyExit = PLTstatus (*)(PLTconstString, int, ObjectPtr, string*, integer*);

// The standard properties in the order CATIA reads them, each with the exit that gives it.
const std::pair<PropertyExit, const char*> kProperties[] = {
    {_x3GetCATIARevisionAtClass, "CATIARevision"},
    {_x3GetCATIANomenclatureAtClass, "CATIANomenclature"},
    {_x3GetCATIADefinitionAtClass, "CATIADefinition"},
    {_x3GetCATIADescriptionAtClass, "CATIADescription"},
};

// Asks the four exits; only the last one's application failure counts, so the earlier
// ones answer into a failure of their own that is not looked at. The pairs are appended
// only once every exit answered, so a failure leaves both lists empty.
PLTstatus standardData(const char* label, ObjectPtr item, SetOfStrings names, SetOfStrings values, integer* mfail) {
  // The answers are held back here until the loop is through. A non-zero status from any exit ends
  // the method at once, whereas an application failure ends it only when it comes from the last
  // exit, at i == 3.
  Str got[4];
  for (int i = 0; i < 4; ++i) {
    integer ignored = 0;
    integer* fail = i == 3 ? mfail : &ignored;
    PLTstatus st = kProperties[i].first(nullptr, 0, item, got[i].out(), fail);
    if (st) {
      feput_trace_failed(label, kProperties[i].second);
      return st;
    }
  }
  if (*mfail) {
    feput_trace_mfailed(label, kProperties[3].second);
    return 0;
  }
  for (int i = 0; i < 4; ++i) {
    // An exit that gave no text is left out of both lists, so a name and its value keep the same
    // index. Without a nomenclature, entry 1 is CATIADefinition in the names and its text in the
    // values. An empty but non-null text is kept.
    if (!got[i].c()) continue;
    low_set_add_str(names, kProperties[i].second);
    low_set_add_str(values, got[i].c());
  }
  return 0;
}

// The position relation of model i: only a relation set of exactly the models' length is
// read as parallel to them.
ObjectPtr positionOf(SetOfObjects models, SetOfObjects rels, int i) {
  // Three models with two relations give null for all three, index 0 included, because nothing
  // tells which model the missing relation belongs to.
  return rels && low_set_size(rels) == low_set_size(models) ? static_cast<ObjectPtr>(low_set_get(rels, i)) : nullptr;
}

// Any non-empty text counts as inside, even "-"; null and empty count as outside. addModelFiles
// skips what this accepts and addBBoxFiles skips what it refuses, so the same set can be handed to
// both and no model is taken by both. They have to keep sharing this test.
bool inBlackBox(ObjectPtr model) {
  const char* v = attr(model, "g0ContainedByBlackBox");
  return v && *v;
}

// The first of the models whose exchange-map name is compOBID, copied into *found.
PLTstatus matchingModel(const char* label, SetOfObjects models, const char* compOBID, ObjectPtr* found,
                        integer* mfail) {
  // The loop runs only while *found is null, so the caller has to pass it in as null. The first
  // match ends the search; null entries are passed over.
  for (int i = 0; i < low_set_size(models) && !*found; ++i) {
    ObjectPtr model = static_cast<ObjectPtr>(low_set_get(models, i));
    if (!model) continue;
    // The inflate call has to stay ahead of the comparison, which reads x0ExMapName as that call
    // left it.
    G0_STEP(label, "_x3InflateExMapNameAtClass", _x3InflateExMapNameAtClass(nullptr, 0, model, mfail));
    if (same(compOBID, attr(model, "x0ExMapName"))) G0_CALL(label, "objCopy", objCopy(model, found));
  }
  return 0;
}

// Depth first: the item's own models, then each child item's sub-tree in order.
PLTstatus modelInSubTree(const char* label, ObjectPtr item, const char* compOBID, ObjectPtr* found, integer* mfail) {
  // The descent is not a direct recursion: it sends the message to the child, and this file's
  // method for that message comes back here with the child as item. Each level thus fetches its
  // own part, workbench and models. With children A and B, a match anywhere below A wins over a
  // model directly at B.
  Obj part, wb;
  Str wbClass;
  Objs models, positions, children, childRels, childParts;
  G0_STEP(label, "_g3GetPartFromGenItemAtClass", _g3GetPartFromGenItemAtClass(nullptr, 0, item, part.out(), mfail));
  // The class name found here is the key for the global pointer lookup that follows, and the
  // models are then asked for with both the part and the workbench.
  G0_STEP(label, "_g3GetWBClassFrmItmAtClass", _g3GetWBClassFrmItmAtClass(nullptr, 0, item, wbClass.out(), mfail));
  G0_STEP(label, "_g3GlobPtrGet", _g3GlobPtrGet(wbClass.c(), 0, wbClass.c(), wbClass.c(), wb.out(), mfail));
  // A missing workbench object is an application failure, not an error status: *mfail becomes
  // 1001, the status is 0, and the entry point leaves *compObj null.
  if (!wb.p) {
    feput_trace(label, "no workbench object");
    *mfail = kFailed;
    return 0;
  }
  G0_STEP(label, "_g3GetRelatedModelsAtClass",
          _g3GetRelatedModelsAtClass(nullptr, 0, part.p, wb.p, item, models.out(), positions.out(), 0, mfail));
  G0_STEP(label, "matchingModel", matchingModel(label, models.p, compOBID, found, mfail));
  // Children are fetched only when the item's own models gave no match, which spares the expansion
  // and gives the item's own models precedence.
  if (*found) return 0;
  G0_STEP(label, "_x3GetChildAssmsAtClass",
          _x3GetChildAssmsAtClass(nullptr, 0, item, children.out(), childRels.out(), childParts.out(), mfail));
  for (int i = 0; i < children.size() && !*found; ++i)
    G0_STEP(label, "_x3GetModCmpFrmAsmInWkBAtClass",
            _x3GetModCmpFrmAsmInWkBAtClass(nullptr, 0, children.at(i), compOBID, found, mfail));
  return 0;
}

// Creates two relations for each model outside a black box: one to the model, and one to its
// representation with position and workbench. models must not be null, which the entry point
// checks; rels may be.
PLTstatus addModelFiles(const char* label, ObjectPtr item, ObjectPtr wb, SetOfObjects models, SetOfObjects rels,
                        integer* mfail) {
  for (int i = 0; i < low_set_size(models); ++i) {
    ObjectPtr model = static_cast<ObjectPtr>(low_set_get(models, i));
    if (!model || inBlackBox(model)) continue;
    G0_STEP(label, "_g3CreateRelToModAtClass", _g3CreateRelToModAtClass(nullptr, 0, item, model, mfail));
    Obj rep, repRel;  // both live on in the workbench; these handles are ours
    // The position is looked up by the index in the full set, not by a count of models handled: if
    // model 1 lies in a black box, model 2 still gets relation 2.
    G0_STEP(label, "_g3CreateRelToModRepAtClass",
            _g3CreateRelToModRepAtClass(nullptr, 0, item, model, positionOf(models, rels, i), wb, rep.out(),
                                        repRel.out(), mfail));
  }
  // Set after the loop even when no model qualified, so "+" says that this step has run, not that
  // the item has models.
  G0_CALL(label, "objSetAttribute g0ModelsFetched", objSetAttribute(item, "g0ModelsFetched", "+"));
  return 0;
}

// Appends a copy of the object, or an empty entry for none, keeping the sets parallel.
PLTstatus appendEntry(SetOfObjects set, ObjectPtr obj) {
  // A null gets an entry of its own because the sets are paired by index; dropping it would shift
  // later relations to the wrong model.
  if (!obj) return low_set_add(set, nullptr) < 0 ? PLT_ERR_ARG : 0;
  ObjectPtr copy = nullptr;
  PLTstatus st = objCopy(obj, &copy);
  if (st == 0 && low_set_add(set, copy) < 0) st = PLT_ERR_ARG;
  // A copy that did not get into the set has no other holder, so it is disposed of here.
  if (st) objDispose(copy);
  return st;
}

// New entries are not compared with those already held, so a second call with the same two
// black-box models takes the model set from two entries to four.
PLTstatus addBBoxFiles(const char* label, ObjectPtr item, SetOfObjects models, SetOfObjects rels) {
  SetOfObjects bbModels = nullptr, bbRels = nullptr;
  objGetSetOfObjects(item, "g0BlackBoxObjSet", &bbModels);
  objGetSetOfObjects(item, "g0BlackBoxRelSet", &bbRels);
  // While the item holds no black-box model its sets are started anew; otherwise the
  // entries go onto the item's own sets in place.
  Objs newModels, newRels;
  // The model set alone decides. When it is empty, a relation set still on the item is replaced
  // too, so old relations cannot sit ahead of the new ones and entry 0 of both new sets belongs
  // together.
  const bool fresh = low_set_size(bbModels) == 0;
  if (fresh) {
    newModels.p = bbModels = low_set_create(4);
    newRels.p = bbRels = low_set_create(4);
  } else if (!bbRels) {
    newRels.p = bbRels = low_set_create(4);
  }
  for (int i = 0; i < low_set_size(models); ++i) {
    ObjectPtr model = static_cast<ObjectPtr>(low_set_get(models, i));
    if (!model || !inBlackBox(model)) continue;
    G0_CALL(label, "append model", appendEntry(bbModels, model));
    G0_CALL(label, "append relation", appendEntry(bbRels, positionOf(models, rels, i)));
  }
  // Only sets created here have to be written back, since the item's own sets grew in place.
  // newRels.p is set in both branches that create a relation set, so it serves as the test for
  // that one.
  if (fresh) G0_CALL(label, "objSetSetOfObjects g0BlackBoxObjSet", objSetSetOfObjects(item, "g0BlackBoxObjSet", bbModels));
  if (newRels.p) G0_CALL(label, "objSetSetOfObjects g0BlackBoxRelSet", objSetSetOfObjects(item, "g0BlackBoxRelSet", bbRels));
  G0_CALL(label, "objSetAttribute g0BlackBoxFilesFetched", objSetAttribute(item, "g0BlackBoxFilesFetched", "+"));
  return 0;
}

PLTstatus browseBlackBoxFiles(const char* label, ObjectPtr item, integer* mfail) {
  Objs files, rels;
  G0_STEP(label, "_g3GetBlackBoxFilesAtClass",
          _g3GetBlackBoxFilesAtClass(nullptr, 0, item, files.out(), rels.out(), mfail));
  // An item without black-box files gets a message instead of an empty window; both outcomes
  // return 0.
  if (files.size() > 0) {
    G0_STEP(label, "_BrowseItemSetD", _BrowseItemSetD("IndepBin", 0, "IndepBin", files.p, mfail));
    return 0;
  }
  G0_CALL(label, "uiShowText 23x0CTItem005", show("23x0CTItem005", 1, *mfail, kUnit, label));
  return 0;
}

// A new set of copies of the item's set attribute, empty when the item holds none.
PLTstatus copiesOf(const char* label, ObjectPtr item, const char* name, SetOfObjects* out) {
  // One more than the count is asked for, so the size is at least 1: three entries ask for 4, none
  // asks for 1. Null entries are carried over as null, so the indexes agree with the item's set.
  SetOfObjects kept = nullptr;
  objGetSetOfObjects(item, name, &kept);
  *out = low_set_create(low_set_size(kept) + 1);
  for (int i = 0; i < low_set_size(kept); ++i)
    G0_CALL(label, "copy", appendEntry(*out, static_cast<ObjectPtr>(low_set_get(kept, i))));
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0CTItemx3GetStdDataForCAD(PLTconstString classname, ObjectPtr this_, PLTconstString objectid,
                                                   SetOfStrings* attributelist, SetOfStrings* valuelist,
                                                   integer* mfail) {
  static const char func[] = "vydx0CTItemx3GetStdDataForCAD";
  static const char label[] = "x0CTItem:x3GetStdDataForCAD";
  (void)objectid;
  PLTstatus args = Args(func, kUnit)
                       .need(classname, "classname")
                       .need(attributelist, "attributelist")
                       .need(valuelist, "valuelist")
                       .need(mfail, "mfail")
                       .result();
  // Both lists are created anew in the body, so whatever the caller's pointers held before is
  // overwritten, and after a failed exit the caller still has two lists to deal with.
  return traced(label, args, mfail, [&] {
    *attributelist = low_set_create_str(4);
    *valuelist = low_set_create_str(4);
    return standardData(label, this_, *attributelist, *valuelist, mfail);
  });
}

extern "C" PLTstatus vydx0CTItemx3GetStdDataForCADExt(PLTconstString classname, ObjectPtr this_, ObjectPtr docObj,
                                                      PLTconstString objectid, SetOfStrings* attributelist,
                                                      SetOfStrings* valuelist, integer* mfail) {
  static const char func[] = "vydx0CTItemx3GetStdDataForCADExt";
  static const char label[] = "x0CTItem:x3GetStdDataForCADExt";
  (void)docObj;
  PLTstatus args = Args(func, kUnit)
                       .need(classname, "classname")
                       .need(attributelist, "attributelist")
                       .need(valuelist, "valuelist")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    // Sent to the class named, so that a subclass with its own standard data answers.
    PLTstatus st = _x3GetStdDataForCAD(classname, 0, classname, this_, objectid, attributelist, valuelist, mfail);
    // Only a non-zero status is traced; an application failure passes on in *mfail as the called
    // method left it. The lists come from that method too, as nothing is created here.
    if (st) feput_trace_failed(label, "_x3GetStdDataForCAD");
    return st;
  });
}

extern "C" PLTstatus vydx0CTItemx3GetModCmpFrmAsmInWkB(ObjectPtr this_, PLTconstString compOBID, ObjectPtr* compObj,
                                                       integer* mfail) {
  static const char func[] = "vydx0CTItemx3GetModCmpFrmAsmInWkB";
  static const char label[] = "x0CTItem:x3GetModCmpFrmAsmInWkB";
  PLTstatus args = Args(func, kUnit)
                       .need(this_, "this")
                       .need(compOBID, "compOBID")
                       .need(compObj, "compObj")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] {
    *compObj = nullptr;
    // The match is collected in a local handle and handed over only when status and *mfail are
    // both 0, so no model is returned along with a failure. A name that matches nothing is not a
    // failure: *compObj stays null, and the caller has to test it.
    Obj found;
    PLTstatus st = modelInSubTree(label, this_, compOBID, found.out(), mfail);
    if (st == 0 && *mfail == 0) *compObj = found.release();
    return st;
  });
}

extern "C" PLTstatus vydx0CTItemx3AddModelFiles(ObjectPtr thisPtr, ObjectPtr WkBnchObj, SetOfObjects modelsOfPart,
                                                SetOfObjects relsOfPart, integer* mfail) {
  static const char func[] = "vydx0CTItemx3AddModelFiles";
  static const char label[] = "x0CTItem:x3AddModelFiles";
  // relsOfPart is not required: positionOf answers null for a missing set, and the representations
  // are then related without a position.
  PLTstatus args = Args(func, kUnit)
                       .need(thisPtr, "thisPtr")
                       .need(WkBnchObj, "WkBnchObj")
                       .need(modelsOfPart, "modelsOfPart")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail,
                [&] { return addModelFiles(label, thisPtr, WkBnchObj, modelsOfPart, relsOfPart, mfail); });
}

extern "C" PLTstatus vydx0CTItemx3AddBBoxFiles(ObjectPtr thisPtr, ObjectPtr WkBnchObj, SetOfObjects modelsOfPart,
                                               SetOfObjects relsOfPart, integer* mfail) {
  static const char func[] = "vydx0CTItemx3AddBBoxFiles";
  static const char label[] = "x0CTItem:x3AddBBoxFiles";
  // relsOfPart may be missing here as well; the relation set then receives an empty entry for each
  // model added.
  PLTstatus args = Args(func, kUnit)
                       .need(thisPtr, "thisPtr")
                       .need(WkBnchObj, "WkBnchObj")
                       .need(modelsOfPart, "modelsOfPart")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&] { return addBBoxFiles(label, thisPtr, modelsOfPart, relsOfPart); });
}

extern "C" PLTstatus vydx0CTItemx3BrowseBlackBoxFiles(ObjectPtr this_, integer* mfail) {
  static const char func[] = "vydx0CTItemx3BrowseBlackBoxFiles";
  static const char label[] = "x0CTItem:x3BrowseBlackBoxFiles";
  PLTstatus args = Args(func, kUnit).need(this_, "this").need(mfail, "mfail").result();
  return traced(label, args, mfail, [&] { return browseBlackBoxFiles(label, this_, mfail); });
}

extern "C" PLTstatus vydx0CTItemx3GetContainedModels(ObjectPtr thisObj, string* sModelsFetched, string* sBBFilesFetched,
                                                     SetOfObjects* modRepObjs, SetOfObjects* BBModels,
                                                     integer* mfail) {
  static const char func[] = "vydx0CTItemx3GetContainedModels";
  static const char label[] = "x0WkBnch:x3GetContainedModels";
  PLTstatus args = Args(func, kUnit)
                       .need(thisObj, "thisObj")
                       .need(sModelsFetched, "sModelsFetched")
                       .need(sBBFilesFetched, "sBBFilesFetched")
                       .need(modRepObjs, "modRepObjs")
                       .need(BBModels, "BBModels")
                       .need(mfail, "mfail")
                       .result();
  return traced(label, args, mfail, [&]() -> PLTstatus {
    *sModelsFetched = *sBBFilesFetched = nullptr;
    *modRepObjs = *BBModels = nullptr;
    // The outputs were set to null above, so a flag the item lacks stays null, while a set it
    // lacks comes back empty but not null. The flags are handed out as duplicates, not as pointers
    // to the item's own text.
    const char* models = attr(thisObj, "g0ModelsFetched");
    const char* files = attr(thisObj, "g0BlackBoxFilesFetched");
    if (models) *sModelsFetched = nlsStrDup(models);
    if (files) *sBBFilesFetched = nlsStrDup(files);
    G0_CALL(label, "g0ModRepObjSet", copiesOf(label, thisObj, "g0ModRepObjSet", modRepObjs));
    G0_CALL(label, "g0BlackBoxObjSet", copiesOf(label, thisObj, "g0BlackBoxObjSet", BBModels));
    return 0;
  });
}

// The extern "C" methods defined above each have an entry here, in alphabetical order.
METHOD_ENTRY(vydx0CTItemx3AddBBoxFiles)
METHOD_ENTRY(vydx0CTItemx3AddModelFiles)
METHOD_ENTRY(vydx0CTItemx3BrowseBlackBoxFiles)
METHOD_ENTRY(vydx0CTItemx3GetContainedModels)
METHOD_ENTRY(vydx0CTItemx3GetModCmpFrmAsmInWkB)
METHOD_ENTRY(vydx0CTItemx3GetStdDataForCAD)
METHOD_ENTRY(vydx0CTItemx3GetStdDataForCADExt)
