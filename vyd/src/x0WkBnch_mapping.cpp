// x0WkBnch: the mapping files of a part. A mapping document is made for a part silently
// from its number and nomenclature (or, when that fails or the site asks for it, through
// the create dialog) and related to it; and the user picks one mapping object out of
// several, each shown as one line of description, owner and sequence.
#include <string>
#include <vector>

#include "fep/msg/fepdynmess.h"
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Tree.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "vyd/msg/vydmess.h"
#include "vyd/src/x0Shape.h"
#include "vyd/src/x0WkBnch.h"

using namespace g0tree;
using x0shape::traced;
using x0wb::kFailed;
using x0wb::kUnit;
using x0wb::kWkBnch;

extern "C" {
PLTstatus vydx0WkBnchx3CreateMapDoc(PLTconstString classname, ObjectPtr Part, ObjectPtr* Document, string* Message,
                                    integer* mfail);
PLTstatus vydx0WkBnchx3SelectMappingFile(PLTconstString classname, SetOfObjects mappingObjs, ObjectPtr* mappingObj,
                                         integer* mfail);
}

namespace {

std::string attrOf(ObjectPtr o, const char* name) {
  string v = nullptr;
  if (o) objGetAttribute(o, name, &v);
  return v ? v : "";
}

// The dialog `dialogConst` of the mapping-document class set up for a new transient object
// of it, with the part's number and nomenclature as name and description. The transient
// object goes to *origin when the caller keeps it for the interaction, else it is released.
PLTstatus setUp(const char* label, const char* docClass, const char* dialogConst, const std::string& number,
                const std::string& nomenclature, Obj& dialog, Obj* origin, integer* mfail) {
  Obj item;
  Objs workObjs, workItems;
  G0_STEP(label, "_ConstructItem", _ConstructItem(docClass, 0, docClass, item.out(), mfail));
  if (*mfail) return 0;
  G0_STEP(label, "_SetUpDialog",
          _SetUpDialog(docClass, 0, docClass, dialogConst, item.p, workObjs.out(), workItems.out(), dialog.out(), mfail));
  if (*mfail) return 0;
  G0_CALL(label, "objSetAttribute DocumentName", objSetAttribute(dialog.p, "DocumentName", number.c_str()));
  G0_CALL(label, "objSetAttribute DocumentDescription",
          objSetAttribute(dialog.p, "DocumentDescription", nomenclature.c_str()));
  if (origin) origin->reset(item.release());
  return 0;
}

// The catalogue text of `id` with the parameters, for the caller.
PLTstatus textOf(const char* label, const char* id, std::initializer_list<std::pair<const char*, std::string>> params,
                 string* Message) {
  NVSET nvs = nullptr;
  auto steps = [&]() -> PLTstatus {
    for (const auto& [name, value] : params) G0_CALL(label, name, dlow_nvs_set(&nvs, name, value.c_str()));
    string text = nullptr;
    // Whatever text came back is answered, also when the lookup had a problem.
    nlsGetText(id, nvs, &text);
    *Message = nlsStrDup(text ? text : "");
    nlsStrFree(text);
    return 0;
  };
  PLTstatus dstat = steps();
  dlow_nvs_destroy(&nvs);
  return dstat;
}

PLTstatus createMapDoc(const char* label, ObjectPtr part, ObjectPtr* Document, string* Message, integer* mfail) {
  Str docClass, relClass;
  G0_STEP(label, "g7fepGetConstant g4MapDocClassC", g7fepGetConstant(kWkBnch, "g4MapDocClassC", docClass.out(), mfail));
  if (*mfail) return 0;
  G0_STEP(label, "g7fepGetConstant g4MapPrtDocRelClassC",
          g7fepGetConstant(kWkBnch, "g4MapPrtDocRelClassC", relClass.out(), mfail));
  if (*mfail) return 0;
  string interactive = nullptr;  // the platform's
  G0_CALL(label, "cfgGetValue VYD_CREATE_DOC_INTERACTIVE", cfgGetValue("VYD_CREATE_DOC_INTERACTIVE", &interactive));
  const std::string number = attrOf(part, "PartNumber"), nomenclature = attrOf(part, "Nomenclature");

  Obj doc;
  if (!(interactive && interactive[0] == '+')) {
    Obj dialog;
    G0_STEP(label, "silent set-up", setUp(label, docClass.c(), "CreateDialogC", number, nomenclature, dialog, nullptr, mfail));
    if (*mfail) return 0;
    integer created = 0;
    G0_STEP(label, "_CreateObject", _CreateObject(docClass.c(), 0, docClass.c(), dialog.p, doc.out(), &created));
    if (created || !doc.p) {
      feput_trace(label, "The silent creation made no document: the create dialog follows");
      doc.reset();
    }
  }
  if (!doc.p) {
    Obj dialog, origin;
    G0_STEP(label, "dialog set-up",
            setUp(label, docClass.c(), "CreateNewItemDialogC", number, nomenclature, dialog, &origin, mfail));
    if (*mfail) return 0;
    SetOfStrings extraStr = nullptr;
    Objs extraObj;
    PLTstatus dstat = _InteractWithUserAtClass(nullptr, 0, dialog.p, docClass.c(), origin.p, &extraStr,
                                               extraObj.out(), mfail);
    low_set_destroy(&extraStr);
    if (dstat) {
      feput_trace_failed(label, "_InteractWithUserAtClass");
      return dstat;
    }
    // What the dialog made is the origin object, stored by its create action.
    if (*mfail == 0) {
      string obid = nullptr;
      objGetAttribute(origin.p, "OBID", &obid);
      if (obid) doc.reset(origin.release());
    }
  }
  if (*mfail || !doc.p) {
    G0_STEP(label, "99x3CreateMapDoc000",
            textOf(label, "99x3CreateMapDoc000", {{"PartNumber", attrOf(part, "PartNumber")}}, Message));
    if (*mfail == 0) *mfail = kFailed;
    return 0;
  }
  Obj rel;
  G0_CALL(label, "_CreateRelation2",
          _CreateRelation2(relClass.c(), 0, relClass.c(), nullptr, part, doc.p, rel.out(), mfail));
  if (*mfail) {
      // The document stays stored without relation; the caller learns why.
    G0_STEP(label, "99x3CreateMapDoc001",
            textOf(label, "99x3CreateMapDoc001",
                   {{"PartNumber", attrOf(part, "PartNumber")}, {"DocumentDescription", attrOf(doc.p, "DocumentDescription")}},
                   Message));
    return 0;
  }
  *Document = doc.release();
  return 0;
}

struct Line {
  std::string text;
  ObjectPtr obj;  // the caller's
};

PLTstatus selectMapping(const char* label, SetOfObjects candidates, ObjectPtr* mappingObj, integer* mfail) {
  // One line per distinct text, in the order first met; a repeated line points to the later
  // candidate.
  std::vector<Line> lines;
  for (int i = 0, n = low_set_size(candidates); i < n; ++i) {
    ObjectPtr c = static_cast<ObjectPtr>(low_set_get(candidates, i));
    if (!c) {
      feput_trace(label, "Candidate %d is absent", i);
      *mfail = kFailed;
      return 0;
    }
    const std::string text = attrOf(c, "DataItemDesc") + ", " + attrOf(c, "OwnerName") + ", " + attrOf(c, "Sequence");
    bool known = false;
    for (Line& l : lines)
      if (l.text == text) l.obj = c, known = true;
    if (!known) lines.push_back({text, c});
  }
  Obj dialog;
  SetOfStrings extraStr = nullptr;
  Objs extraObj;
  auto steps = [&]() -> PLTstatus {
    G0_STEP(label, "_ConstructDialog",
            _ConstructDialog("x1MapSel", 0, "x1MapSel", nullptr, nullptr, &extraStr, extraObj.out(), dialog.out(), mfail));
    if (*mfail) return 0;
    for (const Line& l : lines)
      G0_CALL(label, "objNameValueSet", objNameValueSet(dialog.p, "x0MapSelectionList", l.text.c_str(), "-"));
    G0_STEP(label, "_InteractWithUserAtClass",
            _InteractWithUserAtClass(nullptr, 0, dialog.p, nullptr, nullptr, &extraStr, extraObj.out(), mfail));
    if (*mfail) return 0;
    for (const Line& l : lines) {
      string value = nullptr;  // the dialog's
      G0_CALL(label, "objNameValueGet", objNameValueGet(dialog.p, "x0MapSelectionList", l.text.c_str(), &value));
      if (value && value[0] == '+') {
        G0_CALL(label, "objCopy", objCopy(l.obj, mappingObj));
        return 0;
      }
    }
    feput_trace(label, "Nothing selected");
    return 0;
  };
  PLTstatus dstat = steps();
  low_set_destroy(&extraStr);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydx0WkBnchx3CreateMapDoc(PLTconstString classname, ObjectPtr Part, ObjectPtr* Document,
                                               string* Message, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3CreateMapDoc";
  static const char label[] = "x0WkBnch:x3CreateMapDoc";
  PLTstatus args = Args(func, kUnit)
                       .need(classname, "classname")
                       .need(Part, "Part")
                       .need(Document, "Document")
                       .need(Message, "Message")
                       .need(mfail, "mfail")
                       .result();
  if (args) return args;
  *Document = nullptr;
  *Message = nullptr;
  return traced(label, 0, mfail, [&] { return createMapDoc(label, Part, Document, Message, mfail); });
}

extern "C" PLTstatus vydx0WkBnchx3SelectMappingFile(PLTconstString classname, SetOfObjects mappingObjs,
                                                    ObjectPtr* mappingObj, integer* mfail) {
  static const char func[] = "vydx0WkBnchx3SelectMappingFile";
  static const char label[] = "x0WkBnch:x3SelectMappingFile";
  PLTstatus args = Args(func, kUnit)
                       .need(classname, "classname")
                       .need(mappingObjs, "mappingObjs")
                       .need(mappingObj, "mappingObj")
                       .need(mfail, "mfail")
                       .result();
  if (args) return args;
  *mappingObj = nullptr;
  return traced(label, 0, mfail, [&] { return selectMapping(label, mappingObjs, mappingObj, mfail); });
}

METHOD_ENTRY(vydx0WkBnchx3CreateMapDoc)
METHOD_ENTRY(vydx0WkBnchx3SelectMappingFile)
