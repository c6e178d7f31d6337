/*
 * Turns a rule base into one line of text and back. The line holds the name, three variables with
 * their sets, the rules and the methods, as in
 * name;x(0,10)low(0,0,5)high(5,10,10);...;1a2.1*0.5,2o1.2;min.max.prod.max.centroid.
 * readAddressText moves a Cursor over it through readVariable, readRules and readMethods, builds
 * the grids, runs checkModel and only then stores the result, so a refusal leaves the caller's
 * model alone. writeAddressText produces the same syntax through an Appender, so the two must
 * change together. readOlderAddressRules takes another form, nine numbers a rule, and ends in the
 * same check.
 */
#include "text/address_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/method_names.h"
#include "text/program_model.h"
#include "text/real_text.h"

namespace {

using fuzzy::ModelVariable;
using fuzzy::RuleBaseModel;

constexpr std::size_t kLongestNumber = 24;

// Takes a negative char without harm, where std::isdigit would have undefined behaviour, and does
// not depend on the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Writes a line as printf does into `out`, which has room for `capacity`
// bytes: cut short where it does not fit, empty where printf fails.
template <typename... Values>
void writeLine(char* out, std::size_t capacity, const char* format, Values... values) {
  // Needs a capacity of at least 1, for the terminator or the empty string. The format reaches
  // snprintf as a variable, so the compiler may not check the values against it: their types must
  // match by hand.
  if (std::snprintf(out, capacity, format, values...) < 0) out[0] = '\0';
}

// A refusal whose one line printf writes from `format`.
template <typename... Values>
AddressReadResult refusal(const char* format, Values... values) {
  AddressReadResult result{false, {}};
  writeLine(result.message, sizeof result.message, format, values...);
  return result;
}

// A message with the limit it names written in, from `format` of one %d.
struct LimitWords {
  // Returned by value, so the text lives until the end of the full expression that made it. That
  // is long enough for the cursor calls, which format it into their own message; a pointer to it
  // must not be kept.
  char text[96];
};
LimitWords withLimit(const char* format, int limit) {
  LimitWords words{};
  writeLine(words.text, sizeof words.text, format, limit);
  return words;
}

// Places are counted from 1 for the reader of the message; the type is the one that %lu asks for.
unsigned long place(std::size_t at) { return static_cast<unsigned long>(at) + 1; }

// Reads the text from left to right; the first thing it cannot take stops it
// and is remembered with its place.
class Cursor {
 public:
  // Keeps a pointer to the caller's text, which must outlive the cursor. The text needs no
  // terminator, as reads are bounded by the size.
  Cursor(const char* text, std::size_t size) : text_(text), size_(size) {}

  bool atEnd() const { return at_ == size_; }
  bool failed() const { return failed_; }
  // Holds a refusal once fail() has run; before that it is just the initial value.
  const AddressReadResult& failure() const { return failure_; }

  // Stops reading with `what`, at the current character.
  bool fail(const char* what) {
    // The first failure stays: a later one changes neither the message nor the place. The result
    // is false in both cases, so that callers can return it or join it with ||.
    if (failed_) return false;
    failed_ = true;
    failure_ = refusal("character %lu: %s", place(at_), what);
    return false;
  }

  // A different character is no failure and leaves the cursor where it was, which is how optional
  // parts and alternatives are tried.
  bool take(char c) {
    if (at_ < size_ && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  bool expect(char c, const char* what) { return take(c) || fail(what); }

  // A plain name up to the next character that no name holds.
  bool name(fuzzy::ModelName& name, const char* what) {
    // The name runs to a delimiter or the end of the text. strchr also finds the terminator of its
    // list, so a NUL inside the text ends the name as well.
    const std::size_t first = at_;
    while (at_ < size_ && std::strchr("(),;*", text_[at_]) == nullptr) ++at_;
    if (fuzzy::setModelName(name, text_ + first, at_ - first)) return true;
    // Goes back, so that the failure names the place where the name begins and not the delimiter
    // behind it.
    at_ = first;
    return fail(what);
  }

  // A plain decimal: sign, digits, a point and digits, an exponent.
  bool number(double& value, const char* what) {
    // First finds where the number ends by its grammar, then converts that stretch. Thus -2, 0.5
    // and 1e+3 are read, while 5. and .5 are refused: digits must stand on both sides of a point.
    const std::size_t first = at_;
    take('-');
    const bool whole = digits();
    if (take('.') && !digits()) return failAt(first, what);
    if (take('e') || take('E')) {
      // At most one sign: the plus is tried only when there was no minus.
      if (!take('-')) take('+');
      if (!digits()) return failAt(first, what);
    }
    const std::size_t length = at_ - first;
    // Missing digits ahead of the point are refused here. The limit on the length is what makes
    // the number and its terminator fit the copy.
    if (!whole || length > kLongestNumber) return failAt(first, what);
    // strtod needs a terminated string, and the text has no end but its size.
    char copy[kLongestNumber + 1];
    std::memcpy(copy, text_ + first, length);
    copy[length] = '\0';
    value = std::strtod(copy, nullptr);
    // An exponent too large for a double makes strtod return an infinity, which is refused with
    // the same words as a finite number over the limit.
    if (!std::isfinite(value) || std::fabs(value) > fuzzy::kMaxModelMagnitude) {
      return failAt(first, "a number beyond 1e9 in size");
    }
    return true;
  }

  // A set number from 1 to `count`, given as its index from 0.
  bool setNumber(int count, int& index, const char* what) {
    // Reads at most three digits, so the value cannot overflow; a fourth digit is refused below.
    // The text 12 gives the index 11.
    const std::size_t first = at_;
    int value = 0;
    while (at_ < size_ && isDigit(text_[at_]) && at_ - first < 3) {
      value = value * 10 + (text_[at_++] - '0');
    }
    // A leading zero is refused, which rules out 0 itself and leaves one spelling for a set, 1 and
    // not 01.
    if (at_ == first || text_[first] == '0' || (at_ < size_ && isDigit(text_[at_]))) {
      return failAt(first, what);
    }
    // A well-formed number beyond the count gets words of its own, as the fault is then in the
    // rule and not in the syntax.
    if (value > count) return failAt(first, "a rule picks a set that its variable does not have");
    index = value - 1;
    return true;
  }

  // One of `names`, as its index.
  template <typename Method, std::size_t N>
  bool method(const char* const (&names)[N], Method& method, const char* what) {
    // The place in the table becomes the enumerator, so the order of the names must be that of the
    // enumeration.
    for (std::size_t i = 0; i < N; ++i) {
      const std::size_t length = std::strlen(names[i]);
      const std::size_t end = at_ + length;
      // The name must be followed by a point or the end of the text. Without that test a longer
      // word that merely begins with a method's name would be taken for it.
      if (end <= size_ && std::memcmp(text_ + at_, names[i], length) == 0 &&
          (end == size_ || text_[end] == '.')) {
        at_ = end;
        method = static_cast<Method>(i);
        return true;
      }
    }
    return fail(what);
  }

 private:
  // Moves past the digits and tells whether there was at least one.
  bool digits() {
    const std::size_t first = at_;
    while (at_ < size_ && isDigit(text_[at_])) ++at_;
    return at_ > first;
  }

  bool failAt(std::size_t first, const char* what) {
    // The place has to be set before fail(), which records the current one: a number that breaks
    // in its exponent is reported at its first character.
    at_ = first;
    return fail(what);
  }

  const char* text_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool failed_ = false;
  AddressReadResult failure_{};
};

// Expects a zeroed variable, since the sets are counted up from the setCount it finds.
bool readVariable(Cursor& cursor, ModelVariable& variable, double& step) {
  if (!cursor.name(variable.name,
                   withLimit("a variable's name expected (1 to %d letters, digits, spaces or _-+)",
                             fuzzy::kMaxNameLength)
                       .text) ||
      !cursor.expect('(', "'(' and the variable's range expected") ||
      !cursor.number(variable.rangeLow, "the range's lower end expected") ||
      !cursor.expect(',', "',' and the range's upper end expected") ||
      !cursor.number(variable.rangeHigh, "the range's upper end expected")) {
    return false;
  }
  // 0 stands for a step that was not given; setVariableGrid then takes the program's number of
  // samples. A step written as 0 reads the same.
  step = 0;
  if (cursor.take(',') && !cursor.number(step, "the grid's step expected")) return false;
  if (!cursor.expect(')', "')' after the range expected")) return false;
  // Sets follow one another without a separator, the next name directly after the closing
  // parenthesis. At least one is read; a semicolon or the end of the text closes the variable. If
  // the text ends too early, the next reader fails on what it expects first.
  do {
    // Tested ahead of the increment, so that a set too many is refused before the array is written
    // past its end.
    if (variable.setCount == fuzzy::kMaxModelSets) {
      return cursor.fail(withLimit("more than %d sets of one variable", fuzzy::kMaxModelSets).text);
    }
    fuzzy::ModelSet& set = variable.sets[variable.setCount++];
    fuzzy::TriangularSet& shape = set.shape;
    if (!cursor.name(set.name,
                     withLimit("a set's name expected (1 to %d letters, digits, spaces or _-+)",
                               fuzzy::kMaxNameLength)
                         .text) ||
        !cursor.expect('(', "'(' and the set's three corners expected") ||
        !cursor.number(shape.lowerFoot, "the set's lower foot expected") ||
        !cursor.expect(',', "',' and the set's peak expected") ||
        !cursor.number(shape.peak, "the set's peak expected") ||
        !cursor.expect(',', "',' and the set's upper foot expected") ||
        !cursor.number(shape.upperFoot, "the set's upper foot expected") ||
        !cursor.expect(')', "')' after the set's corners expected")) {
      return false;
    }
  } while (!cursor.atEnd() && !cursor.take(';'));
  return true;
}

// Must run after the three variables, because the set numbers are judged against their counts. The
// rule 1a2.1*0.5 gives the indexes 0, 1, 0, the AND connective and the weight 0.5.
bool readRules(Cursor& cursor, RuleBaseModel& model) {
  do {
    if (model.ruleCount == fuzzy::kMaxModelRules)
      return cursor.fail(withLimit("more than %d rules", fuzzy::kMaxModelRules).text);
    fuzzy::ModelRule& rule = model.rules[model.ruleCount++];
    const int* counts[] = {&model.variables[0].setCount, &model.variables[1].setCount,
                           &model.variables[2].setCount};
    if (!cursor.setNumber(*counts[0], rule.setIndex[0], "a rule's first set number expected")) {
      return false;
    }
    if (cursor.take('a')) {
      rule.connective = fuzzy::Connective::kAnd;
    } else if (cursor.take('o')) {
      rule.connective = fuzzy::Connective::kOr;
    } else {
      return cursor.fail("'a' (AND) or 'o' (OR) expected after a rule's first set");
    }
    if (!cursor.setNumber(*counts[1], rule.setIndex[1], "a rule's second set number expected") ||
        !cursor.expect('.', "'.' and the rule's output set expected") ||
        !cursor.setNumber(*counts[2], rule.setIndex[2], "a rule's output set number expected")) {
      return false;
    }
    // A rule without a weight has 1, and writeAddressText leaves that weight out.
    rule.weight = 1;
    if (cursor.take('*') && !cursor.number(rule.weight, "a rule's weight expected")) return false;
    // number() also takes negative and large values. It has moved on by now, so the place reported
    // is the one after the weight.
    if (!(rule.weight >= 0 && rule.weight <= 1)) {
      return cursor.fail("a rule's weight is not between 0 and 1");
    }
  } while (cursor.take(','));
  return cursor.expect(';', "',' and a rule, or ';' and the methods expected");
}

// The && chain stops at the first part that does not fit, and the cursor has noted that part by
// then. Text left over after the last name is refused too, so a line is taken whole or not at all.
bool readMethods(Cursor& cursor, fuzzy::ModelMethods& methods) {
  return cursor.method(kAndNames, methods.andMethod, "the AND method expected: min or prod") &&
         cursor.expect('.', "'.' and the OR method expected") &&
         cursor.method(kOrNames, methods.orMethod, "the OR method expected: max or probor") &&
         cursor.expect('.', "'.' and the implication expected") &&
         cursor.method(kImplicationNames, methods.implication,
                       "the implication expected: min or prod") &&
         cursor.expect('.', "'.' and the aggregation expected") &&
         cursor.method(kAggregationNames, methods.aggregation,
                       "the aggregation expected: max, sum or probor") &&
         cursor.expect('.', "'.' and the defuzzification expected") &&
         cursor.method(kDefuzzificationNames, methods.defuzzification,
                       "the defuzzification expected: centroid, bisector, mom, som or lom") &&
         (cursor.atEnd() || cursor.fail("text after the methods"));
}

// Appends to a buffer of fixed size, and remembers when something did not fit.
class Appender {
 public:
  Appender(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  Appender& operator<<(const char* text) {
    const std::size_t length = std::strlen(text);
    // Written as a subtraction, which cannot wrap: size_ does not exceed capacity_.
    if (length > capacity_ - size_) {
      // A piece that does not fit is dropped whole, and a shorter one after it may still go in.
      // Once this is set the buffer's content has gaps, and written() gives 0.
      overflowed_ = true;
    } else {
      std::memcpy(out_ + size_, text, length);
      size_ += length;
    }
    return *this;
  }
  Appender& operator<<(double value) {
    // formatRealExactly returns the end of what it wrote, and the terminator goes there.
    char text[kMaxExactRealTextLength];
    *formatRealExactly(value, text) = '\0';
    return *this << text;
  }
  Appender& operator<<(char c) {
    // Passes through the string form, so that the test for room stands in one place.
    const char text[] = {c, '\0'};
    return *this << text;
  }

  // The text gets no terminator, so the caller needs this length to know where it ends.
  std::size_t written() const { return overflowed_ ? 0 : size_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

// Indexed by VariableRole, so the order must follow that enumeration.
const char* const kRoleWords[] = {"first input", "second input", "output"};

// The refusal of a rule base read whole that checkModel() does not pass.
AddressReadResult checkReadModel(const RuleBaseModel& model) {
  AddressReadResult result{true, {}};
  const fuzzy::ModelCheck check = fuzzy::checkModel(model);
  if (check.problem != fuzzy::ModelProblem::kModelUsable) {
    result.ok = false;
    describeModelProblem(model, check, result.message, sizeof result.message);
  }
  return result;
}

}  // namespace

// Needs the variable's range to be in place. A positive step goes through gridByStep and may be
// refused there, with the grid left alone; 0 gives the program's count of samples for this role
// over the full range.
bool setVariableGrid(ModelVariable& variable, int role, double step) {
  if (step > 0)
    return fuzzy::gridByStep(variable.rangeLow, variable.rangeHigh, step, variable.grid);
  // What reaches this line is zero, negative or NaN, and only zero passes.
  if (!(step == 0)) return false;
  variable.grid = {variable.rangeLow, variable.rangeHigh, kProgramSampleCounts[role]};
  return true;
}

namespace {

// The words for the condition that a set or a range failed; a check that
// did not say which (one made by hand) gets the words of all of them.
const char* boundsFaultWords(fuzzy::BoundsFault fault, const char* notFinite,
                             const char* beyondLimit, const char* outOfOrder, const char* noWidth,
                             const char* anyOf) {
  // No default label, so that a new enumerator can draw a compiler warning; kUsable and values
  // outside the enumeration get the general words.
  switch (fault) {
    case fuzzy::BoundsFault::kNotFinite:
      return notFinite;
    case fuzzy::BoundsFault::kBeyondLimit:
      return beyondLimit;
    case fuzzy::BoundsFault::kOutOfOrder:
      return outOfOrder;
    case fuzzy::BoundsFault::kNoWidth:
      return noWidth;
    case fuzzy::BoundsFault::kUsable:
      break;
  }
  return anyOf;
}

}  // namespace

void describeModelProblem(const RuleBaseModel& model, const fuzzy::ModelCheck& check, char* out,
                          std::size_t capacity) {
  // The variable is -1 for problems of the whole model, and a check may also be made by hand, so
  // the indexes are tested before they reach an array.
  const bool ofVariable = check.variable >= 0 && check.variable < fuzzy::kModelVariableCount;
  const ModelVariable* variable = ofVariable ? &model.variables[check.variable] : nullptr;
  const char* name = variable != nullptr ? variable->name.text : "";
  // `item` is a set in some problems and a rule in others. The set's name is therefore used only
  // by kBadSet, where the item is known to be a set.
  const bool ofSet = variable != nullptr && check.item >= 0 && check.item < variable->setCount &&
                     check.item < fuzzy::kMaxModelSets;
  const char* setName = ofSet ? variable->sets[check.item].name.text : "";
  const char* role = ofVariable ? kRoleWords[check.variable] : "";
  switch (check.problem) {
    case fuzzy::ModelProblem::kModelUsable:
      writeLine(out, capacity, "%s", "the rule base can be used");
      return;
    case fuzzy::ModelProblem::kBadName:
      // The name itself is left out, since it is what failed and it may lack a terminator.
      writeLine(out, capacity,
                "a name of the %s is not plain (1 to %d letters, digits, spaces or _-.+)",
                ofVariable ? role : "rule base", fuzzy::kMaxNameLength);
      return;
    case fuzzy::ModelProblem::kDuplicateSetName:
      // Sets and rules are counted from 0 in the check and from 1 in the messages, here and below.
      // The precision in %.32s limits how much of a name is read and printed.
      writeLine(out, capacity, "set %d of '%.32s' is named as another of its sets", check.item + 1,
                name);
      return;
    case fuzzy::ModelProblem::kBadRange:
      // The words for order stand twice because findRangeFault reports equal ends as out of order
      // and does not use kNoWidth.
      writeLine(out, capacity, "the range of '%.32s' %s", name,
                boundsFaultWords(check.fault, "has an end that is not a finite number",
                                 "reaches beyond 1e9", "is not in order", "is not in order",
                                 "is not two numbers in order, within 1e9"));
      return;
    case fuzzy::ModelProblem::kNarrowRange:
      writeLine(out, capacity,
                "the range of '%.32s' is too narrow to draw its sets: less than 1e-9 of its "
                "largest number wide",
                name);
      return;
    case fuzzy::ModelProblem::kBadGrid:
      writeLine(out, capacity, "the grid is too fine: at most %d samples a variable and %d points",
                fuzzy::kMaxModelSamples, fuzzy::kMaxModelGridPoints);
      return;
    case fuzzy::ModelProblem::kBadSet:
      writeLine(
          out, capacity, "set '%.32s' of '%.32s': %s", setName, name,
          boundsFaultWords(check.fault, "a corner is not a finite number", "a corner is beyond 1e9",
                           "its corners are not in order", "its feet meet, it has no width",
                           "its corners are not in order, of some width, within 1e9"));
      return;
    case fuzzy::ModelProblem::kNoSets:
      writeLine(out, capacity, "'%.32s' has no set, or more than %d", name, fuzzy::kMaxModelSets);
      return;
    case fuzzy::ModelProblem::kNoRules:
      writeLine(out, capacity, "the rule base has no rule, or more than %d", fuzzy::kMaxModelRules);
      return;
    case fuzzy::ModelProblem::kBadSetIndex:
      writeLine(out, capacity, "rule %d picks a set that '%.32s' does not have", check.item + 1,
                name);
      return;
    case fuzzy::ModelProblem::kBadWeight:
      writeLine(out, capacity, "the weight of rule %d is not between 0 and 1", check.item + 1);
      return;
    case fuzzy::ModelProblem::kBadMethod:
      // Leaves the switch for the last message, which a problem outside the enumeration gets as
      // well.
      break;
  }
  writeLine(out, capacity, "%s", "a method or connective that the rule base does not know");
}

AddressReadResult readAddressText(const char* text, std::size_t size, RuleBaseModel& model,
                                  GridSteps& steps) {
  if (size > kMaxAddressTextSize) {
    return refusal("the address's rule base is longer than %lu characters",
                   static_cast<unsigned long>(kMaxAddressTextSize));
  }
  // The zeroing matters: readVariable and readRules count their sets and rules up from here.
  // Reading into locals keeps the caller's model and steps unchanged until the whole text has
  // passed.
  RuleBaseModel read{};
  GridSteps readSteps{};
  Cursor cursor(text, size);
  bool ok = cursor.name(
                read.name,
                withLimit("the rule base's name expected (1 to %d letters, digits, spaces or _-+)",
                          fuzzy::kMaxNameLength)
                    .text) &&
            cursor.expect(';', "';' and the first variable expected");
  for (int v = 0; ok && v < fuzzy::kModelVariableCount; ++v) {
    ok = readVariable(cursor, read.variables[v], readSteps.step[v]);
  }
  // The && keeps this order: rules need the set counts of the variables, and a failed part stops
  // the ones after it, so cursor.failure() describes the first fault.
  ok = ok && readRules(cursor, read) && readMethods(cursor, read.methods);
  if (!ok) return cursor.failure();
  // Grids are built after the whole text has been read, so a fault of syntax anywhere is reported
  // ahead of a range or step that does not work.
  for (int v = 0; v < fuzzy::kModelVariableCount; ++v) {
    ModelVariable& variable = read.variables[v];
    // Asked before the step, as a reversed range would otherwise be blamed on the step, or slip
    // through setVariableGrid when no step was given.
    if (!(variable.rangeLow < variable.rangeHigh)) {
      return refusal("the range of the %s is not in order", kRoleWords[v]);
    }
    if (!setVariableGrid(variable, v, readSteps.step[v])) {
      return refusal("the step of the %s gives no grid of 2 to %d samples", kRoleWords[v],
                     fuzzy::kMaxModelSamples);
    }
  }
  // Finds what the syntax cannot show, such as clashing set names, corners out of order or too
  // many points in the three grids together.
  const AddressReadResult checked = checkReadModel(read);
  if (!checked.ok) return checked;
  model = read;
  steps = readSteps;
  return {true, {}};
}

// Writes without checking: names go out as they stand and the methods index the tables of names,
// so the model should be one that checkModel passes. The result is the length, or 0 when the text
// did not fit.
std::size_t writeAddressText(const RuleBaseModel& model, const GridSteps& steps, char* out,
                             std::size_t capacity) {
  Appender text(out, capacity);
  text << model.name.text;
  for (int v = 0; v < fuzzy::kModelVariableCount; ++v) {
    const ModelVariable& variable = model.variables[v];
    text << ';' << variable.name.text << '(' << variable.rangeLow << ',' << variable.rangeHigh;
    // The grid is written only through its step, so `steps` must be the ones the grids were made
    // from. Without a step the reader puts in the program's sample count.
    if (steps.step[v] > 0) text << ',' << steps.step[v];
    text << ')';
    for (int s = 0; s < variable.setCount; ++s) {
      const fuzzy::ModelSet& set = variable.sets[s];
      text << set.name.text << '(' << set.shape.lowerFoot << ',' << set.shape.peak << ','
           << set.shape.upperFoot << ')';
    }
  }
  for (int r = 0; r < model.ruleCount; ++r) {
    const fuzzy::ModelRule& rule = model.rules[r];
    // The casts to double are needed: an int converts equally well to double and to char, which
    // would make the << ambiguous. The indexes 0, 1, 0 with AND come out as 1a2.1.
    text << (r == 0 ? ';' : ',') << static_cast<double>(rule.setIndex[0] + 1)
         << (rule.connective == fuzzy::Connective::kOr ? 'o' : 'a')
         << static_cast<double>(rule.setIndex[1] + 1) << '.'
         << static_cast<double>(rule.setIndex[2] + 1);
    if (rule.weight != 1) text << '*' << rule.weight;
  }
  const fuzzy::ModelMethods& m = model.methods;
  // The order of the five names is the one that readMethods expects.
  text << ';' << kAndNames[static_cast<int>(m.andMethod)] << '.'
       << kOrNames[static_cast<int>(m.orMethod)] << '.'
       << kImplicationNames[static_cast<int>(m.implication)] << '.'
       << kAggregationNames[static_cast<int>(m.aggregation)] << '.'
       << kDefuzzificationNames[static_cast<int>(m.defuzzification)];
  return text.written();
}

// Reads rules that carry their own triangles: nine numbers apart by commas, three each for the two
// inputs and the output, with a semicolon between rules. fromProgramRules then makes a model of
// them. Empty text is refused at character 1, as a rule must begin with a number.
AddressReadResult readOlderAddressRules(const char* text, std::size_t size, RuleBaseModel& model) {
  constexpr int kPointsPerRule = 9;
  if (size > kMaxAddressTextSize) {
    return refusal("the address's rules are longer than %lu characters",
                   static_cast<unsigned long>(kMaxAddressTextSize));
  }
  // Left without initial values; the first `count` entries are filled, and fromProgramRules is
  // told that count.
  fuzzy::FuzzyRule rules[fuzzy::kMaxModelRules];
  int count = 0;
  std::size_t at = 0;
  for (;;) {
    // Stands ahead of the reading, so that a rule too many is refused before rules[count] is
    // written.
    if (count == fuzzy::kMaxModelRules)
      return refusal("character %lu: more than %d rules", place(at), fuzzy::kMaxModelRules);
    double points[kPointsPerRule];
    for (int p = 0; p < kPointsPerRule; ++p) {
      if (p > 0) {
        if (at == size || text[at] != ',') {
          return refusal("character %lu: a rule is not nine numbers apart by ','", place(at));
        }
        ++at;
      }
      // As the older page wrote them: -?d{1,7}(.d{1,9})?
      const std::size_t first = at;
      if (at < size && text[at] == '-') ++at;
      std::size_t whole = 0;
      for (; at < size && isDigit(text[at]); ++at) ++whole;
      std::size_t fraction = 0;
      if (at < size && text[at] == '.') {
        for (++at; at < size && isDigit(text[at]); ++at) ++fraction;
        // A point without digits after it makes the number invalid; clearing `whole` sends it to
        // the refusal below.
        if (fraction == 0) whole = 0;
      }
      // These limits also bound the copy below: a sign, 7 digits, a point and 9 digits are 18
      // characters, which with the terminator fit into 24.
      if (whole < 1 || whole > 7 || fraction > 9) {
        return refusal("character %lu: a plain number expected", place(first));
      }
      char copy[kLongestNumber];
      std::memcpy(copy, text + first, at - first);
      copy[at - first] = '\0';
      points[p] = std::strtod(copy, nullptr);
    }
    fuzzy::FuzzyRule& rule = rules[count++];
    rule = {{points[0], points[1], points[2]},
            {points[3], points[4], points[5]},
            {points[6], points[7], points[8]}};
    // `count` has already been raised, so it is the rule's number from 1. Unlike the newer form,
    // where a foot may lie on the peak, a set here needs some width on both sides.
    if (!fuzzy::isWellFormed(rule)) {
      return refusal("rule %d: a set's feet are not around its peak, each away from it", count);
    }
    // The text may end only after a complete rule. A semicolon at the very end starts another
    // rule, which then fails for want of a number.
    if (at == size) break;
    if (text[at] != ';') return refusal("character %lu: ';' and a rule expected", place(at));
    ++at;
  }
  RuleBaseModel read{};
  // 64 rules can bring up to 64 different triangles for one variable, while a model holds 32, so
  // rules that are fine one by one can still be refused here.
  if (!fromProgramRules(rules, count, read))
    return refusal("the rules hold more than %d sets of a variable", fuzzy::kMaxModelSets);
  const AddressReadResult checked = checkReadModel(read);
  if (!checked.ok) return checked;
  // Stored last, so that the caller's model stays as it was after a refusal.
  model = read;
  return {true, {}};
}
