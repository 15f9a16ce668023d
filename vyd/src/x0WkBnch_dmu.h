// The DMU export of the CATIA workbench: the placement matrices of its lines and the walk
// that writes one line per model occurrence.
#ifndef VYD_SRC_X0WKBNCH_DMU_H
#define VYD_SRC_X0WKBNCH_DMU_H

#include <cstdint>
#include <string>
#include <string_view>

#include "plt/plt.h"

extern "C" {

// Placement: rows 0 to 2, columns 0 to 2 the rotation, column 3 the translation.
typedef double VYDPlacement[3][4];

int convert_string2matrix(const char* matrix_str, double matrix_array[3][4]);
// A new string (sys_string_free) of the 12 values column by column, each "%23.16e" in braces.
char* convert_matrix2string(double matrix_array[3][4]);
int convert_array2matrix(const double* array, int array_cnt, double matrix[3][4]);
void identity_matrix(double mx[3][4]);
void mult_3x3_matrix(double matrix1[3][4], double matrix2[3][4], double matrix_res[3][4]);
void mult_matrix_vector(double matrix[3][4], const double vector[3], double vector_res[3]);
void get_matrix_translation(double matrix[3][4], double vec[3]);
void set_matrix_translation(double matrix[3][4], const double vec[3]);
double skalarproduct_vec(const double vec_a[3], const double vec_b[3]);
void add_vector(const double vec_a[3], const double vec_b[3], double vec_res[3]);
void mult_gis_matrix(double matrix_a[3][4], double matrix_b[3][4], double matrix_res[3][4]);
// The 16 trafo values reduced to a matrix string: *matrixStr a new platform string (the
// empty text for an empty set), of any length; always 0.
PLTstatus x7GetTrafo3_4(const char* unitStr, SetOfStrings tMatrix, string* matrixStr, integer* mfail);

PLTstatus x7CreatePartEntry(SetOfStrings protSet, int* objCount, int level, ObjectPtr prtObj, const char* prtWay,
                            const char* relObid, double matrix_a[3][4], const char* way, SetOfStrings exportLines,
                            integer* mfail);
PLTstatus x7CreateLinesForPart(SetOfStrings protSet, int* objCount, int level, ObjectPtr prtObj, const char* prtWay,
                               const char* matrixStr, const char* way, SetOfStrings exportLines, integer* mfail);

PLTstatus vydx0WkBnchx3CreateDmuData(PLTconstString className, PLTconstString partNumber, PLTconstString revision,
                                     PLTconstString filePath, PLTconstString protPath, PLTconstString dHost,
                                     PLTconstString dUser, SetOfStrings protSet, integer* mfail);
}

namespace x0wbdmu {

// The name of the temporary the file `base` + `suffix` (".dmu" or ".rpt") is written to
// beside it before it is renamed into place: ".dmu-", 16 hexadecimal digits of a hash of
// the base, then the suffix and ".part". As long whatever the part number, so that no
// name that fits is made unusable; the same for the same file, so that a temporary an
// export left behind is taken over by the next; never ending in ".dmu", which the readers
// list.
inline std::string temporaryName(std::string_view base, std::string_view suffix) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : base) h = (h ^ c) * 1099511628211ull;
  static const char kHex[] = "0123456789abcdef";
  std::string name = ".dmu-";
  for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(h >> shift) & 0xf];
  name.append(suffix);
  name += ".part";
  return name;
}

// For tests: called with the path of a temporary of the export (as its host names it)
// after each batch written into it, so that a test may change the directory between batches.
// Null (the default): nothing is called.
using BatchHook = void (*)(const char* temporary, void* data);
void setBatchHook(BatchHook hook, void* data);

// How many fresh names are drawn for a temporary whose own name is held (each found taken
// draws the next, as often as the platform draws its own) before the temporary is told as
// one that no name takes.
constexpr int kFreshNameTries = 100;

// For tests: called with the path of each fresh name drawn for a temporary (as its host
// names it), before the temporary is made under it, so that a test may put an entry there
// first or change the directory. Null (the default): nothing is called.
using FreshHook = void (*)(const char* temporary, void* data);
void setFreshHook(FreshHook hook, void* data);

}  // namespace x0wbdmu

#endif
