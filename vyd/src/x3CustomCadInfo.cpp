// What the CAD side learns of the objects behind a CATIA document: the labelled lists of
// a part's or a file's information dialog, single attributes of a part or file, the
// information of a model by its OBID, the name of a file in messages to the CAD side; and
// the hooks that answer nothing (a relation's list, a model's instance description, the
// CATIA project that comes with a model).
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/meta.h"
#include "plt/nls.h"
#include "plt/obj.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

// The dialog's own attributes that the platform's base dialog class does not have, as
// their prompts and values; the two sets stay of equal size.
PLTstatus dialogLists(ObjectPtr dialog, SetOfStrings* labels, SetOfStrings* values) {
  MetaPtr meta = nullptr;
  string cls = nullptr;
  SetOfStrings names = nullptr, base = nullptr;
  PLTstatus dstat = oiMetaGetDefaultMeta(&meta);
  if (dstat == 0) dstat = objGetClass(dialog, &cls);
  if (dstat == 0) dstat = metaGetAllClassAttributes(meta, cls, &names);
  if (dstat == 0) dstat = metaGetAllClassAttributes(meta, "PdmDialg", &base);
  if (dstat == 0) {
    *labels = low_set_create_str(low_set_size(names) + 1);
    *values = low_set_create_str(low_set_size(names) + 1);
  }
  for (int i = 0; dstat == 0 && i < low_set_size(names); ++i) {
    const char* name = low_set_get_str(names, i);
    int pair = 0;
    dstat = metaIsNameValuePair(meta, cls, name, &pair);
    if (dstat || !pair || low_set_find_str(base, name) >= 0) continue;
    string prompt = nullptr, value = nullptr;
    dstat = metaGetPromptFromTag(meta, name, &prompt);
    if (dstat == 0) dstat = objGetAttribute(dialog, name, &value);
    if (dstat == 0) {
      low_set_add_str(*labels, prompt ? prompt : name);
      low_set_add_str(*values, value ? value : "");
    }
  }
  low_set_destroy(&names);
  low_set_destroy(&base);
  return dstat;
}

// The lists of the object's information dialog, set up from its class's GetInfoDialogC
// and never shown.
PLTstatus infoLists(const char* label, ObjectPtr self, SetOfStrings* labels, SetOfStrings* values,
                    integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *labels = *values = nullptr;
  string cls = nullptr;
  ObjectPtr dialog = nullptr;
  SetOfObjects work = nullptr, items = nullptr;
  PLTstatus dstat = objGetClass(self, &cls);
  if (dstat == 0) dstat = _SetUpDialog(cls, 0, cls, "GetInfoDialogC", self, &work, &items, &dialog, mfail);
  if (dstat == 0 && *mfail == 0) dstat = dialogLists(dialog, labels, values);
  objDispose(dialog);
  low_set_destroy(&work);
  ulyObjDisposeAll(&items);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// The attribute that stands for a name CATIA asks for; none for a name it does not know.
const char* attributeFor(const char* demanded) {
  const std::string d = demanded ? demanded : "";
  if (d == "Date") return "CreationDate";
  if (d == "ModificationDate") return "LastUpdate";
  if (d == "Name") return "TDisplayedName";
  return nullptr;
}

}  // namespace

extern "C" PLTstatus vydPartx3GetPartInfoForCAD(ObjectPtr self, ObjectPtr PartRel, SetOfStrings* LabelSet,
                                                SetOfStrings* ValueSet, integer* mfail) {
  (void)PartRel;
  X3_REQUIRE({{self, "this"}, {LabelSet, "LabelSet"}, {ValueSet, "ValueSet"}, {mfail, "mfail"}});
  return infoLists("Part:x3GetPartInfoForCAD", self, LabelSet, ValueSet, mfail);
}
METHOD_ENTRY(vydPartx3GetPartInfoForCAD)

extern "C" PLTstatus vydg0GenBinx3GetItemInfoForCAD(ObjectPtr self, SetOfStrings* LabelSet, SetOfStrings* ValueSet,
                                                    integer* mfail) {
  X3_REQUIRE({{self, "this"}, {LabelSet, "LabelSet"}, {ValueSet, "ValueSet"}, {mfail, "mfail"}});
  return infoLists("g0GenBin:x3GetItemInfoForCAD", self, LabelSet, ValueSet, mfail);
}
METHOD_ENTRY(vydg0GenBinx3GetItemInfoForCAD)

extern "C" PLTstatus vydRelationx3GetRelInfoForCAD(ObjectPtr self, SetOfStrings* LabelSet, SetOfStrings* ValueSet,
                                                   integer* mfail) {
  X3_REQUIRE({{self, "this"}, {LabelSet, "LabelSet"}, {ValueSet, "ValueSet"}, {mfail, "mfail"}});
  *LabelSet = *ValueSet = nullptr;
  return x3::neutral("Relation:x3GetRelInfoForCAD", mfail);
}
METHOD_ENTRY(vydRelationx3GetRelInfoForCAD)

extern "C" PLTstatus vydPdmItemx3GetAttrsForCAD(ObjectPtr self, SetOfStrings Attrs_demanded,
                                                SetOfStrings* AttrVals_found, integer* mfail) {
  static const char label[] = "PdmItem:x3GetAttrsForCAD";
  X3_REQUIRE({{self, "this"}, {Attrs_demanded, "Attrs_demanded"}, {AttrVals_found, "AttrVals_found"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  const int n = low_set_size(Attrs_demanded);
  if (n > 0) {
    *AttrVals_found = low_set_create_str(n);
    dstat = _InflateDisplayedNameAtClass(nullptr, 0, self, mfail);
  }
  for (int i = 0; n > 0 && dstat == 0 && *mfail == 0 && i < n; ++i) {
    const char* attr = attributeFor(low_set_get_str(Attrs_demanded, i));
    string value = nullptr;
    if (attr) dstat = objGetAttribute(self, attr, &value);
    if (dstat == 0) low_set_add_str(*AttrVals_found, value ? value : "");
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPdmItemx3GetAttrsForCAD)

// An OBID that names no CATIA file answers two null sets, as an empty attribute list.
extern "C" PLTstatus vydx0WkBnchx3GetInfoForCAD(PLTconstString ClassName, PLTconstString RelationOBID,
                                                PLTconstString PartOBID, PLTconstString DocRelOBID,
                                                PLTconstString ModelOBID, SetOfStrings* pLabelSet,
                                                SetOfStrings* pValueSet, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetInfoForCAD";
  (void)RelationOBID, (void)PartOBID, (void)DocRelOBID;
  X3_REQUIRE({{ClassName, "ClassName"}, {pLabelSet, "pLabelSet"}, {pValueSet, "pValueSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *pLabelSet = *pValueSet = nullptr;
  PLTstatus dstat = 0;
  ObjectPtr file = nullptr, rel = nullptr;
  if (ModelOBID)
    dstat = _g3GetObjectViaObid("g0GenWB", 0, "g0GenWB", "x0CTFile", ModelOBID, nullptr, nullptr, nullptr, &file,
                                &rel, mfail);
  if (dstat == 0 && *mfail == 0 && file)
    dstat = _x3GetItemInfoForCADAtClass(nullptr, 0, file, pLabelSet, pValueSet, mfail);
  objDispose(file);
  objDispose(rel);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetInfoForCAD)

extern "C" PLTstatus vydg0GenModx3GetCatiaDispName(ObjectPtr thisObject, string* sCatiaDisplayName, integer* mfail) {
  static const char label[] = "g0GenMod:x3GetCatiaDispName";
  X3_REQUIRE({{thisObject, "thisObject"}, {sCatiaDisplayName, "sCatiaDisplayName"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *sCatiaDisplayName = nullptr;
  PLTstatus dstat = _InflateDisplayedNameAtClass(nullptr, 0, thisObject, mfail);
  if (dstat == 0 && *mfail == 0) dstat = x3::attrCopy(thisObject, "DisplayedName", sCatiaDisplayName);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydg0GenModx3GetCatiaDispName)

extern "C" PLTstatus vydg0GenModg3GetInstanceDescript(ObjectPtr thisPtr, ObjectPtr ctItemObj, string* sInstDescript,
                                                      integer* mfail) {
  X3_REQUIRE({{thisPtr, "thisPtr"}, {ctItemObj, "ctItemObj"}, {sInstDescript, "sInstDescript"}, {mfail, "mfail"}});
  *sInstDescript = nullptr;
  return x3::neutral("g0GenMod:g3GetInstanceDescript", mfail);
}
METHOD_ENTRY(vydg0GenModg3GetInstanceDescript)

extern "C" PLTstatus vydg0GenModx3SetCatiaProject(ObjectPtr self, PLTconstString catia_project, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {catia_project, "catia_project"}, {mfail, "mfail"}});
  return x3::neutral("g0GenMod:x3SetCatiaProject", mfail);
}
METHOD_ENTRY(vydg0GenModx3SetCatiaProject)
