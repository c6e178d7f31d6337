#ifndef FUZZYBRAKE_FUZZY_TRIANGULAR_SET_H_
#define FUZZYBRAKE_FUZZY_TRIANGULAR_SET_H_

namespace fuzzy {

// How the distance of a value from the peak is brought onto the range 0..1.
enum class ScaleKind { Multiply, Divide };

// A symmetric triangular fuzzy set: grade 0 at and beyond both feet, 1 at the peak.
struct TriangularSet {
  double lowerFoot;     // left end of the support
  double peak;          // the one value whose grade is 1
  double upperFoot;     // right end of the support
  ScaleKind scaleKind;  // whether `scale` multiplies or divides
  double scale;         // reciprocal of the half-width (Multiply) or the half-width (Divide)
};

// The distance `d` from the peak, scaled so that a foot lies at exactly 1.
constexpr double scaledDistance(const TriangularSet& set, double d) {
  return set.scaleKind == ScaleKind::Multiply ? d * set.scale : d / set.scale;
}

// The grade of `x` in `set`, from 0 to 1 for every x. Both bounds of each edge
// are inclusive; a NaN fails every comparison and so grades 0, as do the infinities.
constexpr double membership(const TriangularSet& set, double x) {
  if (x >= set.lowerFoot && x <= set.peak) return 1.0 - scaledDistance(set, set.peak - x);
  if (x >= set.peak && x <= set.upperFoot) return 1.0 - scaledDistance(set, x - set.peak);
  return 0.0;
}

// The six sets of the two braking rules. The speed and brake factors are powers
// of two, so they scale exactly; the distance sets divide, since 1/200 has no
// exact double and a product with it would miss some tenths in the last bit.
inline constexpr TriangularSet SpeedNear20{12, 20, 28, ScaleKind::Multiply, 0.125};
inline constexpr TriangularSet DistanceNear700{500, 700, 900, ScaleKind::Divide, 200};
inline constexpr TriangularSet BrakeNear4{2, 4, 6, ScaleKind::Multiply, 0.5};
inline constexpr TriangularSet SpeedNear28{20, 28, 36, ScaleKind::Multiply, 0.125};
inline constexpr TriangularSet DistanceNear500{300, 500, 700, ScaleKind::Divide, 200};
inline constexpr TriangularSet BrakeNear5{3, 5, 7, ScaleKind::Multiply, 0.5};

// Each set is symmetric, and its scale brings a foot to exactly 1.
constexpr bool isSymmetricWithMatchingScale(const TriangularSet& set) {
  return set.peak - set.lowerFoot == set.upperFoot - set.peak &&
         scaledDistance(set, set.peak - set.lowerFoot) == 1.0;
}
static_assert(isSymmetricWithMatchingScale(SpeedNear20) &&
                  isSymmetricWithMatchingScale(DistanceNear700) &&
                  isSymmetricWithMatchingScale(BrakeNear4) &&
                  isSymmetricWithMatchingScale(SpeedNear28) &&
                  isSymmetricWithMatchingScale(DistanceNear500) &&
                  isSymmetricWithMatchingScale(BrakeNear5),
              "a set's scale must match its half-width, and both halves must be equal");

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_TRIANGULAR_SET_H_
