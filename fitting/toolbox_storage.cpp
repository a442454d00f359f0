// Records, storage registry and point helpers of the interpolation toolbox.
#include "curve_toolbox.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>

// Holds kToolboxRoutineCount routine names, one per entry.
const char* const kToolboxRoutineNames[kToolboxRoutineCount] = {
    "S_GETPOS", "N_KNTADB", "N_KNTALB", "N_FITCPA", "M_LUDCMP",
    "N_KNTFSP", "S_GETR1D", "S_GETR2D", "N_FITGCH", "M_FORBAC"};

ToolboxErrorState toolboxError = {0, " "};

// Keeps only the pointer to `routine`, so that string must outlive the error state. Returns `code`
// unchanged, so a caller can set the error and return it in one statement.
int32_t setToolboxError(int32_t code, const char* routine) {
    toolboxError.code = code;
    toolboxError.routine = routine;
    return code;
}

const ToolboxTolerances toolboxTolerances = {1e-12, 1e-9};

// ---------------------------------------------------------------------------
// System allocation, with a limit that tests use to make an allocation fail.

namespace {

// Allocation limit shared by this file: -1 means no limit, 0 makes every later system allocation
// fail, and a positive value counts down once per successful allocation. For example, a limit of 2
// lets two allocations succeed and the third answers null.
long allocationsLeft = -1;

void* systemAllocate(size_t bytes) {
    if (allocationsLeft == 0) return nullptr;
    // A zero-byte request asks for one byte, so a null answer means only that the allocation
    // failed.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    // List nodes are counted too, so a limit can let a block succeed and make its node fail;
    // recordBlock then frees the block.
    if (block != nullptr && allocationsLeft > 0) --allocationsLeft;
    return block;
}

// Records `block` at the head of list `list`; frees the block and answers null
// when the node cannot be had, so that nothing unrecorded survives.
void* recordBlock(void* block, int list, StorageRecord* storage) {
    if (block == nullptr) return nullptr;
    auto* node = static_cast<StorageNode*>(systemAllocate(sizeof(StorageNode)));
    if (node == nullptr) {
        std::free(block);
        return nullptr;
    }
    node->block = block;
    // Pushes the node at the head, so each list holds its blocks newest first.
    node->next = storage->head[list];
    storage->head[list] = node;
    return block;
}

// (count) entries of `size` bytes, or null when a negative last index or an
// overflowing size would make the request meaningless.
void* allocateEntries(int64_t count, size_t size, int list, StorageRecord* storage) {
    // `count` is a last index plus one: a last index of -1 gives 0 and answers null, and a last
    // index of 0 gives one entry.
    if (count <= 0) return nullptr;
    // Rejects any count whose byte size `count * size` would wrap around `size_t`; `size` always
    // comes from a nonzero `sizeof`.
    if (static_cast<uint64_t>(count) > SIZE_MAX / size) return nullptr;
    return recordBlock(systemAllocate(static_cast<size_t>(count) * size), list, storage);
}

void freeFromList(void* block, int list, StorageRecord* storage) {
    // Walks by the address of each link, so unlinking the head and unlinking an inner node take
    // the same step. A block that is not in the list is neither freed nor changed, and only its
    // first match is removed.
    StorageNode** link = &storage->head[list];
    while (*link != nullptr) {
        StorageNode* node = *link;
        if (node->block == block) {
            *link = node->next;
            std::free(node->block);
            std::free(node);
            return;
        }
        link = &node->next;
    }
}

}  // namespace

// Any negative count means no limit; 0 makes every later allocation fail.
void setToolboxAllocationLimit(long count) { allocationsLeft = count < 0 ? -1 : count; }

// ---------------------------------------------------------------------------
// Registry

void initStorage(StorageRecord* storage) {
    // Must run before the first allocation or freeStorage, because both read and link onto these
    // heads.
    for (int i = 0; i < kStorageListCount; ++i) storage->head[i] = nullptr;
}

// Entries run from index 0 to index n, so n = 3 gives 4 doubles.
double* S_GETR1D(int32_t n, StorageRecord* storage) {
    return static_cast<double*>(
        allocateEntries(int64_t(n) + 1, sizeof(double), kListDoubles, storage));
}

// For n = 2 and m = 3, the data is one block of 3 × 4 doubles, and row pointer i is `data + 4*i`,
// so `table[2][3]` is `data[11]`. The rows are contiguous.
double** S_GETR2D(int32_t n, int32_t m, StorageRecord* storage) {
    if (n < 0 || m < 0) return nullptr;
    const int64_t rows = int64_t(n) + 1;
    const int64_t cols = int64_t(m) + 1;
    auto* data = static_cast<double*>(
        allocateEntries(rows * cols, sizeof(double), kListDoubles, storage));
    if (data == nullptr) return nullptr;
    // The data block stays recorded when the row array fails; it goes with the rest.
    auto** table = static_cast<double**>(
        allocateEntries(rows, sizeof(double*), kListRows, storage));
    if (table == nullptr) return nullptr;
    for (int64_t i = 0; i < rows; ++i) table[i] = data + i * cols;
    return table;
}

Point3* getPoint3Array(int32_t n, StorageRecord* storage) {
    return static_cast<Point3*>(
        allocateEntries(int64_t(n) + 1, sizeof(Point3), kListPoint3, storage));
}

Point4* getPoint4Array(int32_t n, StorageRecord* storage) {
    return static_cast<Point4*>(
        allocateEntries(int64_t(n) + 1, sizeof(Point4), kListPoint4, storage));
}

// The record's memory is left unset; getPolygonRecord fills in `n` and `Pw`.
PolygonRecord* S_GETPOS(StorageRecord* storage) {
    return static_cast<PolygonRecord*>(
        allocateEntries(1, sizeof(PolygonRecord), kListPolygons, storage));
}

KnotRecord* getKnotRecordOnly(StorageRecord* storage) {
    return static_cast<KnotRecord*>(
        allocateEntries(1, sizeof(KnotRecord), kListKnots, storage));
}

// If the knot array fails, the record already taken stays in the storage until freeStorage, and
// the caller gets null. `m` is the last knot index, so there are m + 1 knots.
KnotRecord* getKnotRecord(int32_t m, StorageRecord* storage) {
    KnotRecord* knt = getKnotRecordOnly(storage);
    if (knt == nullptr) return nullptr;
    double* U = S_GETR1D(m, storage);
    if (U == nullptr) return nullptr;
    knt->m = m;
    knt->U = U;
    return knt;
}

PolygonRecord* getPolygonRecord(int32_t n, StorageRecord* storage) {
    PolygonRecord* pol = S_GETPOS(storage);
    if (pol == nullptr) return nullptr;
    Point4* Pw = getPoint4Array(n, storage);
    if (Pw == nullptr) return nullptr;
    pol->n = n;
    pol->Pw = Pw;
    return pol;
}

// Frees every block and node of every list and leaves each head null, so the storage can be used
// again without initStorage. Every pointer these getters handed out dangles afterwards.
void freeStorage(StorageRecord* storage) {
    for (int i = 0; i < kStorageListCount; ++i) {
        while (storage->head[i] != nullptr) {
            StorageNode* node = storage->head[i];
            storage->head[i] = node->next;
            std::free(node->block);
            std::free(node);
        }
    }
}

// A block not recorded in this storage's Point3 list is left as it is.
void freePoint3Array(Point3* block, StorageRecord* storage) {
    freeFromList(block, kListPoint3, storage);
}

void freePoint4Array(Point4* block, StorageRecord* storage) {
    freeFromList(block, kListPoint4, storage);
}

// ---------------------------------------------------------------------------
// Records

void initCurveRecord(CurveRecord* curve) { setCurveFields(curve, nullptr, -1, nullptr); }

// On failure the curve is left unchanged, while the pieces already allocated stay recorded until
// freeStorage.
int16_t getCurveRecord(CurveRecord* curve, int32_t n, int16_t p, int32_t m,
                       StorageRecord* storage) {
    PolygonRecord* pol = getPolygonRecord(n, storage);
    if (pol == nullptr) return kToolboxFailed;
    KnotRecord* knt = getKnotRecord(m, storage);
    if (knt == nullptr) return kToolboxFailed;
    setCurveFields(curve, pol, p, knt);
    return kToolboxOk;
}

// An empty curve gets new arrays. A filled one keeps its arrays when they reach last indices n and
// m and only has its indices rewritten. For example, with pol->n = 10 and knt->m = 14, a request
// of n = 8 and m = 12 succeeds, but n = 11 fails with the curve unchanged.
int16_t reuseCurveRecord(CurveRecord* curve, int32_t n, int16_t p, int32_t m,
                         const char* /*routine*/, StorageRecord* storage) {
    if (isCurveRecordEmpty(curve)) return getCurveRecord(curve, n, p, m, storage);
    if (isCurveRecordTooSmall(curve, n, m)) return kToolboxFailed;
    setCurveLastIndices(curve, n, p, m);
    return kToolboxOk;
}

int16_t getMatrixRecord(MatrixRecord* matrix, int32_t rows, int32_t cols,
                        int32_t kind, int32_t band, StorageRecord* storage) {
    int32_t lastColumn = cols;
    // A banded matrix stores its band columns only: band 4 gives last column 3, that is columns 0
    // to 3. Band 1 gives last column 1, that is two columns. Other kinds take `cols` as the last
    // column index.
    if (kind == kMatrixBanded) lastColumn = band == 1 ? 1 : band - 1;
    double** a = S_GETR2D(rows, lastColumn, storage);
    if (a == nullptr) return kToolboxFailed;
    setMatrixFields(matrix, rows, cols, a, kind, band);
    return kToolboxOk;
}

// Requires a curve that is not empty, since it reads through `pol` and `knt`.
void getCurveArrays(const CurveRecord* curve, Point4** Pw, KnotRecord** knt,
                    double** U) {
    *Pw = curve->pol->Pw;
    *knt = curve->knt;
    *U = curve->knt->U;
}

void getMatrixFields(const MatrixRecord* matrix, int32_t* rows, int32_t* cols,
                     double*** a, int32_t* kind, int32_t* band) {
    *rows = matrix->rows;
    *cols = matrix->cols;
    *a = matrix->a;
    *kind = matrix->kind;
    *band = matrix->band;
}

void getKnotFields(const KnotRecord* knt, int32_t* m, double** U) {
    *m = knt->m;
    *U = knt->U;
}

void setKnotFields(KnotRecord* knt, int32_t m, double* U) {
    knt->m = m;
    knt->U = U;
}

void setPolygonFields(PolygonRecord* pol, int32_t n, Point4* Pw) {
    pol->n = n;
    pol->Pw = Pw;
}

void setCurveFields(CurveRecord* curve, PolygonRecord* pol, int16_t p, KnotRecord* knt) {
    curve->pol = pol;
    curve->p = p;
    curve->knt = knt;
}

void setMatrixFields(MatrixRecord* matrix, int32_t rows, int32_t cols, double** a,
                     int32_t kind, int32_t band) {
    matrix->rows = rows;
    matrix->cols = cols;
    matrix->a = a;
    matrix->kind = kind;
    matrix->band = band;
}

void getCurveFields(const CurveRecord* curve, PolygonRecord** pol, int16_t* p,
                    KnotRecord** knt) {
    *pol = curve->pol;
    *p = curve->p;
    *knt = curve->knt;
}

void getCurveLastIndices(const CurveRecord* curve, int32_t* n, int32_t* m) {
    *n = curve->pol->n;
    *m = curve->knt->m;
}

void setCurveLastIndices(CurveRecord* curve, int32_t n, int16_t p, int32_t m) {
    curve->pol->n = n;
    curve->p = p;
    curve->knt->m = m;
}

// Returns 1 when any of the three parts is unset, which is the state initCurveRecord gives.
int16_t isCurveRecordEmpty(const CurveRecord* curve) {
    return (curve->pol == nullptr || curve->p == -1 || curve->knt == nullptr) ? 1 : 0;
}

// Requires a curve that is not empty; it compares the stored last indices with those asked for.
int16_t isCurveRecordTooSmall(const CurveRecord* curve, int32_t n, int32_t m) {
    return (curve->pol->n < n || curve->knt->m < m) ? 1 : 0;
}

void setInteger(int32_t* out, int32_t value) { *out = value; }

void swapIntegers(int32_t* a, int32_t* b) {
    const int32_t t = *a;
    *a = *b;
    *b = t;
}

// Sets all four coordinates to zero.
void clearPoint4(Point4* out) { setPoint4(out, 0.0, 0.0, 0.0, 0.0); }
