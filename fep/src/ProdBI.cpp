// ProdBI: the document class's defaults: its name and data files (g3GetDocumentName,
// g3GetProductFiles, g3GetProcessFiles), the document filters by scope, highest revision
// and sequence, and the document's representation node and generic item. The revision
// filter compares revisions as the document's own strings, byte by byte ("9" above "10").
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "fep/src/g0Docs.h"
#include "fep/svr/methodentry.h"
#include "sysutil/sys_string.h"

using namespace g0docs;

extern "C" {
PLTstatus fepProdBIg3GetDocumentName(ObjectPtr this_, string* sDocumentName, integer* mfail);
PLTstatus fepProdBIg3GetProductFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, SetOfObjects* productsOfPart,
                                     integer* mfail);
PLTstatus fepProdBIg3GetProcessFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, SetOfObjects* processesOfPart,
                                     integer* mfail);
PLTstatus fepProdBIg3FilterDocs(PLTconstString classname, ObjectPtr GenItemObj, SetOfObjects* docSet, integer* mfail);
PLTstatus fepProdBIg3FilterDocsInScope(PLTconstString className, ObjectPtr GenItemObj, SetOfObjects* docSet,
                                       integer* mfail);
PLTstatus fepProdBIg3FilterDocsWithRev(PLTconstString className, SetOfObjects* docSet, integer* mfail);
PLTstatus fepProdBIg3FilterDocsWithSeq(PLTconstString className, SetOfObjects* docSet, integer* mfail);
PLTstatus fepProdBIg3CheckIfDocInScope(ObjectPtr this_, ObjectPtr CatiaItemObj, integer* inScope, integer* mfail);
PLTstatus fepProdBIg3FindRelevantDoc(ObjectPtr this_, integer DocType, ObjectPtr* RelevDoc, integer* mfail);
PLTstatus fepProdBIg3CheckedOutModels(PLTconstString classname, SetOfObjects objSet, integer* objNum, integer* mfail);
PLTstatus fepProdBIg3GetDocOfModel(ObjectPtr this_, ObjectPtr* objDoc, integer* mfail);
PLTstatus fepProdBIg3SetGIPartNumber(ObjectPtr this_, ObjectPtr* GIObj, integer* mfail);
PLTstatus fepProdBIg3CreateDocRep(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr* DocRepObj, integer* mfail);
}

namespace {

const char kUnit[] = "ProdBI";

// The data items of one document (expanded along the relation the workbench names) that
// are of the data class or below, appended as copies to *out; black-box items are left
// out where `skipBlackBox`.
PLTstatus appendDataFiles(const char* label, ObjectPtr doc, ObjectPtr wb, const char* classC, const char* relC,
                          const char* rsC, bool skipBlackBox, const char* addTrace, SetOfObjects out,
                          integer* mfail) {
  Str dataClass;
  Objs items, rels;
  *mfail = 0;
  G0_STEP(label, "expand",
          expandByConstants(label, attr(wb, "Class"), classC, relC, rsC, doc, dataClass, items.out(), rels.out(), mfail));
  for (int i = 0; i < items.size(); ++i) {
    ObjectPtr item = items.at(i);
    if (skipBlackBox) {
      // An unreadable mark counts as no mark; its status is not the method's.
      int inBlackBox = 0;
      integer own = 0;
      g7IsContainedByBlackBox(item, &inBlackBox, &own);
      if (inBlackBox) continue;
    }
    if (!isUnderParent(attr(item, "Class"), dataClass.c())) continue;
    G0_STEP(label, "addCopy", addCopy(label, item, out, addTrace, mfail));
  }
  return 0;
}

// The checks of the class filters: the class name, the document set and its address, mfail.
PLTstatus docSetArgs(const char* func, PLTconstString cls, SetOfObjects* docSet, integer* mfail,
                     const char* clsName = "className") {
  return Args(func, kUnit)
      .need(cls, clsName)
      .need(docSet, "docSet")
      .need(docSet ? *docSet : nullptr, "docSet")
      .need(mfail, "mfail")
      .result();
}

// The document's name as the document's class answers it (owned), null for none.
PLTstatus documentName(ObjectPtr doc, Str& name, integer* mfail) {
  name.reset();
  return _g3GetDocumentNameAtClass(nullptr, 0, doc, name.out(), mfail);
}

}  // namespace

extern "C" PLTstatus fepProdBIg3GetDocumentName(ObjectPtr this_, string* sDocumentName, integer* mfail) {
  static const char func[] = "fepProdBIg3GetDocumentName";
  static const char label[] = "ProdBI:g3GetDocumentName";
  PLTstatus dstat =
      Args(func, kUnit).need(this_, "this").need(sDocumentName, "sDocumentName").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *sDocumentName = nullptr;
  auto body = [&]() -> PLTstatus {
    MetaPtr pMeta = nullptr;
    int has = 0;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&pMeta));
    G0_CALL(label, "metaIsClassAttribute", metaIsClassAttribute(pMeta, attr(this_, "Class"), "DocumentName", &has));
    if (!has) {
      feput_trace(label, "Unknown DocumentName. Need to override g3GetDocumentName!");
      return 0;
    }
    string v = nullptr;
    G0_CALL(label, "objGetAttribute DocumentName", objGetAttribute(this_, "DocumentName", &v));
    if (v) *sDocumentName = nlsStrDup(v);
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3GetProductFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, SetOfObjects* productsOfPart,
                                                integer* mfail) {
  static const char func[] = "fepProdBIg3GetProductFiles";
  static const char label[] = "ProdBI:g3GetProductFiles";
  PLTstatus dstat = Args(func, kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(productsOfPart, "productsOfPart")
                        .need(productsOfPart ? *productsOfPart : nullptr, "productsOfPart")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  dstat = appendDataFiles(label, thisPtr, WorkBnchObj, "g4PrdDataClassC", "g4PrdDocDataRelC", "g4PrdDocDataRSC", true,
                          "ERROR IN setAdd newProductObj", *productsOfPart, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3GetProcessFiles(ObjectPtr thisPtr, ObjectPtr WorkBnchObj, SetOfObjects* processesOfPart,
                                                integer* mfail) {
  static const char func[] = "fepProdBIg3GetProcessFiles";
  static const char label[] = "ProdBI:g3GetProcessFiles";
  PLTstatus dstat = Args(func, kUnit)
                        .need(thisPtr, "thisPtr")
                        .need(WorkBnchObj, "WorkBnchObj")
                        .need(processesOfPart, "processesOfPart")
                        .need(processesOfPart ? *processesOfPart : nullptr, "processesOfPart")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  dstat = appendDataFiles(label, thisPtr, WorkBnchObj, "g4PrcDataClassC", "g4PrcDocDataRelC", "g4PrcDocDataRSC", false,
                          "ERROR IN setAdd newProcessObj", *processesOfPart, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3FilterDocs(PLTconstString classname, ObjectPtr GenItemObj, SetOfObjects* docSet,
                                           integer* mfail) {
  static const char func[] = "fepProdBIg3FilterDocs";
  static const char label[] = "ProdBI:g3FilterDocs";
  PLTstatus dstat = docSetArgs(func, classname, docSet, mfail, "classname");
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    G0_STEP(label, "g3FilterDocsInScope", _g3FilterDocsInScope(classname, 0, classname, GenItemObj, docSet, mfail));
    G0_STEP(label, "g3FilterDocsWithRev", _g3FilterDocsWithRev(classname, 0, classname, docSet, mfail));
    G0_STEP(label, "g3FilterDocsWithSeq", _g3FilterDocsWithSeq(classname, 0, classname, docSet, mfail));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3FilterDocsInScope(PLTconstString className, ObjectPtr GenItemObj, SetOfObjects* docSet,
                                                  integer* mfail) {
  static const char func[] = "fepProdBIg3FilterDocsInScope";
  static const char label[] = "ProdBI:g3FilterDocsInScope";
  PLTstatus dstat = docSetArgs(func, className, docSet, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    SetOfObjects set = *docSet;
    for (int i = 0; i < low_set_size(set);) {
      ObjectPtr doc = member(set, i);
      if (!doc) {
        feput_trace(label, "Document does not exist");
        return 0;
      }
      integer inScope1 = 1, inScope2 = 1;
      G0_STEP(label, "docScope", docScope(label, doc, GenItemObj, &inScope1, &inScope2, mfail));
      if (inScope1 != 0 && inScope2 != 0) {
        ++i;
        continue;
      }
      feput_trace(label, "Document is not in scope");
      G0_CALL(label, "objDispose", objDispose(static_cast<ObjectPtr>(low_set_remove(set, i))));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3FilterDocsWithRev(PLTconstString className, SetOfObjects* docSet, integer* mfail) {
  static const char func[] = "fepProdBIg3FilterDocsWithRev";
  static const char label[] = "ProdBI:g3FilterDocsWithRev";
  PLTstatus dstat = docSetArgs(func, className, docSet, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    SetOfObjects set = *docSet;
    const int n = low_set_size(set);
    feput_trace(label, "received %d Docs", n);
    // Each member's name is asked once; the members of a name stand together by position.
    std::vector<std::string> names(n);
    std::map<std::string, std::vector<int>> byName;
    std::map<std::string, std::string> highest;  // the greatest revision of each name
    for (int i = 0; i < n; ++i) {
      ObjectPtr doc = member(set, i);
      if (!doc) continue;
      Str name;
      G0_STEP(label, "g3GetDocumentName", documentName(doc, name, mfail));
      if (!name.p) {
        feput_trace(label, "sDocumentName is NULL");
        *mfail = 1001;
        return 0;
      }
      names[i] = name.c();
      byName[names[i]].push_back(i);
      const char* rev = attr(doc, "Revision");
      std::string& top = highest[names[i]];
      if (nlsStrCmp(rev ? rev : "", top.c_str()) >= 0) top = rev ? rev : "";
    }
    std::set<std::string> settled;
    std::vector<std::string> gone;  // OBIDs of the members to remove, in the order marked
    for (int i = 0; i < n; ++i) {
      ObjectPtr d = member(set, i);
      if (!d || settled.count(names[i])) continue;
      const char* cls = attr(d, "Class");
      const std::string& top = highest[names[i]];
      feput_trace(label, "highestRev= [%s]", top.c_str());
      for (int e : byName[names[i]]) {
        ObjectPtr other = member(set, e);
        const char* rev = attr(other, "Revision");
        if (!same(attr(other, "Class"), cls) || nlsStrCmp(top.c_str(), rev ? rev : "") <= 0) continue;
        feput_trace(label, "add object to deleteSet");
        const char* id = attr(other, "OBID");
        gone.push_back(id ? id : "");
        settled.insert(names[i]);
      }
    }
    std::vector<char> marks;
    markByObid(set, gone, marks);
    removeMarked(set, nullptr, marks);
    feput_trace(label, "return %d Docs", low_set_size(set));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3FilterDocsWithSeq(PLTconstString className, SetOfObjects* docSet, integer* mfail) {
  static const char func[] = "fepProdBIg3FilterDocsWithSeq";
  static const char label[] = "ProdBI:g3FilterDocsWithSeq";
  PLTstatus dstat = docSetArgs(func, className, docSet, mfail);
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    SetOfObjects set = *docSet;
    std::vector<char> superseded;
    G0_STEP(label, "markSuperseded", markSuperseded(label, set, superseded, mfail));
    std::vector<std::string> gone;
    for (int i = 0; i < low_set_size(set); ++i)
      if (superseded[i]) {
        const char* id = attr(member(set, i), "OBID");
        gone.push_back(id ? id : "");
      }
    std::vector<char> marks;
    markByObid(set, gone, marks);
    removeMarked(set, nullptr, marks);
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3CheckIfDocInScope(ObjectPtr this_, ObjectPtr CatiaItemObj, integer* inScope,
                                                  integer* mfail) {
  PLTstatus dstat = Args("fepProdBIg3CheckIfDocInScope", kUnit)
                        .need(this_, "this")
                        .need(CatiaItemObj, "CatiaItemObj")
                        .need(inScope, "inScope")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *inScope = 1;  // every document is in scope for every generic item
  *mfail = 0;
  return 0;
}

extern "C" PLTstatus fepProdBIg3FindRelevantDoc(ObjectPtr this_, integer DocType, ObjectPtr* RelevDoc, integer* mfail) {
  (void)DocType;
  PLTstatus dstat = Args("fepProdBIg3FindRelevantDoc", kUnit)
                        .need(this_, "this")
                        .need(RelevDoc, "RelevDoc")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  *RelevDoc = this_;
  *mfail = 0;
  return 0;
}

extern "C" PLTstatus fepProdBIg3CheckedOutModels(PLTconstString classname, SetOfObjects objSet, integer* objNum,
                                                 integer* mfail) {
  static const char func[] = "fepProdBIg3CheckedOutModels";
  static const char label[] = "ProdBI:g3CheckedOutModels";
  PLTstatus dstat = Args(func, kUnit)
                        .need(classname, "classname")
                        .need(objSet, "objSet")
                        .need(objNum, "objNum")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  *objNum = 0;
  auto body = [&]() -> PLTstatus {
    for (int i = 0; i < low_set_size(objSet); ++i) {
      ObjectPtr obj = member(objSet, i);
      if (!obj) continue;
      integer perm1 = 0;
      G0_STEP(label, "g3PermsOfItem", _g3PermsOfItemAtClass(nullptr, 0, obj, &perm1, mfail));
      if (perm1) ++*objNum;
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3GetDocOfModel(ObjectPtr this_, ObjectPtr* objDoc, integer* mfail) {
  static const char func[] = "fepProdBIg3GetDocOfModel";
  static const char label[] = "ProdBI:g3GetDocOfModel";
  PLTstatus dstat = Args(func, kUnit).need(this_, "this").need(objDoc, "objDoc").need(mfail, "mfail").result();
  if (dstat) return dstat;
  feput_trace_start(label);
  dstat = show("23GenDoc001", 0, 0, kUnit, func);
  if (dstat) feput_trace_failed(label, "uiShowText");
  else *objDoc = nullptr;
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3SetGIPartNumber(ObjectPtr this_, ObjectPtr* GIObj, integer* mfail) {
  static const char func[] = "fepProdBIg3SetGIPartNumber";
  static const char label[] = "ProdBI:g3SetGIPartNumber";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(GIObj, "GIObj")
                        .need(GIObj ? *GIObj : nullptr, "GIObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  auto body = [&]() -> PLTstatus {
    Str name;
    G0_STEP(label, "g3GetDocumentName", documentName(this_, name, mfail));
    const std::string number = sys_string_middle(name.c(), 0, 15);
    G0_CALL(label, "objSetAttribute GIObj PartNumber", objSetAttribute(*GIObj, "PartNumber", number.c_str()));
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

extern "C" PLTstatus fepProdBIg3CreateDocRep(ObjectPtr this_, ObjectPtr WkBnchObj, ObjectPtr* DocRepObj,
                                             integer* mfail) {
  static const char func[] = "fepProdBIg3CreateDocRep";
  static const char label[] = "ProdBI:g3CreateDocRep";
  PLTstatus dstat = Args(func, kUnit)
                        .need(this_, "this")
                        .need(WkBnchObj, "WorkBnchObj")
                        .need(DocRepObj, "ItemObj")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *mfail = 0;
  Str nodeClass, dialogClass, name;
  Obj dialog;
  Objs extraObj;
  SetOfStrings extraStr = nullptr;
  auto body = [&]() -> PLTstatus {
    G0_CALL(label, "g7fepGetConstant g0WorkBenchDocC", getConstant(attr(WkBnchObj, "Class"), "g0WorkBenchDocC", nodeClass));
    G0_CALL(label, "g7fepGetConstant CreateDialogC", getConstant(nodeClass.c(), "CreateDialogC", dialogClass));
    G0_STEP(label, "ConstructDialog",
            _ConstructDialog(dialogClass.c(), 0, dialogClass.c(), attr(this_, "Class"), this_, &extraStr,
                             extraObj.out(), dialog.out(), mfail));
    G0_STEP(label, "g3CreateObject", _g3CreateObject(nodeClass.c(), 0, nodeClass.c(), dialog.p, DocRepObj, mfail));
    G0_STEP(label, "g3CreateWidgetId", _g3CreateWidgetIdAtClass(nullptr, 0, *DocRepObj, mfail));
    G0_STEP(label, "g3GetDocumentName", documentName(this_, name, mfail));
    G0_CALL(label, "objSetAttribute DocumentName", objSetAttribute(*DocRepObj, "DocumentName", name.c()));
    for (const char* a : {"Revision", "Sequence", "VersionNumber"})
      G0_CALL(label, a, objCopyAttribute(*DocRepObj, this_, a));
    G0_STEP(label, "g3SetSpecificAttrs", _g3SetSpecificAttrsAtClass(nullptr, 0, *DocRepObj, this_, mfail));
    return 0;
  };
  dstat = body();
  low_set_destroy(&extraStr);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepProdBIg3GetDocumentName)
METHOD_ENTRY(fepProdBIg3GetProductFiles)
METHOD_ENTRY(fepProdBIg3GetProcessFiles)
METHOD_ENTRY(fepProdBIg3FilterDocs)
METHOD_ENTRY(fepProdBIg3FilterDocsInScope)
METHOD_ENTRY(fepProdBIg3FilterDocsWithRev)
METHOD_ENTRY(fepProdBIg3FilterDocsWithSeq)
METHOD_ENTRY(fepProdBIg3CheckIfDocInScope)
METHOD_ENTRY(fepProdBIg3FindRelevantDoc)
METHOD_ENTRY(fepProdBIg3CheckedOutModels)
METHOD_ENTRY(fepProdBIg3GetDocOfModel)
METHOD_ENTRY(fepProdBIg3SetGIPartNumber)
METHOD_ENTRY(fepProdBIg3CreateDocRep)
