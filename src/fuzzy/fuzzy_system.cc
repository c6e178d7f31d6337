/*
 * Evaluates a fuzzy system at points of its inputs. For each point the rules' firing strengths are
 * computed first and kept in the scratch; each output then comes either from its rules' implied
 * sets, joined sample by sample and defuzzified, or from a weighted sum or average of one value
 * per rule. The scratch carries the sample positions, strengths and work arrays between these
 * steps, so it must be made for the same system, and one scratch serves one evaluation at a time.
 * Formulas used as rule values are parsed into a flat array of nodes that is evaluated or written
 * back as text. The sampling chosen also fixes the dialect, which decides how hedges, NOT and ties
 * act.
 */
#include "fuzzy/fuzzy_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace fuzzy {

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

// The functions a formula may call, as fuzzylite names them.
struct FormulaFunction {
  const char* name;
  // Each row of the table sets just one of `one` and `two`. The parser takes a set `two` to mean
  // that the call needs two arguments, and evaluateNode calls through the pointer that matches the
  // node's kCall1 or kCall2.
  double (*one)(double);
  double (*two)(double, double);
};
// Thin wrappers with one fixed signature, because the std functions are overloaded for float,
// double and long double and their addresses are not meant to be taken directly.
double callAbs(double x) { return std::fabs(x); }
double callAcos(double x) { return std::acos(x); }
double callAsin(double x) { return std::asin(x); }
double callAtan(double x) { return std::atan(x); }
double callAcosh(double x) { return std::acosh(x); }
double callAsinh(double x) { return std::asinh(x); }
double callAtanh(double x) { return std::atanh(x); }
double callCeil(double x) { return std::ceil(x); }
double callCos(double x) { return std::cos(x); }
double callCosh(double x) { return std::cosh(x); }
double callExp(double x) { return std::exp(x); }
double callFloor(double x) { return std::floor(x); }
double callLog(double x) { return std::log(x); }
double callLog10(double x) { return std::log10(x); }
double callLog1p(double x) { return std::log1p(x); }
double callRound(double x) { return std::round(x); }
double callSin(double x) { return std::sin(x); }
double callSinh(double x) { return std::sinh(x); }
double callSqrt(double x) { return std::sqrt(x); }
double callTan(double x) { return std::tan(x); }
double callTanh(double x) { return std::tanh(x); }
double callPow(double x, double y) { return std::pow(x, y); }
double callAtan2(double x, double y) { return std::atan2(x, y); }
double callFmod(double x, double y) { return std::fmod(x, y); }
const FormulaFunction kFunctions[] = {
    {"abs", callAbs, nullptr},     {"fabs", callAbs, nullptr},    {"acos", callAcos, nullptr},
    {"asin", callAsin, nullptr},   {"atan", callAtan, nullptr},   {"ceil", callCeil, nullptr},
    {"cos", callCos, nullptr},     {"cosh", callCosh, nullptr},   {"exp", callExp, nullptr},
    {"floor", callFloor, nullptr}, {"log", callLog, nullptr},     {"log10", callLog10, nullptr},
    {"log1p", callLog1p, nullptr}, {"round", callRound, nullptr}, {"sin", callSin, nullptr},
    {"sinh", callSinh, nullptr},   {"sqrt", callSqrt, nullptr},   {"tan", callTan, nullptr},
    {"tanh", callTanh, nullptr},   {"pow", nullptr, callPow},     {"atan2", nullptr, callAtan2},
    {"fmod", nullptr, callFmod},   {"acosh", callAcosh, nullptr}, {"asinh", callAsinh, nullptr},
    {"atanh", callAtanh, nullptr},
};
constexpr int kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// The cast matters: the character tests are undefined for a negative char, which a byte above 127
// can be.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

// Recursive descent over the grammar
//   sum     = product { ("+" | "-") product }
//   product = unary { ("*" | "/" | "%") unary }
//   unary   = ("-" | "+") unary | power
//   power   = prefixed [ "^" unary ]
//   prefixed = ("~" | "!") prefixed | primary     (fuzzylite's minus and not)
//   primary = number | name | name "(" sum [ "," sum ] ")" | "(" sum ")"
// with the depth a reader counts (one level for each parenthesis, call,
// prefix operator and power's exponent) at most kMaxFormulaDepth: each level
// recurses a few calls, a chain of + - * / % none.
class FormulaParser {
 public:
  FormulaParser(const std::string& text, const std::vector<std::string>& names, Formula& formula)
      : text_(text), names_(names), formula_(formula) {}

  std::string parse(std::size_t& at) {
    formula_.nodes.clear();
    formula_.nodes.push_back({FormulaOp::kNumber, 0, 0, 0, 0});  // the root, filled below
    int root = -1;
    skipBlanks();
    if (position_ == text_.size()) {
      error_ = "an empty formula";
    } else {
      root = sum(0);
      skipBlanks();
      if (error_.empty() && position_ != text_.size())
        error_ = "unexpected '" + text_.substr(position_, 1) + "'";
    }
    // `at` is where reading stopped, set on success and failure alike. For an unknown name it is
    // the name's first character, since the parser steps back there before it fails.
    at = position_;
    if (!error_.empty()) {
      formula_.nodes.clear();
      return error_;
    }
    // Operands are added before the node that uses them, so the true root is never in slot 0:
    // "1+2" gives slots 1 and 2 for the numbers and 3 for the sum. Copying it to 0 lets evaluation
    // and writing start at a fixed index, and the copied `left` and `right` still point at the
    // same operands.
    formula_.nodes[0] = formula_.nodes[root];
    // Node `root` now lies twice; the copy at 0 is the one read.
    return "";
  }

 private:
  void skipBlanks() {
    while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t'))
      ++position_;
  }
  bool take(char c) {
    skipBlanks();
    if (position_ < text_.size() && text_[position_] == c) {
      ++position_;
      return true;
    }
    return false;
  }
  int add(FormulaNode node) {
    // The limit counts the reserved slot 0 as well. After a failure the returned index 0 is only a
    // filler that keeps the callers' types satisfied; parse() empties the nodes on any error, so
    // no tree built with it is ever evaluated.
    if (static_cast<int>(formula_.nodes.size()) >= kMaxFormulaNodes) {
      fail("more than " + std::to_string(kMaxFormulaNodes) + " terms");
      return 0;
    }
    formula_.nodes.push_back(node);
    return static_cast<int>(formula_.nodes.size()) - 1;
  }
  void fail(const std::string& why) {
    // The first reason is kept, because whatever goes wrong while the calls unwind is only a
    // consequence of it.
    if (error_.empty()) error_ = why;
  }
  bool tooDeep(int depth) {
    if (depth > kMaxFormulaDepth) fail("nested deeper than " + std::to_string(kMaxFormulaDepth));
    // Also true once any earlier error is set, so the descent stops at the next level instead of
    // reading on.
    return !error_.empty();
  }

  int sum(int depth) {
    if (tooDeep(depth)) return 0;
    int left = product(depth);
    // Looping with the result so far as the left operand makes the operators group from the left:
    // "8-3-2" is (8-3)-2 = 3. It also keeps a long chain from using up depth while parsing.
    while (error_.empty()) {
      if (take('+')) {
        left = add({FormulaOp::kAdd, 0, 0, left, product(depth)});
      } else if (take('-')) {
        left = add({FormulaOp::kSubtract, 0, 0, left, product(depth)});
      } else {
        break;
      }
    }
    return left;
  }
  int product(int depth) {
    if (tooDeep(depth)) return 0;
    int left = unary(depth);
    while (error_.empty()) {
      FormulaOp op;
      if (take('*')) {
        op = FormulaOp::kMultiply;
      } else if (take('/')) {
        op = FormulaOp::kDivide;
      } else if (take('%')) {
        op = FormulaOp::kModulo;
      } else {
        break;
      }
      left = add({op, 0, 0, left, unary(depth)});
    }
    return left;
  }
  int unary(int depth) {
    if (tooDeep(depth)) return 0;
    if (take('-')) return add({FormulaOp::kNegate, 0, 0, unary(depth + 1), 0});
    if (take('+')) return unary(depth + 1);
    const int base = prefixed(depth);
    // The exponent is read by unary(), so powers group from the right and may carry a sign:
    // "2^3^2" is 2^9 = 512. A leading '-' is taken before the power and covers all of it, so
    // "-2^2" is -4, whereas '~' belongs to the base and "~2^2" is 4.
    if (error_.empty() && take('^')) return add({FormulaOp::kPower, 0, 0, base, unary(depth + 1)});
    return base;
  }
  int prefixed(int depth) {
    if (tooDeep(depth)) return 0;
    if (take('~')) return add({FormulaOp::kNegate, 0, 0, prefixed(depth + 1), 0});
    if (take('!')) return add({FormulaOp::kNot, 0, 0, prefixed(depth + 1), 0});
    return primary(depth);
  }
  int primary(int depth) {
    if (tooDeep(depth)) return 0;
    skipBlanks();
    if (position_ == text_.size()) {
      fail("the formula ends where a number, a name or '(' was expected");
      return 0;
    }
    if (take('(')) {
      const int inner = sum(depth + 1);
      if (error_.empty() && !take(')')) fail("a '(' without its ')'");
      return inner;
    }
    const char c = text_[position_];
    if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.') {
      const char* first = text_.c_str() + position_;
      char* end = nullptr;
      // strtod decides how far the number reaches, exponent included, and c_str() ends the text
      // with a zero so it cannot run past it. A lone "." converts nothing and "1e999" overflows to
      // infinity; both are refused here, so number nodes are finite.
      const double value = std::strtod(first, &end);
      if (end == first || !std::isfinite(value)) {
        fail("a number that is not one");
        return 0;
      }
      position_ += static_cast<std::size_t>(end - first);
      return add({FormulaOp::kNumber, value, 0, 0, 0});
    }
    if (!isNameStart(c)) {
      fail("unexpected '" + std::string(1, c) + "'");
      return 0;
    }
    const std::size_t start = position_;
    while (position_ < text_.size() && isNameChar(text_[position_])) ++position_;
    const std::string name = text_.substr(start, position_ - start);
    // The parenthesis is looked for before the variables, so a name followed by '(' is taken as a
    // function even when a variable has the same name, and blanks may stand between them.
    if (take('(')) return call(name, start, depth);
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return add({FormulaOp::kVariable, 0, static_cast<int>(i), 0, 0});
    }
    position_ = start;
    fail("'" + name + "' is no variable the formula may use");
    return 0;
  }
  int call(const std::string& name, std::size_t start, int depth) {
    for (int f = 0; f < kFunctionCount; ++f) {
      if (name != kFunctions[f].name) continue;
      const int first = sum(depth + 1);
      int second = 0;
      // The node stores `f`, the row in kFunctions, as its index. A one-argument function given a
      // second argument stops at the ',' and fails for want of its ')'.
      const bool two = kFunctions[f].two != nullptr;
      if (error_.empty() && two && !take(',')) fail(name + "() takes two arguments");
      if (error_.empty() && two) second = sum(depth + 1);
      if (error_.empty() && !take(')')) fail(name + "() without its ')'");
      return add({two ? FormulaOp::kCall2 : FormulaOp::kCall1, 0, f, first, second});
    }
    position_ = start;
    fail("'" + name + "' is no function a formula may call");
    return 0;
  }

  const std::string& text_;
  const std::vector<std::string>& names_;
  Formula& formula_;
  std::size_t position_ = 0;
  std::string error_;
};

// fuzzylite's logical not takes a value within 1e-6 of 1 for true.
bool equalByFuzzylite(double a, double b) {
  // The exact comparison comes first because two equal infinities differ by NaN, which would fail
  // the tolerance test.
  return a == b || std::fabs(a - b) < kFuzzyliteTolerance;
}

double evaluateNode(const Formula& formula, int index, const double* values) {
  const FormulaNode& node = formula.nodes[static_cast<std::size_t>(index)];
  switch (node.op) {
    case FormulaOp::kNumber:
      return node.number;
    case FormulaOp::kVariable:
      return values[node.index];
    case FormulaOp::kNegate:
      return -evaluateNode(formula, node.left, values);
    case FormulaOp::kNot:
      return equalByFuzzylite(evaluateNode(formula, node.left, values), 1.0) ? 0.0 : 1.0;
    default:
      break;
  }
  const double a = evaluateNode(formula, node.left, values);
  // One-operand nodes have to be finished before `right` is followed. Their unused `right` is 0,
  // which is the root, so evaluating it would start the whole formula again and never end.
  // Negation and not have already returned above for the same reason.
  if (node.op == FormulaOp::kCall1) return kFunctions[node.index].one(a);
  const double b = evaluateNode(formula, node.right, values);
  switch (node.op) {
    case FormulaOp::kAdd:
      return a + b;
    case FormulaOp::kSubtract:
      return a - b;
    case FormulaOp::kMultiply:
      return a * b;
    case FormulaOp::kDivide:
      return a / b;
    case FormulaOp::kPower:
      return std::pow(a, b);
    case FormulaOp::kModulo:
      return std::fmod(a, b);
    default:
      return kFunctions[node.index].two(a, b);
  }
}

void nodeText(const Formula& formula, int index, const std::vector<std::string>& names,
              NumberWriter writeNumber, std::string& text);

void operandText(const Formula& formula, int index, const std::vector<std::string>& names,
                 NumberWriter writeNumber, std::string& text) {
  const FormulaOp op = formula.nodes[static_cast<std::size_t>(index)].op;
  // Only leaves and calls go without parentheses, so the text needs no knowledge of precedence and
  // reads back to the same grouping: the tree of "1+2*3" is written "1+(2*3)" and that of "8-3-2"
  // is written "(8-3)-2".
  const bool bare = op == FormulaOp::kNumber || op == FormulaOp::kVariable ||
                    op == FormulaOp::kCall1 || op == FormulaOp::kCall2;
  if (!bare) text += '(';
  nodeText(formula, index, names, writeNumber, text);
  if (!bare) text += ')';
}

void nodeText(const Formula& formula, int index, const std::vector<std::string>& names,
              NumberWriter writeNumber, std::string& text) {
  const FormulaNode& node = formula.nodes[static_cast<std::size_t>(index)];
  // Indexed below by the distance of an operator from kAdd, so the characters must stand in the
  // order of the FormulaOp values from kAdd on. An operator added among those values needs its
  // character at the same place.
  static const char kOperators[] = "+-*/^%";
  switch (node.op) {
    case FormulaOp::kNumber:
      writeNumber(text, node.number);
      return;
    case FormulaOp::kVariable:
      text += names[static_cast<std::size_t>(node.index)];
      return;
    case FormulaOp::kNegate:
    case FormulaOp::kNot:
      // fuzzylite reads no prefix '-': its minus is '~'.
      text += node.op == FormulaOp::kNot ? '!' : '~';
      operandText(formula, node.left, names, writeNumber, text);
      return;
    case FormulaOp::kCall1:
    case FormulaOp::kCall2:
      text += kFunctions[node.index].name;
      text += '(';
      nodeText(formula, node.left, names, writeNumber, text);
      if (node.op == FormulaOp::kCall2) {
        text += ',';
        nodeText(formula, node.right, names, writeNumber, text);
      }
      text += ')';
      return;
    default:
      break;
  }
  operandText(formula, node.left, names, writeNumber, text);
  text += kOperators[static_cast<int>(node.op) - static_cast<int>(FormulaOp::kAdd)];
  operandText(formula, node.right, names, writeNumber, text);
}

// A hedge's grade, in the tool's way.
double hedged(Hedge hedge, double mu, GradeDialect dialect) {
  const bool octave = dialect == GradeDialect::kOctave;
  switch (hedge) {
    case Hedge::kNone:
      return mu;
    case Hedge::kAny:
      return 1.0;
    case Hedge::kSomewhat:
      return std::sqrt(mu);
    case Hedge::kVery:
      return mu * mu;
    case Hedge::kVeryVery:
      return mu * mu * mu * mu;
    case Hedge::kExtremely:
      if (octave) return mu * mu * mu;
      // The two branches meet at 0.5 and push grades away from it: 0.25 becomes 0.125 and 0.75
      // becomes 0.875. kSeldom below undoes this outside Octave's dialect, taking 0.125 back to
      // 0.25 and 0.875 back to 0.75.
      return mu <= 0.5 ? 2 * mu * mu : 1 - 2 * (1 - mu) * (1 - mu);
    case Hedge::kSeldom:
      if (octave) return std::pow(mu, 0.1);
      return mu <= 0.5 ? std::sqrt(0.5 * mu) : 1 - std::sqrt(0.5 * (1 - mu));
  }
  return mu;
}

// The rule's strength for output `output`'s set, as a tool lets a hedge or
// NOT of the consequent act on it.
double consequentSetGrade(const Proposition& p, const MembershipSet& set, double x,
                          GradeDialect dialect) {
  double mu = grade(set, x, dialect);
  // In Octave's dialect the hedge and NOT reshape the output set itself at each sample. In
  // fuzzylite's they change the rule's strength instead, in ruleStrengthFor. Each of the two
  // functions leaves the other's dialect alone, so for a sampled output a hedge acts exactly once.
  if (dialect == GradeDialect::kOctave) {
    mu = hedged(p.hedge, mu, dialect);
    if (p.set < 0) mu = 1 - mu;
  }
  return mu;
}

double ruleStrengthFor(const Proposition& p, double firing, GradeDialect dialect) {
  if (dialect == GradeDialect::kOctave) return firing;
  // The hedge comes before NOT: a firing of 0.5 under NOT very gives 1 - 0.25 = 0.75.
  double w = hedged(p.hedge, firing, dialect);
  return p.set < 0 ? 1 - w : w;
}

// AND or OR of a rule's grades. Octave takes the drastic norms of the
// whole vector at once.
double combine(const NormName& norm, const double* grades, int count, GradeDialect dialect) {
  // Folding the drastic norms pair by pair gives another result from three grades on. For a
  // product of 1, 0.5 and 0.4 the pairs give 0.5 and then 0, while the whole vector holds a 1 and
  // so yields its smallest grade, 0.4. For two grades both ways agree, so the plain fold serves.
  if (dialect == GradeDialect::kOctave && count >= 3 &&
      (norm.norm == drasticProduct || norm.norm == drasticSum)) {
    const bool product = norm.norm == drasticProduct;
    double extreme = grades[0];
    bool neutral = false;
    for (int i = 0; i < count; ++i) {
      extreme = product ? std::min(extreme, grades[i]) : std::max(extreme, grades[i]);
      neutral = neutral || grades[i] == (product ? 1.0 : 0.0);
    }
    return neutral ? extreme : (product ? 0.0 : 1.0);
  }
  // Needs at least one grade; firingStrength returns before calling when there is none. The fold
  // runs in input order, which fixes the result for norms that are not associative and the
  // rounding for those that are.
  double result = grades[0];
  for (int i = 1; i < count; ++i) result = norm.norm(result, grades[i], dialect);
  return result;
}

// The rule's strength; each input's grade also to `traced` (NaN where left
// out) when it is given.
double firingStrength(const FuzzySystem& system, const Rule& rule, const double* inputs,
                      GradeDialect dialect, double* traced) {
  // Grades are packed without gaps, `count` of them, so inputs a rule leaves out do not take part
  // in the connective. The system may not have more than kMaxSystemInputs inputs, because this
  // array has no room for more.
  double grades[kMaxSystemInputs] = {};
  int count = 0;
  for (std::size_t i = 0; i < system.inputs.size(); ++i) {
    const Proposition& p = rule.antecedent[i];
    // Tested before the set, so this hedge adds a grade of 1 even when no set is named, and such a
    // rule counts as having an antecedent.
    if (p.hedge == Hedge::kAny) {
      grades[count++] = 1.0;
      if (traced != nullptr) traced[i] = 1.0;
      continue;
    }
    if (p.set == 0) {
      if (traced != nullptr) traced[i] = kNan;
      continue;
    }
    // Set numbers count from 1 and a negative one means NOT: -2 is the second set, sets[1], with
    // its grade turned to 1 minus itself after the hedge. 0 names no set and has been dealt with
    // above.
    const NamedSet& set = system.inputs[i].sets[static_cast<std::size_t>(std::abs(p.set) - 1)];
    double mu = hedged(p.hedge, grade(set.membership, inputs[i], dialect), dialect);
    if (p.set < 0) mu = 1 - mu;
    if (traced != nullptr) traced[i] = mu;
    grades[count++] = mu;
  }
  // A rule of no input's set never fires.
  if (count == 0) return 0.0;
  const NormName& norm =
      rule.connective == RuleConnective::kAnd ? *system.andMethod : *system.orMethod;
  // The weight scales the joined strength and not the single grades, so the traced grades are
  // those before weighting.
  return rule.weight * combine(norm, grades, count, dialect);
}

// Output `o`'s aggregate at each of its samples into scratch.samples: every
// firing rule's implied set, joined in rule order at each sample; each
// rule's implied grades also into the trace when there is one. False where
// no rule fires for the output.
bool aggregate(const FuzzySystem& system, std::size_t o, EvaluationScratch& scratch,
               GradeDialect dialect, PointTrace* trace) {
  const auto n = static_cast<std::size_t>(scratch.sampleCount);
  double* joined = scratch.samples.data();
  // Octave's drastic_sum takes its column of every rule's grade at once (0
  // for a rule silent there): the largest wherever one is 0, else 1.
  const bool wholeColumn = dialect == GradeDialect::kOctave &&
                           system.aggregation->norm == drasticSum && system.rules.size() >= 3;
  // scratch.samples holds four blocks of n values: the joined grades, the sample weights that
  // mamdaniOutput fills later, and these two. They are cleared for each output because the same
  // blocks serve all outputs in turn.
  double* largest = joined + 2 * n;
  double* anyZero = largest + n;  // 1 where some rule's grade is 0
  const double* position = scratch.positions.data() + o * n;
  const std::size_t stride = system.outputs.size() * n;
  double* traced = trace != nullptr ? trace->implied.data() + o * n : nullptr;
  std::fill(joined, joined + n, 0.0);
  if (wholeColumn) {
    std::fill(largest, largest + n, 0.0);
    std::fill(anyZero, anyZero + n, 0.0);
  }
  bool first = true, silentRule = false;
  for (std::size_t r = 0; r < system.rules.size(); ++r) {
    const Proposition& p = system.rules[r].consequent[o];
    const double firing = scratch.firing[r];
    double* implied = traced != nullptr ? traced + r * stride : nullptr;
    // The negated comparison also silences a rule whose strength is NaN. A silent rule is skipped
    // rather than joined as zeros, but it is remembered, since the whole-column sum has to count
    // its 0.
    if (p.set == 0 || !(firing > 0)) {
      if (implied != nullptr) std::fill(implied, implied + n, 0.0);
      silentRule = true;
      continue;
    }
    const MembershipSet& set =
        system.outputs[o].sets[static_cast<std::size_t>(std::abs(p.set) - 1)].membership;
    const double strength = ruleStrengthFor(p, firing, dialect);
    const Norm implication = system.implication->norm, join = system.aggregation->norm;
    // The offset has to match the one evaluatePoints writes with: rule first, then output, then
    // sample.
    const double* taken = scratch.consequentsTaken ? scratch.consequentGrades.data() +
                                                         (r * system.outputs.size() + o) * n
                                                   : nullptr;
    for (std::size_t k = 0; k < n; ++k) {
      const double consequent =
          taken != nullptr ? taken[k] : consequentSetGrade(p, set, position[k], dialect);
      const double ruleGrade = implication(strength, consequent, dialect);
      if (implied != nullptr) implied[k] = ruleGrade;
      // The first firing rule's grades are copied instead of being joined to the cleared array, so
      // the result does not rest on the join treating 0 as neutral, and a single rule passes
      // through without rounding.
      joined[k] = first ? ruleGrade : join(joined[k], ruleGrade, dialect);
      if (wholeColumn) {
        largest[k] = std::max(largest[k], ruleGrade);
        if (ruleGrade == 0) anyZero[k] = 1;
      }
    }
    first = false;
  }
  if (wholeColumn && !first) {
    for (std::size_t k = 0; k < n; ++k) {
      // This replaces the pairwise result: a column of 0.3, 0.4 and 0 gives 0.4, and one of 0.3,
      // 0.4 and 0.2 gives 1. One silent rule makes every sample take the largest grade.
      joined[k] = silentRule || anyZero[k] != 0 ? largest[k] : 1.0;
    }
  }
  return !first;
}

double mamdaniOutput(const FuzzySystem& system, std::size_t o, Sampling sampling,
                     EvaluationScratch& scratch, GradeDialect dialect, PointTrace* trace) {
  const int n = scratch.sampleCount;
  const bool any = aggregate(system, o, scratch, dialect, trace);
  double* y = scratch.samples.data();
  double* weight = y + n;
  for (int k = 0; k < n; ++k) {
    // Halving the two end weights turns the plain sums into the trapezoid rule for Octave's
    // sampling. They sit in the second block, behind the joined grades, which must stay as they
    // are until defuzzifySamples has read them.
    weight[k] = sampling == Sampling::kOctave && (k == 0 || k == n - 1) ? 0.5 : 1.0;
  }
  if (trace != nullptr) {
    // Copied before the test for firing rules, so a point where none fires overwrites the trace
    // with zeros instead of leaving the last point's aggregate there.
    std::copy(y, y + n, trace->aggregate.begin() + static_cast<std::ptrdiff_t>(o) * n);
  }
  if (!any) return kNan;
  const double* position = scratch.positions.data() + o * static_cast<std::size_t>(n);
  // Octave takes a maximum's ties exactly; `sum` within the rules' rounding.
  const int tieAdditions =
      sampling == Sampling::kOctave ? 0 : static_cast<int>(system.rules.size());
  return defuzzifySamples(system.defuzzification, position, y, weight, n, tieAdditions, dialect);
}

// The value of a Sugeno set at this point.
double setValue(const NamedSet& set, const EvaluationScratch& scratch, std::size_t inputCount) {
  switch (set.kind) {
    case SetKind::kConstant:
      return set.constant;
    case SetKind::kLinear: {
      // The constant term comes last, after one coefficient for each input: coefficients 2, 3, 1
      // at the inputs 4 and 5 give 1 + 8 + 15 = 24.
      double sum = set.coefficients[inputCount];
      for (std::size_t i = 0; i < inputCount; ++i) sum += set.coefficients[i] * scratch.values[i];
      return sum;
    }
    case SetKind::kFunction:
      return evaluateFormula(set.formula, scratch.values.data());
    case SetKind::kMembership:
      break;
  }
  return kNan;
}

// The point where a monotonic set reaches grade w (Tsukamoto's rules), as
// fuzzylite takes it: its inverse, the range's end where it never does.
double tsukamotoPoint(const MembershipSet& set, double w, double minimum, double maximum) {
  const double* p = set.parameters;
  switch (set.shape) {
    case Shape::kRampmf:
      // The inverse of a straight line, which works for a falling ramp too: from 10 to 20 a
      // strength of 0.25 gives 12.5, and from 20 to 10 it gives 17.5.
      return p[0] + w * (p[1] - p[0]);
    case Shape::kSigmf:
      // A sigmoid only nears 0 and 1, and the logarithm below has no finite value at either, so
      // strengths within the tolerance of them take an end of the range. The sign of the slope
      // p[0] tells which end is the high one.
      if (w >= 1 - kFuzzyliteTolerance) return p[0] >= 0 ? maximum : minimum;
      if (w <= kFuzzyliteTolerance) return p[0] >= 0 ? minimum : maximum;
      // At w = 0.5 the logarithm is 0 and the point is the crossover p[1].
      return p[1] + std::log(1.0 / w - 1.0) / -p[0];
    case Shape::kSmf: {
      const double d = p[1] - p[0];
      // Each half of the curve is a parabola with its own inverse, and they meet midway at w =
      // 0.5. From 0 to 8, a strength of 0.125 gives 8 * sqrt(0.0625) = 2. The Z shape below is the
      // same curve mirrored.
      return w <= 0.5 ? p[0] + d * std::sqrt(w / 2) : p[1] - d * std::sqrt((1 - w) / 2);
    }
    case Shape::kZmf: {
      const double d = p[1] - p[0];
      return w <= 0.5 ? p[1] - d * std::sqrt(w / 2) : p[0] + d * std::sqrt((1 - w) / 2);
    }
    case Shape::kConcavemf: {
      const double i = p[0], e = p[1];
      // A strength of 1 gives p[1] and one of 0.5 gives p[0], in either direction: with 2 and 6
      // the point for 0.5 is 10 - 4 / 0.5 = 2.
      return i <= e ? 2 * e - i - (e - i) / w : 2 * e - i + (i - e) / w;
    }
    default:
      return kNan;
  }
}

double weightedOutput(const FuzzySystem& system, std::size_t o, EvaluationScratch& scratch,
                      GradeDialect dialect, PointTrace* trace) {
  const Variable& output = system.outputs[o];
  const bool tsukamoto = system.kind == SystemKind::kTsukamoto;
  WeightedValue* pairs = scratch.pairs.data();
  int count = 0;
  for (std::size_t r = 0; r < system.rules.size(); ++r) {
    const Proposition& p = system.rules[r].consequent[o];
    const double firing = scratch.firing[r];
    if (p.set == 0 || !(firing > 0)) {
      if (trace != nullptr) trace->values[r * system.outputs.size() + o] = {kNan, 0.0};
      continue;
    }
    const NamedSet& set = output.sets[static_cast<std::size_t>(std::abs(p.set) - 1)];
    double w = firing;
    if (dialect == GradeDialect::kOctave) {
      // Octave's rule weight under a hedge: its strength to 1 / hedge.
      static const double kOctaveHedge[] = {1, 0.1, 0.5, 2, 3, 4, 1};
      // With the factor 2 a strength of 0.25 becomes 0.5. The table is indexed by the numeric
      // value of the hedge, so its entries must stay in the order of the Hedge enum.
      if (p.hedge != Hedge::kNone) w = std::pow(w, 1 / kOctaveHedge[static_cast<int>(p.hedge)]);
      if (p.set < 0) w = 1 - w;
    } else {
      w = ruleStrengthFor(p, firing, dialect);
    }
    pairs[count].value = tsukamoto
                             ? tsukamotoPoint(set.membership, w, output.minimum, output.maximum)
                             : setValue(set, scratch, system.inputs.size());
    pairs[count].weight = w;
    // Recorded before rules of equal value are merged, so the trace keeps one pair for each rule
    // and output.
    if (trace != nullptr) trace->values[r * system.outputs.size() + o] = pairs[count];
    ++count;
  }
  if (count == 0) return kNan;
  if (dialect == GradeDialect::kOctave && !tsukamoto) {
    // Octave joins the rules of one value by the aggregation method.
    WeightedValue* sorted = pairs;
    // Sorting brings equal values side by side, and a stable sort keeps rule order among them,
    // which is the order their weights are joined in. With a maximum as aggregation, the pairs (5,
    // 0.3), (2, 0.4), (5, 0.6) become (2, 0.4), (5, 0.6). Values merge only when exactly equal.
    // The kept pairs are written over the front of the same array, never ahead of the one being
    // read.
    std::stable_sort(sorted, sorted + count, [](const WeightedValue& a, const WeightedValue& b) {
      return a.value < b.value;
    });
    int kept = 0;
    for (int i = 0; i < count; ++i) {
      if (kept > 0 && sorted[kept - 1].value == sorted[i].value) {
        sorted[kept - 1].weight =
            system.aggregation->norm(sorted[kept - 1].weight, sorted[i].weight, dialect);
      } else {
        sorted[kept++] = sorted[i];
      }
    }
    count = kept;
  }
  double weights = 0, sum = 0;
  for (int i = 0; i < count; ++i) {
    sum += pairs[i].value * pairs[i].weight;
    weights += pairs[i].weight;
  }
  // The sum is returned undivided for wtsum, and any other method gets the average: the pairs (2,
  // 0.5) and (5, 0.25) sum to 2.25, and the average is 2.25 / 0.75 = 3.
  if (system.defuzzification == Defuzzification::kWtsum) return sum;
  return sum / weights;
}

}  // namespace

// Returns an empty string on success and the reason otherwise. A failed parse leaves `formula`
// without nodes, which evaluateFormula turns into NaN and formulaText into empty text. Variables
// are stored as positions in `names`, so evaluation must supply its values in that same order.
std::string parseFormula(const std::string& text, const std::vector<std::string>& names,
                         Formula& formula, std::size_t& at) {
  return FormulaParser(text, names, formula).parse(at);
}

double evaluateFormula(const Formula& formula, const double* values) {
  return formula.nodes.empty() ? kNan : evaluateNode(formula, 0, values);
}

std::string formulaText(const Formula& formula, const std::vector<std::string>& names,
                        NumberWriter writeNumber) {
  std::string text;
  if (!formula.nodes.empty()) nodeText(formula, 0, names, writeNumber, text);
  return text;
}

// The first set speaks for all of them, so an output must not mix membership sets with value sets.
// An output without sets counts as sampled.
bool isValueOutput(const Variable& output) {
  return !output.sets.empty() && output.sets[0].kind != SetKind::kMembership;
}

bool samplingByName(const std::string& name, Sampling& sampling) {
  const Sampling samplings[] = {Sampling::kSum, Sampling::kOctave, Sampling::kFuzzylite};
  // Compares with samplingName's own strings, so each name is written in one place. An unknown
  // name returns false and leaves `sampling` as it was.
  const Sampling* found = std::find_if(std::begin(samplings), std::end(samplings),
                                       [&name](Sampling s) { return name == samplingName(s); });
  if (found == std::end(samplings)) return false;
  sampling = *found;
  return true;
}

int defaultSamples(Sampling sampling) {
  return sampling == Sampling::kFuzzylite ? kFuzzyliteDefaultSamples : kDefaultFileSamples;
}

const char* samplingName(Sampling sampling) {
  switch (sampling) {
    case Sampling::kSum:
      return "sum";
    case Sampling::kOctave:
      return "octave";
    case Sampling::kFuzzylite:
      return "fuzzylite";
  }
  return "";
}

EvaluationScratch makeScratch(const FuzzySystem& system, int sampleCount, Sampling sampling) {
  EvaluationScratch scratch;
  scratch.firing.assign(system.rules.size(), 0.0);
  scratch.values.assign(system.inputs.size() + system.outputs.size(), 0.0);
  // Four blocks for each sample: joined grades, weights and the two columns of Octave's drastic
  // sum. They and the pairs are sized for one output, since outputs are evaluated one after
  // another; only the positions are held for all outputs.
  scratch.samples.assign(4 * static_cast<std::size_t>(sampleCount), 0.0);
  scratch.pairs.assign(system.rules.size(), WeightedValue{0.0, 0.0});
  scratch.positions.assign(system.outputs.size() * static_cast<std::size_t>(sampleCount), 0.0);
  scratch.sampleCount = sampleCount;
  placeSamples(system, sampling, scratch);
  return scratch;
}

namespace {

// Octave's linspace counts its upper half down from the maximum and puts
// an odd count's middle point at the mean of the ends: its positions differ
// from the minimum's steps in their last bits, and a maximum's ties with them.
void placeAsOctaveLinspace(const Variable& output, double step, int n, double* position) {
  // With n = 5 this sets samples 3 and 4 from the maximum down, and the next line sets sample 2;
  // samples 0 and 1 keep the steps counted up from the minimum.
  for (int k = (n + 1) / 2; k < n; ++k) position[k] = output.maximum - (n - 1 - k) * step;
  if (n % 2 == 1) position[n / 2] = (output.minimum + output.maximum) / 2;
}

}  // namespace

void placeSamples(const FuzzySystem& system, Sampling sampling, EvaluationScratch& scratch) {
  const int n = scratch.sampleCount;
  const bool midpoints = sampling == Sampling::kFuzzylite;
  for (std::size_t o = 0; o < system.outputs.size(); ++o) {
    const Variable& output = system.outputs[o];
    // Midpoints cut the range into n cells, while the other samplings have n - 1 gaps between
    // points that include both ends. Over 0 to 10 with n = 5 that is 1, 3, 5, 7, 9 against 0, 2.5,
    // 5, 7.5, 10.
    const double step = (output.maximum - output.minimum) / (midpoints ? n : n - 1);
    double* position = scratch.positions.data() + o * static_cast<std::size_t>(n);
    for (int k = 0; k < n; ++k) {
      // The last point is the maximum itself, as linspace gives it.
      position[k] = midpoints ? output.minimum + (k + 0.5) * step
                              : (k == n - 1 ? output.maximum : output.minimum + k * step);
    }
    if (sampling == Sampling::kOctave) placeAsOctaveLinspace(output, step, n, position);
  }
  scratch.placedBy = sampling;
  scratch.givenPositions = false;
}

// The arrays are flat, with the rule as the outermost index, then the input or output, then the
// sample. `sampleCount` must equal the scratch's, because evaluation computes its offsets into the
// trace from the scratch. Left-out inputs and silent rules' values show as NaN, which sets them
// apart from a true 0.
PointTrace makeTrace(const FuzzySystem& system, int sampleCount) {
  const std::size_t rules = system.rules.size(), outputs = system.outputs.size();
  const auto samples = static_cast<std::size_t>(sampleCount);
  PointTrace trace;
  trace.grades.assign(rules * system.inputs.size(), kNan);
  trace.firing.assign(rules, 0.0);
  trace.implied.assign(rules * outputs * samples, 0.0);
  trace.aggregate.assign(outputs * samples, 0.0);
  trace.values.assign(rules * outputs, WeightedValue{kNan, 0.0});
  return trace;
}

namespace {

GradeDialect dialectOf(Sampling sampling) {
  // Plain summing shares Octave's grades, hedges and norms; it differs from Octave's sampling only
  // in the sample positions, the end weights and the tolerance for ties.
  return sampling == Sampling::kFuzzylite ? GradeDialect::kFuzzylite : GradeDialect::kOctave;
}

void placeFor(const FuzzySystem& system, Sampling sampling, EvaluationScratch& scratch) {
  // Positions are computed again only when the sampling has changed since they were placed.
  // Positions marked as given are kept whatever the sampling, until placeSamples is called
  // directly and clears the mark.
  if (!scratch.givenPositions && scratch.placedBy != sampling) {
    placeSamples(system, sampling, scratch);
  }
}

// The first `outputCount` outputs at `inputs`, the samples placed.
void evaluateOutputs(const FuzzySystem& system, const double* inputs, Sampling sampling,
                     EvaluationScratch& scratch, double* outputs, std::size_t outputCount,
                     PointTrace* trace) {
  const GradeDialect dialect = dialectOf(sampling);
  const std::size_t inputCount = system.inputs.size();
  for (std::size_t i = 0; i < inputCount; ++i) scratch.values[i] = inputs[i];
  for (std::size_t r = 0; r < system.rules.size(); ++r) {
    const double firing =
        firingStrength(system, system.rules[r], inputs, dialect,
                       trace != nullptr ? trace->grades.data() + r * inputCount : nullptr);
    // The trace takes the strength as computed, before the threshold below, so it can show a small
    // positive strength for a rule that then counts as silent.
    if (trace != nullptr) trace->firing[r] = firing;
    // fuzzylite triggers a rule only when its strength is more than its
    // tolerance above 0.
    const bool fires =
        dialect == GradeDialect::kFuzzylite ? firing >= kFuzzyliteTolerance : firing > 0;
    scratch.firing[r] = fires ? firing : 0.0;
  }
  for (std::size_t o = 0; o < outputCount; ++o) {
    // A Tsukamoto system has to be named here because its outputs hold membership sets and would
    // otherwise be sampled. For the other kinds the choice is made output by output, so one system
    // can mix both.
    const bool weighted = system.kind == SystemKind::kTsukamoto || isValueOutput(system.outputs[o]);
    outputs[o] = weighted ? weightedOutput(system, o, scratch, dialect, trace)
                          : mamdaniOutput(system, o, sampling, scratch, dialect, trace);
    // The values hold the inputs first and then the outputs in order. Storing each result before
    // the next output is evaluated lets a later output's formula read it at this same point.
    scratch.values[inputCount + o] = outputs[o];
  }
}

}  // namespace

void evaluatePoint(const FuzzySystem& system, const double* inputs, Sampling sampling,
                   EvaluationScratch& scratch, double* outputs, PointTrace* trace) {
  placeFor(system, sampling, scratch);
  evaluateOutputs(system, inputs, sampling, scratch, outputs, system.outputs.size(), trace);
}

void evaluatePoints(const FuzzySystem& system, const double* points, int count, int outputCount,
                    Sampling sampling, EvaluationScratch& scratch, double* outputs) {
  // Has to come before the grades below are taken, since they belong to the positions in force at
  // that moment.
  placeFor(system, sampling, scratch);
  const GradeDialect dialect = dialectOf(sampling);
  const std::size_t n = static_cast<std::size_t>(scratch.sampleCount);
  const std::size_t outputTotal = system.outputs.size();
  // The output sets' grades depend on the sample positions and the rules but not on the inputs, so
  // they are computed once here and read back for each point. In exchange the table needs a value
  // for each rule, output and sample.
  scratch.consequentGrades.assign(system.rules.size() * outputTotal * n, 0.0);
  for (std::size_t r = 0; r < system.rules.size(); ++r) {
    for (std::size_t o = 0; o < outputTotal; ++o) {
      const Proposition& p = system.rules[r].consequent[o];
      const Variable& output = system.outputs[o];
      if (p.set == 0 || isValueOutput(output)) continue;
      const MembershipSet& set =
          output.sets[static_cast<std::size_t>(std::abs(p.set) - 1)].membership;
      const double* position = scratch.positions.data() + o * n;
      double* grades = scratch.consequentGrades.data() + (r * outputTotal + o) * n;
      for (std::size_t k = 0; k < n; ++k)
        grades[k] = consequentSetGrade(p, set, position[k], dialect);
    }
  }
  // While this is set, aggregate() reads the table instead of grading the sets. It must be cleared
  // after the loop, or a later evaluatePoint with another sampling would use grades taken at the
  // old positions.
  scratch.consequentsTaken = true;
  const std::size_t inputCount = system.inputs.size();
  const auto asked = static_cast<std::size_t>(outputCount);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    // Points and results are packed without gaps: each point takes one value per input and each
    // result `outputCount` values. Only the first `outputCount` outputs are evaluated, so it must
    // not exceed the system's number of outputs.
    evaluateOutputs(system, points + i * inputCount, sampling, scratch, outputs + i * asked, asked,
                    nullptr);
  }
  scratch.consequentsTaken = false;
}

namespace {
// Both name tables are indexed by the enum's numeric value, so their order must follow the enums.
// The searches by name stop at the last enumerator, kWtsum and kHybrid, and a value added after it
// needs a name here and a new loop bound.
const char* const kDefuzzificationNames[] = {"centroid", "bisector", "mom",  "som",
                                             "lom",      "wtaver",   "wtsum"};
const char* const kSystemKindNames[] = {"mamdani", "sugeno", "tsukamoto", "hybrid"};
}  // namespace

const char* defuzzificationName(Defuzzification method) {
  return kDefuzzificationNames[static_cast<int>(method)];
}

// Matches the exact lower-case name; `method` is written only when one is found.
bool defuzzificationByName(const std::string& name, Defuzzification& method) {
  for (int m = 0; m <= static_cast<int>(Defuzzification::kWtsum); ++m) {
    if (name == kDefuzzificationNames[m]) {
      method = static_cast<Defuzzification>(m);
      return true;
    }
  }
  return false;
}

const char* systemKindName(SystemKind kind) { return kSystemKindNames[static_cast<int>(kind)]; }

bool systemKindByName(const std::string& name, SystemKind& kind) {
  for (int k = 0; k <= static_cast<int>(SystemKind::kHybrid); ++k) {
    if (name == kSystemKindNames[k]) {
      kind = static_cast<SystemKind>(k);
      return true;
    }
  }
  return false;
}

}  // namespace fuzzy
