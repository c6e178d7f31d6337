#ifndef FUZZYBRAKE_TEXT_METHOD_NAMES_H_
#define FUZZYBRAKE_TEXT_METHOD_NAMES_H_

// The sections of a FIS file in the order it has them.
enum FisSection {
  kFisNoSection,
  kFisSystem,
  kFisInput1,
  kFisInput2,
  kFisOutput1,
  kFisRules,
  kFisSectionCount
};
inline constexpr const char* kFisSectionNames[] = {"",         "[System]",  "[Input1]",
                                                   "[Input2]", "[Output1]", "[Rules]"};

// The names of the methods as FIS files write them, in the order of each
// enumeration of the model; the FIS file and the address both use them.
inline constexpr const char* kAndNames[] = {"min", "prod"};
inline constexpr const char* kOrNames[] = {"max", "probor"};
inline constexpr const char* kImplicationNames[] = {"min", "prod"};
inline constexpr const char* kAggregationNames[] = {"max", "sum", "probor"};
inline constexpr const char* kDefuzzificationNames[] = {"centroid", "bisector", "mom", "som",
                                                        "lom"};

#endif  // FUZZYBRAKE_TEXT_METHOD_NAMES_H_
