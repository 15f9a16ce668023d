/* The DMU neighbourhood search on the DMU export files: the files of a part revision in
 * the DMU location, their lines read and split, the boxes of the lines (objekt3d), and the
 * oriented-box search (koerper) that tells which occurrences meet a searched one. Numbers
 * of the files are read with "." whatever the locale, and only as plain decimals, so that
 * no NaN or infinity reaches the separating-axis test. */
#ifndef VYD_VYDUTIL_X7DMUFNC_H
#define VYD_VYDUTIL_X7DMUFNC_H
#include "plt/plt.h"
#include "vyd/vydutil/vydtypes.h"
#include "vyd/vydutil/x7Prot.h"

PLT_BEGIN_C

/* A platform set of sets (of strings here), as the hit sets of x7GetIdsFromDmuList. */
typedef SetPtr SET_PTR;

/* The box of one model occurrence as read: its bounding box in the model's own axes
 * (pkt[0] the minimum, pkt[1] the maximum corner), the occurrence's position in the root
 * part's axes (lage[r][0..2] rotation row r, lage[r][3] translation), and BB 1 when all six
 * box numbers were usable. */
typedef struct objekt3d {
  double pkt[2][3];
  double lage[3][4];
  int BB;
} objekt3d;

/* The oriented box of one body in the search: centre, half edges, axes (row r of the
 * rotation), BB taken over from objekt3d. */
typedef struct koerper {
  double mpkt[3];
  double kante[3];
  double richtung[3][3];
  int BB;
} koerper;

/* mfail values of the search. */
#define X7_DMU_NO_SEARCHED_BOX 10001
#define X7_DMU_BODY_WITHOUT_BOX 10002
#define X7_DMU_BAD_INDEX 10003

/* ---- the search ---------------------------------------------------------------------- */

/* The indexes (increasing) of the bodies whose boxes meet body A's box grown by factor
 * on each half edge; A is never a hit. Status 0 always; mfail as the values above. */
PLTstatus x7ComputeNeighbourhood(int A, int anzahl, double factor, objekt3d** objekt3dlist, int* result,
                                 int* resultnumber, integer* mfail);
/* The same steps; a hit is a body whose box lies wholly inside A's grown box. */
PLTstatus x7ComputeContains(int A, int anzahl, double factor, objekt3d** objekt3dlist, int* result,
                            int* resultnumber, integer* mfail);
void x7mittelpunkt(objekt3d* X, koerper* X_koerper);
void x7radius(objekt3d* X, koerper* X_koerper);
void x7richtung(objekt3d* X, koerper* X_koerper);
void x7transformation(objekt3d* X, koerper* X_koerper);
void x7umrechnen_a(koerper* A, koerper* B);
/* B: axes of box b in the axes of box a; T: b's centre in a's axes; a, b: half edges. */
int x7obb_overlap(double B[3][3], double T[3], double a[3], double b[3]);
int x7obb_completely_in(double B[3][3], double T[3], double a[3], double b[3]);

/* ---- numbers of the files ------------------------------------------------------------ */

/* Reads the plain decimal at the start of text (leading blanks skipped; sign, digits, one
 * point, exponent; what follows ignored) into *value with "." as the decimal point: 1.
 * No such number, a hexadecimal one, "nan", "inf" or a value out of range: 0, *value 0. */
int x7ReadDmuNumber(VYDConstString text, double* value);

/* ---- the files of the DMU location --------------------------------------------------- */

PLTstatus x7SplitDMUFileName(VYDConstString fileName, string* partNumber, string* revision, string* context,
                             integer* mfail);
PLTstatus x7GetDMUPaths(VYDConstString partNumber, VYDConstString rev, SetOfStrings* pathList,
                        SetOfStrings* contextList, integer* mfail);
PLTstatus x7GetDMUPathsForModel(SetOfObjects modelObjects, SetOfStrings pathList, SetOfStrings* pDmuFileList,
                                integer* mfail);
PLTstatus x7GetDMUExport(VYDConstString partNumber, VYDConstString rev, VYDConstString context,
                         SetOfStrings* dmuList, string* dmuPath, double* dmuFactor, int* bFileFound, integer* mfail);
PLTstatus x7SplitString(VYDConstString entry, VYDConstString sep, SetOfStrings* dmuParams, integer* mfail);
PLTstatus x7GetIdsFromDmuList(SetOfStrings dmuList, int* result, int resultnumber, SET_PTR* setPrtObidSet,
                              SET_PTR* setRelObidSet, SetOfStrings* modObidSet, integer* mfail);
PLTstatus x7FindNextModInExport(ObjectPtr modObj, SetOfStrings dmuList, int actInd, int* dmuInd, integer* mfail);
PLTstatus x7FindModInExport(ObjectPtr modObj, SetOfStrings dmuList, SetOfStrings assmStrcList, ObjectPtr partObj,
                            int* dmuInd, integer* mfail);

/* ---- boxes of the lines -------------------------------------------------------------- */

PLTstatus x7Fill3DObjs(SetOfStrings dmuList, objekt3d** objekt3dlist, integer* mfail);
PLTstatus x7FillLast3DObj(int index, ObjectPtr modObj, objekt3d** objekt3dlist, integer* mfail);

/* ---- the box of a DMU volume dialog ------------------------------------------------- */

/* The first axis of the object's box whose minimum is not below its maximum (each read as
 * a plain decimal, no value as an empty text and so as 0) is shown as "32Neighbour190"
 * with the texts as they stand: mfail 1001. */
PLTstatus x7CheckBBox(ObjectPtr thisObj, int* mfail);

/* ---- the ways of the hits in the workbench ------------------------------------------- */

/* The found sets hold part-relation pairs met so far (parallel, each pair once, copies
 * owned by the sets); items created are appended to *giObjs. */
PLTstatus x7AddWaysToModel(SET_PTR setPrtObidSet, SET_PTR setRelObidSet, SetOfStrings modObidSet, int* nrNeighbours,
                           ObjectPtr wbObj, ObjectPtr ctxObj, ObjectPtr rootObj, ObjectPtr rootPartObj,
                           SetOfObjects* giObjs, integer* mfail);
PLTstatus x7AddWayToModel(SetOfStrings dmuList, int dmuInd, int* nrSearchModels, ObjectPtr wbObj, ObjectPtr ctxObj,
                          ObjectPtr rootObj, int* wayFound, SetOfObjects* foundPrtObjs, SetOfObjects* foundRelObjs,
                          SetOfObjects* giObjs, integer* mfail);
PLTstatus x7CheckAllPrtWays(int level, SetOfObjects prtObjs, SET_PTR prtObidSet, SET_PTR relObidSet,
                            SetOfObjects* foundPrtObjs, SetOfObjects* foundRelObjs, integer* mfail);
PLTstatus x7CreateAllPrtWays(ObjectPtr ctxObj, ObjectPtr wbObj, ObjectPtr rootObj, ObjectPtr rootPartObj,
                             SET_PTR prtObidSet, SET_PTR relObidSet, SetOfStrings modObids, SetOfObjects foundPrtObjs,
                             SetOfObjects foundRelObjs, SetOfObjects* giObjs, int* nrNeighbours, integer* mfail);
/* *prtObjs and *asRevObjs are new sets, also when empty. */
PLTstatus x7GetPrtObjsOfWay(SetOfStrings prtObids, SetOfStrings relObids, SetOfObjects foundPrtObjs,
                            SetOfObjects foundRelObjs, SetOfObjects* prtObjs, SetOfObjects* asRevObjs,
                            int* bPartsFound, integer* mfail);
/* Copies of the first stored pair matching both OBIDs, else both null. */
PLTstatus x7GetFoundPart(VYDConstString prtObid, VYDConstString relObid, SetOfObjects foundPrtObjs,
                         SetOfObjects foundRelObjs, ObjectPtr* partObj, ObjectPtr* relObj, integer* mfail);
PLTstatus x7StoreFoundParts(SetOfObjects prtObjs, SetOfObjects relObjs, SetOfObjects* foundPrtObjs,
                            SetOfObjects* foundRelObjs, integer* mfail);
PLTstatus x7GetModObjOfWay(VYDConstString modObid, ObjectPtr prtObj, ObjectPtr wbObj, ObjectPtr* modObj,
                           ObjectPtr* posObj, integer* mfail);

/* ---- the root part and the neighbourhood --------------------------------------------- */

PLTstatus x7GetRootPart(SetOfStrings assmStrcList, ObjectPtr partObj, ObjectPtr* rootPartObj, integer* mfail);
/* The item of the export's root part directly below the workbench root: the one the
 * workbench shows already, else a new one. mfail 1001 when the part is gone. */
PLTstatus x7AddRootPart(SetOfStrings dmuList, ObjectPtr ctxObj, ObjectPtr* rootObj, ObjectPtr* rootPartObj,
                        integer* mfail);
PLTstatus x7ShowNeighbourhood(SetOfStrings dmuList, int dmuInd, double dmuFactor, objekt3d** objekt3dlist,
                              int* nrSearchModels, int* nrNeighbours, int* bSearchWayFound, ObjectPtr ctxObj,
                              ObjectPtr wbObj, ObjectPtr rootObj, ObjectPtr rootPartObj, ObjectPtr modObj,
                              integer* mfail);

PLT_END_C
#endif
