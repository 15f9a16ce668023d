// Standard parts and the part objects behind the identifiers the CAD side and the saved
// sessions give: by OBID (in a named database or the current one), by number, by number,
// revision and sequence, and the newest part of several.
#include "vyd/src/x3Custom.h"

#include <cstring>
#include <string>
#include <vector>

#include "fep/msg/fepmethod.h"
#include "fep/svr/methodentry.h"
#include "platform/msg/pltmess.h"
#include "plt/cfg.h"
#include "plt/nls.h"
#include "plt/nvs.h"
#include "plt/obj.h"
#include "plt/query.h"
#include "plt/set.h"
#include "sysutil/feput_debug.h"
#include "vyd/msg/vydmess.h"

namespace {

bool present(const char* s) { return s && *s; }
// Turns null into empty text, so std::string is not built from a null pointer.
std::string textOf(const char* s) { return s ? s : ""; }

// The decimal value of a text's leading digits, as digits without leading zeros: no digits
// is 0. Compared by length first, so a number of any length compares without overflow.
std::string leadingNumber(const char* s) {
  // "007" gives "7" and "12a" gives "12", while null, "", "0" and "x5" give the empty text, which
  // ranks below the other results.
  std::string digits;
  for (const char* p = s ? s : ""; *p >= '0' && *p <= '9'; ++p)
    if (!digits.empty() || *p != '0') digits += *p;
  return digits;
}

// "10" beats "9" because two digits beat one; with equal lengths the text order is the numeric
// order, as with "12" and "11". "007" and "7" are equal, so neither is greater. The length
// comparison relies on leadingNumber having dropped the zeros in front.
bool numberGreater(const char* a, const char* b) {
  const std::string x = leadingNumber(a), y = leadingNumber(b);
  return x.size() != y.size() ? x.size() > y.size() : x > y;
}

// One member of the set being filtered, with the texts the filter compares.
struct Candidate {
  // Points to an object that the filtered set still owns; keepOnly later recognises the chosen
  // member by this pointer.
  ObjectPtr obj;
  // The sequence is filled after the highest revision is known, and the version just for members
  // that tie on revision and sequence. Until then they are null, which the comparisons treat as
  // empty.
  string revision = nullptr, sequence = nullptr, version = nullptr;
};

PLTstatus readRevisions(SetOfObjects set, std::vector<Candidate>* cands, integer* mfail) {
  PLTstatus dstat = 0;
  for (int i = 0; dstat == 0 && *mfail == 0 && i < low_set_size(set); ++i) {
    Candidate c{static_cast<ObjectPtr>(low_set_get(set, i))};
    // Null members are skipped, so an index into the candidates need not be an index into the set.
    if (!c.obj) continue;
    // Inflating comes before the Revision is read here and before the later reads of Sequence and
    // VersionNumber on the same object.
    dstat = _InflateAllDynamicAttrsAtClass(nullptr, 0, c.obj, mfail);
    if (dstat == 0 && *mfail == 0) dstat = objGetAttribute(c.obj, "Revision", &c.revision);
    cands->push_back(c);
  }
  return dstat;
}

// The highest revision by the class's revision order; of equal ones the earlier.
PLTstatus highestRevision(std::vector<Candidate>& cands, size_t* best, integer* mfail) {
  PLTstatus dstat = 0;
  // The caller starts best at 0, so the comparison begins with the second candidate. With
  // revisions A, C, B the best moves from 0 to 1 and stays there. The candidates must not be
  // empty.
  for (size_t i = 1; dstat == 0 && *mfail == 0 && i < cands.size(); ++i) {
    string cls = nullptr;
    integer cmp = 0;
    // The class of the best candidate so far supplies the revision order for the comparison, so it
    // is read again in each pass.
    dstat = objGetClass(cands[*best].obj, &cls);
    if (dstat == 0)
      dstat = _CompareRevisions(cls, 0, cls, cands[*best].revision, cands[i].revision, &cmp, mfail);
    // A result of -1 is taken to mean that the best so far is the lower one. Equal revisions do
    // not move the index, which keeps the earlier candidate.
    if (dstat == 0 && *mfail == 0 && cmp == -1) *best = i;
  }
  return dstat;
}

// Null and empty texts are equal here, so candidates without a revision form one group.
bool sameText(const char* a, const char* b) { return textOf(a) == textOf(b); }

// Within the highest revision the highest sequence, then within both the highest version.
PLTstatus highestSequenceAndVersion(std::vector<Candidate>& cands, size_t* best) {
  PLTstatus dstat = 0;
  for (Candidate& c : cands)
    if (dstat == 0) dstat = objGetAttribute(c.obj, "Sequence", &c.sequence);
  // With A/9, B/2 and B/10 as revision and sequence, best comes in at B/2. A/9 is passed over for
  // its revision, and B/10 wins because 10 is greater than 2.
  for (size_t i = 0; dstat == 0 && i < cands.size(); ++i)
    if (sameText(cands[i].revision, cands[*best].revision) && numberGreater(cands[i].sequence, cands[*best].sequence))
      *best = i;
  // This has to follow the sequence loop, since it depends on the final best sequence. Candidates
  // outside the tie keep a null version and are not compared below.
  for (Candidate& c : cands)
    if (dstat == 0 && sameText(c.revision, cands[*best].revision) && sameText(c.sequence, cands[*best].sequence))
      dstat = objGetAttribute(c.obj, "VersionNumber", &c.version);
  // A copy fixes the revision and sequence that define the group, while best goes on moving in the
  // loop below.
  const Candidate top = cands[*best];
  // A missing version counts as 0. Of equal versions the one already chosen stays, because the
  // comparison is strict.
  for (size_t i = 0; dstat == 0 && i < cands.size(); ++i)
    if (sameText(cands[i].revision, top.revision) && sameText(cands[i].sequence, top.sequence) &&
        numberGreater(cands[i].version, cands[*best].version))
      *best = i;
  return dstat;
}

// Everything but the one kept leaves the set, walked from its end.
PLTstatus keepOnly(SetOfObjects set, ObjectPtr kept) {
  PLTstatus dstat = 0;
  // Removing a member shifts those behind it, so walking from the end leaves the positions still
  // to be visited unchanged.
  for (int i = low_set_size(set) - 1; dstat == 0 && i >= 0; --i) {
    ObjectPtr o = static_cast<ObjectPtr>(low_set_get(set, i));
    // Members are compared by pointer, not by content: another object with the same revision,
    // sequence and version is removed as well.
    if (o == kept) continue;
    // An object is disposed before it leaves the set. If that fails, it stays in the set and the
    // walk ends. Null members are just removed.
    if (o) dstat = objDispose(o);
    if (dstat == 0) low_set_remove(set, i);
  }
  return dstat;
}

// The select of a part by number, with revision and sequence when they are given.
PLTstatus partSelect(const char* number, const char* revision, const char* sequence, SetOfStrings* select) {
  // An empty revision or sequence adds no condition: number "4711" with revision "B" and no
  // sequence asks for PartNumber 4711 and Revision B, in whatever sequence. Superseded is not part
  // of the select, so superseded parts can be found too.
  PLTstatus dstat = x3::selectEq("PartNumber", number, select);
  if (dstat == 0 && present(revision)) dstat = oiSqlWhereAND(select);
  if (dstat == 0 && present(revision)) dstat = oiSqlWhereEQ(select, "Revision", revision);
  if (dstat == 0 && present(sequence)) dstat = oiSqlWhereAND(select);
  if (dstat == 0 && present(sequence)) dstat = oiSqlWhereEQ(select, "Sequence", sequence);
  return dstat;
}

// A copy of the first part with the OBID, in the named database when one is given.
PLTstatus partByObid(const char* obid, const char* dbName, ObjectPtr* part, integer* mfail) {
  SetOfStrings select = nullptr;
  PLTstatus dstat = x3::selectEq("OBID", obid, &select);
  if (dstat == 0) dstat = x3::firstOf("Part", select, dbName, part, mfail);
  // The select is released whether or not the lookup succeeded.
  oiSqlDispose(&select);
  return dstat;
}

}  // namespace

extern "C" PLTstatus vydPartx3IsStandardPart(ObjectPtr itemObj, PLTconstString partOBID, int* bIsStandard,
                                             integer* mfail) {
  static const char label[] = "Part:x3IsStandardPart";
  (void)partOBID;
  // partOBID is not required, as the answer comes from the object alone; x3GetStandardPartInfo
  // passes null for it.
  X3_REQUIRE({{itemObj, "itemObj"}, {bIsStandard, "bIsStandard"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  string key = nullptr, indicator = nullptr;
  // Standard parts count only when this setting is exactly "YES"; otherwise the answer is 0
  // without a look at the part. If a read fails, bIsStandard keeps what it held before, so the
  // callers in these files set it to 0 first.
  PLTstatus dstat = cfgGetValue("VYD_STDPART", &key);
  if (dstat == 0 && !sameText(key, "YES")) {
    *bIsStandard = 0;
  } else if (dstat == 0) {
    dstat = objGetAttribute(itemObj, "StdPartIndicator", &indicator);
    // The indicator "+" means standard; null, empty and other texts give 0.
    if (dstat == 0) *bIsStandard = sameText(indicator, "+") ? 1 : 0;
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3IsStandardPart)

extern "C" PLTstatus vydx0CTItemx3IsStandardPart(ObjectPtr itemObj, PLTconstString partOBID, int* bIsStandard,
                                                 integer* mfail) {
  static const char label[] = "x0CTItem:x3IsStandardPart";
  X3_REQUIRE({{itemObj, "itemObj"}, {bIsStandard, "bIsStandard"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bIsStandard = 0;
  ObjectPtr part = nullptr;
  // The item holds no answer itself: its part is fetched and asked instead. An item without a part
  // is not standard and not an error. The fetched part is disposed here after the question.
  PLTstatus dstat = _g3GetPartFromGenItemAtClass(nullptr, 0, itemObj, &part, mfail);
  if (dstat == 0 && *mfail == 0 && part) dstat = _x3IsStandardPartAtClass(nullptr, 0, part, partOBID, bIsStandard, mfail);
  objDispose(part);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0CTItemx3IsStandardPart)

extern "C" PLTstatus vydx0WkBnchx3GetStandardPartInfo(PLTconstString className, PLTconstString partNumber,
                                                      int* bIsStandard, int* bExists, string* sClassName,
                                                      string* sObid, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetStandardPartInfo";
  X3_REQUIRE({{className, "className"},
              {partNumber, "partNumber"},
              {bIsStandard, "bIsStandard"},
              {bExists, "bExists"},
              {sClassName, "sClassName"},
              {sObid, "sObid"},
              {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *bIsStandard = *bExists = 0;
  *sClassName = *sObid = nullptr;
  ObjectPtr part = nullptr;
  // An unknown number is not an error: both flags stay 0 and both texts null.
  PLTstatus dstat = _x3GetPartByPartNumber("x0WkBnch", 0, "x0WkBnch", partNumber, &part, mfail);
  if (dstat == 0 && *mfail == 0 && part) {
    *bExists = 1;
    // bExists is already 1 at this point, so it stays 1 even if this question or a later read
    // fails.
    dstat = _x3IsStandardPartAtClass(nullptr, 0, part, nullptr, bIsStandard, mfail);
    string cls = nullptr;
    if (dstat == 0 && *mfail == 0) dstat = objGetClass(part, &cls);
    // The class name is duplicated and the OBID copied for the caller before the part is disposed.
    if (dstat == 0 && *mfail == 0) {
      *sClassName = nlsStrDup(cls);
      dstat = x3::attrCopy(part, "OBID", sObid);
    }
  }
  objDispose(part);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetStandardPartInfo)

// Parts of several revisions with the number are not told apart: the first the query
// gives is the answer.
extern "C" PLTstatus vydx0WkBnchx3GetPartByPartNumber(PLTconstString className, PLTconstString partNumber,
                                                      ObjectPtr* PartObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetPartByPartNumber";
  X3_REQUIRE({{className, "className"}, {partNumber, "partNumber"}, {PartObj, "PartObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *PartObj = nullptr;
  SetOfStrings select = nullptr;
  // The number is the sole condition, so a superseded part can be the answer too, unlike in the
  // CATIA attribute lookup for parts.
  PLTstatus dstat = x3::selectEq("PartNumber", partNumber, &select);
  if (dstat == 0) dstat = x3::firstOf("Part", select, nullptr, PartObj, mfail);
  oiSqlDispose(&select);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetPartByPartNumber)

extern "C" PLTstatus vydx0WkBnchx3GetPartByAttributes(PLTconstString ClassName, PLTconstString partOBID,
                                                      PLTconstString partNumber, PLTconstString partRevision,
                                                      PLTconstString lastSeq, ObjectPtr* subassObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetPartByAttributes";
  (void)partNumber, (void)partRevision;
  X3_REQUIRE({{ClassName, "ClassName"}, {lastSeq, "lastSeq"}, {subassObj, "subassObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  // The OBID alone selects the part. Number, revision and sequence have no influence, and the null
  // database name means the current one.
  PLTstatus dstat = partByObid(partOBID, nullptr, subassObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetPartByAttributes)

// Without a database the receiving class's own lookup answers, so a site's replacement of
// it serves both.
extern "C" PLTstatus vydx0WkBnchx3GetPartByAttrsAndDb(PLTconstString ClassName, PLTconstString databaseName,
                                                      PLTconstString partOBID, PLTconstString partNumber,
                                                      PLTconstString partRevision, PLTconstString lastSeq,
                                                      ObjectPtr* subassObj, integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetPartByAttrsAndDb";
  X3_REQUIRE({{ClassName, "ClassName"}, {lastSeq, "lastSeq"}, {subassObj, "subassObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *subassObj = nullptr;
  // A null and an empty database name take the same path. With a name given, the OBID decides
  // alone; number, revision and sequence are handed on just to the class's own lookup.
  PLTstatus dstat = present(databaseName)
                        ? partByObid(partOBID, databaseName, subassObj, mfail)
                        : _x3GetPartByAttributes(ClassName, 0, ClassName, partOBID, partNumber, partRevision, lastSeq,
                                                 subassObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetPartByAttrsAndDb)

extern "C" PLTstatus vydx0WkBnchx3GetPartForCatiaApi(PLTconstString ClassName, PLTconstString sPartClass,
                                                     PLTconstString sPartNumber, PLTconstString sPartRevision,
                                                     PLTconstString sPartSequence, ObjectPtr* partObj,
                                                     integer* mfail) {
  static const char label[] = "x0WkBnch:x3GetPartForCatiaApi";
  X3_REQUIRE({{ClassName, "ClassName"}, {sPartNumber, "sPartNumber"}, {partObj, "partObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *partObj = nullptr;
  // Without a part class the search covers "Part".
  const char* cls = present(sPartClass) ? sPartClass : "Part";
  SetOfStrings select = nullptr;
  SetOfObjects found = nullptr;
  // Revision and sequence narrow the search when given. Left out, they let several parts through,
  // and the filter below picks the newest.
  PLTstatus dstat = partSelect(sPartNumber, sPartRevision, sPartSequence, &select);
  if (dstat == 0) dstat = x3::queryIn(cls, select, nullptr, &found, mfail);
  // The filter is asked of "Part" even when another class was queried, and it is skipped for a
  // single hit.
  if (dstat == 0 && *mfail == 0 && low_set_size(found) > 1)
    dstat = _x3FilterPartByVersion("Part", 0, "Part", &found, mfail);
  // After the filter the first member is the one it kept. It is copied because the set and its
  // objects are disposed next.
  if (dstat == 0 && *mfail == 0 && low_set_size(found) > 0)
    dstat = objCopy(static_cast<ObjectPtr>(low_set_get(found, 0)), partObj);
  ulyObjDisposeAll(&found);
  oiSqlDispose(&select);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydx0WkBnchx3GetPartForCatiaApi)

// Sequence and version numbers compare by their leading digits however long they are;
// a failing step leaves the set as it was.
extern "C" PLTstatus vydPartx3FilterPartByVersion(PLTconstString className, SetOfObjects* filterSet, integer* mfail) {
  static const char label[] = "Part:x3FilterPartByVersion";
  X3_REQUIRE({{className, "className"}, {filterSet, "filterSet"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  PLTstatus dstat = 0;
  // Sets of none or one are left untouched, without reading an attribute.
  if (low_set_size(*filterSet) >= 2) {
    std::vector<Candidate> cands;
    // One index goes through the steps and each refines the choice of the one before, so their
    // order counts. For A/3/1, B/1/2 and B/1/10 as revision, sequence and version, the revision
    // moves it to 1, the sequence leaves it there and the version moves it to 2.
    size_t best = 0;
    dstat = readRevisions(*filterSet, &cands, mfail);
    // A set made up of nulls gives no candidates, and cands[best] would then read outside the
    // vector. Such a set is left as it is.
    if (dstat == 0 && *mfail == 0 && !cands.empty()) dstat = highestRevision(cands, &best, mfail);
    if (dstat == 0 && *mfail == 0 && !cands.empty()) dstat = highestSequenceAndVersion(cands, &best);
    // Disposing comes last, because the comparisons before it still read the objects.
    if (dstat == 0 && *mfail == 0 && !cands.empty()) dstat = keepOnly(*filterSet, cands[best].obj);
  }
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydPartx3FilterPartByVersion)

extern "C" PLTstatus vydProdBIx3GetPrdPartObjViaObid(PLTconstString className, PLTconstString partOBID,
                                                     NVSET customData, ObjectPtr* partObj, integer* mfail) {
  static const char label[] = "ProdBI:x3GetPrdPartObjViaObid";
  (void)customData;
  X3_REQUIRE({{className, "className"}, {partOBID, "partOBID"}, {partObj, "partObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *partObj = nullptr;
  // The question goes to the Part class whatever class was called, and customData is not handed
  // on.
  PLTstatus dstat = _x3GetPartObjViaObid("Part", 0, "Part", partOBID, partObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3GetPrdPartObjViaObid)

extern "C" PLTstatus vydProdBIx3GetPrdPartViaObidDb(PLTconstString className, PLTconstString partOBID,
                                                    PLTconstString partDbName, NVSET customData, ObjectPtr* partObj,
                                                    integer* mfail) {
  static const char label[] = "ProdBI:x3GetPrdPartViaObidDb";
  (void)customData;
  X3_REQUIRE({{className, "className"}, {partOBID, "partOBID"}, {partObj, "partObj"}, {mfail, "mfail"}});
  feput_trace_start(label);
  *mfail = 0;
  *partObj = nullptr;
  // As above, but with the database name. It is not among the required arguments and is passed on
  // as received, so the Part method decides what a missing name means.
  PLTstatus dstat = _x3GetPartObjViaObidDb("Part", 0, "Part", partOBID, partDbName, partObj, mfail);
  feput_trace_end(label, dstat, *mfail);
  return dstat;
}
METHOD_ENTRY(vydProdBIx3GetPrdPartViaObidDb)
