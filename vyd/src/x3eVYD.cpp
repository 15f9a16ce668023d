// The e-variant exits a site replaces per class: after a CATIA file object or a product
// data object is saved, the removal of a child CATIA took away, and whether a part's
// embedded product is used. The defaults add nothing: a site's replacement appends its
// texts to the sender's message-text set and says so in messageAdded.
#include "vyd/src/x3Custom.h"

#include <cstdlib>

#include "fep/feputil/g7route.h"
#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/nvs.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7pcEVYD.h"

// Checks its arguments, clears mfail and leaves the message set and messageAdded as the caller
// gave them, which tells the sender that there is nothing to add.
extern "C" PLTstatus vydx0CTFilex3SaveModelEVYDPost(ObjectPtr thisPtr, SetOfStrings* messageText, int* messageAdded,
                                                   integer* mfail) {
  // The list is built before any entry is tested, so the set behind messageText is read only if
  // messageText itself is not null. The other exits with a message set use the same form.
  X3_REQUIRE({{thisPtr, "thisPtr"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(vydx0CTFilex3SaveModelEVYDPost)

extern "C" PLTstatus vydx0CTFilex3CreateModelRelEVYD(PLTconstString className, PLTconstString modelOBID,
                                                    SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  X3_REQUIRE({{className, "className"},
              {modelOBID, "modelOBID"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  *mfail = 0;
  NVSET inserts = nullptr;
  PLTstatus dstat = dlow_nvs_set(&inserts, "NOTEXT", "noText");
  // No model relation is made here: a site that has one replaces this exit.
  if (dstat == 0) dstat = x7AppendMessageTextToSet(messageText, "x3CreateModelRelEVYD001", inserts, mfail);
  // Set only once the text is really in the set, because the flag tells the sender that there is
  // something to read.
  if (dstat == 0 && *mfail == 0) *messageAdded = 1;
  // The second text is tried only after an application failure with no text added so far.
  // messageAdded is read here as well as written, and no exit in this group sets it to 0, so the
  // caller has to hand it in as 0.
  if (dstat == 0 && *mfail && !*messageAdded) {
    dstat = x7AppendMessageTextToSet(messageText, "x3CreateModelRelEVYD004", inserts, mfail);
    if (dstat == 0 && *mfail == 0) *messageAdded = 1;
  }
  dlow_nvs_destroy(&inserts);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3CreateModelRelEVYD)

extern "C" PLTstatus vydx0CatPrdx3SaveProductEVYDPost(ObjectPtr thisPtr, SetOfStrings* messageText, int* messageAdded,
                                                     integer* mfail) {
  X3_REQUIRE({{thisPtr, "thisPtr"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  *mfail = 0;
  return 0;
}
METHOD_ENTRY(vydx0CatPrdx3SaveProductEVYDPost)

namespace {

// Adds one text and turns the situation into a failure: mfail becomes 1001 whether or not the text
// could be added. Callers rely on this, since their following steps run only while mfail is 0. An
// exit that merely wants to inform has to clear mfail afterwards.
PLTstatus exitText(const char* id, SetOfStrings* messageText, int* messageAdded, integer* mfail,
                   const char* insert = "NOTEXT", const char* value = "noText") {
  NVSET inserts = nullptr;
  // The append reports into a variable of its own, so its result decides only about messageAdded
  // and does not mix with the caller's mfail.
  integer textFail = 0;
  PLTstatus dstat = dlow_nvs_set(&inserts, insert, value);
  if (dstat == 0) dstat = x7AppendMessageTextToSet(messageText, id, inserts, &textFail);
  if (dstat == 0 && textFail == 0) *messageAdded = 1;
  dlow_nvs_destroy(&inserts);
  *mfail = 1001;
  return dstat;
}

// A failure the exit has not said in a text of its own still reaches the sender, and
// stays a failure.
PLTstatus endCheck(PLTstatus dstat, SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  // Passes through a platform error, a success and a failure that already has its text. Otherwise,
  // for example with mfail 7 and messageAdded 0, the general text is added and mfail becomes 1001.
  if (dstat || *mfail == 0 || *messageAdded) return dstat;
  return exitText("x3PrcCATIADeletionEVYD004", messageText, messageAdded, mfail);
}

// The lookup also hands out a relation that nobody here needs, so it is disposed of at once. The
// object goes to the caller, who has to dispose of it.
PLTstatus objectViaObid(const char* cls, PLTconstString obid, ObjectPtr* obj, integer* mfail) {
  ObjectPtr rel = nullptr;
  PLTstatus dstat = _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", cls, obid, nullptr, nullptr, nullptr, obj, &rel, mfail);
  objDispose(rel);
  return dstat;
}

// Takes one occurrence of the child out of the parent, either by lowering the quantity on the
// relation or by deleting the structure relation. Each step runs only while status and mfail are
// both 0, so the first failure skips the rest and control still reaches the clean-up at the end.
// Parent and child remain the caller's.
PLTstatus removeOccurrence(ObjectPtr parent, ObjectPtr child, PLTconstString childOBID, PLTconstString childRelOBID,
                           PLTconstString matrixIndex, SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  int standard = 0;
  ObjectPtr rel = nullptr;
  string qty = nullptr, relClass = nullptr;
  PLTstatus dstat = _x3IsStandardPartAtClass(nullptr, 0, child, childOBID, &standard, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _x3GetRelToBeUpdatedAtClass(nullptr, 0, parent, childRelOBID, &rel, mfail);
  // A lookup that succeeds without finding a relation is a failure with its own text. exitText
  // sets mfail, which keeps the steps below from working on a null relation.
  if (dstat == 0 && *mfail == 0 && !rel) dstat = exitText("x3PrcCATIADeletionEVYD002", messageText, messageAdded, mfail);
  if (dstat == 0 && *mfail == 0) dstat = _g3GetQuantityAtClass(nullptr, 0, rel, &qty, mfail);
  // A missing quantity or one that does not start with a number counts as 0 and so leads to the
  // deletion branch, not to the decrease.
  const long quantity = qty ? std::strtol(qty, nullptr, 10) : 0;
  if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(rel, "Class", &relClass);
  int persistent = 0;
  MetaPtr meta = nullptr;
  if (dstat == 0 && *mfail == 0) dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0 && *mfail == 0) dstat = metaClassIsPersistent(meta, relClass, &persistent);
  // The class name goes into the text as an insert, so the reader sees which relation class cannot
  // be changed in the database.
  if (dstat == 0 && *mfail == 0 && !persistent)
    dstat = exitText("x3PrcCATIADeletionEVYD003", messageText, messageAdded, mfail, "CLASSNAME", relClass ? relClass : "");
  // A standard part with quantity 3 has its quantity decreased and keeps its relation. With
  // quantity 1, or for a part that is not standard, the branch below deletes instead, using the
  // matrix index to say which occurrence is meant.
  if (dstat == 0 && *mfail == 0 && standard == 1 && quantity > 1) {
    dstat = _x3DecreaseRelQtyAtClass(nullptr, 0, rel, parent, child, mfail);
  } else if (dstat == 0 && *mfail == 0) {
    // Asked before anything is removed: a relation the user may not change stays.
    integer refused = 0;
    dstat = _g3ValForUpdTrafoAtClass(nullptr, 0, rel, &refused);
    // A refusal becomes mfail 1001 through exitText, and that alone holds back the deletion below.
    if (dstat == 0 && refused) dstat = exitText("x3PrcCATIADeletionEVYD005", messageText, messageAdded, mfail);
    integer left = 0;
    const char* at = g7route::forRelation("x3DelAssmStrcRel", rel);
    if (dstat == 0 && *mfail == 0) dstat = _x3DelAssmStrcRelAtClass(at, 0, rel, matrixIndex, &left, mfail);
  }
  nlsStrFree(qty);
  objDispose(rel);
  return dstat;
}

}  // namespace

// Loads both parts by OBID and leaves the removal to removeOccurrence. matrixIndex is not among
// the required arguments and is passed on as it comes.
extern "C" PLTstatus vydPartx3PrcCATIADeletionEVYD(PLTconstString className, PLTconstString childOBID,
                                                  PLTconstString childRelOBID, PLTconstString parentClass,
                                                  PLTconstString parentOBID, PLTconstString matrixIndex,
                                                  SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  X3_REQUIRE({{className, "className"},
              {childOBID, "childOBID"},
              {childRelOBID, "childRelOBID"},
              {parentClass, "parentClass"},
              {parentOBID, "parentOBID"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  *mfail = 0;
  ObjectPtr parent = nullptr, child = nullptr;
  PLTstatus dstat = objectViaObid("Part", parentOBID, &parent, mfail);
  if (dstat == 0 && *mfail == 0) dstat = objectViaObid("Part", childOBID, &child, mfail);
  // A failed lookup and one that finds nothing are treated alike: either gives the text for a
  // missing object and ends with mfail 1001. A platform error matches neither branch and is
  // returned as it is.
  if (dstat == 0 && (*mfail || !parent || !child)) {
    *mfail = 0;
    dstat = exitText("x3PrcCATIADeletionEVYD001", messageText, messageAdded, mfail);
  } else if (dstat == 0) {
    dstat = removeOccurrence(parent, child, childOBID, childRelOBID, matrixIndex, messageText, messageAdded, mfail);
  }
  // Has to follow both branches, since the calls inside removeOccurrence can set mfail without
  // adding a text.
  dstat = endCheck(dstat, messageText, messageAdded, mfail);
  objDispose(child);
  objDispose(parent);
  return dstat;
}
METHOD_ENTRY(vydPartx3PrcCATIADeletionEVYD)

extern "C" PLTstatus vydx0CTFilex3PrcCATIADeletionEVYD(PLTconstString className, PLTconstString childOBID,
                                                      PLTconstString childRelOBID, PLTconstString parentClass,
                                                      PLTconstString parentOBID, PLTconstString matrixIndex,
                                                      SetOfStrings* messageText, int* messageAdded, integer* mfail) {
  (void)matrixIndex;
  X3_REQUIRE({{className, "className"},
              {childOBID, "childOBID"},
              {childRelOBID, "childRelOBID"},
              {parentClass, "parentClass"},
              {parentOBID, "parentOBID"},
              {messageText, "messageText"},
              {messageText ? *messageText : nullptr, "*messageText"},
              {messageAdded, "messageAdded"},
              {mfail, "mfail"}});
  *mfail = 0;
  // The file is fetched only to find out whether it exists; nothing is done with it except to
  // dispose of it at the end.
  ObjectPtr file = nullptr;
  PLTstatus dstat = objectViaObid("x0CTFile", childOBID, &file, mfail);
  if (dstat == 0 && (*mfail || !file)) {
    *mfail = 0;
    // Here mfail stays at 1001, unlike in the branch below, so a file that cannot be found is
    // reported as a failure.
    dstat = exitText("x3PrcCATIADeletionEVYD001", messageText, messageAdded, mfail);
  } else if (dstat == 0) {
    // The document stays in the PDM: only the sender is told.
    dstat = exitText("x3PrcCATIADeletionEVYD006", messageText, messageAdded, mfail);
    *mfail = 0;
  }
  // After the informing text mfail is 0 and this changes nothing. It matters when the file was not
  // found and its text could not be added either: then the general text is tried.
  dstat = endCheck(dstat, messageText, messageAdded, mfail);
  objDispose(file);
  return dstat;
}
METHOD_ENTRY(vydx0CTFilex3PrcCATIADeletionEVYD)

extern "C" PLTstatus vydPartx3UseEmbeddedPrdEVYD(ObjectPtr thisObj, int* bUseEmbedded, integer* mfail) {
  // The default answer is 0, so a part's embedded product is not used unless a site's replacement
  // says otherwise.
  X3_REQUIRE({{thisObj, "thisObj"}, {bUseEmbedded, "bUseEmbedded"}, {mfail, "mfail"}});
  *mfail = 0;
  *bUseEmbedded = 0;
  return 0;
}
METHOD_ENTRY(vydPartx3UseEmbeddedPrdEVYD)
