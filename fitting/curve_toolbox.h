// Curve interpolation toolbox: plain records, a storage registry and global
// interpolation of a NURBS curve through points.
//
// Conventions kept throughout:
//  - arrays run from 0 to a last index; routines take and records hold that last
//    index, never a count;
//  - degrees and selectors are 16-bit;
//  - routines that can fail answer a ToolboxResult (16-bit, one byte for N_FITGCH);
//    each says below for which causes it fails. Nothing is printed and the error state
//    is never set;
//  - every block is allocated through a StorageRecord and released through it.
#pragma once

#include <cmath>
#include <cstdint>

// Results of the routines that can fail.
enum ToolboxResult : int16_t {
    kToolboxOk = 0,
    kToolboxFailed = 1,
};

// ===========================================================================
// Records
// ===========================================================================

struct Point3 {
    double x, y, z;
};

// Homogeneous control point: weighted coordinates and the weight.
struct Point4 {
    double x, y, z, w;
};

struct KnotRecord {
    int32_t m;   // last index of U
    double* U;   // U[0..m]
};

struct PolygonRecord {
    int32_t n;   // last index of Pw
    Point4* Pw;  // Pw[0..n]
};

struct CurveRecord {
    PolygonRecord* pol;
    int16_t p;   // degree, -1 while the record is empty
    KnotRecord* knt;
};

// Matrix kinds.
constexpr int32_t kMatrixFull = 0;
constexpr int32_t kMatrixBanded = 3;

struct MatrixRecord {
    int32_t rows;  // last row index
    int32_t cols;  // last column index
    double** a;    // row pointers
    int32_t kind;  // kMatrixFull or kMatrixBanded
    int32_t band;  // band width (banded kind)
};

struct StorageNode {
    void* block;
    StorageNode* next;
};

constexpr int kStorageListCount = 39;

// Registry of allocated blocks, one list per block family.
struct StorageRecord {
    StorageNode* head[kStorageListCount];
};

// Lists in use; the others stay empty.
constexpr int kListDoubles = 5;    // double arrays and 2D data blocks
constexpr int kListRows = 6;       // row-pointer arrays of 2D tables
constexpr int kListPoint3 = 9;
constexpr int kListPoint4 = 12;
constexpr int kListPolygons = 22;
constexpr int kListKnots = 26;

// ===========================================================================
// Names, error state, tolerances
// ===========================================================================

constexpr int kToolboxRoutineCount = 10;
// Eight characters each; the prefix gives the family (S_ storage, N_ NURBS, M_ matrix).
extern const char* const kToolboxRoutineNames[kToolboxRoutineCount];

struct ToolboxErrorState {
    int32_t code;         // 0 until set
    const char* routine;  // " " until set
};
extern ToolboxErrorState toolboxError;

// Stores the code and the routine's name; returns the code. No routine calls it, so the
// state stays {0, " "}.
int32_t setToolboxError(int32_t code, const char* routine);

struct ToolboxTolerances {
    // Total chord length at or below which N_FITCPA sees the points as one (<=).
    double zeroChordLength;
    // Smallest pivot magnitude M_LUDCMP accepts; a pivot below it fails (<).
    double smallestPivot;
};
extern const ToolboxTolerances toolboxTolerances;

// ===========================================================================
// Storage registry
// ===========================================================================

// Every list empty; a record holding blocks must be freed first.
void initStorage(StorageRecord* storage);

// Each allocator takes last indices, records one block and returns it, its contents not
// set; null when the block or its node cannot be allocated (that block is then not
// recorded), for a negative last index and for a size beyond the address space.
double* S_GETR1D(int32_t n, StorageRecord* storage);
// (n + 1) rows of (m + 1) doubles in one data block; returns the row pointers. When the
// row pointers cannot be had, the data block stays recorded and goes with the rest.
double** S_GETR2D(int32_t n, int32_t m, StorageRecord* storage);
Point3* getPoint3Array(int32_t n, StorageRecord* storage);
Point4* getPoint4Array(int32_t n, StorageRecord* storage);
// One polygon record, fields not set.
PolygonRecord* S_GETPOS(StorageRecord* storage);
// One knot record with U[0..m]; m and U set. Null when either block fails; when only
// the knots fail, the record stays recorded.
KnotRecord* getKnotRecord(int32_t m, StorageRecord* storage);
// A knot record alone, fields not set.
KnotRecord* getKnotRecordOnly(StorageRecord* storage);
// A polygon record with its Pw[0..n]; n and Pw set. Null as for getKnotRecord.
PolygonRecord* getPolygonRecord(int32_t n, StorageRecord* storage);

// Frees every block and node of every list; all heads end null.
void freeStorage(StorageRecord* storage);
// Frees one block found in list 9 (resp. 12); nothing when it is not there (or null).
void freePoint3Array(Point3* block, StorageRecord* storage);
void freePoint4Array(Point4* block, StorageRecord* storage);

// Test hook: after `count` more successful system allocations every further one
// fails; a negative count lifts the limit.
void setToolboxAllocationLimit(long count);

// ===========================================================================
// Records: setters, getters, tests
// ===========================================================================

// The empty record {null, -1, null}.
void initCurveRecord(CurveRecord* curve);

// New polygon Pw[0..n], knots U[0..m] and degree p into `curve`. kToolboxFailed, the
// record unchanged, when an allocation fails (also for a negative n or m); blocks had
// before the failure stay in `storage`.
int16_t getCurveRecord(CurveRecord* curve, int32_t n, int16_t p, int32_t m,
                       StorageRecord* storage);
// A filled record whose arrays hold Pw[0..n] and U[0..m] gets n, p and m as its last
// indices and degree; one too small gives kToolboxFailed, unchanged. An empty record is
// allocated as by getCurveRecord. `routine` is not used.
int16_t reuseCurveRecord(CurveRecord* curve, int32_t n, int16_t p, int32_t m,
                         const char* routine, StorageRecord* storage);
// Table of rows + 1 rows and, banded, `band` columns (2 for band 1), else cols + 1
// columns, its entries not set, and all five fields. kToolboxFailed, the record
// unchanged, when the table cannot be allocated (also for negative sizes).
int16_t getMatrixRecord(MatrixRecord* matrix, int32_t rows, int32_t cols,
                        int32_t kind, int32_t band, StorageRecord* storage);

// Plain field access, nothing checked; the getters of a curve record's arrays and last
// indices need a filled record.
void getCurveArrays(const CurveRecord* curve, Point4** Pw, KnotRecord** knt,
                    double** U);
void getMatrixFields(const MatrixRecord* matrix, int32_t* rows, int32_t* cols,
                     double*** a, int32_t* kind, int32_t* band);
void getKnotFields(const KnotRecord* knt, int32_t* m, double** U);
void setKnotFields(KnotRecord* knt, int32_t m, double* U);
void setPolygonFields(PolygonRecord* pol, int32_t n, Point4* Pw);
void setCurveFields(CurveRecord* curve, PolygonRecord* pol, int16_t p,
                    KnotRecord* knt);
void setMatrixFields(MatrixRecord* matrix, int32_t rows, int32_t cols,
                     double** a, int32_t kind, int32_t band);
void getCurveFields(const CurveRecord* curve, PolygonRecord** pol, int16_t* p,
                    KnotRecord** knt);
void getCurveLastIndices(const CurveRecord* curve, int32_t* n, int32_t* m);
// Sets the polygon's and knot record's last indices and the degree.
void setCurveLastIndices(CurveRecord* curve, int32_t n, int16_t p, int32_t m);
// 1 when the record holds no polygon, degree -1 or no knot record; else 0. An answer,
// not a failure.
int16_t isCurveRecordEmpty(const CurveRecord* curve);
// 1 when the filled record's polygon or knots are smaller than n, m ask for; else 0.
int16_t isCurveRecordTooSmall(const CurveRecord* curve, int32_t n, int32_t m);
// *out = value; swap; all four coordinates 0.
void setInteger(int32_t* out, int32_t value);
void swapIntegers(int32_t* a, int32_t* b);
void clearPoint4(Point4* out);

// ===========================================================================
// Point helpers
// ===========================================================================

// Inline: they sit in the inner loops of the substitution.

inline void setPoint3(Point3* out, double x, double y, double z) {
    out->x = x;
    out->y = y;
    out->z = z;
}

inline void setPoint4(Point4* out, double x, double y, double z, double w) {
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
}

inline void setPoint4Weight1(Point4* out, double x, double y, double z) {
    setPoint4(out, x, y, z, 1.0);
}

// out = a - b
inline void pointDifference(Point3* out, const Point3* a, const Point3* b) {
    setPoint3(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

// out = s a + t b
inline void linearCombination(Point3* out, double s, const Point3* a, double t,
                              const Point3* b) {
    setPoint3(out, s * a->x + t * b->x, s * a->y + t * b->y, s * a->z + t * b->z);
}

// out += s a in x and y only
inline void planarScaledAdd(Point3* out, double s, const Point3* a) {
    out->x += s * a->x;
    out->y += s * a->y;
}

// out += s a
inline void scaledAdd(Point3* out, double s, const Point3* a) {
    out->x += s * a->x;
    out->y += s * a->y;
    out->z += s * a->z;
}

inline double pointDistance(const Point3* a, const Point3* b) {
    const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Distance in x and y of two four-double records.
inline double planarDistance4(const Point4* a, const Point4* b) {
    const double dx = a->x - b->x, dy = a->y - b->y;
    return std::sqrt(dx * dx + dy * dy);
}

// ===========================================================================
// Parameters, knot vectors, basis functions
// ===========================================================================

// Point types of N_FITCPA.
constexpr int16_t kPointType3 = 1;        // Point3 records
constexpr int16_t kPointTypePlanar4 = 2;  // four doubles, x and y measured
// Parameterisation kinds.
constexpr int16_t kParamUniform = 1;
constexpr int16_t kParamChord = 2;
constexpr int16_t kParamCentripetal = 3;
// Span selection on a knot.
constexpr int16_t kSideRight = 1;  // U[s] <= u < U[s+1]
constexpr int16_t kSideLeft = 2;   // U[s] < u <= U[s+1]

// Largest degree the basis routines have scratch room for.
constexpr int16_t kMaxBasisDegree = 28;

// Parameters u[0..n] of points[0..n]: u[0] = 0 and u[n] = 1 exactly, non-decreasing,
// uniform or by (square roots of) chord lengths. kToolboxFailed for an unknown kind or,
// with chord kinds, an unknown point type (u[1..n-1] then not written), and when the
// total chord length is at most zeroChordLength (u[1..n-1] then uniform). Needs n >= 1:
// for n = 0 the one parameter is 1. Allocates nothing: the chords wait in u itself.
int16_t N_FITCPA(const void* points, int32_t n, int16_t pointType, int16_t kind,
                 double* u);
// Clamped knots U[0..m+p+1], m = n + k0 + k1: p + 1 copies of u[0] and of u[n], and
// between them the means of p consecutive parameters, windows clipped at the ends when
// derivatives are asked for; sets the last index. The record must hold m + p + 2 knots;
// nothing is checked.
void averageKnots(const double* u, int32_t n, int16_t p, int32_t k0, int32_t k1,
                  KnotRecord* knt);
// The span s of u in a clamped knot vector: U[s] <= u < U[s+1] (kSideRight; u = U[m-p]
// gives m - p - 1) or U[s] < u <= U[s+1] (kSideLeft; u = U[p] gives p). kToolboxFailed,
// `span` unchanged, for u outside [U[0], U[m]], an unknown side, p < 0, knots without an
// interior span (m - p <= p) or u outside the domain [U[p], U[m-p]] of unclamped knots.
int16_t N_KNTFSP(const KnotRecord* knt, int16_t p, double u, int16_t side,
                 int32_t* span);
// N[0..p], the non-zero basis functions of degree p at u (they sum to 1 up to
// rounding), and their span; at U[p] and U[m-p] (1, 0, ...) and (..., 0, 1) whatever
// the side. kToolboxFailed for u outside the knots, p outside 0..kMaxBasisDegree, fewer
// knots than the degree needs (m < p), or a span N_KNTFSP does not find.
int16_t basisFunctions(const KnotRecord* knt, int16_t p, double u, int16_t side,
                       double* N, int32_t* span);
// basisFunctions right-continuous, the span walked from `hint` instead of searched: the
// same result for any hint, in steps proportional to its distance, so a span found for
// a smaller parameter makes a run over increasing parameters linear. Fails as
// basisFunctions does.
int16_t basisFunctionsFrom(const KnotRecord* knt, int16_t p, double u, int32_t hint,
                           double* N, int32_t* span);
// ders[k][0..p]: k-th derivatives of the non-zero basis functions, k = 0..nd (ders
// holds nd + 1 rows of p + 1); orders above p are 0. kToolboxFailed when N_KNTFSP fails
// (rows untouched) or its scratch cannot be allocated (only the rows above p written).
int16_t basisFunctionDerivatives(const KnotRecord* knt, int16_t p, double u,
                                 int16_t side, int32_t nd, double** ders,
                                 int32_t* span);
// 1 when u lies outside [U[0], U[m]], else 0: an answer, not a failure.
int16_t knotRangeTest(const KnotRecord* knt, double u);
// Guard consulted before divisions; always kToolboxOk, so a zero divisor goes through.
int16_t divisionCheck(double divisor);

// ===========================================================================
// Banded LU decomposition and substitution
// ===========================================================================

// Right-hand-side types of M_FORBAC.
constexpr int16_t kRhsPoint3 = 1;
constexpr int16_t kRhsPoint4 = 2;

// In-place Doolittle decomposition without pivoting, full or banded storage: L below
// the diagonal (unit diagonal not stored), U on and above it. Without pivoting it is
// sound for diagonally dominant and totally positive matrices such as interpolation's.
// kToolboxFailed, the matrix untouched, when it is not square, of an unknown kind or
// banded with a band that is not odd and positive; and, the matrix partly reduced, at a
// pivot of magnitude below smallestPivot (or NaN). The last pivot is not tested.
int16_t M_LUDCMP(MatrixRecord* matrix);
// Solves L U x = b for a decomposed matrix into out[0..rows]: kRhsPoint3 gives w = 1,
// kRhsPoint4 solves all four coordinates. Scratch of 2 (rows + 1) points lives in
// `storage` for the call. kToolboxFailed, `out` not written, for a matrix M_LUDCMP
// refuses, a negative size or a scratch that cannot be had, or an unknown type. A zero
// diagonal entry is not caught: it gives infinities or NaN.
int16_t M_FORBAC(const MatrixRecord* matrix, const void* rhs, int16_t rhsType,
                 Point4* out, StorageRecord* storage);

// ===========================================================================
// Global curve interpolation
// ===========================================================================

// Curve of degree p through Q[0..n] with k0 start and k1 end derivatives (D0[1..k0],
// D1[1..k1]); control points Pw[0..m] (m = n + k0 + k1, all w = 1), degree and clamped
// knots U[0..m+p+1] from 0 to 1 go into `curve`, allocated in `storage` unless its
// arrays are large enough. The curve passes through Q[k] at u[k] up to the rounding of
// the banded solve. kToolboxFailed, the curve filled as far as it got, when
//  - p < 1, m < p, k0 or k1 outside 0..p-1, or n < 1 (one point spans no range);
//  - the knots or the work area would be beyond a 32-bit last index;
//  - a reused curve record is too small, or an allocation fails;
//  - N_FITCPA fails: an unknown kind, or all points coincide under chord kinds;
//  - a basis routine fails, or runs of equal parameters push a basis function off the
//    band;
//  - a pivot falls below smallestPivot in the decomposition.
// Besides the curve it allocates one work area of n + p + 2 + (m + 1)(2p - 1) doubles for
// the parameters, basis values and banded matrix, and the derivative rows when end
// derivatives are asked for; the system is solved in the curve's own control points.
uint8_t N_FITGCH(const Point3* Q, int32_t n, int16_t p, const Point3* D0,
                 int32_t k0, const Point3* D1, int32_t k1, int16_t kind,
                 CurveRecord* curve, StorageRecord* storage);
