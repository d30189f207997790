// Matrix inversion: an inverse undoes its matrix; a singular one says so and leaves
// the stand-in that display objects use for points under a flattened parent.
#include <gtest/gtest.h>

#include "platform/Geom.h"

using platform::Matrix;
using platform::Point;

// Each invertible case must map three points back to themselves through the matrix and then its
// inverse. A zero or collinear linear part, or a determinant that overflows (1e200 * 1e200), makes
// invert return false. In that case it leaves zeros in a to d and negates the translation.
TEST(Matrix, InvertUndoesTheMatrixOrReportsASingularOne) {
    struct Case {
        const char* name;
        Matrix m;
        bool wantInverse;
    };
    const Case cases[] = {
        {"translation", {1, 0, 0, 1, 5, -3}, true},
        {"scale and translation", {10, 0, 0, 10, 4, 4}, true},
        {"rotation and shear", {0, 2, -3, 1, 7, 8}, true},
        {"mirror", {-1, 0, 0, 1, 2, 0}, true},
        {"zero x scale", {0, 0, 0, 1, 5, 6}, false},
        {"all points on one line", {1, 2, 2, 4, 5, 6}, false},
        {"determinant overflows", {1e200, 0, 0, 1e200, 5, 6}, false},
    };
    for (const auto& c : cases) {
        // invert changes the matrix in place, so it works on a copy and c.m stays available for
        // the round trip.
        Matrix inv = c.m;
        EXPECT_EQ(c.wantInverse, inv.invert()) << c.name;
        if (c.wantInverse) {
            for (Point p : {Point{0, 0}, Point{3, -2}, Point{-7.5, 11}}) {
                Point back = inv.transformPoint(c.m.transformPoint(p));
                EXPECT_NEAR(p.x, back.x, 1e-9) << c.name;
                EXPECT_NEAR(p.y, back.y, 1e-9) << c.name;
            }
        } else {
            EXPECT_EQ(0.0, inv.a) << c.name;
            EXPECT_EQ(0.0, inv.b) << c.name;
            EXPECT_EQ(0.0, inv.c) << c.name;
            EXPECT_EQ(0.0, inv.d) << c.name;
            EXPECT_EQ(-c.m.tx, inv.tx) << c.name;
            EXPECT_EQ(-c.m.ty, inv.ty) << c.name;
        }
    }
}
