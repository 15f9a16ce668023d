// g0GenMod: the model filters that reduce a model set and its parallel position set
// (type and visualization, extension check, scope, publication, sequence), the
// per-model hooks they ask, and the document and visualization of a model. A position
// goes with its model only while the two sets have the same size.
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0Docs.h"
#include "fep/svr/methodentry.h"

using namespace g0docs;

extern "C" {
PLTstatus fepg0GenModg3FilterModels(PLTconstString classname, SetOfObjects* modelSet, SetOfObjects* posSet,
                                    int bVisuMode, integer* mfail);
PLTstatus fepg0GenModg3FilterModelsWithType(PLTconstString className, SetOfObjects* modSet, SetOfObjects* posSet,
                                            int bVisuMode, integer* mfail);
PLTstatus fepg0GenModg3CheckModels(PLTconstString classname, SetOfObjects* modelSet, SetOfObjects* posSet,
                                   integer* mfail);
PLTstatus fepg0GenModg3FilterModelsInScope(PLTconstString classname, SetOfObjects* modelSet, SetOfObjects* posSet,
                                           integer* mfail);
PLTstatus fepg0GenModg3FilterModelsForPubl(PLTconstString className, SetOfObjects* modSet, SetOfObjects* posSet,
                                           integer* mfail);
PLTstatus fepg0GenModg3FilterModelsWithSeq(PLTconstString className, SetOfObjects* modSet, SetOfObjects* posSet,
                                           integer* mfail);
PLTstatus fepg0GenModg3CheckIfItemInScope(ObjectPtr this_, integer* inScope, integer* mfail);
PLTstatus fepg0GenModg3CheckExtension(ObjectPtr this_, integer* extOk, integer* mfail);
PLTstatus fepg0GenModg3GetDocOfModel(ObjectPtr this_, ObjectPtr* objDoc, integer* mfail);
PLTstatus fepg0GenModg3IsVisualization(ObjectPtr thisObj, int* bIsVisualization, integer* mfail);
PLTstatus fepg0GenModg3HasVisualization(PLTconstString className, SetOfObjects modelSet, SetOfObjects posSet,
                                        int* bHasVisualization, integer* mfail);
}

namespace {

const char kUnit[] = "g0GenMod";
// Used as the list entry for visualization and CGM models, as a type that is removed while the
// filter is off, and as the one type that g3IsVisualization accepts. A change here moves all three
// together.
const char kVisuType[] = "VydCatiaV5VisuType";

// A switch of the filter preference: present, not empty and not "-".
bool switchedOn(const char* v) { return v && *v && std::string(v) != "-"; }

// The checks every set filter makes: the class name, the model set and its address, the
// address of the position set and mfail.
PLTstatus filterArgs(const char* func, PLTconstString cls, SetOfObjects* models, SetOfObjects* pos, integer* mfail,
                     const char* modelName = "modelSet") {
  // Only the address of the position set is required; *pos may be null, which stands for models
  // without positions. The model set must exist but may be empty. *models is read behind a null
  // test because the chain evaluates each argument even after a failed check.
  return Args(func, kUnit)
      .need(cls, "classname")
      .need(models, modelName)
      .need(models ? *models : nullptr, modelName)
      .need(pos, "posSet")
      .need(mfail, "mfail")
      .result();
}

// The type filter's decision for one model outside visualization mode; *remove set.
PLTstatus typeDecision(const char* label, ObjectPtr model, ObjectPtr pref, bool filterOn, bool* remove) {
  *remove = false;
  // The type comes from the model itself, and from constant g4ModelTypeDefC of its class when the
  // attribute is null or empty.
  const char* t = attr(model, "g0ModelType");
  feput_trace(label, "Model Type [%s]", t ? t : "Null");
  std::string type = t ? t : "";
  if (type.empty()) {
    Str def;
    G0_CALL(label, "g7fepGetConstant g4ModelTypeDefC", getConstant(attr(model, "Class"), "g4ModelTypeDefC", def));
    feput_trace(label, "Model Type default [%s]", def.c() ? def.c() : "Null");
    type = def.c() ? def.c() : "";
  }
  // A model whose type stays unknown is kept, as *remove is still false.
  if (type.empty()) {
    feput_trace(label, "Could not examine model type");
    return 0;
  }
  // CGM models follow the setting of visualization models.
  const std::string entryName = type == "VydCatiaV5CgmType" ? kVisuType : type;
  string entry = nullptr;
  // The entry is looked up in both filter states, but its value counts only when the filter is on.
  // A CGM model asks for the entry of kVisuType, so "-" there removes CGM and visualization models
  // alike.
  G0_CALL(label, "objNameValueGet x1FilterList", objNameValueGet(pref, "x1FilterList", entryName.c_str(), &entry));
  // With the filter on, a type needs a switched-on entry to stay: a missing, empty or "-" entry
  // removes the model. With it off, the list is ignored and just the view type and kVisuType go;
  // the comparison uses type, not entryName, so CGM models stay.
  if (filterOn) {
    *remove = !switchedOn(entry);
    if (*remove) feput_trace(label, "Removing type [%s] from set", type.c_str());
  } else {
    *remove = type == "VydCatiaV5ViewType" || type == kVisuType;
    if (*remove) feput_trace(label, "Removing viewing/visualisazion type [%s] from set", type.c_str());
  }
  return 0;
}

}  // namespace

// Runs the five steps in turn on the same two sets, each seeing what the one before has left. The
// sets are changed in place, so after a failure in a later step the removals of the earlier ones
// remain.
extern "C" PLTstatus fepg0GenModg3FilterModels(PLTconstString classname, SetOfObjects* modelSet, SetOfObjects* posSet,
                                               int bVisuMode, integer* mfail) {
  static const char label[] = "g0GenMod:g3FilterModels";
  PLTstatus dstat = filterArgs("fepg0GenModg3FilterModels", classname, modelSet, posSet, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3FilterModelsWithType",
            _g3FilterModelsWithType(classname, 0, classname, modelSet, posSet, bVisuMode, mfail));
    // In this file's implementation this step shows a message for a refused model and removes
    // nothing, so the later filters still see that model.
    G0_STEP(label, "g3CheckModels", _g3CheckModels(classname, 0, classname, modelSet, posSet, mfail));
    G0_STEP(label, "g3FilterModelsInScope", _g3FilterModelsInScope(classname, 0, classname, modelSet, posSet, mfail));
    G0_STEP(label, "g3FilterModelsForPubl", _g3FilterModelsForPubl(classname, 0, classname, modelSet, posSet, mfail));
    // Sequences are compared last, among the models that passed the other filters; a model dropped
    // earlier no longer takes part in the comparison.
    G0_STEP(label, "g3FilterModelsWithSeq", _g3FilterModelsWithSeq(classname, 0, classname, modelSet, posSet, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Removes models by type. In visualization mode a set with at least one visualization model is
// reduced to those models; in all other cases typeDecision judges each model by the filter
// preference.
extern "C" PLTstatus fepg0GenModg3FilterModelsWithType(PLTconstString className, SetOfObjects* modSet,
                                                       SetOfObjects* posSet, int bVisuMode, integer* mfail) {
  static const char label[] = "g0GenMod:g3FilterModelsWithType";
  PLTstatus dstat = filterArgs("fepg0GenModg3FilterModelsWithType", className, modSet, posSet, mfail, "modSet");
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj pref;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_GetPrefFromSesObj", _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", pref.out(), mfail));
    // Without a preference object nothing is filtered and the call succeeds with both sets
    // unchanged.
    if (!pref.p) {
      feput_trace(label, "prefObject is NULL! Cleanup ..");
      return 0;
    }
    const bool filterOn = switchedOn(attr(pref.p, "x1UseModelFilter"));
    feput_trace(label, filterOn ? "Model Filter on" : "Model Filter off");
    // Stays 0 outside visualization mode, so the test in the loop then leads to typeDecision.
    int hasVisu = 0;
    // Asked once, before the first removal. The answer holds for the whole loop, because in this
    // mode only models that are no visualization are taken out.
    if (bVisuMode)
      G0_STEP(label, "g3HasVisualization",
              _g3HasVisualization(className, 0, className, *modSet, *posSet, &hasVisu, mfail));
    // The loop runs from the end so that a removal shifts only members already judged. With four
    // models, taking out index 2 moves the old index 3 to 2, and the loop goes on with 1.
    for (int i = low_set_size(*modSet) - 1; i >= 0; --i) {
      ObjectPtr model = member(*modSet, i);
      if (!model) continue;
      bool remove = false;
      // Both conditions are needed: in visualization mode a set without any visualization model
      // would otherwise lose all its members. It goes through the type filter instead.
      if (bVisuMode && hasVisu) {
        int isVisu = 0;
        G0_STEP(label, "g3IsVisualization", _g3IsVisualizationAtClass(nullptr, 0, model, &isVisu, mfail));
        remove = !isVisu;
        // The type is traced here, before removeAt, because the model must not be read once it has
        // been removed.
        if (remove) feput_trace(label, "Removing non visualisazion type [%s] from set", attr(model, "g0ModelType"));
      } else {
        G0_CALL(label, "typeDecision", typeDecision(label, model, pref.p, filterOn, &remove));
      }
      if (!remove) continue;
      // Both sets go in with the same index, so that the position leaves together with its model.
      G0_CALL(label, "objDispose", removeAt(*modSet, *posSet, i));
      feput_trace(label, "Object at pos %d from set removed", i);
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Asks each model's extension hook and shows a message with the path of the first refused one. It
// reports only: the sets keep their members, and status and mfail do not tell the caller about the
// refusal.
extern "C" PLTstatus fepg0GenModg3CheckModels(PLTconstString classname, SetOfObjects* modelSet, SetOfObjects* posSet,
                                              integer* mfail) {
  static const char func[] = "fepg0GenModg3CheckModels";
  static const char label[] = "g0GenMod:g3CheckModels";
  PLTstatus dstat = filterArgs(func, classname, modelSet, posSet, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  NVSET params = nullptr;
  auto body = [&]() -> PLTstatus {
    for (int i = 0; i < low_set_size(*modelSet); ++i) {
      ObjectPtr model = member(*modelSet, i);
      // A null member ends the check with status 0; the models after it are not asked.
      if (!model) return 0;
      // Starts at 0, so a hook that leaves it untouched counts as a refusal; exactly 1 passes.
      integer extOk = 0;
      G0_STEP(label, "g3CheckExtension", _g3CheckExtensionAtClass(nullptr, 0, model, &extOk, mfail));
      if (extOk == 1) continue;
      string path = nullptr;
      G0_CALL(label, "objGetAttribute RelativePath", objGetAttribute(model, "RelativePath", &path));
      G0_CALL(label, "dlow_nvs_set MODEL", dlow_nvs_set(&params, "MODEL", path));
      G0_CALL(label, "uiShowText", uiShowText("23g0GenMod001", params, 0, 0, kUnit, func, __LINE__));
      // Returning here limits the user to one message per call, however many models would be
      // refused.
      return 0;
    }
    return 0;
  };
  dstat = body();
  // params is declared outside the lambda so that it is released here on each way out of the body,
  // including a failure between dlow_nvs_set and uiShowText.
  dlow_nvs_destroy(&params);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Removes the models whose scope hook does not answer 1, from the end of the set so that the
// remaining indexes stay valid.
extern "C" PLTstatus fepg0GenModg3FilterModelsInScope(PLTconstString classname, SetOfObjects* modelSet,
                                                      SetOfObjects* posSet, integer* mfail) {
  static const char label[] = "g0GenMod:g3FilterModelsInScope";
  PLTstatus dstat = filterArgs("fepg0GenModg3FilterModelsInScope", classname, modelSet, posSet, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    for (int i = low_set_size(*modelSet) - 1; i >= 0; --i) {
      ObjectPtr model = member(*modelSet, i);
      // A null member ends the filter with status 0. The models behind it have been judged by
      // then, those in front of it stay in the set unasked.
      if (!model) {
        feput_trace(label, "relModObj is null");
        return 0;
      }
      integer inScope = 0;
      G0_STEP(label, "g3CheckIfItemInScope", _g3CheckIfItemInScopeAtClass(nullptr, 0, model, &inScope, mfail));
      if (inScope == 1) continue;
      // A size mismatch is only traced and does not stop the removal of the model. A null position
      // set is no mismatch.
      if (*posSet && low_set_size(*posSet) != low_set_size(*modelSet))
        feput_trace(label, "different sizes between model set and position set");
      removeAt(*modelSet, *posSet, i, false);
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Keeps models that belong to the session user or whose owner class is a Vault, and removes the
// rest. It works only while the preference asks for it.
extern "C" PLTstatus fepg0GenModg3FilterModelsForPubl(PLTconstString className, SetOfObjects* modSet,
                                                      SetOfObjects* posSet, integer* mfail) {
  static const char label[] = "g0GenMod:g3FilterModelsForPubl";
  PLTstatus dstat = filterArgs("fepg0GenModg3FilterModelsForPubl", className, modSet, posSet, mfail, "modSet");
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Obj pref;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "_GetPrefFromSesObj", _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", pref.out(), mfail));
    if (!pref.p) {
      feput_trace(label, "prefObject is NULL! Cleanup ..");
      return 0;
    }
    // The filter needs exactly "+"; a missing or other value leaves the set as it is. This is
    // stricter than switchedOn, which takes any text except an empty one and "-".
    if (!same(attr(pref.p, "x1FilterForPublicVers"), "+")) return 0;
    string user = nullptr;
    G0_CALL(label, "smGetSessionUsrName", smGetSessionUsrName(&user));
    for (int i = low_set_size(*modSet) - 1; i >= 0; --i) {
      ObjectPtr model = member(*modSet, i);
      if (!model) continue;  // a missing member has no owner to judge
      string owner = nullptr;
      G0_CALL(label, "objGetAttribute OwnerName", objGetAttribute(model, "OwnerName", &owner));
      // The user's own models stay without the owner class being looked at. If either name is null
      // this test cannot succeed, and the owner class decides.
      if (owner && user && nlsStrCmp(owner, user) == 0) continue;
      // Called ahead of the OwnerClass read below, and only for models that the user comparison
      // has not already kept.
      G0_STEP(label, "_InflateOwnerClassAtClass", _InflateOwnerClassAtClass(nullptr, 0, model, mfail));
      string ownerClass = nullptr;
      G0_CALL(label, "objGetAttribute OwnerClass", objGetAttribute(model, "OwnerClass", &ownerClass));
      // Without an owner class the model stays: removal needs a known class that is not under
      // Vault.
      if (!ownerClass) continue;
      int inVault = 0;
      G0_CALL(label, "ulyIsSubClass", ulyIsSubClass("Vault", ownerClass, &inVault));
      if (inVault == 1) continue;
      // The owner is copied before the removal because it is traced afterwards, when the model it
      // was read from may be gone. A null owner becomes an empty text, so that %s gets a valid
      // string.
      const std::string ownerText = owner ? owner : "";
      G0_CALL(label, "objDispose", removeAt(*modSet, *posSet, i));
      feput_trace(label, "Object at pos %d owned by %s from set removed", i, ownerText.c_str());
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Works in two passes: markSuperseded fills the marks on the complete set, then removeMarked takes
// the marked models and their positions out. Nothing is removed while marks are still being set,
// so the marks and the set they were made for stay in step.
extern "C" PLTstatus fepg0GenModg3FilterModelsWithSeq(PLTconstString className, SetOfObjects* modSet,
                                                      SetOfObjects* posSet, integer* mfail) {
  static const char label[] = "g0GenMod:g3FilterModelsWithSeq";
  PLTstatus dstat = filterArgs("fepg0GenModg3FilterModelsWithSeq", className, modSet, posSet, mfail, "modSet");
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    std::vector<char> marks;
    G0_STEP(label, "markSuperseded", markSuperseded(label, *modSet, marks, mfail));
    removeMarked(*modSet, *posSet, marks);
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The default hook for g3FilterModelsInScope: it answers 1 for whatever model it gets, so a model
// answered by this implementation is not removed there.
extern "C" PLTstatus fepg0GenModg3CheckIfItemInScope(ObjectPtr this_, integer* inScope, integer* mfail) {
  PLTstatus dstat = Args("fepg0GenModg3CheckIfItemInScope", kUnit)
                        .need(this_, "this")
                        .need(inScope, "inScope")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *inScope = 1;
  *mfail = 0;
  return 0;
}

// The default hook for g3CheckModels: it accepts any extension, so a model answered here causes no
// message.
extern "C" PLTstatus fepg0GenModg3CheckExtension(ObjectPtr this_, integer* extOk, integer* mfail) {
  PLTstatus dstat =
      Args("fepg0GenModg3CheckExtension", kUnit).need(this_, "this").need(extOk, "extOk").need(mfail, "mfail").result();
  if (dstat) return dstat;
  *mfail = 0;
  *extOk = 1;
  return 0;
}

// Compares the model's own g0ModelType with kVisuType. Unlike typeDecision it does not fall back
// to the class default, so a model without a type answers 0, and so does a CGM model.
extern "C" PLTstatus fepg0GenModg3IsVisualization(ObjectPtr thisObj, int* bIsVisualization, integer* mfail) {
  static const char label[] = "g0GenMod:g3IsVisualization";
  PLTstatus dstat = Args("fepg0GenModg3IsVisualization", kUnit)
                        .need(thisObj, "thisObj")
                        .need(bIsVisualization, "bIsVisualization")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *mfail = 0;
  *bIsVisualization = 0;
  string type = nullptr;
  // The answer was set to 0 before this read, so the caller finds a defined value even when the
  // read fails.
  dstat = objGetAttribute(thisObj, "g0ModelType", &type);
  if (dstat) return dstat;
  feput_trace(label, "Model Type [%s]", type ? type : "Null");
  if (type && nlsStrCmp(type, kVisuType) == 0) *bIsVisualization = 1;
  return 0;
}

// Asks the models one by one and stops at the first visualization. posSet is neither used nor
// checked, which lets g3FilterModelsWithType pass a null position set through.
extern "C" PLTstatus fepg0GenModg3HasVisualization(PLTconstString className, SetOfObjects modelSet,
                                                   SetOfObjects posSet, int* bHasVisualization, integer* mfail) {
  (void)posSet;
  static const char label[] = "g0GenMod:g3HasVisualization";
  PLTstatus dstat = Args("fepg0GenModg3HasVisualization", kUnit)
                        .need(className, "className")
                        .need(modelSet, "modelSet")
                        .need(bHasVisualization, "bHasVisualization")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *bHasVisualization = 0;
  auto body = [&]() -> PLTstatus {
    feput_trace(label, "Found [%d] models", low_set_size(modelSet));
    for (int i = 0; i < low_set_size(modelSet); ++i) {
      ObjectPtr model = member(modelSet, i);
      // Null members are passed over, so a set of nothing but null members gives 0, as an empty
      // set does.
      if (!model) continue;
      int isVisu = 0;
      G0_STEP(label, "g3IsVisualization", _g3IsVisualizationAtClass(nullptr, 0, model, &isVisu, mfail));
      if (isVisu) {
        feput_trace(label, "Visualization found");
        *bHasVisualization = 1;
        return 0;
      }
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Finds the one document a model is attached to: the model gives the workbench class, its constant
// g4DocClassC the document class, and the attached items of that class are reduced by revision and
// sequence.
extern "C" PLTstatus fepg0GenModg3GetDocOfModel(ObjectPtr this_, ObjectPtr* objDoc, integer* mfail) {
  static const char label[] = "g0GenMod:g3GetDocOfModel";
  PLTstatus dstat =
      Args("fepg0GenModg3GetDocOfModel", kUnit).need(this_, "this").need(objDoc, "objDoc").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *objDoc = nullptr;
  Str wbClass, docClass;
  Objs items, rels, docs;
  auto body = [&]() -> PLTstatus {
    MetaPtr pMeta = nullptr;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&pMeta));
    G0_STEP(label, "g3GetWBClassFrmItm", _g3GetWBClassFrmItmAtClass(nullptr, 0, this_, wbClass.out(), mfail));
    G0_CALL(label, "g7fepGetConstant g4DocClassC", getConstant(wbClass.c(), "g4DocClassC", docClass));
    G0_STEP(label, "_ExpandObject3",
            _ExpandObject3("Attach", 0, "Attach", this_, "BusItemsAttachingDataItem", 2, nullptr, items.out(),
                           rels.out(), mfail));
    feput_trace(label, "%d BusItms attaching g0GenMod object", items.size());
    docs.p = low_set_create(2);
    // Holds the indexes of the documents among the attached items in ascending order, as the loop
    // finds them; the removal below depends on this order.
    std::vector<int> taken;
    for (int i = 0; i < items.size(); ++i)
      if (g7IsUnderParent(pMeta, attr(items.at(i), "Class"), docClass.c())) taken.push_back(i);
    // The document set takes those items over; the rest stays with the expansion.
    for (int i : taken) G0_CALL(label, "ulyAddObjectToSet", ulyAddObjectToSet(&docs.p, items.at(i)));
    // Taking the documents out of items leaves each object in one set only, so it has one owner.
    // The highest index goes first: with taken {1, 3}, removing 1 first would move the second
    // document to index 2, and 3 would hit the wrong item.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) low_set_remove(items.p, *it);
    feput_trace(label, "%d Docs before filter highest rev", docs.size());
    // Revisions are reduced before sequences, so the sequence filter compares only documents that
    // the revision filter has kept.
    G0_STEP(label, "g3FilterDocsWithRev", _g3FilterDocsWithRev(docClass.c(), 0, docClass.c(), &docs.p, mfail));
    feput_trace(label, "%d Docs after filter highest rev", docs.size());
    G0_STEP(label, "g3FilterDocsWithSeq", _g3FilterDocsWithSeq(docClass.c(), 0, docClass.c(), &docs.p, mfail));
    feput_trace(label, "%d Docs after filter hightest seq", docs.size());
    // No document is a valid result: status and mfail are 0 and *objDoc stays null, so the caller
    // has to test the pointer.
    if (docs.size() == 0) return 0;
    // More than one document after both filters is ambiguous. No choice is made: mfail becomes
    // 1001 and *objDoc stays null.
    if (docs.size() > 1) {
      feput_trace(label, "Nr of Documents is wrong");
      *mfail = 1001;
      return 0;
    }
    // The caller gets a copy because the original belongs to the local document set; the copy is
    // the caller's to dispose of.
    G0_CALL(label, "objCopy", objCopy(docs.at(0), objDoc));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepg0GenModg3FilterModels)
METHOD_ENTRY(fepg0GenModg3FilterModelsWithType)
METHOD_ENTRY(fepg0GenModg3CheckModels)
METHOD_ENTRY(fepg0GenModg3FilterModelsInScope)
METHOD_ENTRY(fepg0GenModg3FilterModelsForPubl)
METHOD_ENTRY(fepg0GenModg3FilterModelsWithSeq)
METHOD_ENTRY(fepg0GenModg3CheckIfItemInScope)
METHOD_ENTRY(fepg0GenModg3CheckExtension)
METHOD_ENTRY(fepg0GenModg3GetDocOfModel)
METHOD_ENTRY(fepg0GenModg3IsVisualization)
METHOD_ENTRY(fepg0GenModg3HasVisualization)
