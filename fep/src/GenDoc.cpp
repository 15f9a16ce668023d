// GenDoc: the mapping files that hang below a set of documents, found in one expansion
// over the whole set in the scope of its first document; only files of exactly the
// mapping-file class are kept.
#include "fep/msg/fepmethod.h"
#include "fep/src/g0Docs.h"
#include "fep/svr/methodentry.h"

using namespace g0docs;

extern "C" PLTstatus fepGenDocg3GetMappingFiles(PLTconstString classname, SetOfObjects DocumentObjs,
                                                ObjectPtr WkBnchObj, SetOfObjects* MappingFiles, integer* mfail);

// The names of the file class and of the relation are constants of the workbench's class, so a
// workbench subclass can lead to other files. The result is null when there are no documents, but
// can be an empty set when files were found and none had the right class.
extern "C" PLTstatus fepGenDocg3GetMappingFiles(PLTconstString classname, SetOfObjects DocumentObjs,
                                                ObjectPtr WkBnchObj, SetOfObjects* MappingFiles, integer* mfail) {
  static const char label[] = "GenDoc:g3GetMappingFiles";
  PLTstatus dstat = Args("fepGenDocg3GetMappingFiles", "GenDoc")
                        .need(classname, "classname")
                        .need(DocumentObjs, "DocumentObjs")
                        .need(WkBnchObj, "WkBnchObj")
                        .need(MappingFiles, "MappingFiles")
                        .need(mfail, "mfail")
                        .result();
  if (dstat) return dstat;
  feput_trace_start(label);
  *MappingFiles = nullptr;
  *mfail = 0;
  Str fileClass, relClass;
  Objs rels;
  Obj context;
  auto body = [&]() -> PLTstatus {
    // This must come before the context is built, which needs a first document.
    if (low_set_size(DocumentObjs) == 0) {
      feput_trace(label, "DocumentObjs is empty.");
      return 0;
    }
    string wbClass = nullptr;
    G0_CALL(label, "objGetClass", objGetClass(WkBnchObj, &wbClass));
    G0_CALL(label, "g7fepGetConstant g4MapFileClassC", getConstant(wbClass, "g4MapFileClassC", fileClass));
    G0_CALL(label, "g7fepGetConstant g4MapDocFileRelClassC", getConstant(wbClass, "g4MapDocFileRelClassC", relClass));
    MetaPtr pMeta = nullptr;
    string leftRs = nullptr, leftCls = nullptr, rightRs = nullptr, rightCls = nullptr;
    G0_CALL(label, "oiMetaGetDefaultMeta", oiMetaGetDefaultMeta(&pMeta));
    G0_CALL(label, "metaGetRelation", metaGetRelation(pMeta, relClass.c(), &leftRs, &leftCls, &rightRs, &rightCls));
    // The first document alone sets the context; the expansion then applies it to every document
    // in the set.
    ObjectPtr first = member(DocumentObjs, 0);
    const char* firstClass = attr(first, "Class");
    G0_STEP(label, "_SetUpContext", _SetUpContext(firstClass, 0, firstClass, first, context.out(), mfail));
    G0_STEP(label, "_ExpSetGetRelObjs",
            _ExpSetGetRelObjs(relClass.c(), 0, relClass.c(), DocumentObjs, leftRs, nullptr, context.p, 1, MappingFiles,
                              rels.out(), mfail));
    if (!*MappingFiles) {
      feput_trace(label, "No files found by expand.");
      return 0;
    }
    // Walking down from the end keeps the indexes still to visit valid: after index 2 is removed,
    // 1 and 0 have not moved.
    for (int i = low_set_size(*MappingFiles) - 1; i >= 0; --i) {
      ObjectPtr file = member(*MappingFiles, i);
      // A null member is reported through mfail with status 0, so a caller must look at both.
      // Files at higher indexes have been checked by then, those below have not.
      if (!file) {
        feput_trace(label, "pFile is NULL");
        *mfail = 1001;
        return 0;
      }
      const char* cls = attr(file, "Class");
      // The names are compared as text, so a file of a subclass is dropped too, as is one whose
      // class name cannot be had.
      if (cls && fileClass.c() && nlsStrCmp(cls, fileClass.c()) == 0) continue;
      G0_CALL(label, "objDispose", objDispose(static_cast<ObjectPtr>(low_set_remove(*MappingFiles, i))));
    }
    return 0;
  };
  dstat = body();
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}

METHOD_ENTRY(fepGenDocg3GetMappingFiles)
