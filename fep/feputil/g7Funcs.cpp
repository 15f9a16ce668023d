// Generic-layer utilities on the workbench tree and on platform sets (paths of parts below
// an item, expansion with the reference relations shown apart, filters, structure
// attributes, reversal), and the document, attribute-length and model-filter checks.
// Other classes are reached only by messages through the generic and platform stubs.
#include "fep/feputil/g7Funcs.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "fep/feputil/g7fepFcts.h"
#include "fep/feputil/g7internal.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "plt/ui.h"

namespace {

const char kUnit[] = "g7Funcs";

// Flags are stored as text here: a leading "+" means on, while null, "" and "-" all read as off.
bool startsWithPlus(const char* s) { return s != nullptr && s[0] == '+'; }

// Equal and both given: an absent text never matches, not even another absent one.
bool givenAndEqual(const char* a, const char* b) { return a != nullptr && b != nullptr && nlsStrCmp(a, b) == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Workbench paths

extern "C" PLTstatus g7PathExistInWB(ObjectPtr ctxObj, string WBCurItemOBID, ObjectPtr currentPartObject,
                                     VYDConstString currentRelationOBID, ObjectPtr* WBNewItemObject,
                                     integer* mfail) {
  static const char label[] = "g7PathExistInWB";
  PLTstatus dstat = 0;
  // Both pointers are tested before returning, so two null arguments give two messages. *mfail is
  // not written on this path, so a caller has to look at the returned status first.
  if (WBNewItemObject == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "WBNewItemObject", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *WBNewItemObject = nullptr;
  // The OBID text and the link set are read from their objects and not released here, unlike the
  // part handle fetched in the loop below.
  string partOBID = nullptr;
  SetOfObjects links = nullptr;
  if ((dstat = objGetAttribute(currentPartObject, "OBID", &partOBID)) != 0) {
    feput_trace_failed(label, "objGetAttribute");
  } else if ((dstat = objGetSetOfObjects(ctxObj, "g2GnItDpList", &links)) != 0) {
    feput_trace_failed(label, "objGetSetOfObjects");
  }
  // The walk ends at the first matching item. If no link matches, the status stays 0 and
  // *WBNewItemObject stays null, which g7ShowPath takes as "must be created".
  for (int i = 0; dstat == 0 && *WBNewItemObject == nullptr && i < low_set_size(links); ++i) {
    ObjectPtr link = static_cast<ObjectPtr>(low_set_get(links, i));
    if (link == nullptr) continue;
    string left = nullptr, harvo = nullptr;
    ObjectPtr candidate = nullptr;
    if ((dstat = objGetAttribute(link, "Left", &left)) != 0 ||
        (dstat = objGetAttribute(link, "harvoOBID", &harvo)) != 0) {
      feput_trace_failed(label, "objGetAttribute");
      break;
    }
    // A link counts when it starts at the current item and stands for the wanted relation. These
    // two text comparisons come first, so the part is fetched by message just for links that pass
    // them.
    if (!givenAndEqual(WBCurItemOBID, left) || !givenAndEqual(harvo, currentRelationOBID)) continue;
    if ((dstat = objGetObject(link, "RightMember", &candidate)) != 0) {
      feput_trace_failed(label, "objGetObject");
      break;
    }
    if (candidate == nullptr) continue;
    // The same relation can lead to an item whose part is another one, so the part behind the item
    // is compared too. The comparison goes by OBID, not by handle; a missing part or OBID is no
    // match.
    ObjectPtr candidatePart = nullptr;
    dstat = _g3GetPartFromGenItemAtClass(nullptr, 0, candidate, &candidatePart, mfail);
    if (dstat != 0) {
      feput_trace_failed(label, "_g3GetPartFromGenItemAtClass");
    } else if (*mfail != 0) {
      feput_trace_mfailed(label, "_g3GetPartFromGenItemAtClass");
    } else {
      string candidateOBID = nullptr;
      if (candidatePart != nullptr) objGetAttribute(candidatePart, "OBID", &candidateOBID);
      // The item is handed out as the link's own member, without a copy. g7ShowPath therefore must
      // not dispose of it.
      if (givenAndEqual(candidateOBID, partOBID)) *WBNewItemObject = candidate;
    }
    objDispose(candidatePart);
    // The loop condition tests dstat but not *mfail, so an application failure has to leave the
    // loop here, after the part handle has been released.
    if (*mfail != 0) break;
  }
  return g7Return(label, dstat, *mfail);
}

extern "C" PLTstatus g7CreateNewPath(ObjectPtr relationObj, ObjectPtr WBCurItem, ObjectPtr* WBNewItem,
                                     ObjectPtr ctxObj, ObjectPtr newPartObj, integer* mfail) {
  static const char label[] = "g7CreateNewPath";
  PLTstatus dstat = 0;
  if (WBNewItem == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "WBNewItem", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *WBNewItem = nullptr;
  string wbClass = nullptr;
  ObjectPtr wbObj = nullptr, newRel = nullptr;
  SetOfObjects models = nullptr, positions = nullptr;
  int showFlag = 0;
  // Holds the name of the call in progress. A break leaves it set, so the code behind the loop can
  // trace the failing call and still run the whole cleanup; it is set to null once the last call
  // has succeeded.
  const char* step = nullptr;
  do {
    step = "_g3GetWBClassFrmItmAtClass";
    // The calls build on one another: the item's class finds the workbench object, which is needed
    // to make the new item, and the new item is needed to fetch its models and finally to link it
    // below WBCurItem.
    if ((dstat = _g3GetWBClassFrmItmAtClass(nullptr, 0, WBCurItem, &wbClass, mfail)) != 0 || *mfail) break;
    feput_trace(label, "workbench class %s", wbClass ? wbClass : "NULL");
    step = "_g3GlobPtrGet";
    if ((dstat = _g3GlobPtrGet(wbClass, 0, wbClass, wbClass, &wbObj, mfail)) != 0 || *mfail) break;
    step = "_g3CreateGIAtClass";
    // From here on *WBNewItem may be set even though a later call fails. It is not released below,
    // so the caller has to dispose of it after a failure as well.
    if ((dstat = _g3CreateGIAtClass(nullptr, 0, newPartObj, wbObj, WBNewItem, mfail)) != 0 || *mfail) break;
    step = "_g3GetModelsForDisplayAtClass";
    if ((dstat = _g3GetModelsForDisplayAtClass(nullptr, 0, newPartObj, wbObj, *WBNewItem, &models, &positions,
                                               &showFlag, 0, mfail)) != 0 || *mfail)
      break;
    step = "objSetAttribute";
    // A nonzero showFlag is stored as "+", zero as null. This call reports through the status
    // alone, so *mfail is not asked.
    if ((dstat = objSetAttribute(*WBNewItem, "g0ModelsFetched", showFlag ? "+" : nullptr)) != 0) break;
    step = "_g3CreateGIRelationsAtClass";
    if ((dstat = _g3CreateGIRelationsAtClass(nullptr, 0, *WBNewItem, newPartObj, wbObj, WBCurItem, relationObj,
                                             &newRel, models, positions, ctxObj, mfail)) != 0 || *mfail)
      break;
    step = nullptr;
  } while (false);
  if (step != nullptr && dstat != 0) feput_trace_failed(label, step);
  else if (step != nullptr && *mfail != 0) feput_trace_mfailed(label, step);

  // Reached on success and failure alike. The models, positions and new relation are working
  // handles of this function; the new item is left out because it belongs to the caller.
  ulyObjDisposeAll(&models);
  ulyObjDisposeAll(&positions);
  objDispose(newRel);
  objDispose(wbObj);
  nlsStrFree(wbClass);
  return g7Return(label, dstat, *mfail);
}

extern "C" PLTstatus g7ShowPath(SetOfStrings PathByRelOBIDs, SetOfObjects PathByPartObjects,
                                SetOfObjects PathByRelObjects, ObjectPtr ctxObj, ObjectPtr WBItemToExpand,
                                string* CreateFlag, integer* mfail) {
  static const char label[] = "g7ShowPath";
  PLTstatus dstat = 0;
  if (CreateFlag == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "CreateFlag", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  // The item the next step starts from. It moves down the path, to a found or a newly created
  // item, with ownCurrent telling whether it has to be disposed of when it is replaced.
  ObjectPtr current = WBItemToExpand;
  bool ownCurrent = false;  // items made here are handles of ours; found ones are the tree's
  // The three sets run in parallel and are walked from the end: with three relations, index 2 lies
  // directly below WBItemToExpand, then 1, and 0 is the deepest. The count comes from
  // PathByRelObjects, so the other two sets must be at least as long.
  for (int i = low_set_size(PathByRelObjects) - 1; i >= 0; --i) {
    ObjectPtr part = static_cast<ObjectPtr>(low_set_get(PathByPartObjects, i));
    string relOBID = low_set_get_str(PathByRelOBIDs, i);
    ObjectPtr relObj = static_cast<ObjectPtr>(low_set_get(PathByRelObjects, i));
    string curOBID = nullptr;
    if ((dstat = objGetAttribute(current, "OBID", &curOBID)) != 0) {
      feput_trace_failed(label, "objGetAttribute");
      break;
    }
    ObjectPtr found = nullptr;
    if ((dstat = g7PathExistInWB(ctxObj, curOBID, part, relOBID, &found, mfail)) != 0) {
      feput_trace_failed(label, "g7PathExistInWB");
      break;
    }
    if (*mfail != 0) {
      feput_trace_mfailed(label, "g7PathExistInWB");
      break;
    }
    // The step is already in the tree, so nothing is made. A current item created in an earlier
    // pass is released before it is replaced, while one belonging to the tree or the caller is
    // left alone.
    if (found != nullptr) {
      if (ownCurrent) objDispose(current);
      current = found;
      ownCurrent = false;
      continue;
    }
    // Set at the first missing step and before the creation, so it is "+" even when the creation
    // then fails. It is never cleared here: the caller passes in a null string to get a meaningful
    // answer, and owns the text afterwards.
    if (*CreateFlag == nullptr) *CreateFlag = nlsStrDup("+");
    ObjectPtr created = nullptr;
    // Icons and popups are inflated for new items alone, and after the item has been linked into
    // the tree. The step name follows the calls so that the trace below names the one that failed.
    const char* step = "g7CreateNewPath";
    if ((dstat = g7CreateNewPath(relObj, current, &created, ctxObj, part, mfail)) == 0 && *mfail == 0) {
      step = "_InflateDisplayedIconsAtClass";
      if ((dstat = _InflateDisplayedIconsAtClass(nullptr, 0, created, mfail)) == 0 && *mfail == 0) {
        step = "_InflateDisplayedPopupsAtClass";
        dstat = _InflateDisplayedPopupsAtClass(nullptr, 0, created, mfail);
      }
    }
    // The old item served as the parent during the creation and can go only now. The new one takes
    // its place even after a failure, so that the disposal behind the loop also releases an item
    // that was left half finished.
    if (ownCurrent) objDispose(current);
    current = created;
    ownCurrent = true;
    if (dstat != 0 || *mfail != 0) {
      if (dstat != 0) feput_trace_failed(label, step);
      else feput_trace_mfailed(label, step);
      break;
    }
  }
  if (ownCurrent) objDispose(current);
  return g7Return(label, dstat, *mfail);
}

extern "C" PLTstatus g7UiExpandObject(SetOfObjects pExpandedObjs, SetOfObjects pExpandedRels,
                                      ObjectPtr pObjToExpand, integer* mfail) {
  static const char label[] = "g7UiExpandObject";
  if (mfail == nullptr) return uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);

  feput_trace_start(label);
  *mfail = 0;
  // Missing arguments or sets of different length are no error: the function returns status 0 and
  // shows nothing. Equal length matters because the object and relation at one index form a pair.
  if (pObjToExpand == nullptr || pExpandedObjs == nullptr || pExpandedRels == nullptr ||
      low_set_size(pExpandedObjs) != low_set_size(pExpandedRels))
    return g7Return(label, 0, *mfail);

  PLTstatus dstat = 0;
  string refClass = nullptr;
  // The reference pairs taken out, last first.
  SetOfObjects refObjs = low_set_create(2), refRels = low_set_create(2);
  if ((dstat = g7fepGetConstant("g0GenWB", "g0RefItDpC", &refClass, mfail)) != 0) {
    feput_trace_failed(label, "g7fepGetConstant");
  } else {
    // Walking from the end keeps the indexes still to be visited valid when a pair is removed.
    for (int i = low_set_size(pExpandedRels) - 1; i >= 0; --i) {
      ObjectPtr rel = static_cast<ObjectPtr>(low_set_get(pExpandedRels, i));
      int isRef = 0;
      if (rel != nullptr) {  // a null relation is of no class, so never a reference
        string cls = nullptr;
        objGetClass(rel, &cls);
        if ((dstat = ulyIsSubClass(refClass, cls, &isRef)) != 0) {
          feput_trace_failed(label, "ulyIsSubClass");
          break;
        }
      }
      if (isRef == 1) {
        // Both sets lose the element at the same index, which keeps the remaining pairs aligned.
        // The elements are moved, not copied.
        low_set_add(refRels, low_set_remove(pExpandedRels, i));
        low_set_add(refObjs, low_set_remove(pExpandedObjs, i));
      }
    }
  }
  // The ordinary pairs are shown first, under "useslowerGI", and the references after them under
  // "usesRef". An empty group is skipped, and a failure in the first call prevents the second.
  if (dstat == 0 && low_set_size(pExpandedRels) > 0 &&
      (dstat = uiExpandObject(pExpandedObjs, pExpandedRels, pObjToExpand, "useslowerGI")) != 0)
    feput_trace_failed(label, "uiExpandObject");
  if (dstat == 0 && low_set_size(refRels) > 0 &&
      (dstat = uiExpandObject(refObjs, refRels, pObjToExpand, "usesRef")) != 0)
    feput_trace_failed(label, "uiExpandObject");

  // The reference pairs go back behind the others in their old order, also after a
  // failure, so that the caller's sets never lose an element.
  for (int i = low_set_size(refRels) - 1; i >= 0; --i) {
    // The collected pairs stand last first, so reading them backwards restores their order.
    // Relations A, R1, B, R2 with references R1 and R2 leave A, B in the set and R2, R1 here; the
    // caller ends up with A, B, R1, R2.
    low_set_add(pExpandedRels, low_set_get(refRels, i));
    low_set_add(pExpandedObjs, low_set_get(refObjs, i));
  }
  // The elements are back in the caller's sets, so just the two containers are destroyed.
  // Disposing of the objects here would leave the caller with dead handles.
  low_set_destroy(&refObjs);
  low_set_destroy(&refRels);
  nlsStrFree(refClass);
  return g7Return(label, dstat, *mfail);
}

// ---------------------------------------------------------------------------------------
// Sets

extern "C" PLTstatus g7FilterOSCItemsAndRels(SetOfObjects* itemObjs, SetOfObjects* relObjs, integer* mfail) {
  static const char label[] = "g7FilterOSCItemsAndRels";
  PLTstatus dstat = 0;
  if (itemObjs == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "itemObjs", label, __LINE__);
  if (relObjs == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "relObjs", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  MetaPtr meta = nullptr;
  if ((dstat = oiMetaGetDefaultMeta(&meta)) != 0) feput_trace_failed(label, "oiMetaGetDefaultMeta");
  else feput_trace(label, "[%d] objects before filtering", low_set_size(*itemObjs));
  // After a failed meta lookup the index starts at -1 and nothing is filtered. Otherwise the walk
  // goes from the end, so a removal does not shift the items still to be tested.
  for (int i = dstat == 0 ? low_set_size(*itemObjs) - 1 : -1; i >= 0; --i) {
    ObjectPtr item = static_cast<ObjectPtr>(low_set_get(*itemObjs, i));
    if (item == nullptr) continue;
    string cls = nullptr;
    objGetClass(item, &cls);
    // An item goes when the answer is exactly 1; with any other answer it is kept, as is a null
    // entry.
    if (g7IsUnderParent(meta, cls, "OscItem") != 1) continue;
    objDispose(static_cast<ObjectPtr>(low_set_remove(*itemObjs, i)));
    feput_trace(label, "Remove OSC item [%d]", i);
    // The relation set may be shorter than the item set. With 5 items and 3 relations, removing
    // item 4 touches no relation, while removing item 1 also removes and disposes of relation 1.
    if (i < low_set_size(*relObjs)) {
      objDispose(static_cast<ObjectPtr>(low_set_remove(*relObjs, i)));
      feput_trace(label, "Remove OSC rel  [%d]", i);
    }
  }
  if (dstat == 0) feput_trace(label, "[%d] objects after filtering", low_set_size(*itemObjs));
  return g7Return(label, dstat, *mfail);
}

extern "C" PLTstatus g7CopyObjToStructure(ObjectPtr obj, ObjectPtr strcObj, VYDConstString strcAttrib) {
  static const char label[] = "g7CopyObjToStructure";
  feput_trace_start(label);
  // Null after a successful read means that the attribute has no set yet. A set that is read
  // belongs to strcObj, so it is not destroyed here, whereas the new one in the last branch is.
  SetOfObjects held = nullptr;
  PLTstatus dstat = objGetSetOfObjects(strcObj, strcAttrib, &held);
  if (dstat != 0) {
    feput_trace_failed(label, "objGetSetOfObjects");
  } else if (held != nullptr) {
    // The attribute's own set grows in place.
    if ((dstat = ulyCopyObjectToSet(&held, obj)) != 0) feput_trace_failed(label, "ulyCopyObjectToSet");
  } else {
    SetOfObjects fresh = nullptr;
    if ((dstat = ulyCopyObjectToSet(&fresh, obj)) != 0) feput_trace_failed(label, "ulyCopyObjectToSet");
    else if ((dstat = objSetSetOfObjects(strcObj, strcAttrib, fresh)) != 0) feput_trace_failed(label, "objSetSetOfObjects");
    ulyObjDisposeAll(&fresh);  // the attribute keeps a copy of its own
  }
  return g7Return(label, dstat, 0);
}

extern "C" PLTstatus g7ReverseObjSet(SetOfObjects* ObjSet, integer* mfail) {
  // Traces of this function appear under the label with the 2 at its end, not under the function's
  // name.
  static const char label[] = "g7ReverseObjSet2";
  feput_trace_start(label);
  if (ObjSet != nullptr) {
    // The handles are moved from the end of the old set to the new one, so no object is copied or
    // disposed of. A, B, C becomes C, B, A.
    SetOfObjects reversed = low_set_create(2);
    while (low_set_size(*ObjSet) > 0) low_set_add(reversed, low_set_remove(*ObjSet, low_set_size(*ObjSet) - 1));
    // The old set is empty by now. The caller's variable gets a new set, so any other pointer kept
    // to the old one is no longer valid after the call.
    low_set_destroy(ObjSet);
    *ObjSet = reversed;
  }
  // *mfail is just read for the trace. It keeps the value the caller came with, whereas
  // g7ReverseStrSet sets it to 0.
  feput_trace_end(label, 0, mfail ? *mfail : 0);
  return 0;
}

extern "C" PLTstatus g7ReverseStrSet(SetOfStrings* StrSet, integer* mfail) {
  static const char label[] = "g7ReverseStrSet2";
  feput_trace_start(label);
  if (mfail != nullptr) *mfail = 0;
  // A null set is left null, so no empty set appears where there was none. Unlike the object
  // version, this one reads the old set without emptying it and then destroys it whole.
  if (StrSet != nullptr && *StrSet != nullptr) {
    SetOfStrings reversed = low_set_create_str(2);
    for (int i = low_set_size(*StrSet) - 1; i >= 0; --i) low_set_add_str(reversed, low_set_get_str(*StrSet, i));
    low_set_destroy(StrSet);
    *StrSet = reversed;
  }
  feput_trace_end(label, 0, mfail ? *mfail : 0);
  return 0;
}

// ---------------------------------------------------------------------------------------
// Documents, attributes and preferences

extern "C" PLTstatus g7GetDocMaxRev(SetOfObjects objSet, char* objname, ObjectPtr* object, char** maxim,
                                    integer* mfail) {
  static const char label[] = "g7GetDocMaxRev";
  PLTstatus dstat = 0;
  if (object == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "object", label, __LINE__);
  if (maxim == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "maxim", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *object = nullptr;
  *maxim = nlsStrDup("");
  // The empty start value lets a first matching document without a revision compare as equal, so
  // it is chosen as well. Revisions A, C, B, C at 0 to 3 choose index 0, then 1, pass over 2 and
  // end at 3 with "C".
  std::string highest;
  int chosen = -1;
  const int n = low_set_size(objSet);
  feput_trace(label, "objSetSize= [%d]", n);
  for (int i = 0; i < n; ++i) {
    ObjectPtr doc = static_cast<ObjectPtr>(low_set_get(objSet, i));
    if (doc == nullptr) continue;
    // The name returned by the message is freed on each way out of this pass, including both error
    // exits. The revision read below is an attribute's text and is not freed.
    string docName = nullptr;
    if ((dstat = _g3GetDocumentNameAtClass(nullptr, 0, doc, &docName, mfail)) != 0 || *mfail != 0) {
      if (dstat != 0) feput_trace_failed(label, "_g3GetDocumentNameAtClass");
      else feput_trace_mfailed(label, "_g3GetDocumentNameAtClass");
      nlsStrFree(docName);
      break;
    }
    if (givenAndEqual(docName, objname)) {
      string revision = nullptr;
      if ((dstat = objGetAttribute(doc, "Revision", &revision)) != 0) {
        feput_trace_failed(label, "objGetAttribute");
        nlsStrFree(docName);
        break;
      }
      const char* rev = revision ? revision : "";
      const int cmp = nlsStrCmp(highest.c_str(), rev);
      const int sign = cmp < 0 ? -1 : (cmp > 0 ? 1 : 0);
      feput_trace(label, "SEQUENCE: %d, %s, %s", sign, highest.c_str(), rev);
      // Among equal revisions the later document in the set wins.
      if (sign == 0) {
        chosen = i;
        feput_trace(label, "equal document revision");
      } else if (sign < 0) {
        chosen = i;
        highest = rev;
        feput_trace(label, "New revision [%s] found", rev);
      }
    }
    nlsStrFree(docName);
  }
  // The outputs are filled after the whole set has been read without failure. After an error
  // *object is therefore null and *maxim is an empty text, which the caller has to free like any
  // other result. The object handed out is the set's own element.
  if (dstat == 0 && *mfail == 0 && chosen >= 0) {
    *object = static_cast<ObjectPtr>(low_set_get(objSet, chosen));
    // Releases the empty text assigned at the start before the pointer is overwritten.
    nlsStrFree(*maxim);
    *maxim = nlsStrDup(highest.c_str());
    feput_trace(label, "found highest rev. of %s at pos. %d", objname ? objname : "NULL", chosen);
  } else if (dstat == 0 && *mfail == 0) {
    // No document had the wanted name: *object stays null and *maxim empty, with status 0. The
    // caller has to test the object, not the status.
    feput_trace(label, "found highest rev. of %s at pos. 0", objname ? objname : "NULL");
  }
  return g7Return(label, dstat, *mfail);
}

extern "C" PLTstatus g7IsContainedByBlackBox(ObjectPtr Object, int* pContainedByBB, integer* mfail) {
  static const char label[] = "g7IsContainedByBlackBox";
  PLTstatus dstat = 0;
  if (pContainedByBB == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "pContainedByBB", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *pContainedByBB = 0;
  string value = nullptr;
  // Any text that is not empty counts as contained, so even "-" gives 1. This differs from the
  // flags tested with startsWithPlus.
  if ((dstat = objGetAttribute(Object, "g0ContainedByBlackBox", &value)) != 0)
    feput_trace_failed(label, "objGetAttribute");
  else if (value != nullptr && value[0] != '\0')
    *pContainedByBB = 1;
  return g7Return(label, dstat, *mfail);
}

extern "C" PLTstatus g7CheckMaxAttrLength(VYDConstString attrName, VYDConstString attrValue, integer* mfail) {
  static const char label[] = "g7CheckMaxAttrLength";
  if (mfail == nullptr) return uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);

  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  MetaPtr meta = nullptr;
  string maxLength = nullptr;
  NVSET params = nullptr;
  // The loop runs once; its breaks lead to the common cleanup. A break with status 0 and *mfail 0
  // means the value is accepted.
  do {
    if ((dstat = oiMetaGetDefaultMeta(&meta)) != 0) {
      feput_trace_failed(label, "oiMetaGetDefaultMeta");
      break;
    }
    // Every caller checks the instance name, so its length is the one that counts.
    if ((dstat = metaGetAttrMaxLength(meta, "g0InstanceName", &maxLength)) != 0) {
      feput_trace_failed(label, "metaGetAttrMaxLength");
      break;
    }
    feput_trace(label, "sLength: %s", maxLength ? maxLength : "NULL");
    feput_trace(label, "AttrName: %s", attrName ? attrName : "NULL");
    feput_trace(label, "AttrValue: %s", attrValue ? attrValue : "NULL");
    // There is nothing to check for an empty value, and neither a missing limit nor "*" restricts
    // the length.
    if (attrValue == nullptr || attrValue[0] == '\0' || maxLength == nullptr || nlsStrCmp(maxLength, "*") == 0)
      break;
    // The limit itself is still allowed: with "40", a length of 40 passes and 41 is refused. A
    // limit that does not start with a number is read as 0, which refuses any value reaching this
    // line.
    if (std::strtol(maxLength, nullptr, 10) >= nlsStrLen(attrValue)) break;
    string prompt = nullptr;
    // From here on the value is too long. attrName serves to put the attribute's prompt into the
    // message; it has no influence on the limit. The refusal is reported as *mfail 1001 with
    // status 0, once the text has been shown.
    if ((dstat = metaGetPromptFromTag(meta, attrName, &prompt)) != 0) {
      feput_trace_failed(label, "metaGetPromptFromTag");
      break;
    }
    if ((dstat = dlow_nvs_set(&params, "ATTR", prompt)) != 0) {
      feput_trace_failed(label, "dlow_nvs_set");
      break;
    }
    if ((dstat = uiShowText("91g2AsmPos010", params, 2, 1001, kUnit, label, __LINE__)) != 0) {
      feput_trace_failed(label, "uiShowText");
      break;
    }
    *mfail = 1001;
  } while (false);
  dlow_nvs_destroy(&params);
  nlsStrFree(maxLength);
  return g7Return(label, dstat, *mfail);
}

extern "C" PLTstatus g7IsCgmEnabled(int* bAnswer, integer* mfail) {
  static const char label[] = "g7IsCgmEnabled";
  PLTstatus dstat = 0;
  if (bAnswer == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "bAnswer", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *bAnswer = 0;
  // Without a preference object the answer stays 0. The handle is released at the end, after the
  // attribute texts read from it have been evaluated.
  ObjectPtr pref = nullptr;
  if ((dstat = _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", &pref, mfail)) != 0) {
    feput_trace_failed(label, "_GetPrefFromSesObj");
  } else if (*mfail != 0) {
    feput_trace_mfailed(label, "_GetPrefFromSesObj");
  } else if (pref != nullptr) {
    string inUse = nullptr, visu = nullptr;
    if ((dstat = objGetAttribute(pref, "x1UseModelFilter", &inUse)) != 0) {
      // The answer is 1 when the filter is in use and its entry for the type is "+". With the
      // filter off the answer is 0, although no type is being filtered out then.
      feput_trace_failed(label, "objGetAttribute");
    } else if (startsWithPlus(inUse)) {
      if ((dstat = objNameValueGet(pref, "x1FilterList", "VydCatiaV5VisuType", &visu)) != 0)
        feput_trace_failed(label, "objNameValueGet");
      else if (startsWithPlus(visu))
        *bAnswer = 1;
    }
  }
  objDispose(pref);
  return g7Return(label, dstat, *mfail);
}

namespace {

// Edits the copy of the filter preference so that the V5 visualisation models are shown.
PLTstatus showCgmModels(const char* label, ObjectPtr pref, integer* mfail) {
  // There are two cases. With the filter already on, one entry is switched and the user's other
  // choices stay as they are; with the filter off, it is switched on and all listed types are set
  // to "+".
  string inUse = nullptr;
  PLTstatus dstat = objGetAttribute(pref, "x1UseModelFilter", &inUse);
  if (dstat != 0) {
    feput_trace_failed(label, "objGetAttribute");
    return dstat;
  }
  if (startsWithPlus(inUse)) {
    if ((dstat = objNameValueSet(pref, "x1FilterList", "VydCatiaV5VisuType", "+")) != 0)
      feput_trace_failed(label, "objNameValueSet");
    return dstat;
  }
  // The filter was off, so every type was shown: switching it on must keep them all.
  if ((dstat = objSetAttribute(pref, "x1UseModelFilter", "+")) != 0) {
    feput_trace_failed(label, "objSetAttribute");
    return dstat;
  }
  int count = 0;
  if ((dstat = objNameValueSize(pref, "x1FilterList", &count)) != 0) {
    feput_trace_failed(label, "objNameValueSize");
    return dstat;
  }
  // The names are copied out before the first entry is written, so the writes cannot disturb the
  // walk by index or the texts it returns.
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    string name = nullptr, value = nullptr;
    if ((dstat = objNameValueGet_byi(pref, "x1FilterList", i, &name, &value)) != 0) {
      feput_trace_failed(label, "objNameValueGet_byi");
      return dstat;
    }
    // An entry without a name ends the edit with status 0 and *mfail 1001. The filter is already
    // switched on in the copy by then, but g7EnableCgm discards that copy and the session keeps
    // its old preference.
    if (name == nullptr) {
      feput_trace(label, "sAttrName [%i] is NULL.", i);
      *mfail = 1001;
      return 0;
    }
    names.emplace_back(name);
  }
  // The names come from the list itself, so existing entries are overwritten and none is added.
  for (const std::string& name : names)
    if ((dstat = objNameValueSet(pref, "x1FilterList", name.c_str(), "+")) != 0) {
      feput_trace_failed(label, "objNameValueSet");
      return dstat;
    }
  return 0;
}

}  // namespace

extern "C" PLTstatus g7EnableCgm(ObjectPtr* origPrefObj, integer* mfail) {
  static const char label[] = "g7EnableCgm";
  PLTstatus dstat = 0;
  if (origPrefObj == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "origPrefObj", label, __LINE__);
  if (mfail == nullptr) dstat = uiShowFatalError(PLT_ERR_ARG, "mfail", label, __LINE__);
  if (dstat != 0) return dstat;

  feput_trace_start(label);
  *mfail = 0;
  *origPrefObj = nullptr;
  // The changes are made on this copy, so *origPrefObj keeps the settings from before the call.
  // That handle is not released here, not even when a later step fails, and passes to the caller.
  ObjectPtr edited = nullptr;
  do {
    if ((dstat = _GetPrefFromSesObj("x0FltPrf", 0, "x0FltPrf", origPrefObj, mfail)) != 0 || *mfail != 0) {
      if (dstat != 0) feput_trace_failed(label, "_GetPrefFromSesObj");
      else feput_trace_mfailed(label, "_GetPrefFromSesObj");
      break;
    }
    // Without a filter preference no model type is filtered out: nothing to switch on.
    if (*origPrefObj == nullptr) break;
    if ((dstat = objCopy(*origPrefObj, &edited)) != 0) {
      feput_trace_failed(label, "objCopy");
      break;
    }
    // showCgmModels traces its own failures, so the loop is just left. The session is written
    // after the edit has succeeded completely, so a partly edited filter never gets there.
    if ((dstat = showCgmModels(label, edited, mfail)) != 0 || *mfail != 0) break;
    if ((dstat = _SetPrefInSesObj("x0FltPrf", 0, "x0FltPrf", "OmfSesWin", edited, mfail)) != 0)
      feput_trace_failed(label, "_SetPrefInSesObj");
    else if (*mfail != 0)
      feput_trace_mfailed(label, "_SetPrefInSesObj");
  } while (false);
  // The copy is released whether or not it was put into the session; *origPrefObj is left for the
  // caller.
  objDispose(edited);
  return g7Return(label, dstat, *mfail);
}
