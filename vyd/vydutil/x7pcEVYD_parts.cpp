// The parts of the e-variant update and their CATParts: a CATPart registered with its
// document, attached to it and its part linked, its position under the part moved, its
// file object brought up to date; the instance names of a part's children stored on its
// product; and a part created once for all nodes of one part number.
#include <string>

#include "fep/feputil/g7fepFcts.h"
#include "fep/msg/fepmethod.h"
#include "platform/msg/pltmess.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/evydmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/vydutil/x7SaveFrame.h"
#include "vyd/vydutil/x7ipc.h"
#include "vyd/vydutil/x7pcEVYD.h"
#include "vyd/vydutil/x7pcEVYD_node.h"

using evyd::kFailed;
using evyd::slot;

namespace {

const char kSession[] = "PdmSessn";
const char kWkBnch[] = "x0WkBnch";

// A missing node or slot reads as "", so a flag that was never set compares unequal to "1" or "2".
bool is(sysObj* node, const char* name, const char* value) { return slot(node, name) == value; }

// What one CATPart handler run holds, released on every way out.
struct CatPart {
  ObjectPtr part = nullptr, file = nullptr, doc = nullptr;
  ~CatPart() {
    objDispose(doc);
    objDispose(file);
    objDispose(part);
  }
};

// The creation of the CATPart with its document; the part is linked when the parent has one.
PLTstatus createCatPart(sysObjSet* objs, sysObj* parent, sysObj* child, CatPart& c, bool* skipRest, integer* mfail) {
  // The part is fetched before anything is registered, so an unknown OBID stops the run without
  // leaving a CATPart behind. Without a parent OBID the CATPart is still created, but c.part stays
  // null and no link is made.
  const std::string parentObid = slot(parent, "OBID");
  const std::string number = evyd::slotOr(parent, "PARTNUMBER", evyd::kNoPartNumber);
  PLTstatus dstat = 0;
  if (!parentObid.empty()) {
    dstat = _x3GetPartObjViaObid("Part", 0, "Part", parentObid.c_str(), &c.part, mfail);
    // A status, an application failure and an empty result are treated alike: the original codes
    // are dropped, the error text is filed and the run fails with kFailed.
    if (dstat || *mfail || !c.part) {
      *mfail = 0;
      dstat = evyd::error(objs, "x7PrcV5CatPrtEVYD001", {{"PARTNUMBER", slot(parent, "PARTNUMBER")}}, mfail);
      if (dstat == 0) *mfail = kFailed;
      return dstat;
    }
  } else {
    dstat = evyd::warning(objs, "x7PrcV5CatPrtEVYD002", {}, mfail);
    if (dstat || *mfail) return dstat;
  }
  dstat = evyd::fileWithDocument(objs, child, &c.file, &c.doc, mfail);
  if (dstat || *mfail) return dstat;
  // Having no document is not a failure. The caller learns of it through skipRest, because *mfail
  // stays 0, and then leaves out position and geometry.
  if (!c.doc) {
    *skipRest = true;
    return evyd::warning(objs, "x7PrcV5CatPrtEVYD003", {{"PARTNUMBER", number}}, mfail);
  }
  if (c.part) dstat = _x3LinkWithDocumentAtClass(nullptr, 0, c.part, c.doc, mfail);
  return dstat;
}

// Succeeds without doing anything unless UPD_MATRIX is "1", the relation's OBID and the matrix are
// both present and the workbench class names a position class.
PLTstatus movePosition(sysObjSet* objs, sysObj* child, integer* mfail) {
  string wb = nullptr, posClass = nullptr;
  PLTstatus dstat = _x3GetWorkBenchClass(kSession, 0, kSession, &wb, mfail);
  if (dstat == 0 && *mfail == 0) dstat = g7fepGetConstant(wb, "g4ModelPosObjC", &posClass, mfail);
  const std::string relObid = slot(child, "REL_OBID"), matrix = slot(child, "MATRIX");
  if (dstat == 0 && *mfail == 0 && is(child, "UPD_MATRIX", "1") && !relObid.empty() && !matrix.empty() && posClass &&
      *posClass)
    dstat = x7UpdCatPartPosEVYD(child, objs, posClass, relObid.c_str(), matrix.c_str(), mfail);
  // Both strings are owned here and are freed on the failure paths too; posClass has to outlive
  // the update call above.
  nlsStrFree(posClass);
  nlsStrFree(wb);
  return dstat;
}

}  // namespace

// Works in a fixed order: create, move the position, update the geometry. Application failures end
// as warnings on the ticket and *mfail is 0 on return, so a caller sees only a non-zero status as
// failure.
extern "C" PLTstatus x7PrcV5CatPrtEVYD(sysObjSet* vObjMgr, sysObj* vObjParent, sysObj* vObjChild, integer* mfail) {
  static const char label[] = "x7PrcV5CatPrtEVYD";
  feput_trace_start(label);
  *mfail = 0;
  CatPart c;
  bool skipRest = false;
  // Read before any creation: the geometry update below works on the OBID the node arrived with.
  const std::string obid = slot(vObjChild, "OBID");
  const bool create = is(vObjChild, "CREATE_CATPART_AND_DOCUMENT", "1");
  PLTstatus dstat = 0;
  // A node that already has an OBID is not created a second time, even when its creation flag is
  // still "1".
  if (create && obid.empty()) dstat = createCatPart(vObjMgr, vObjParent, vObjChild, c, &skipRest, mfail);
  if (dstat == 0 && *mfail == 0 && !skipRest) dstat = movePosition(vObjMgr, vObjChild, mfail);
  // A CATPart that is created, marked "2" or only related gets no geometry update. With
  // CREATE_CATPART_AND_DOCUMENT "2" and UPD_GEOMETRY "1", for example, the position is still moved
  // but x7UpdateCatPartEVYD is not called.
  const bool noGeometry = create || is(vObjChild, "CREATE_CATPART_AND_DOCUMENT", "2") ||
                          is(vObjChild, "CREATE_MODEL_RELATION_ONLY", "1");
  if (dstat == 0 && *mfail == 0 && !skipRest && !noGeometry && is(vObjChild, "UPD_GEOMETRY", "1")) {
    dstat = x7UpdateCatPartEVYD(obid.c_str(), vObjChild, vObjMgr, mfail);
    // Here even a status is reduced to a warning, unlike in the steps before. Both codes are
    // reset, so the general warning below is not added for the same failure.
    if (dstat || *mfail) {
      dstat = 0;
      *mfail = 0;
      integer textFail = 0;
      dstat = evyd::warning(vObjMgr, "x7PrcV5CatPrtEVYD004", {{"FILENAME", slot(vObjChild, "EXTERNAL_LOCATION")}},
                            &textFail);
    }
  }
  // Reached by application failures of the creation or the position step. The text gets its own
  // failure variable, since *mfail is still the condition being reported.
  if (dstat == 0 && *mfail) {
    integer textFail = 0;
    dstat = evyd::warning(vObjMgr, "x7PrcV5CatPrtEVYD005",
                          {{"FILENAME", evyd::slotOr(vObjChild, "EXTERNAL_LOCATION", evyd::kNoFileName)},
                           {"PARTNUMBER", evyd::slotOr(vObjParent, "PARTNUMBER", evyd::kNoPartNumber)}},
                          &textFail);
  }
  *mfail = 0;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

namespace {

// The stored instance-name lists of a part's product and the ones built from the update.
struct InstanceNames {
  ObjectPtr part = nullptr, product = nullptr;
  // Filled by _x3GetChildInstNames in its argument order. Entry 0 feeds the sub-assembly names;
  // entries 1, 2, 4, 5 and 6 feed the model lists.
  SetOfStrings stored[7] = {};
  SetOfStrings result[6] = {};  // sub-assembly names, part numbers, model names, model numbers, old, new OBIDs
  // The result sets exist from the start because the builders fill them through their addresses;
  // the stored ones start null and are filled by the message.
  InstanceNames() {
    for (SetOfStrings& s : result) s = low_set_create_str(4);
  }
  ~InstanceNames() {
    objDispose(product);
    objDispose(part);
    for (SetOfStrings& s : stored) low_set_destroy(&s);
    for (SetOfStrings& s : result) low_set_destroy(&s);
  }
};

// Reads the stored lists, builds the new ones from the update data and stores them last, so a
// failure on the way leaves the stored names as they were.
PLTstatus storeInstanceNames(sysObjSet* objs, sysObj* partNode, sysObj* productNode, integer* mfail) {
  InstanceNames n;
  PLTstatus dstat = _x3GetPartObjViaObid("Part", 0, "Part", slot(partNode, "OBID").c_str(), &n.part, mfail);
  const std::string cls = slot(productNode, "CLASSNAME"), obid = slot(productNode, "OBID");
  // A product node without class or OBID has nothing to store to, and the step ends without a
  // failure.
  if (dstat || *mfail || cls.empty() || obid.empty()) return dstat;
  if (!evyd::classIsUnder(cls, "g0GenCnt")) return 0;  // no message to a class the structure made up
  dstat = _x3GetCntObjViaObid(cls.c_str(), 0, cls.c_str(), obid.c_str(), &n.product, mfail);
  if (dstat || *mfail || !n.part || !n.product) return dstat;
  SetOfStrings* s = n.stored;
  dstat = _x3GetChildInstNames(kWkBnch, 0, kWkBnch, n.part, n.product, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5],
                               &s[6], mfail);
  if (dstat == 0 && *mfail == 0) dstat = x7GetPartSubAssInstNames(objs, partNode, s[0], &n.result[0], mfail);
  SetOfStrings* r = n.result;
  if (dstat == 0 && *mfail == 0)
    dstat = x7GetPartModelInstNames(objs, partNode, s[1], s[2], s[4], s[5], s[6], &r[1], &r[2], &r[3], &r[4], &r[5],
                                    mfail);
  if (dstat || *mfail) return dstat;
  // The frame is opened on the product's class only once all lists are built, so it covers nothing
  // but the store.
  return x7::inFrame(cls.c_str(), mfail, [&](x7::SaveFrame&) {
    // The arguments are positional, with a null between r[2] and r[3]. Shifting one list would
    // store part or model data under the wrong heading.
    return _x3StoreChildInstNames(kWkBnch, 0, kWkBnch, n.part, n.product, r[0], r[1], r[2], nullptr, r[3], r[4], r[5],
                                  mfail);
  });
}

}  // namespace

extern "C" PLTstatus x7ProcessV5PartEVYD(sysObjSet* vObjMgr, sysObj* vObjPart, sysObj* vObjProduct, integer* mfail) {
  static const char label[] = "x7ProcessV5PartEVYD";
  *mfail = 0;
  // These exits come before feput_trace_start, so that each start keeps its matching end.
  if (!vObjMgr || !vObjPart || slot(vObjPart, "OBID").empty() || !vObjProduct) return 0;
  // Under the component data model, a part flagged as a component gets no instance names stored.
  if (g7UseCmponentDataModel() && is(vObjPart, "ISCOMPONENT", "1")) return 0;
  feput_trace_start(label);
  PLTstatus dstat = storeInstanceNames(vObjMgr, vObjPart, vObjProduct, mfail);
  *mfail = 0;  // a failure here ends the step quietly
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// Creates the part and then writes its OBID to all nodes with the same number and class. If three
// nodes carry number "A1" and class "Part", one call gives all three the OBID. The handle in
// *partObj is not disposed here.
extern "C" PLTstatus x7CreatePartEVYD(sysObj* vObjChild, sysObjSet* vObjMgr, ObjectPtr* partObj, integer* mfail) {
  static const char label[] = "x7CreatePartEVYD";
  feput_trace_start(label);
  *mfail = 0;
  *partObj = nullptr;
  evyd::Run r{vObjChild, vObjMgr, mfail};
  const std::string cls = slot(vObjChild, "CLASSNAME"), number = slot(vObjChild, "PARTNUMBER");
  PLTstatus dstat = 0;
  if (!evyd::classIsUnder(cls, "Part")) {
    *mfail = kFailed;  // no message to a class the structure made up
  } else {
    const std::string names = slot(vObjChild, "VEC_OF_NAMES_PART"), values = slot(vObjChild, "VEC_OF_VALUES_PART");
    PLTstatus sent = _x3CreatePartEVYD(cls.c_str(), 0, cls.c_str(), number.c_str(), names.c_str(), values.c_str(),
                                       partObj, r.texts.fresh(), &r.messageAdded, mfail);
    // With false, texts that come with a success are not filed; those of a failure go to the
    // errors.
    dstat = r.afterMessage(sent, false);
  }
  // A message that reports success but hands back no part is counted as a failure, so the OBID
  // step below never sees a null part.
  if (dstat == 0 && *mfail == 0 && !*partObj) {
    dstat = evyd::error(vObjMgr, "x7CreatePartEVYD001", {{"PARTNUMBER", number}}, mfail);
    *mfail = kFailed;
  }
  if (dstat == 0 && *mfail == 0) {
    // The attribute value is only read here and not freed. It is passed on before the part is
    // handed to the caller.
    string id = nullptr;
    objGetAttribute(*partObj, "OBID", &id);
    // An empty part number makes spread return at once, so nodes without a number are not all
    // given the same OBID.
    evyd::spread(vObjMgr, "PARTNUMBER", number, cls, "OBID", id ? id : "");
  }
  // Covers failures for which the message put no text of its own, such as a class that does not
  // lie under "Part".
  if (dstat == 0 && *mfail && !r.messageAdded) {
    integer textFail = 0;
    dstat = evyd::error(vObjMgr, "x7CreatePartEVYD002",
                        {{"PARTNUMBER", evyd::slotOr(vObjChild, "PARTNUMBER", evyd::kNoPartNumber)}}, &textFail);
    *mfail = kFailed;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
