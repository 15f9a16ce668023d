// Export naming: the names under which CATIA exports a product structure are the site's;
// by default there is no naming schema and no name.
#include "vyd/src/x3Custom.h"

#include "fep/svr/methodentry.h"

// Three independent exits answer for the naming schema, the reference names and the instance name
// of an export. They share no state and none calls another: each checks its required pointers,
// sets its results and its set of lines to null, and ends in x3::neutral with its own label and
// the caller's mfail. The naming schema is an output of the first exit and a required input of the
// other two, though neither reads its text.
extern "C" PLTstatus vydx0WkBnchx3GetExpNamingSchema(PLTconstString classname, PLTconstString rootPartNumber,
                                                     PLTconstString rootPartObid, PLTconstString rootPartClass,
                                                     PLTconstString rootPartDbName, PLTconstString mappingFileObid,
                                                     PLTconstString mappingFileClass,
                                                     PLTconstString mappingFileDbName, string* expNamingSchema,
                                                     SetOfStrings* pStats, integer* mfail) {
  (void)mappingFileObid, (void)mappingFileClass, (void)mappingFileDbName;
  // The check has to stay ahead of the two writes below, which go straight through expNamingSchema
  // and pStats. The three mapping file arguments are left out of the list because nothing here
  // reads them, so a null there changes nothing.
  X3_REQUIRE({{classname, "classname"},
              {rootPartNumber, "rootPartNumber"},
              {rootPartObid, "rootPartObid"},
              {rootPartClass, "rootPartClass"},
              {rootPartDbName, "rootPartDbName"},
              {expNamingSchema, "expNamingSchema"},
              {pStats, "pStats"},
              {mfail, "mfail"}});
  *expNamingSchema = nullptr;
  *pStats = nullptr;
  // mfail is not written in this body, only handed on here. The label is the function's name
  // without its vyd prefix, with a colon between class and method.
  return x3::neutral("x0WkBnch:x3GetExpNamingSchema", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetExpNamingSchema)

extern "C" PLTstatus vydx0WkBnchx3GetExportRefNames(
    PLTconstString classname, PLTconstString expNamingSchema, PLTconstString tcPartNumber, PLTconstString tcObid,
    PLTconstString tcClassname, PLTconstString tcDbName, PLTconstString catFileName, PLTconstString catNomenclature,
    PLTconstString catRevision, PLTconstString catDefinition, PLTconstString catDescription,
    PLTconstString extPartNumber, PLTconstString extFileName, PLTconstString extNomenclature,
    PLTconstString extRevision, PLTconstString extDefinition, PLTconstString extDescription, string* partNumber,
    string* fileName, string* nomenclature, string* revision, string* definition, string* description,
    SetOfStrings* pStats, integer* mfail) {
  (void)catNomenclature, (void)catRevision, (void)catDefinition, (void)catDescription;
  (void)extPartNumber, (void)extFileName, (void)extNomenclature, (void)extRevision, (void)extDefinition,
      (void)extDescription;
  // Of the CATIA values only catFileName is required; the other cat arguments and all the ext ones
  // are unused and may be null.
  X3_REQUIRE({{classname, "classname"},
              {expNamingSchema, "expNamingSchema"},
              {tcPartNumber, "tcPartNumber"},
              {tcObid, "tcObid"},
              {tcClassname, "tcClassname"},
              {tcDbName, "tcDbName"},
              {catFileName, "catFileName"},
              {partNumber, "partNumber"},
              {fileName, "fileName"},
              {nomenclature, "nomenclature"},
              {revision, "revision"},
              {definition, "definition"},
              {description, "description"},
              {pStats, "pStats"},
              {mfail, "mfail"}});
  // The list holds copies of the six pointers, so each pass writes the caller's own string. The
  // old value is overwritten without being freed. pStats has another type and is therefore cleared
  // separately.
  for (string* out : {partNumber, fileName, nomenclature, revision, definition, description}) *out = nullptr;
  *pStats = nullptr;
  return x3::neutral("x0WkBnch:x3GetExportRefNames", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetExportRefNames)

extern "C" PLTstatus vydx0WkBnchx3GetExportInstName(PLTconstString classname, PLTconstString expNamingSchema,
                                                    PLTconstString relObid, PLTconstString matrixIndex,
                                                    PLTconstString catInstanceName, PLTconstString extInstanceName,
                                                    string* instanceName, SetOfStrings* pStats, integer* mfail) {
  (void)extInstanceName;
  // catInstanceName is required although the result does not depend on it, while extInstanceName
  // may be null.
  X3_REQUIRE({{classname, "classname"},
              {expNamingSchema, "expNamingSchema"},
              {relObid, "relObid"},
              {matrixIndex, "matrixIndex"},
              {catInstanceName, "catInstanceName"},
              {instanceName, "instanceName"},
              {pStats, "pStats"},
              {mfail, "mfail"}});
  *instanceName = nullptr;
  *pStats = nullptr;
  return x3::neutral("x0WkBnch:x3GetExportInstName", mfail);
}
METHOD_ENTRY(vydx0WkBnchx3GetExportInstName)
