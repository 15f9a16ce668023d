// The oriented-box search of the DMU neighbourhood: every occurrence is its model's box
// turned and moved into the root part, expressed in the axes of the searched box, and
// tested on the 15 separating axes of two boxes. Pure functions on the caller's records;
// each working box lives for the test of its body.
#include "vyd/vydutil/x7DMUFnc.h"

#include <cmath>

#include "sysutil/feput_debug.h"

namespace {

// The absolute rotation entries with the constant that keeps near-parallel edges from
// hiding a separation in rounding.
constexpr double kEps = 1e-10;

struct Abs {
  double f[3][3];
  explicit Abs(double B[3][3]) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) f[r][c] = std::fabs(B[r][c]) + kEps;
  }
};

using HitTest = int (*)(double B[3][3], double T[3], double a[3], double b[3]);

void derive(objekt3d* o, koerper* k) {
  k->BB = o->BB;
  x7mittelpunkt(o, k);
  x7radius(o, k);
  x7richtung(o, k);
  x7transformation(o, k);
}

PLTstatus search(const char* label, HitTest hit, int A, int anzahl, double factor, objekt3d** list, int* result,
                 int* resultnumber, integer* mfail) {
  feput_trace_start(label);
  if (A < 0 || A >= anzahl) {
    *mfail = X7_DMU_BAD_INDEX;
    feput_trace_end(label, 0, *mfail);
    return 0;
  }
  if (list[A]->BB == 0) {
    *mfail = X7_DMU_NO_SEARCHED_BOX;
    feput_trace_end(label, 0, *mfail);
    return 0;
  }
  // Each body is derived, expressed in A's axes and tested in turn: the same steps as
  // deriving all first, without a working record per body of a large list.
  koerper searched;
  derive(list[A], &searched);
  for (double& h : searched.kante) h += factor;
  *resultnumber = 0;
  for (int i = 0; i < anzahl; ++i) {
    if (list[i]->BB == 0) {
      *mfail = X7_DMU_BODY_WITHOUT_BOX;
      continue;
    }
    if (i == A) continue;
    koerper k;
    derive(list[i], &k);
    x7umrechnen_a(&searched, &k);
    if (hit(k.richtung, k.mpkt, searched.kante, k.kante)) result[(*resultnumber)++] = i;
  }
  feput_trace_end(label, 0, *mfail);
  return 0;
}

}  // namespace

extern "C" {

void x7mittelpunkt(objekt3d* X, koerper* X_koerper) {
  for (int j = 0; j < 3; ++j) X_koerper->mpkt[j] = (X->pkt[0][j] + X->pkt[1][j]) / 2;
}

// The absolute half edge: a box given with a minimum above its maximum is the same box.
void x7radius(objekt3d* X, koerper* X_koerper) {
  for (int j = 0; j < 3; ++j) X_koerper->kante[j] = std::fabs(X->pkt[1][j] - X->pkt[0][j]) / 2;
}

void x7richtung(objekt3d* X, koerper* X_koerper) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) X_koerper->richtung[r][c] = X->lage[r][c];
}

void x7transformation(objekt3d* X, koerper* X_koerper) {
  double m[3];
  for (int r = 0; r < 3; ++r)
    m[r] = X->lage[r][0] * X_koerper->mpkt[0] + X->lage[r][1] * X_koerper->mpkt[1] +
           X->lage[r][2] * X_koerper->mpkt[2] + X->lage[r][3];
  for (int r = 0; r < 3; ++r) X_koerper->mpkt[r] = m[r];
}

void x7umrechnen_a(koerper* A, koerper* B) {
  double c[3], axes[3][3];
  for (int r = 0; r < 3; ++r) {
    c[r] = 0;
    for (int k = 0; k < 3; ++k) c[r] += A->richtung[k][r] * B->mpkt[k] - A->richtung[k][r] * A->mpkt[k];
  }
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      axes[r][col] = 0;
      for (int k = 0; k < 3; ++k) axes[r][col] += A->richtung[k][r] * B->richtung[k][col];
    }
  for (int r = 0; r < 3; ++r) {
    B->mpkt[r] = c[r];
    for (int col = 0; col < 3; ++col) B->richtung[r][col] = axes[r][col];
  }
}

int x7obb_overlap(double B[3][3], double T[3], double a[3], double b[3]) {
  const Abs abs(B);
  const auto& f = abs.f;
  // A's face axes.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(T[i]) > a[i] + b[0] * f[i][0] + b[1] * f[i][1] + b[2] * f[i][2]) return 0;
  // B's face axes.
  for (int j = 0; j < 3; ++j)
    if (std::fabs(T[0] * B[0][j] + T[1] * B[1][j] + T[2] * B[2][j]) > b[j] + a[0] * f[0][j] + a[1] * f[1][j] + a[2] * f[2][j])
      return 0;
  // A's axis i crossed with B's axis j, the others of each in cyclic order.
  for (int j = 0; j < 3; ++j) {
    const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    for (int i = 0; i < 3; ++i) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
      if (std::fabs(T[i2] * B[i1][j] - T[i1] * B[i2][j]) >
          a[i1] * f[i2][j] + a[i2] * f[i1][j] + b[j1] * f[i][j2] + b[j2] * f[i][j1])
        return 0;
    }
  }
  return 1;
}

int x7obb_completely_in(double B[3][3], double T[3], double a[3], double b[3]) {
  const Abs abs(B);
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(T[k]) + b[0] * abs.f[k][0] + b[1] * abs.f[k][1] + b[2] * abs.f[k][2] <= a[k])) return 0;
  return 1;
}

PLTstatus x7ComputeNeighbourhood(int A, int anzahl, double factor, objekt3d** objekt3dlist, int* result,
                                 int* resultnumber, integer* mfail) {
  return search("x7ComputeNeighbourhood", x7obb_overlap, A, anzahl, factor, objekt3dlist, result, resultnumber, mfail);
}

// Contained means wholly inside the grown box: the overlap test would also take every
// model that only meets it, which is the neighbourhood search of that box.
PLTstatus x7ComputeContains(int A, int anzahl, double factor, objekt3d** objekt3dlist, int* result,
                            int* resultnumber, integer* mfail) {
  return search("x7ComputeContains", x7obb_completely_in, A, anzahl, factor, objekt3dlist, result, resultnumber,
                mfail);
}

}  // extern "C"
