// x0WbSess: what a session's restore and the save of its V5 product look up: the latest
// sequence of a model (with the position relation belonging to it), the product data
// related to a session, and one object by OBID. Every object handed out is a copy.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"

using namespace g0tree;

namespace {

const char kUnit[] = "x0WbSess";
const char kWkBnch[] = "x0WkBnch";
const char kSuccessor[] = "Successr";
// Goes into *mfail beside a zero status: the calls worked, but the request could not be met.
// Callers therefore have to look at both the status and *mfail.
constexpr integer kFailed = 1001;

// *out becomes a copy of obj, the copy it held released first.
PLTstatus replaceCopy(ObjectPtr obj, ObjectPtr* out) {
  // The old copy goes before obj is read, so obj must not be the object that *out holds. If
  // objCopy fails, *out no longer points at the released object.
  objDispose(*out);
  *out = nullptr;
  return objCopy(obj, out);
}

// Models and relations are paired by position: rels[i] belongs to models[i]. An index past the end
// gives null, so a relation set shorter than the models set reads as "no relation" for the rest.
ObjectPtr member(SetOfObjects set, int i) {
  return i < low_set_size(set) ? static_cast<ObjectPtr>(low_set_get(set, i)) : nullptr;
}

// The start model by path: the last member of that path, with its relation.
PLTstatus startByPath(PLTconstString path, SetOfObjects models, SetOfObjects rels, ObjectPtr* lastMod,
                      ObjectPtr* lastRel) {
  for (int i = 0, n = low_set_size(models); i < n; ++i) {
    ObjectPtr m = member(models, i);
    const char* p = attr(m, "WorkingRelativePath");
    if (!p || nlsStrCmp(p, path) != 0) continue;
    // The loop goes on after a hit, so a later member replaces an earlier one. With paths a, b, a
    // and path a, member 0 is copied first, then member 2 with rels[2] takes its place.
    if (PLTstatus st = replaceCopy(m, lastMod)) return st;
    if (ObjectPtr r = member(rels, i))
      if (PLTstatus st = replaceCopy(r, lastRel)) return st;
  }
  return 0;
}

// One step of the walk: the current object counts when the part's models hold it (or when
// no models are given); its relation comes from the first member of its OBID.
PLTstatus takeCurrent(ObjectPtr current, SetOfObjects models, SetOfObjects rels, ObjectPtr* lastMod,
                      ObjectPtr* lastRel) {
  if (!models) return replaceCopy(current, lastMod);
  const char* obid = attr(current, "OBID");
  for (int i = 0, n = low_set_size(models); i < n; ++i) {
    // An object absent from the models leaves both results as they were, and the walk goes on past
    // it. For a chain A, B, C, D and models A, B, D the result goes from A to B, stays at B for C,
    // and ends at D.
    if (!same(attr(member(models, i), "OBID"), obid)) continue;
    if (PLTstatus st = replaceCopy(current, lastMod)) return st;
    if (ObjectPtr r = member(rels, i)) return replaceCopy(r, lastRel);
    return 0;
  }
  return 0;
}

// The successor chain from the start model, first successor at each step. A chain that
// comes back to an object seen already ends there.
PLTstatus walkSuccessors(const char* label, SetOfObjects models, SetOfObjects rels, ObjectPtr* lastMod,
                         ObjectPtr* lastRel, integer* mfail) {
  Obj current;
  Objs successors, relations;
  std::vector<std::string> seen;
  // The walk runs on its own copy because takeCurrent releases *lastMod before copying the current
  // object into it. Sharing the pointer would make it copy a released object.
  G0_CALL(label, "objCopy", objCopy(*lastMod, current.out()));
  while (current.p) {
    const char* obid = attr(current.p, "OBID");
    const std::string id = obid ? obid : "";
    // Without this test a chain A, B, A would never end. The return leaves the results at the last
    // object taken, here B if the models hold it.
    for (const std::string& s : seen)
      if (!id.empty() && s == id) return 0;
    seen.push_back(id);
    // The start object goes through this too, which is how a start given as modObj gets its
    // relation.
    G0_CALL(label, "takeCurrent", takeCurrent(current.p, models, rels, lastMod, lastRel));
    // current is a copy rather than a member of successors, so it outlives the release of the
    // previous step's sets and can be expanded next.
    ulyObjDisposeAll(&successors.p);
    ulyObjDisposeAll(&relations.p);
    G0_STEP(label, "ExpandObject4 Successr",
            _ExpandObject4(kSuccessor, 0, kSuccessor, current.p, "SuccessorOfItem", successors.out(),
                           relations.out(), mfail));
    current.reset();
    if (successors.size() > 0) G0_CALL(label, "objCopy", objCopy(successors.at(0), current.out()));
  }
  return 0;
}

}  // namespace

extern "C" PLTstatus vydx0WbSessx3GetLastModSeq(PLTconstString ClassName, ObjectPtr modObj,
                                               PLTconstString relative_path, SetOfObjects modelsOfPart,
                                               SetOfObjects relsOfPart, ObjectPtr* lastModObj, ObjectPtr* lastRelObj,
                                               integer* mfail) {
  static const char label[] = "x0WbSess:x3GetLastModSeq";
  PLTstatus args = Args("vydx0WbSessx3GetLastModSeq", kUnit)
                       .need(ClassName, "ClassName")
                       .need(lastModObj, "lastModObj")
                       .need(lastRelObj, "lastRelObj")
                       .need(mfail, "mfail")
                       .result();
  // A zero status means that the required arguments are there, so the two pointers can be written.
  // Both results start as null, and the caller finds null when there is no start model.
  if (!args) *lastModObj = *lastRelObj = nullptr;
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    // A given modObj wins over the path, and lastRelObj then stays null until the walk finds the
    // model in modelsOfPart. The path counts only when it is not empty and there are models to
    // search.
    if (modObj)
      G0_CALL(label, "objCopy modObj", objCopy(modObj, lastModObj));
    else if (modelsOfPart && relative_path && *relative_path)
      G0_CALL(label, "startByPath", startByPath(relative_path, modelsOfPart, relsOfPart, lastModObj, lastRelObj));
    if (!*lastModObj) return 0;
    return walkSuccessors(label, modelsOfPart, relsOfPart, lastModObj, lastRelObj, mfail);
  });
}
METHOD_ENTRY(vydx0WbSessx3GetLastModSeq)

extern "C" PLTstatus vydx0WbSessx3AddPrdData(ObjectPtr thisPtr, ObjectPtr PrdDataObj, integer* mfail) {
  static const char label[] = "x0WbSess:x3AddPrdData";
  PLTstatus args = Args("vydx0WbSessx3AddPrdData", kUnit)
                       .need(thisPtr, "thisPtr")
                       .need(PrdDataObj, "PrdDataObj")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Obj wb, rel;
    Str relClass;
    G0_STEP(label, "g3GlobPtrGet", _g3GlobPtrGet(kWkBnch, 0, kWkBnch, kWkBnch, wb.out(), mfail));
    if (!wb.p) {
      *mfail = kFailed;
      return 0;
    }
    G0_CALL(label, "g7fepGetConstant", getConstant(attr(wb.p, "Class"), "g4PrdDocDataRelC", relClass));
    G0_STEP(label, "CreateRelation2",
            _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, thisPtr, PrdDataObj, rel.out(), mfail));
    NVSET params = nullptr;
    const char* name = attr(thisPtr, "x0SessionName");
    const char* file = attr(PrdDataObj, "RelativePath");
    if (name && *name) dlow_nvs_set(&params, "DOCNAME", name);
    if (file && *file) dlow_nvs_set(&params, "FILENAME", file);
    // The status is held back so that the parameters are released whether or not the message could
    // be shown.
    PLTstatus st = uiShowText("23x0PrdDoc001", params, 1, 0, kUnit, label, __LINE__);
    dlow_nvs_destroy(&params);
    return st;
  });
}
METHOD_ENTRY(vydx0WbSessx3AddPrdData)

extern "C" PLTstatus vydx0WbSessg3GetProductFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj,
                                                 SetOfObjects* productsOfPart, integer* mfail) {
  static const char label[] = "x0WbSess:g3GetProductFiles";
  // The set itself must exist already, not just the pointer to it, since this method appends and
  // never creates. The conditional keeps a null productsOfPart from being dereferenced while the
  // arguments are checked.
  PLTstatus args = Args("vydx0WbSessg3GetProductFiles", kUnit)
                       .need(thisPtr, "thisPtr")
                       .need(WorkBnchObj, "WorkBnchObj")
                       .need(productsOfPart, "productsOfPart")
                       .need(productsOfPart ? *productsOfPart : nullptr, "productsOfPart")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    Str relClass, relShip;
    Objs related, relations;
    const char* wbClass = attr(WorkBnchObj, "Class");
    G0_CALL(label, "g7fepGetConstant g4PrdDocDataRelC", getConstant(wbClass, "g4PrdDocDataRelC", relClass));
    G0_CALL(label, "g7fepGetConstant g4PrdDocDataRSC", getConstant(wbClass, "g4PrdDocDataRSC", relShip));
    G0_STEP(label, "ExpandObject",
            _ExpandObject(relClass.c(), 0, relClass.c(), thisPtr, relShip.c(), related.out(), relations.out(), mfail));
    // related is released on return, so the caller's set gets copies. What the set held before
    // stays, and nothing is checked for duplicates.
    for (int i = 0; i < related.size(); ++i)
      G0_CALL(label, "ulyCopyObjectToSet", ulyCopyObjectToSet(productsOfPart, related.at(i)));
    return 0;
  });
}
METHOD_ENTRY(vydx0WbSessg3GetProductFiles)

extern "C" PLTstatus vydx0WbSessg3GetAllProductFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj,
                                                    SetOfObjects* productsOfx0WbSess, integer* mfail) {
  static const char label[] = "x0WbSess:g3GetAllProductFiles";
  PLTstatus args = Args("vydx0WbSessg3GetAllProductFiles", kUnit)
                       .need(thisPtr, "thisPtr")
                       .need(WorkBnchObj, "WorkBnchObj")
                       .need(productsOfx0WbSess, "productsOfx0WbSess")
                       .need(mfail, "mfail")
                       .result();
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    *productsOfx0WbSess = low_set_create(0);
    if (!*productsOfx0WbSess) return PLT_ERR_ARG;
    // g3GetProductFiles demands an existing set, which is why an empty one is created first. It is
    // the caller's from then on, also when a later step fails.
    G0_STEP(label, "g3GetProductFiles",
            _g3GetProductFilesAtClass(nullptr, 0, thisPtr, WorkBnchObj, productsOfx0WbSess, mfail));
    Str dataClass;
    G0_CALL(label, "g7fepGetConstant g4PrdDataClassC",
            getConstant(attr(WorkBnchObj, "Class"), "g4PrdDataClassC", dataClass));
    if (low_set_size(*productsOfx0WbSess) == 0) return 0;
    G0_STEP(label, "g3FilterPrdDataWithSeq",
            _g3FilterPrdDataWithSeq(dataClass.c(), 0, dataClass.c(), productsOfx0WbSess, mfail));
    return 0;
  });
}
METHOD_ENTRY(vydx0WbSessg3GetAllProductFiles)

extern "C" PLTstatus vydx0WbSessx3GetPartObjViaObid(PLTconstString className, PLTconstString partOBID,
                                                   ObjectPtr* partObj, integer* mfail) {
  static const char label[] = "x0WbSess:x3GetPartObjViaObid";
  PLTstatus args = Args("vydx0WbSessx3GetPartObjViaObid", kUnit)
                       .need(className, "className")
                       .need(partOBID, "partOBID")
                       .need(partObj, "partObj")
                       .need(mfail, "mfail")
                       .result();
  // Null stays in *partObj unless exactly one object is found and copied.
  if (!args) *partObj = nullptr;
  return x0shape::traced(label, args, mfail, [&]() -> PLTstatus {
    SqlPtr select = nullptr;
    Objs found;
    // An early return inside the steps leaves only this lambda, so oiSqlDispose below runs
    // whichever step ends the work.
    auto body = [&]() -> PLTstatus {
      G0_CALL(label, "oiSqlCreateSelect", oiSqlCreateSelect(&select));
      G0_CALL(label, "oiSqlWhereBegParen", oiSqlWhereBegParen(&select));
      G0_CALL(label, "oiSqlWhereEQ", oiSqlWhereEQ(&select, "OBID", partOBID));
      G0_CALL(label, "oiSqlWhereEndParen", oiSqlWhereEndParen(&select));
      G0_STEP(label, "QueryWhere", _QueryWhere(className, 0, className, select, found.out(), mfail));
      // An OBID has to name one object. No hit and two hits both end with *mfail at 1001, status
      // zero and *partObj null.
      if (found.size() != 1) {
        *mfail = kFailed;
        return 0;
      }
      return objCopy(found.at(0), partObj);
    };
    PLTstatus st = body();
    oiSqlDispose(&select);
    return st;
  });
}
METHOD_ENTRY(vydx0WbSessx3GetPartObjViaObid)
