/*
 * Checks rounding, rotations, colour conversion, matrix inversion and the ray test of a box, using
 * hand-worked values and round trips. The tests share no state, and the tolerances allow for float
 * error in the last digits.
 */
#include <gtest/gtest.h>

#include "engine/Math.h"

namespace vw {
namespace {

TEST(Math, RoundHalfEven) {
  struct Case {
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. 1e7 + 1 is still exact in a float
    // and must come back unchanged.
    float in, out;
  } cases[] = {{2.5f, 2},  {3.5f, 4},    {-2.5f, -2}, {-0.5f, 0},  {0.49f, 0},
               {0.51f, 1}, {-0.51f, -1}, {7.0f, 7},   {-1.5f, -2}, {1e7f + 1, 1e7f + 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    // Negative zero compares equal to zero, so only the sign bit shows that -0.5 rounds to plain
    // 0.
    EXPECT_FALSE(std::signbit(RoundHalfEven(-0.5f)));
  }
}

TEST(Math, EulerRoundTripAndConvention) {
  // Positive yaw turns forward towards right; positive pitch turns forward downwards.
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::Forward();
  EXPECT_NEAR(f.x, 1, 1e-6);
  EXPECT_NEAR(f.z, 0, 1e-6);
  Vector3 d = Quaternion::Euler(90, 0, 0) * Vector3::Forward();
  EXPECT_NEAR(d.y, -1, 1e-6);

  struct Case {
    Vector3 in, out;
  } cases[] = {{{30, 45, 0}, {30, 45, 0}},
               {{-30, 0, 0}, {330, 0, 0}},
               {{10, -20, 5}, {10, 340, 5}},
               {{0, 370, 0}, {0, 10, 0}},
               {{89, 200, 0}, {89, 200, 0}}};
  for (const auto& c : cases) {
    Vector3 e = Quaternion::Euler(c.in).EulerAngles();
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(e[a], 0);
      EXPECT_LT(e[a], 360);
      // Comparing around the circle lets 359.9999 pass for 0. Angles come back in 0 to 360, so -30
      // is expected as 330.
      EXPECT_NEAR(mathf::DeltaAngle(e[a], c.out[a]), 0, 1e-3) << a << ": " << c.in[a];
    }
  }
}

TEST(Math, HsvRoundTrip) {
  for (Color c :
       {Color(1, 0, 0), Color(0.2f, 0.6f, 0.4f), Color(0.5f, 0.5f, 0.5f), Color(0.1f, 0.2f, 0.9f)}) {
    float h, s, v;
    Color::RGBToHSV(c, h, s, v);
    Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.r, 1e-5);
    EXPECT_NEAR(back.g, c.g, 1e-5);
    EXPECT_NEAR(back.b, c.b, 1e-5);
  }
}

TEST(Math, MatrixInverseAndBoundsRay) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
  Vector3 p(0.3f, -4, 5);
  Vector3 back = m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p));
  EXPECT_NEAR(back.x, p.x, 1e-4);
  EXPECT_NEAR(back.y, p.y, 1e-4);
  EXPECT_NEAR(back.z, p.z, 1e-4);

  Bounds b({0, 0, 0}, {2, 2, 2});
  float t;
  EXPECT_TRUE(b.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), t));
  // The box reaches from -1 to 1, so a ray from x = -5 enters after 4; at y = 3 it passes above.
  EXPECT_FLOAT_EQ(t, 4);
  EXPECT_FALSE(b.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0}), t));
}

}  // namespace
}  // namespace vw
