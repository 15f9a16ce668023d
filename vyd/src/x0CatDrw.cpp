// The CATIA V5 drawing class x0CatDrw: a CATDrawing that CATIA saved into its exchange map
// made a stored drawing file object (x3CreateCatDrw, x3CreateCatDrwObject) and answered in
// the request "rfile.vyd", and the drawing linked to the document of the one part it was
// made from (x3LinkCatDrwToPart).
#include <cstdlib>
#include <string>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "plt/nvs.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0CatCreate.h"
#include "vyd/src/x0CatFiles.h"
#include "vyd/vydutil/x7Funcs.h"

using namespace g0tree;
using x0catcreate::slot;

namespace {

const char kUnit[] = "x0CatDrw";
// The mfail of a cancelled dialog, which linkToPart replaces by the general refusal code.
constexpr integer kCancelled = 1176;

// The platform's last text appended to the lines as it is; none appends nothing.
void appendLastText(SetOfStrings lines) {
  string text = nullptr;
  if (uiGetLastText(&text) == 0 && text && *text) low_set_add_str(lines, text);
  nlsStrFree(text);
}

// The dialog stores the object first; the attributes set after that reach the database through
// updateInFrame, so a further attribute step belongs before that call.
PLTstatus createObject(ObjectPtr obj, PLTconstString NewModelName, PLTconstString DefWorkloc, PLTconstString CompName,
                       int bInteract, NVSET ModelInfos, SetOfStrings vStats, integer* mfail) {
  static const char label[] = "x0CatDrw:x3CreateCatDrwObject";
  // CompName becomes the dialog's description. No host is given, so the dialog keeps its default
  // one.
  const x0catcreate::DialogPresets preset{NewModelName, DefWorkloc, nullptr, CompName};
  G0_STEP(label, "create dialog",
          x0catcreate::runCreateDialog(label, obj, "x0CatDrw", preset, bInteract,
                                       "CATDrawing Save canceled, no object generated", mfail));
  // The refresh has to precede the attribute steps, since reading the stored state again after
  // them would undo what they set.
  G0_STEP(label, "RefreshDbObject", _RefreshDbObjectAtClass(nullptr, 0, obj, mfail));
  // Taken at once, before a later call can leave another text as the last one.
  appendLastText(vStats);
  if (ModelInfos) G0_STEP(label, "x3SetCusAttrModInf", _x3SetCusAttrModInfAtClass(nullptr, 0, obj, ModelInfos, mfail));
  G0_STEP(label, "x3SetCatiaModelSize", _x3SetCatiaModelSizeAtClass(nullptr, 0, obj, mfail));
  G0_STEP(label, "x3SetLastCatiaUpdate", _x3SetLastCatiaUpdateAtClass(nullptr, 0, obj, mfail));
  G0_STEP(label, "InflateModelname", _InflateModelnameAtClass(nullptr, 0, obj, mfail));
  return x0catfiles::updateInFrame(label, obj, mfail);
}

// Gives null for a missing key, as the status is dropped and v starts null. The text belongs to
// the set and must be neither freed nor used after the set is destroyed.
const char* value(NVSET set, const std::string& key) {
  string v = nullptr;  // the set's
  dlow_nvs_get(set, key.c_str(), &v);
  return v;
}

// Only a result of 1 counts, so any other answer of isUnderParent means not part-like.
bool partLike(const char* cls) {
  return cls && *cls && (isUnderParent(cls, "Part") == 1 || isUnderParent(cls, "x0CTItem") == 1);
}

// The one part-like source of the model information: its OBID and database name, found
// only when exactly one source (or the part of a source) is part-like.
struct Candidate {
  // Counting goes on after the first match while obid and db are overwritten, so they name a
  // definite part only when found is 1.
  int found = 0;
  std::string obid, db;
};
// With SOURCE_NUMBER "2", a part-like SOURCE_CLASSNAME_1 and nothing part-like at 2, found is 1
// and the identity comes from SOURCE_OBID_1 and SOURCE_DB_NAME_1.
Candidate partOfSources(NVSET infos, const char* sourceNumber) {
  Candidate c;
  // Never more sources than the set has entries: the count is the CAD side's text.
  const long n = std::min<long>(std::strtol(sourceNumber, nullptr, 10), dlow_nvs_size(infos));
  for (long i = 1; i <= n; ++i) {
    const std::string at = std::to_string(i);
    // The source itself goes before its part, and an index counts once even when both are
    // part-like.
    const char* prefix = partLike(value(infos, "SOURCE_CLASSNAME_" + at)) ? "SOURCE_"
                         : partLike(value(infos, "PART_CLASSNAME_" + at)) ? "PART_"
                                                                          : nullptr;
    if (!prefix) continue;
    ++c.found;
    // A match without an OBID has been counted already, so it still makes a second match
    // ambiguous; alone it leaves obid empty and linkToPart links nothing.
    const char* obid = value(infos, std::string(prefix) + "OBID_" + at);
    const char* db = value(infos, std::string(prefix) + "DB_NAME_" + at);
    c.obid = obid ? obid : "";
    c.db = db ? db : "";
  }
  return c;
}

// Finds the part, has a document created for the drawing and links that document with the part.
// Having no definite part is no failure: status and mfail stay 0 and the drawing remains unlinked.
PLTstatus linkToPart(ObjectPtr drawing, NVSET ModelInfos, SetOfStrings vStats, integer* mfail) {
  static const char label[] = "x0CatDrw:x3LinkCatDrwToPart";
  const char* sources = value(ModelInfos, "SOURCE_NUMBER");
  if (!sources || !*sources) return 0;
  const Candidate c = partOfSources(ModelInfos, sources);
  feput_trace(label, "parts found: %d\n", c.found);
  // Two matches are not decided by taking one of them, and an OBID of "ROOT" is treated like a
  // missing one.
  if (c.found != 1 || c.obid.empty() || c.obid == "ROOT") return 0;
  string useDb = nullptr;  // the platform's
  G0_CALL(label, "cfgGetValue VYD_USE_DB_NAME", cfgGetValue("VYD_USE_DB_NAME", &useDb));
  Obj part, doc, rel;
  // The database name counts only when the source gave one and VYD_USE_DB_NAME is "ON"; otherwise
  // the OBID alone finds the part.
  if (!c.db.empty() && same(useDb, "ON"))
    G0_STEP(label, "x3GetPartObjViaObidDb",
            _x3GetPartObjViaObidDb("Part", 0, "Part", c.obid.c_str(), c.db.c_str(), part.out(), mfail));
  else
    G0_STEP(label, "x3GetPartObjViaObid", _x3GetPartObjViaObid("Part", 0, "Part", c.obid.c_str(), part.out(), mfail));
  if (!part.p) return 0;
  // Called without G0_STEP because a cancel needs its own handling below. rel is released whatever
  // the outcome, which also frees it for the link call further down.
  PLTstatus st = _x3CreateDocForModelExtAtClass(nullptr, 0, drawing, part.p, nullptr, doc.out(), rel.out(), mfail);
  rel.reset();
  if (st) return st;
  // A cancel is handed on as kRefused after its text is kept; any other mfail goes back unchanged
  // and adds no line.
  if (*mfail == kCancelled) {
    appendLastText(vStats);
    *mfail = x0catfiles::kRefused;
    return 0;
  }
  if (*mfail) return 0;
  appendLastText(vStats);
  if (!doc.p) return 0;
  // This call joins the part and the document; the drawing was already given to the call that
  // created the document.
  G0_STEP(label, "x3LinkWithDocumentExt",
          _x3LinkWithDocumentExtAtClass(nullptr, 0, part.p, doc.p, nullptr, rel.out(), mfail));
  appendLastText(vStats);
  return 0;
}

// The order matters: account supplies what read needs, the object must be stored before it is
// linked, and the answer is filled from the finished object and written last.
PLTstatus createDrawing(x0catcreate::Request& r, ObjectPtr docObj, int bInteract) {
  const char* label = r.label;
  integer* mfail = r.mfail;
  G0_STEP(label, "account", r.account());
  G0_STEP(label, "request", r.read(docObj, "CATDrawing"));
  // A missing name is no refusal, but x3CreateCatDrwObject requires CompName, so it is passed as
  // "" instead of null.
  const char* comp = sys_obj_slotvalue_get(r.item, "COMPONENTNAME");
  if (!comp) feput_trace(label, "COMPONENTNAME is NULL.\n");
  const std::string compName = comp ? comp : "";
  // A drawing without MODEL_INFO is accepted, so named is not looked at; r.infos then stays null.
  bool named = false;
  G0_CALL(label, "model information", r.modelInfos(&named));
  // A cancelled dialog comes back here as mfail 1176 and ends the creation before any answer is
  // written.
  G0_STEP(label, "x3CreateCatDrwObject",
          _x3CreateCatDrwObjectAtClass(nullptr, 0, r.obj, docObj, r.modelName.c() ? r.modelName.c() : "",
                                       r.workloc.c_str(), compName.c_str(), bInteract, r.infos, r.lines, mfail));
  string noLink = nullptr;  // the platform's
  G0_CALL(label, "cfgGetValue VYD_DO_NO_LINK_DRW_TO_PART", cfgGetValue("VYD_DO_NO_LINK_DRW_TO_PART", &noLink));
  // The part is looked for only when the caller gave no document. r.infos is tested because
  // x3LinkCatDrwToPart does not accept a null set.
  if (!same(noLink, "ON") && !docObj && r.infos)
    G0_STEP(label, "x3LinkCatDrwToPart", _x3LinkCatDrwToPartAtClass(nullptr, 0, r.obj, r.infos, r.lines, mfail));
  const char* sources = value(r.infos, "SOURCE_NUMBER");
  if (r.infos && sources && *sources) {
    int updated = 1;
    G0_CALL(label, "x3UpdateDepV5", _x3UpdateDepV5AtClass(nullptr, 0, r.obj, r.infos, &r.lines, &updated, mfail));
    // The drawing is stored by now, so a refused dependency update is only shown. Without the
    // reset of mfail the next G0_STEP would end the creation and the answer would not be written.
    if (*mfail) {
      G0_CALL(label, "uiShowText", show("87x0CTFile020", 0, 0, kUnit, label));
      *mfail = 0;
    }
  }
  // Must precede answerIdentity, which copies x0ExMapName into RELATIVE_PATH.
  G0_STEP(label, "x3InflateExMapName", _x3InflateExMapNameAtClass(nullptr, 0, r.obj, mfail));
  G0_STEP(label, "identity", r.answerIdentity("DataItemDesc"));
  G0_STEP(label, "x7SetObjMgrStdAttrs", x7SetObjMgrStdAttrs(r.item, r.obj, nullptr, mfail));
  G0_STEP(label, "x7SetObjMgrParameter", x7SetObjMgrParameter(r.item, r.obj, mfail));
  return r.dropAndWrite();
}

}  // namespace

extern "C" PLTstatus vydx0CatDrwx3CreateCatDrw(ObjectPtr thisObj, ObjectPtr docObj, int bInteract, PLTconstString file,
                                               integer* mfail) {
  static const char label[] = "x0CatDrw:x3CreateCatDrw";
  // The check covers mfail itself, so it has to come before mfail is first written; returning
  // ahead of the trace start also needs no matching trace end.
  PLTstatus dstat =
      Args("vydx0CatDrwx3CreateCatDrw", kUnit).need(thisObj, "this").need(file, "file").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  x0catcreate::Request r(label, thisObj, file, mfail);
  dstat = createDrawing(r, docObj, bInteract);
  // Only an error status is shown here; a refusal returns status 0 and is left to the caller
  // through mfail.
  if (dstat) uiShowFatalError(dstat, label, "vydx0CatDrwx3CreateCatDrw", __LINE__);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatDrwx3CreateCatDrw)

extern "C" PLTstatus vydx0CatDrwx3CreateCatDrwObject(ObjectPtr thisObj, ObjectPtr docObj, PLTconstString NewModelName,
                                                     PLTconstString DefWorkloc, PLTconstString CompName, int bInteract,
                                                     NVSET ModelInfos, SetOfStrings vStats, integer* mfail) {
  static const char label[] = "x0CatDrw:x3CreateCatDrwObject";
  (void)docObj;
  // DefWorkloc and ModelInfos may be null: the dialog then keeps its default work location and the
  // customer attributes are not set. docObj is not used.
  PLTstatus dstat = Args("vydx0CatDrwx3CreateCatDrwObject", kUnit)
                        .need(thisObj, "thisObj")
                        .need(NewModelName, "NewModelName")
                        .need(CompName, "CompName")
                        .need(vStats, "vStats")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = createObject(thisObj, NewModelName, DefWorkloc, CompName, bInteract, ModelInfos, vStats, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatDrwx3CreateCatDrwObject)

extern "C" PLTstatus vydx0CatDrwx3LinkCatDrwToPart(ObjectPtr thisObj, NVSET ModelInfos, SetOfStrings vStats,
                                                   integer* mfail) {
  static const char label[] = "x0CatDrw:x3LinkCatDrwToPart";
  // Unlike in x3CreateCatDrwObject, ModelInfos is required, since the part can be found only
  // through it.
  PLTstatus dstat = Args("vydx0CatDrwx3LinkCatDrwToPart", kUnit)
                        .need(thisObj, "thisObj")
                        .need(ModelInfos, "ModelInfos")
                        .need(vStats, "vStats")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  dstat = linkToPart(thisObj, ModelInfos, vStats, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CatDrwx3LinkCatDrwToPart)
