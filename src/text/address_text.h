#ifndef FUZZYBRAKE_TEXT_ADDRESS_TEXT_H_
#define FUZZYBRAKE_TEXT_ADDRESS_TEXT_H_

#include <cstddef>

#include "fuzzy/rule_base_model.h"

// A rule base in the page's address: short, so that a link can carry it, and
// read strictly, since anyone can send one. The model's name, each variable
// with its range (and its grid's step where one is chosen) and its sets, the
// rules, the methods, apart by ';':
//
//   fuzzybrake;speed(0,40)near20(12,20,28)near28(20,28,36);
//   distance(0,1000,20)near700(500,700,900)near500(300,500,700);
//   brake(0,10)near4(2,4,6)near5(3,5,7);1a1.1,2a2.2*0.5;min.max.prod.max.centroid
//
// (one line). A rule is its first input's set number, 'a' for AND or 'o' for
// OR, its second input's, '.', its output's, and '*' and a weight below 1.
// The methods are AND, OR, implication, aggregation and defuzzification, in
// the FIS file's names. Numbers are plain decimals ("-12.5", "1e-05").

// The most text that is read.
inline constexpr std::size_t kMaxAddressTextSize = 8192;

// Room for the one line that says why a text was refused, and its NUL.
inline constexpr std::size_t kAddressMessageCapacity = 160;

// The step of each variable's grid, by role; 0 where the grid has the
// default sample count over the variable's range.
struct GridSteps {
  double step[fuzzy::kModelVariableCount];
};

// What reading gave: `ok`, or `message`, one line that names the character
// where reading stopped (from 1) and what is wrong there ("character 12: a
// number expected"), or what is wrong with the rule base as a whole.
struct AddressReadResult {
  bool ok;
  char message[kAddressMessageCapacity];
};

// Reads `size` bytes of address text into `model` and `steps`, which are
// written only when the text is read whole and the rule base passes
// checkModel().
AddressReadResult readAddressText(const char* text, std::size_t size, fuzzy::RuleBaseModel& model,
                                  GridSteps& steps);

// Writes `model` with `steps` as address text to `out`, which has room for
// `capacity` bytes, and gives its length, or 0 when it does not fit. Every
// number is written in the fewest digits that read back as the same double.
std::size_t writeAddressText(const fuzzy::RuleBaseModel& model, const GridSteps& steps, char* out,
                             std::size_t capacity);

// Reads the older address's rules: rules apart by ';', each nine numbers apart
// by ',' (first input's, second input's and output's set, each lower foot,
// peak, upper foot), plain decimals of at most 7 digits before the point and
// 9 after. The rules become the model as the program's rules do
// (fromProgramRules()); `model` is written only when the text is read whole.
AddressReadResult readOlderAddressRules(const char* text, std::size_t size,
                                        fuzzy::RuleBaseModel& model);

// Sets `variable`'s grid over its range: by `step` when it is above 0, else
// with the default sample count of `role`. False, and the grid left alone,
// when the step gives no usable grid.
bool setVariableGrid(fuzzy::ModelVariable& variable, int role, double step);

// Says in one line what `check` found in `model` ("rule 3 picks a set that
// 'speed' does not have"), into `out`, which has room for `capacity` bytes.
void describeModelProblem(const fuzzy::RuleBaseModel& model, const fuzzy::ModelCheck& check,
                          char* out, std::size_t capacity);

#endif  // FUZZYBRAKE_TEXT_ADDRESS_TEXT_H_
