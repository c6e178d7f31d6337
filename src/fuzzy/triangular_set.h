#ifndef FUZZYBRAKE_FUZZY_TRIANGULAR_SET_H_
#define FUZZYBRAKE_FUZZY_TRIANGULAR_SET_H_

namespace fuzzy {

// A triangular fuzzy set: grade 0 at and beyond both feet, 1 at the peak,
// straight edges in between. The two edges may differ in width, but each has
// some.
struct TriangularSet {
  double lowerFoot;  // left end of the support
  double peak;       // the one value whose grade is 1
  double upperFoot;  // right end of the support
};

// The feet in order around the peak, each edge of some width: a set whose
// grades are defined everywhere.
constexpr bool isWellFormed(const TriangularSet& set) {
  return set.lowerFoot < set.peak && set.peak < set.upperFoot;
}

// The grade of `x` in `set`, from 0 to 1 for every x. An edge divides the
// distance from its foot by its own width, one rounding: where both are exact
// (the program's whole numbers) the grade is the nearest double to the true
// one (0.1 for 1 of 10, where 1 - 0.9 gives 0.099999999999999978), as
// Octave's and fuzzylite's triangles compute it, and a product with a
// reciprocal would not be (1/200 has no exact double). Both bounds of each
// edge are inclusive: the peak grades exactly 1 and a foot exactly 0. A NaN
// fails every comparison and so grades 0, as do the infinities. An upright
// edge (a foot on the peak, as the shoulder sets of FIS files have) has no
// point but the peak, which the first test takes: where both edges slope it
// changes no grade, since the peak's own edge gives exactly 1 there. This is
// the one triangle of the library: the model's, the page's and the field's
// trimf (membership.h) are graded here.
constexpr double membership(const TriangularSet& set, double x) {
  if (x == set.peak) return 1.0;
  if (x >= set.lowerFoot && x <= set.peak) return (x - set.lowerFoot) / (set.peak - set.lowerFoot);
  if (x >= set.peak && x <= set.upperFoot) return (set.upperFoot - x) / (set.upperFoot - set.peak);
  return 0.0;
}

}  // namespace fuzzy

#endif  // FUZZYBRAKE_FUZZY_TRIANGULAR_SET_H_
