/*
 * Tests the storage registry and the small record helpers of the toolbox. Each allocator returns a
 * block indexed up to a given last index and records it as a node in one list of a StorageRecord,
 * chosen by block type. countNodes and countAllNodes inspect those lists, freeStorage empties them
 * all, and the single-array free routines unlink one block. AllocationLimit makes a chosen system
 * allocation fail, to check that a partial allocation stays recorded only where it can still be
 * released. Further tests pin the result codes, routine names, error state, curve record reuse
 * rules, and the field setters, getters and point arithmetic.
 */
#include "toolbox_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

TEST(ToolboxConventions, ResultsAreZeroForSuccessAndOneForFailure) {
    // The tests compare results by name; the numbers are pinned once, here.
    EXPECT_EQ(kToolboxOk, 0);
    EXPECT_EQ(kToolboxFailed, 1);
}

TEST(ToolboxStorage, AllocatorsRecordOneBlockInTheirList) {
    ScopedStorage s;
    // Last index 0 still means one element.
    double* one = S_GETR1D(0, s.get());
    ASSERT_NE(one, nullptr);
    one[0] = 1.5;  // one double, writable
    EXPECT_EQ(countNodes(s.record, kListDoubles), 1);

    double** table = S_GETR2D(2, 3, s.get());
    ASSERT_NE(table, nullptr);
    // S_GETR2D(2, 3) gives 3 rows of 4 doubles in one data block plus a separate row-pointer
    // array, hence one node in each of the two lists.
    EXPECT_EQ(table[1] - table[0], 4);  // rows of m + 1 = 4 in one block
    EXPECT_EQ(table[2] - table[0], 8);
    table[2][3] = 7.0;
    EXPECT_EQ(countNodes(s.record, kListDoubles), 2);
    EXPECT_EQ(countNodes(s.record, kListRows), 1);

    ASSERT_NE(getPoint3Array(4, s.get()), nullptr);
    ASSERT_NE(getPoint4Array(4, s.get()), nullptr);
    // S_GETPOS adds one node to the polygon list and none to the Point4 list, whose count stays 1
    // below.
    ASSERT_NE(S_GETPOS(s.get()), nullptr);
    // A knot record puts the record in the knot list and its U array of m + 1 doubles in the
    // doubles list.
    KnotRecord* knt = getKnotRecord(6, s.get());
    ASSERT_NE(knt, nullptr);
    EXPECT_EQ(knt->m, 6);
    knt->U[6] = 1.0;
    EXPECT_EQ(countNodes(s.record, kListPoint3), 1);
    EXPECT_EQ(countNodes(s.record, kListPoint4), 1);
    EXPECT_EQ(countNodes(s.record, kListPolygons), 1);
    EXPECT_EQ(countNodes(s.record, kListKnots), 1);
    EXPECT_EQ(countNodes(s.record, kListDoubles), 3);
    // 3 doubles, 1 rows, 1 Point3, 1 Point4, 1 polygon and 1 knot node make 8.
    EXPECT_EQ(countAllNodes(s.record), 8);
}

TEST(ToolboxStorage, NegativeLastIndexAllocatesNothing) {
    ScopedStorage s;
    // Any negative last index returns null and records nothing.
    EXPECT_EQ(S_GETR1D(-1, s.get()), nullptr);
    EXPECT_EQ(S_GETR2D(-1, 3, s.get()), nullptr);
    EXPECT_EQ(S_GETR2D(3, -1, s.get()), nullptr);
    EXPECT_EQ(getPoint3Array(-5, s.get()), nullptr);
    EXPECT_EQ(countAllNodes(s.record), 0);
}

TEST(ToolboxStorage, FailedAllocationLeavesNothingRecordedForThatBlock) {
    struct Case {
        const char* name;
        long limit;
    };
    // Limit 0 fails the data block itself; limit 1 lets the block through and fails its list node,
    // which must still leave no node behind.
    const Case cases[] = {{"block fails", 0}, {"node fails after the block", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedStorage s;
        AllocationLimit limit(c.limit);
        EXPECT_EQ(S_GETR1D(10, s.get()), nullptr);
        EXPECT_EQ(countAllNodes(s.record), 0);
    }
    // The row array failing keeps the recorded data block for release.
    ScopedStorage s;
    // Limit 2 lets the data block and its node succeed and fails the row array.
    AllocationLimit limit(2);
    EXPECT_EQ(S_GETR2D(3, 3, s.get()), nullptr);
    EXPECT_EQ(countNodes(s.record, kListDoubles), 1);
    EXPECT_EQ(countNodes(s.record, kListRows), 0);
}

TEST(ToolboxStorage, FreeStorageEmptiesEveryList) {
    StorageRecord s;
    initStorage(&s);
    ASSERT_NE(S_GETR1D(3, &s), nullptr);
    ASSERT_NE(getPoint3Array(3, &s), nullptr);
    ASSERT_NE(getKnotRecordOnly(&s), nullptr);
    freeStorage(&s);
    // Every list head is null afterwards, not only the three lists that held blocks.
    for (int i = 0; i < kStorageListCount; ++i) EXPECT_EQ(s.head[i], nullptr) << "list " << i;
}

TEST(ToolboxStorage, FreeingOneArrayUnlinksOnlyThatBlock) {
    ScopedStorage s;
    Point4* first = getPoint4Array(2, s.get());
    Point4* second = getPoint4Array(2, s.get());
    Point3* points = getPoint3Array(2, s.get());
    ASSERT_TRUE(first && second && points);

    Point4 stranger[3];
    freePoint4Array(stranger, s.get());  // not in list 12: nothing happens
    EXPECT_EQ(countNodes(s.record, kListPoint4), 2);
    freePoint4Array(reinterpret_cast<Point4*>(points), s.get());  // in list 9, not 12
    EXPECT_EQ(countNodes(s.record, kListPoint3), 1);
    EXPECT_EQ(countNodes(s.record, kListPoint4), 2);

    freePoint4Array(first, s.get());
    ASSERT_EQ(countNodes(s.record, kListPoint4), 1);
    // Only the freed block leaves the list; the other Point4 block is now its head.
    EXPECT_EQ(s.record.head[kListPoint4]->block, second);
    freePoint3Array(points, s.get());
    EXPECT_EQ(countNodes(s.record, kListPoint3), 0);
}

TEST(ToolboxStorage, MatrixRecordColumnsFollowKindAndBand) {
    struct Case {
        const char* name;
        int32_t rows, cols, kind, band;
        long rowStride;
    };
    const Case cases[] = {
        {"banded 5", 9, 9, kMatrixBanded, 5, 5},
        {"banded 1 keeps two columns", 9, 9, kMatrixBanded, 1, 2},
        {"full with last column 7", 3, 7, kMatrixFull, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedStorage s;
        MatrixRecord m;
        ASSERT_EQ(getMatrixRecord(&m, c.rows, c.cols, c.kind, c.band, s.get()), kToolboxOk);
        EXPECT_EQ(m.a[1] - m.a[0], c.rowStride);
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.cols, c.cols);
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.band, c.band);
        m.a[c.rows][c.rowStride - 1] = 1.0;  // last entry is ours
    }
    ScopedStorage s;
    // Failing the first allocation makes getMatrixRecord return kToolboxFailed.
    AllocationLimit limit(0);
    MatrixRecord m;
    EXPECT_EQ(getMatrixRecord(&m, 3, 3, kMatrixFull, 0, s.get()), kToolboxFailed);
}

TEST(ToolboxStorage, CurveRecordIsReusedOnlyWhenLargeEnough) {
    struct Case {
        const char* name;
        int32_t n, m;
        int16_t result;
        int32_t lastPolygon, lastKnot;
    };
    // The record starts at n = 5, p = 3, m = 9, and a request fits when n <= 5 and m <= 9. On
    // success the last indices and the degree take the requested values; on refusal all three stay
    // as they were.
    const Case cases[] = {
        {"smaller request reuses", 4, 8, kToolboxOk, 4, 8},
        {"same size reuses", 5, 9, kToolboxOk, 5, 9},
        {"more points refused", 6, 8, kToolboxFailed, 5, 9},
        {"more knots refused", 4, 10, kToolboxFailed, 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedStorage s;
        CurveRecord curve;
        initCurveRecord(&curve);
        ASSERT_EQ(getCurveRecord(&curve, 5, 3, 9, s.get()), kToolboxOk);
        PolygonRecord* pol = curve.pol;
        const int before = countAllNodes(s.record);
        // Reuse keeps the same polygon record and allocates nothing; only the stored sizes change.
        EXPECT_EQ(reuseCurveRecord(&curve, c.n, 2, c.m, "N_FITGCH", s.get()), c.result);
        EXPECT_EQ(curve.pol, pol);
        EXPECT_EQ(curve.pol->n, c.lastPolygon);
        EXPECT_EQ(curve.knt->m, c.lastKnot);
        EXPECT_EQ(curve.p, c.result == kToolboxOk ? 2 : 3);
        EXPECT_EQ(countAllNodes(s.record), before);  // nothing new allocated
    }
}

TEST(ToolboxStorage, EmptyOrPartCurveRecordGetsNewArrays) {
    ScopedStorage s;
    PolygonRecord stray = {0, nullptr};
    CurveRecord records[2];
    initCurveRecord(&records[0]);
    EXPECT_EQ(records[0].pol, nullptr);
    EXPECT_EQ(records[0].p, -1);
    EXPECT_EQ(records[0].knt, nullptr);
    // A record missing its arrays, or with degree -1, counts as empty and receives new polygon and
    // knot records.
    setCurveFields(&records[1], &stray, -1, nullptr);  // degree -1: treated as empty
    for (CurveRecord& curve : records) {
        ASSERT_EQ(reuseCurveRecord(&curve, 3, 2, 6, "N_FITGCH", s.get()), kToolboxOk);
        EXPECT_EQ(curve.pol->n, 3);
        EXPECT_EQ(curve.p, 2);
        EXPECT_EQ(curve.knt->m, 6);
        // Writing the last polygon point and the last knot confirms both arrays reach the
        // requested indices.
        curve.pol->Pw[3].w = 1.0;
        curve.knt->U[6] = 1.0;
    }

    // An allocation that fails leaves the record as it was.
    CurveRecord curve;
    initCurveRecord(&curve);
    // Three allocations succeed and the next fails; the record's fields must still be those set by
    // initCurveRecord.
    AllocationLimit limit(3);
    EXPECT_EQ(getCurveRecord(&curve, 3, 2, 6, s.get()), kToolboxFailed);
    EXPECT_EQ(curve.pol, nullptr);
    EXPECT_EQ(curve.p, -1);
}

TEST(ToolboxStorage, NamesAndErrorStateKeepTheirForm) {
    for (const char* name : kToolboxRoutineNames) {
        SCOPED_TRACE(name);
        // Every routine name is exactly 8 characters of upper-case letters, digits or underscores.
        ASSERT_EQ(std::strlen(name), 8u);
        for (const char* c = name; *c; ++c)
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(*c)) ||
                        std::isdigit(static_cast<unsigned char>(*c)) || *c == '_');
    }
    // Before any error, the state holds code 0 and a single space as the routine name.
    EXPECT_EQ(toolboxError.code, 0);
    EXPECT_STREQ(toolboxError.routine, " ");
}

TEST(ToolboxStorage, PolygonRecordComesWithItsPoints) {
    struct Case {
        const char* name;
        long limit;  // successful system allocations before the first that fails
        bool made;
        int polygons, pointArrays;  // blocks left recorded in lists 22 and 12
    };
    const Case cases[] = {
        {"both blocks", -1, true, 1, 1},
        {"the record fails", 0, false, 0, 0},
        {"the points fail: the record stays for release", 2, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedStorage s;
        AllocationLimit limit(c.limit);
        PolygonRecord* pol = getPolygonRecord(4, s.get());
        EXPECT_EQ(pol != nullptr, c.made);
        EXPECT_EQ(countNodes(s.record, kListPolygons), c.polygons);
        EXPECT_EQ(countNodes(s.record, kListPoint4), c.pointArrays);
        if (pol == nullptr) continue;
        EXPECT_EQ(pol->n, 4);
        pol->Pw[4].w = 1.0;  // five points, writable
    }
}

TEST(ToolboxRecords, SettersAndGettersCarryEveryField) {
    double U[3] = {0.0, 0.5, 1.0};
    Point4 Pw[2] = {};
    double row[2] = {};
    double* rows[1] = {row};

    KnotRecord knt;
    setKnotFields(&knt, 2, U);
    int32_t m = -1;
    double* knots = nullptr;
    getKnotFields(&knt, &m, &knots);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(knots, U);

    PolygonRecord pol;
    setPolygonFields(&pol, 1, Pw);
    EXPECT_EQ(pol.n, 1);
    EXPECT_EQ(pol.Pw, Pw);

    CurveRecord curve;
    setCurveFields(&curve, &pol, 3, &knt);
    PolygonRecord* gotPol = nullptr;
    int16_t p = -1;
    KnotRecord* gotKnt = nullptr;
    getCurveFields(&curve, &gotPol, &p, &gotKnt);
    EXPECT_EQ(gotPol, &pol);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(gotKnt, &knt);

    // The last indices live in the polygon and knot records, the degree in the curve.
    setCurveLastIndices(&curve, 0, 1, 1);
    int32_t n = -1;
    getCurveLastIndices(&curve, &n, &m);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(curve.p, 1);
    EXPECT_EQ(pol.n, 0);
    EXPECT_EQ(knt.m, 1);

    MatrixRecord matrix;
    setMatrixFields(&matrix, 0, 1, rows, kMatrixBanded, 3);
    int32_t r = -1, cols = -1, kind = -1, band = -1;
    double** a = nullptr;
    getMatrixFields(&matrix, &r, &cols, &a, &kind, &band);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(a, rows);
    EXPECT_EQ(kind, kMatrixBanded);
    EXPECT_EQ(band, 3);
}

TEST(ToolboxRecords, EmptyAndTooSmallAreAnswersNotFailures) {
    double U[10] = {};
    Point4 Pw[6] = {};
    // The knot array holds 10 entries (m = 9) and the polygon 6 points (n = 5), consistent with
    // degree 3 since m = n + p + 1.
    KnotRecord knt = {9, U};
    PolygonRecord pol = {5, Pw};
    struct Empty {
        const char* name;
        CurveRecord curve;
        int16_t empty;
    };
    // A record is empty when any one part is missing: no polygon, degree -1, or no knot record.
    const Empty empties[] = {
        {"filled", {&pol, 3, &knt}, 0},
        {"no polygon", {nullptr, 3, &knt}, 1},
        {"degree -1", {&pol, -1, &knt}, 1},
        {"no knot record", {&pol, 3, nullptr}, 1},
    };
    for (const Empty& c : empties) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCurveRecordEmpty(&c.curve), c.empty);
    }
    struct Size {
        const char* name;
        int32_t n, m;
        int16_t tooSmall;
    };
    // Too small means the request exceeds the record's n = 5 or m = 9, even by one.
    const Size sizes[] = {
        {"smaller", 4, 8, 0},
        {"the same", 5, 9, 0},
        {"one point more", 6, 9, 1},
        {"one knot more", 5, 10, 1},
    };
    const CurveRecord curve = {&pol, 3, &knt};
    for (const Size& c : sizes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCurveRecordTooSmall(&curve, c.n, c.m), c.tooSmall);
    }
}

TEST(ToolboxRecords, IntegerAndPointHelpers) {
    int32_t a = 0, b = 9;
    setInteger(&a, -4);
    EXPECT_EQ(a, -4);
    swapIntegers(&a, &b);
    EXPECT_EQ(a, 9);
    EXPECT_EQ(b, -4);

    Point4 q = {1, 2, 3, 4};
    clearPoint4(&q);
    EXPECT_TRUE(q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0);
    setPoint4Weight1(&q, 5, 6, 7);
    EXPECT_TRUE(q.x == 5 && q.y == 6 && q.z == 7 && q.w == 1);

    // Small integers: every result below is exact.
    const Point3 u = {1, 2, 3}, v = {4, -1, 2};
    Point3 out = {10, 20, 30};
    // planarScaledAdd adds 2u to x and y only: (10 + 2, 20 + 4, 30).
    planarScaledAdd(&out, 2, &u);
    EXPECT_TRUE(out.x == 12 && out.y == 24 && out.z == 30);  // z left alone
    // Adds -1 times v to all three coordinates: (12 - 4, 24 + 1, 30 - 2).
    scaledAdd(&out, -1, &v);
    EXPECT_TRUE(out.x == 8 && out.y == 25 && out.z == 28);
    // u - v = (1 - 4, 2 + 1, 3 - 2).
    pointDifference(&out, &u, &v);
    EXPECT_TRUE(out.x == -3 && out.y == 3 && out.z == 1);
    // 2u + 3v = (2 + 12, 4 - 3, 6 + 6).
    linearCombination(&out, 2, &u, 3, &v);
    EXPECT_TRUE(out.x == 14 && out.y == 1 && out.z == 12);
    const Point3 far = {4, 6, 3};
    // The differences (3, 4, 0) give a distance of 5.
    EXPECT_EQ(pointDistance(&u, &far), 5.0);
    const Point4 a4 = {0, 0, 100, 2}, b4 = {3, 4, -7, 9};
    EXPECT_EQ(planarDistance4(&a4, &b4), 5.0);  // z and w play no part
}

TEST(ToolboxConventions, SetErrorStoresTheCodeAndTheRoutine) {
    // setToolboxError returns the code it stores; index 4 of the name table is M_LUDCMP.
    EXPECT_EQ(setToolboxError(7, kToolboxRoutineNames[4]), 7);
    EXPECT_EQ(toolboxError.code, 7);
    EXPECT_STREQ(toolboxError.routine, "M_LUDCMP");
    // Restores code 0 and the single-space routine name checked in
    // NamesAndErrorStateKeepTheirForm.
    setToolboxError(0, " ");  // as no routine of the system ever leaves it
}
