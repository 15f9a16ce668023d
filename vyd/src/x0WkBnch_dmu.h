// The DMU export of the CATIA workbench: the placement matrices of its lines and the walk
// that writes one line per model occurrence.
#ifndef VYD_SRC_X0WKBNCH_DMU_H
#define VYD_SRC_X0WKBNCH_DMU_H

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

#endif
