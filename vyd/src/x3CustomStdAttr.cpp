// CATIA's four standard properties (revision, nomenclature, definition, description):
// which PDM value each gets when a part, a CATIA item or a model goes to CATIA, and the
// dispatch of the values CATIA sends back to one set message per property, which stores
// nothing by default. A site replaces the gets or the sets.
#include "vyd/src/x3Custom.h"

#include <string>

#include "fep/svr/methodentry.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/objdump.h"
#include "sysutil/feput_debug.h"
#include "sysutil/sys_list.h"
#include "vyd/msg/vydmess.h"

namespace {

// Revision and sequence joined by a comma; either alone when the other is absent (null or
// empty); no answer when both are.
PLTstatus revisionAndSequence(const char* label, ObjectPtr obj, string* revision, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *revision = nullptr;
  string rev = nullptr, seq = nullptr;
  PLTstatus dstat = objGetAttribute(obj, "Revision", &rev);
  if (dstat == 0) dstat = objGetAttribute(obj, "Sequence", &seq);
  if (dstat == 0) {
    std::string joined = rev ? rev : "";
    if (seq && *seq) joined += (joined.empty() ? "" : ",") + std::string(seq);
    if (joined.empty())
      feput_trace(label, "Revision and Sequence was NULL");
    else
      *revision = nlsStrDup(joined.c_str());
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// A plain copy of one attribute; an unset one gives no answer, an empty one an empty copy.
PLTstatus plainCopy(const char* label, ObjectPtr obj, const char* attr, string* answer, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *answer = nullptr;
  PLTstatus dstat = x3::attrCopy(obj, attr, answer);
  if (dstat == 0 && !*answer) feput_trace(label, "%s was NULL", attr);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

// A property the default has no value for.
PLTstatus noValue(const char* label, const char* property, string* answer, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *answer = nullptr;
  feput_trace(label, "%s was NULL", property);
  feput_trace_end(label, 0, 0);
  return 0;
}

// The default set: the value is traced, nothing is stored.
PLTstatus traceOnly(const char* label, const char* property, PLTconstString value, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  feput_trace(label, "%s:%s", property, value ? value : "NULL");
  feput_trace_end(label, 0, 0);
  return 0;
}

using GetStub = PLTstatus (*)(PLTconstString, int, ObjectPtr, string*, integer*);

// The Ext variants hand over to the model's own plain get, which its class (or a site)
// answers; the document argument is for a site's replacement.
PLTstatus forwardGet(const char* label, ObjectPtr model, GetStub plain, string* answer, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  *answer = nullptr;
  PLTstatus dstat = plain(nullptr, 0, model, answer, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

using SetStub = PLTstatus (*)(PLTconstString, int, ObjectPtr, PLTconstString, integer*);

struct Property {
  const char* name;
  SetStub set;
};
const Property kProperties[] = {{"CATIARevision", _x3SetCATIARevisionAtClass},
                                {"CATIANomenclature", _x3SetCATIANomenclatureAtClass},
                                {"CATIADefinition", _x3SetCATIADefinitionAtClass},
                                {"CATIADescription", _x3SetCATIADescriptionAtClass}};

// Sends each named property to its set message on the receiver itself, in list order.
PLTstatus dispatchProperties(const char* label, ObjectPtr obj, NVSET infos, integer* mfail) {
  feput_trace_start(label);
  *mfail = 0;
  string names = nullptr, values = nullptr;
  PLTstatus dstat = 0;
  if (infos) dstat = dlow_nvs_get(infos, "STANDARD_ATTRS", &names);
  if (infos && dstat == 0) dstat = dlow_nvs_get(infos, "STANDARD_VALS", &values);
  // Both lists are the caller's set's own texts, which a set message may replace (and so
  // free) while the walk goes on: the walk reads copies taken now.
  const std::string nameList = names ? names : "", valueList = values ? values : "";
  const bool hasValues = values != nullptr;
  const sysStrListElements nameElements(dstat == 0 && !nameList.empty() ? nameList.c_str() : nullptr);
  // A name list that cannot be parsed sends nothing; a value list broken after its first
  // elements still gives those to their names, and null to the names after the fault.
  const sysStrListElements valueElements(dstat == 0 && !nameList.empty() && hasValues ? valueList.c_str() : nullptr,
                                         sysStrListElements::kElementsBefore);
  const int count = nameElements.size();
  for (int i = 0; i < count && dstat == 0 && *mfail == 0; ++i) {
    // The list reader answers in temporary buffers that a site's set message or a trace
    // line may reuse: both are copied before anything is sent.
    const char* n = nameElements[i];
    if (!n) continue;
    const std::string name = n;
    const char* v = hasValues ? valueElements[i] : nullptr;
    const bool hasValue = v != nullptr;
    const std::string value = hasValue ? v : "";
    for (const Property& p : kProperties)
      if (name == p.name) {
        dstat = p.set(nullptr, 0, obj, hasValue ? value.c_str() : nullptr, mfail);
        break;
      }
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

}  // namespace

// Gets of a part.
extern "C" PLTstatus vydPartx3GetCATIARevision(ObjectPtr self, string* revision, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {revision, "revision"}, {mfail, "mfail"}});
  return revisionAndSequence("Part:x3GetCATIARevision", self, revision, mfail);
}
METHOD_ENTRY(vydPartx3GetCATIARevision)

extern "C" PLTstatus vydPartx3GetCATIANomenclature(ObjectPtr self, string* nomenclature, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {nomenclature, "nomenclature"}, {mfail, "mfail"}});
  return plainCopy("Part:x3GetCATIANomenclature", self, "Nomenclature", nomenclature, mfail);
}
METHOD_ENTRY(vydPartx3GetCATIANomenclature)

extern "C" PLTstatus vydPartx3GetCATIADefinition(ObjectPtr self, string* definition, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {definition, "definition"}, {mfail, "mfail"}});
  return noValue("Part:x3GetCATIADefinition", "Definition", definition, mfail);
}
METHOD_ENTRY(vydPartx3GetCATIADefinition)

extern "C" PLTstatus vydPartx3GetCATIADescription(ObjectPtr self, string* description, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {description, "description"}, {mfail, "mfail"}});
  return noValue("Part:x3GetCATIADescription", "Description", description, mfail);
}
METHOD_ENTRY(vydPartx3GetCATIADescription)

extern "C" PLTstatus vydPartx3GetDescriptionInCAD(ObjectPtr thisPtr, string* descr, integer* mfail) {
  X3_REQUIRE({{thisPtr, "thisPtr"}, {descr, "descr"}, {mfail, "mfail"}});
  return plainCopy("Part:x3GetDescriptionInCAD", thisPtr, "PartNumber", descr, mfail);
}
METHOD_ENTRY(vydPartx3GetDescriptionInCAD)

// Gets of a CATIA item.
extern "C" PLTstatus vydx0CTItemx3GetCATIARevision(ObjectPtr self, string* revision, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {revision, "revision"}, {mfail, "mfail"}});
  return revisionAndSequence("x0CTItem:x3GetCATIARevision", self, revision, mfail);
}
METHOD_ENTRY(vydx0CTItemx3GetCATIARevision)

extern "C" PLTstatus vydx0CTItemx3GetCATIANomenclature(ObjectPtr self, string* nomenclature, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {nomenclature, "nomenclature"}, {mfail, "mfail"}});
  return plainCopy("x0CTItem:x3GetCATIANomenclature", self, "Nomenclature", nomenclature, mfail);
}
METHOD_ENTRY(vydx0CTItemx3GetCATIANomenclature)

extern "C" PLTstatus vydx0CTItemx3GetCATIADefinition(ObjectPtr self, string* definition, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {definition, "definition"}, {mfail, "mfail"}});
  return noValue("x0CTItem:x3GetCATIADefinition", "Definition", definition, mfail);
}
METHOD_ENTRY(vydx0CTItemx3GetCATIADefinition)

extern "C" PLTstatus vydx0CTItemx3GetCATIADescription(ObjectPtr self, string* description, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {description, "description"}, {mfail, "mfail"}});
  return noValue("x0CTItem:x3GetCATIADescription", "Description", description, mfail);
}
METHOD_ENTRY(vydx0CTItemx3GetCATIADescription)

extern "C" PLTstatus vydx0CTItemx3GetDescriptionInCAD(ObjectPtr self, string* descr, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {descr, "descr"}, {mfail, "mfail"}});
  return plainCopy("x0CTItem:x3GetDescriptionInCAD", self, "PartNumber", descr, mfail);
}
METHOD_ENTRY(vydx0CTItemx3GetDescriptionInCAD)

// Gets of files and models.
extern "C" PLTstatus vydg0GenBinx3GetCATIARevision(ObjectPtr self, string* revision, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {revision, "revision"}, {mfail, "mfail"}});
  return plainCopy("g0GenBin:x3GetCATIARevision", self, "Sequence", revision, mfail);
}
METHOD_ENTRY(vydg0GenBinx3GetCATIARevision)

extern "C" PLTstatus vydg0GenModx3GetCATIANomenclature(ObjectPtr self, string* nomenclature, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {nomenclature, "nomenclature"}, {mfail, "mfail"}});
  return noValue("g0GenMod:x3GetCATIANomenclature", "Nomenclature", nomenclature, mfail);
}
METHOD_ENTRY(vydg0GenModx3GetCATIANomenclature)

extern "C" PLTstatus vydg0GenModx3GetCATIADefinition(ObjectPtr self, string* definition, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {definition, "definition"}, {mfail, "mfail"}});
  return noValue("g0GenMod:x3GetCATIADefinition", "Definition", definition, mfail);
}
METHOD_ENTRY(vydg0GenModx3GetCATIADefinition)

extern "C" PLTstatus vydg0GenModx3GetCATIADescription(ObjectPtr self, string* description, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {description, "description"}, {mfail, "mfail"}});
  return noValue("g0GenMod:x3GetCATIADescription", "Description", description, mfail);
}
METHOD_ENTRY(vydg0GenModx3GetCATIADescription)

extern "C" PLTstatus vydg0GenModx3GetCATIARevisionExt(ObjectPtr self, ObjectPtr docObj, string* revision,
                                                      integer* mfail) {
  (void)docObj;
  X3_REQUIRE({{self, "this"}, {revision, "revision"}, {mfail, "mfail"}});
  return forwardGet("g0GenMod:x3GetCATIARevisionExt", self, _x3GetCATIARevisionAtClass, revision, mfail);
}
METHOD_ENTRY(vydg0GenModx3GetCATIARevisionExt)

extern "C" PLTstatus vydg0GenModx3GetCATIANomenclatExt(ObjectPtr self, ObjectPtr docObj, string* nomenclature,
                                                       integer* mfail) {
  X3_REQUIRE({{self, "this"}, {nomenclature, "nomenclature"}, {mfail, "mfail"}});
  if (docObj && feput_check_debug()) objDumpAll(docObj);
  return forwardGet("g0GenMod:x3GetCATIANomenclatExt", self, _x3GetCATIANomenclatureAtClass, nomenclature, mfail);
}
METHOD_ENTRY(vydg0GenModx3GetCATIANomenclatExt)

extern "C" PLTstatus vydg0GenModx3GetCATIADefinitExt(ObjectPtr self, ObjectPtr docObj, string* definition,
                                                     integer* mfail) {
  (void)docObj;
  X3_REQUIRE({{self, "this"}, {definition, "definition"}, {mfail, "mfail"}});
  return forwardGet("g0GenMod:x3GetCATIADefinitExt", self, _x3GetCATIADefinitionAtClass, definition, mfail);
}
METHOD_ENTRY(vydg0GenModx3GetCATIADefinitExt)

extern "C" PLTstatus vydg0GenModx3GetCATIADescriptExt(ObjectPtr self, ObjectPtr docObj, string* description,
                                                      integer* mfail) {
  (void)docObj;
  X3_REQUIRE({{self, "this"}, {description, "description"}, {mfail, "mfail"}});
  return forwardGet("g0GenMod:x3GetCATIADescriptExt", self, _x3GetCATIADescriptionAtClass, description, mfail);
}
METHOD_ENTRY(vydg0GenModx3GetCATIADescriptExt)

// Sets: traced, nothing stored.
#define X3_SET(cls, msg, property)                                                                 \
  extern "C" PLTstatus vyd##cls##msg(ObjectPtr self, PLTconstString value, integer* mfail) {      \
    X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});                                                \
    return traceOnly(#cls ":" #msg, property, value, mfail);                                        \
  }                                                                                                \
  METHOD_ENTRY(vyd##cls##msg)

X3_SET(Part, x3SetCATIARevision, "Revision")
X3_SET(Part, x3SetCATIANomenclature, "Nomenclature")
X3_SET(Part, x3SetCATIADefinition, "Definition")
X3_SET(Part, x3SetCATIADescription, "Description")
X3_SET(g0GenBin, x3SetCATIARevision, "Revision")
X3_SET(g0GenBin, x3SetCATIANomenclature, "Nomenclature")
X3_SET(g0GenBin, x3SetCATIADefinition, "Definition")
X3_SET(g0GenBin, x3SetCATIADescription, "Description")

extern "C" PLTstatus vydPartx3SetStdAttrModInf(ObjectPtr self, NVSET PartInfos, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});
  return dispatchProperties("Part:x3SetStdAttrModInf", self, PartInfos, mfail);
}
METHOD_ENTRY(vydPartx3SetStdAttrModInf)

extern "C" PLTstatus vydg0GenBinx3SetStdAttrModInf(ObjectPtr self, NVSET ModelInfos, integer* mfail) {
  X3_REQUIRE({{self, "this"}, {mfail, "mfail"}});
  return dispatchProperties("g0GenBin:x3SetStdAttrModInf", self, ModelInfos, mfail);
}
METHOD_ENTRY(vydg0GenBinx3SetStdAttrModInf)
