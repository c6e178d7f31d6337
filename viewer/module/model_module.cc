// The page's module: the calls that model_module.h declares, each with its
// contract there, over the rule base in force, its evaluation and its texts.

#include "model_module.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "fuzzy/rule_base.h"
#include "fuzzy/rule_base_model.h"
#include "text/address_text.h"
#include "text/fis_reader.h"
#include "text/fis_writer.h"
#include "text/line_buffer.h"
#include "text/program_model.h"

namespace {

using fuzzy::ModelProblem;
using fuzzy::RuleBaseModel;

// The problems of an edit that are not the model's own, after ModelProblem's codes.
enum EditProblem {
  kNoSuchItem = 20,  // no such variable, set or rule
  kSetInUse = 21,    // a set that a rule picks cannot be dropped
  kNoRoom =
      22,  // the variable holds kMaxModelSets sets already, or the rule base kMaxModelRules rules
  kNoMemory = 23,  // the evaluation's storage cannot be had
};

// The page opens with the program's rule base in the model: a header whose
// grid is more than the model holds stops the build here, in one line.
static_assert(
    fuzzy::kGridPointCount <= fuzzy::kMaxModelGridPoints &&
        kProgramSampleCounts[0] <= fuzzy::kMaxModelSamples &&
        kProgramSampleCounts[1] <= fuzzy::kMaxModelSamples &&
        kProgramSampleCounts[2] <= fuzzy::kMaxModelSamples,
    "the viewer page holds at most kMaxModelGridPoints grid points, kMaxModelSamples samples "
    "a variable: the header's grid has more (-DFUZZYBRAKE_VIEWER=OFF builds the program "
    "without the page)");

constexpr int kMaxPairs = fuzzy::kMaxModelGridPoints / 2;  // an output has 2 samples at least
constexpr std::size_t kInputCapacity =
    (kMaxFisTextSize > kMaxAddressTextSize ? kMaxFisTextSize : kMaxAddressTextSize) + 1;
// A column of the largest grid, one number a line.
constexpr std::size_t kOutputCapacity =
    static_cast<std::size_t>(fuzzy::kMaxModelGridPoints) * kMaxRealTextLength;
static_assert(kOutputCapacity >= kMaxFisTextSize, "a FIS text fits in the output");

// The rule base in force and the grid steps chosen for it.
struct ModelInForce {
  RuleBaseModel model;
  GridSteps steps;
};

ModelInForce inForce;
// Its evaluation, made anew for each model, so that the storage of the last
// one is given back whole before the next is had: the memory then holds the
// largest grid once.
fuzzy::ModelEvaluation* evaluation = nullptr;
RuleBaseModel programModel;
fuzzy::ModelEvaluation programEvaluation;
bool programReady = false;

char input[kInputCapacity];
char output[kOutputCapacity];
char message[kFisMessageCapacity > kAddressMessageCapacity ? kFisMessageCapacity
                                                           : kAddressMessageCapacity];
double crispValues[kMaxPairs];
double programCrispValues[kMaxPairs];
double writtenCrispValues[kMaxPairs];
RealLineCache lineCache;

// One point's explanation (modelExplainPoint()): each rule's three numbers,
// then each output sample's rule outputs and aggregate, then two crisp values.
constexpr int kMaxPointValues =
    fuzzy::kMaxModelRules * 3 + fuzzy::kMaxModelSamples * (fuzzy::kMaxModelRules + 1) + 2;
// The fine grid of the output over which the continuous crisp value is taken.
constexpr int kFineSamples = 20001;
double pointValues[kMaxPointValues];
// The model in force as the field's, evaluated at one point by
// modelExplainPoint() over the output's samples and over the fine grid;
// made at the first explanation of each model.
struct PointExplainer {
  fuzzy::FuzzySystem system;
  fuzzy::EvaluationScratch scratch;
  fuzzy::EvaluationScratch fine;
  fuzzy::PointTrace trace;
  bool ready = false;
};
PointExplainer explainer;
// The output samples and Total_Mui as the column files write them (modelWrittenCrisp()).
double writtenPositions[fuzzy::kMaxModelSamples];
double writtenGrades[fuzzy::kMaxModelSamples];

fuzzy::ModelCheck lastProblem{};
double largestDifference = 0;

int refuse(int problem, int variable, int item) {
  lastProblem = {static_cast<ModelProblem>(problem), variable, item};
  return problem;
}

bool evaluateInto(fuzzy::ModelEvaluation*& into, const RuleBaseModel& model) {
  delete into;
  into = new (std::nothrow) fuzzy::ModelEvaluation;
  return into != nullptr && into->evaluate(model);
}

// Puts `candidate` in force when checkModel() passes it and it can be
// evaluated; else gives the problem and leaves the model in force as it was.
int commit(const ModelInForce& candidate) {
  const fuzzy::ModelCheck check = fuzzy::checkModel(candidate.model);
  if (check.problem != ModelProblem::kModelUsable) {
    lastProblem = check;  // with the condition that failed, which its words name
    return static_cast<int>(check.problem);
  }
  if (!evaluateInto(evaluation, candidate.model)) {
    // The model in force had its storage: it has it again.
    evaluateInto(evaluation, inForce.model);
    return refuse(kNoMemory, -1, -1);
  }
  inForce = candidate;
  explainer.ready = false;
  lastProblem = {};
  return 0;
}

bool isVariable(int v) { return v >= 0 && v < fuzzy::kModelVariableCount; }
bool isSet(int v, int s) {
  return isVariable(v) && s >= 0 && s < inForce.model.variables[v].setCount;
}
bool isRule(int r) { return r >= 0 && r < inForce.model.ruleCount; }

// The name in the first `length` bytes of modelInput(), into `name`; a name
// that is not plain is left for checkModel() to refuse.
void takeName(fuzzy::ModelName& name, int length) {
  const bool given = length > 0 && length <= fuzzy::kMaxNameLength;
  if (!given || !fuzzy::setModelName(name, input, static_cast<std::size_t>(length))) {
    name.text[0] = '\0';
  }
}

int setText(std::string_view text) {
  std::memcpy(message, text.data(), text.size());
  message[text.size()] = '\0';
  return -1;
}

void ensureProgram() {
  if (programReady) return;
  fromProgramRules(fuzzy::kRules, fuzzy::kRuleCount, programModel);
  programEvaluation.evaluate(programModel);
  programReady = true;
}

// The crisp outputs of `from` at each pair, NaN where nothing fires, into `into`.
void crispInto(const fuzzy::ModelEvaluation& from, double* into) {
  const fuzzy::CrispValue* crisp = from.crisp();
  for (int p = 0; p < from.shape().pairCount; ++p) {
    into[p] = crisp[p].fires ? crisp[p].value : NAN;
  }
}

// Whether the program writes `a` and `b` as one text: crisp outputs that
// agree to every digit written differ by rounding alone (a centroid of 5 in
// one and 5.000000000000001 in the other), and do not count as a change.
bool sameText(double a, double b) {
  char first[kMaxRealTextLength];
  char second[kMaxRealTextLength];
  const char* firstEnd = formatReal(a, first);
  const char* secondEnd = formatReal(b, second);
  return std::string_view(first, firstEnd - first) == std::string_view(second, secondEnd - second);
}

// Lines of one number each, from `first`, `stride` doubles apart, into the output.
int writeLines(const double* first, int count, int stride) {
  char* end = output;
  for (int i = 0; i < count; ++i) {
    const std::string_view line = lineCache.lineOf(first[static_cast<std::size_t>(i) * stride]);
    if (static_cast<std::size_t>(output + kOutputCapacity - end) < line.size()) break;
    std::memcpy(end, line.data(), line.size());
    end += line.size();
  }
  return static_cast<int>(end - output);
}

}  // namespace

extern "C" {

// -- the model in force, loaded and written ------------------------------------

EMSCRIPTEN_KEEPALIVE char* modelInput() { return input; }
EMSCRIPTEN_KEEPALIVE int modelInputCapacity() { return static_cast<int>(kInputCapacity); }
EMSCRIPTEN_KEEPALIVE const char* modelText() { return output; }
EMSCRIPTEN_KEEPALIVE const char* modelMessage() { return message; }

EMSCRIPTEN_KEEPALIVE int modelLoadProgram() {
  ensureProgram();
  return commit({programModel, {}});
}

// Puts the FIS text of `size` bytes in modelInput() in force: 0, or -1 with
// the reader's one line in modelMessage() and the model left as it was. A
// text longer than the input is given as its first modelInputCapacity()
// bytes, which the reader refuses by their size.
EMSCRIPTEN_KEEPALIVE int modelLoadFis(int size) {
  if (size < 0 || static_cast<std::size_t>(size) > kInputCapacity) return setText("no text");
  ModelInForce read{{}, {}};
  const FisReadResult result = readFisText(input, static_cast<std::size_t>(size), read.model);
  if (!result.ok) return setText(result.message);
  if (commit(read) != 0) return setText("the rule base in the file cannot be evaluated");
  return 0;
}

EMSCRIPTEN_KEEPALIVE int modelLoadAddress(int size, int older) {
  if (size < 0 || static_cast<std::size_t>(size) > kInputCapacity) return setText("no text");
  ModelInForce read{{}, {}};
  const AddressReadResult result =
      older != 0 ? readOlderAddressRules(input, static_cast<std::size_t>(size), read.model)
                 : readAddressText(input, static_cast<std::size_t>(size), read.model, read.steps);
  if (!result.ok) return setText(result.message);
  if (commit(read) != 0) return setText("the rule base in the address cannot be evaluated");
  return 0;
}

EMSCRIPTEN_KEEPALIVE int modelWriteFis() {
  return static_cast<int>(writeModelFisText(inForce.model, output, kOutputCapacity));
}
EMSCRIPTEN_KEEPALIVE int modelWriteAddress() {
  return static_cast<int>(writeAddressText(inForce.model, inForce.steps, output, kOutputCapacity));
}

// -- the model in force, read ----------------------------------------------------

EMSCRIPTEN_KEEPALIVE const char* modelName() { return inForce.model.name.text; }
EMSCRIPTEN_KEEPALIVE const char* modelVariableName(int v) {
  return isVariable(v) ? inForce.model.variables[v].name.text : "";
}
EMSCRIPTEN_KEEPALIVE double modelVariableValue(int v, int which) {
  if (!isVariable(v)) return NAN;
  const fuzzy::ModelVariable& variable = inForce.model.variables[v];
  const double values[] = {variable.rangeLow, variable.rangeHigh, inForce.steps.step[v],
                           variable.grid.first, variable.grid.last};
  return which >= 0 && which < 5 ? values[which] : NAN;
}
EMSCRIPTEN_KEEPALIVE int modelSampleCount(int v) {
  return isVariable(v) ? inForce.model.variables[v].grid.count : 0;
}
EMSCRIPTEN_KEEPALIVE int modelSetCount(int v) {
  return isVariable(v) ? inForce.model.variables[v].setCount : 0;
}
EMSCRIPTEN_KEEPALIVE const char* modelSetName(int v, int s) {
  return isSet(v, s) ? inForce.model.variables[v].sets[s].name.text : "";
}
EMSCRIPTEN_KEEPALIVE double modelSetCorner(int v, int s, int which) {
  if (!isSet(v, s) || which < 0 || which > 2) return NAN;
  const fuzzy::TriangularSet& shape = inForce.model.variables[v].sets[s].shape;
  return which == 0 ? shape.lowerFoot : which == 1 ? shape.peak : shape.upperFoot;
}
EMSCRIPTEN_KEEPALIVE int modelRuleCount() { return inForce.model.ruleCount; }
EMSCRIPTEN_KEEPALIVE int modelMaxRules() { return fuzzy::kMaxModelRules; }
EMSCRIPTEN_KEEPALIVE int modelMaxAddressLength() { return static_cast<int>(kMaxAddressTextSize); }
EMSCRIPTEN_KEEPALIVE int modelMaxNameLength() { return fuzzy::kMaxNameLength; }
EMSCRIPTEN_KEEPALIVE int modelSignificantDigits() { return fuzzy::kSignificantDigits; }
EMSCRIPTEN_KEEPALIVE int modelRuleSet(int r, int v) {
  return isRule(r) && isVariable(v) ? inForce.model.rules[r].setIndex[v] : -1;
}
EMSCRIPTEN_KEEPALIVE double modelRuleWeight(int r) {
  return isRule(r) ? inForce.model.rules[r].weight : NAN;
}
EMSCRIPTEN_KEEPALIVE int modelRuleConnective(int r) {
  return isRule(r) ? static_cast<int>(inForce.model.rules[r].connective) : -1;
}
EMSCRIPTEN_KEEPALIVE int modelMethod(int kind) {
  const fuzzy::ModelMethods& m = inForce.model.methods;
  const int values[] = {static_cast<int>(m.andMethod), static_cast<int>(m.orMethod),
                        static_cast<int>(m.implication), static_cast<int>(m.aggregation),
                        static_cast<int>(m.defuzzification)};
  return kind >= 0 && kind < 5 ? values[kind] : -1;
}

// -- the model in force, changed -------------------------------------------------

EMSCRIPTEN_KEEPALIVE int modelProblemVariable() { return lastProblem.variable; }
EMSCRIPTEN_KEEPALIVE int modelProblemItem() { return lastProblem.item; }
EMSCRIPTEN_KEEPALIVE const char* modelProblemText() {
  const char* const editWords[] = {"no such variable, set or rule",
                                   "a rule picks the set: it cannot be dropped", nullptr,
                                   "no memory for the evaluation"};
  const int problem = static_cast<int>(lastProblem.problem);
  if (problem == kNoRoom) {
    std::snprintf(message, sizeof message, "no room: at most %d sets a variable and %d rules",
                  fuzzy::kMaxModelSets, fuzzy::kMaxModelRules);
  } else if (problem >= kNoSuchItem && problem <= kNoMemory) {
    setText(editWords[problem - kNoSuchItem]);
  } else {
    describeModelProblem(inForce.model, lastProblem, message, sizeof message);
  }
  return message;
}

EMSCRIPTEN_KEEPALIVE int modelRename(int length) {
  ModelInForce candidate = inForce;
  takeName(candidate.model.name, length);
  return commit(candidate);
}
EMSCRIPTEN_KEEPALIVE int modelRenameVariable(int v, int length) {
  if (!isVariable(v)) return refuse(kNoSuchItem, v, -1);
  ModelInForce candidate = inForce;
  takeName(candidate.model.variables[v].name, length);
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int modelSetRange(int v, double low, double high) {
  if (!isVariable(v)) return refuse(kNoSuchItem, v, -1);
  ModelInForce candidate = inForce;
  fuzzy::ModelVariable& variable = candidate.model.variables[v];
  variable.rangeLow = low;
  variable.rangeHigh = high;
  // Ends that are no range are refused by the model's check, which says why.
  if (!(low < high)) return commit(candidate);
  if (!setVariableGrid(variable, v, candidate.steps.step[v])) {
    return refuse(static_cast<int>(ModelProblem::kBadGrid), v, -1);
  }
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int modelSetStep(int v, double step) {
  if (!isVariable(v)) return refuse(kNoSuchItem, v, -1);
  ModelInForce candidate = inForce;
  if (!setVariableGrid(candidate.model.variables[v], v, step)) {
    return refuse(static_cast<int>(ModelProblem::kBadGrid), v, -1);
  }
  candidate.steps.step[v] = step;
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int modelAddSet(int v, int length, double lowerFoot, double peak,
                                     double upperFoot) {
  if (!isVariable(v)) return refuse(kNoSuchItem, v, -1);
  ModelInForce candidate = inForce;
  fuzzy::ModelVariable& variable = candidate.model.variables[v];
  if (variable.setCount == fuzzy::kMaxModelSets) return refuse(kNoRoom, v, variable.setCount);
  fuzzy::ModelSet& set = variable.sets[variable.setCount++];
  takeName(set.name, length);
  set.shape = {lowerFoot, peak, upperFoot};
  return commit(candidate);
}
EMSCRIPTEN_KEEPALIVE int modelRenameSet(int v, int s, int length) {
  if (!isSet(v, s)) return refuse(kNoSuchItem, v, s);
  ModelInForce candidate = inForce;
  takeName(candidate.model.variables[v].sets[s].name, length);
  return commit(candidate);
}
EMSCRIPTEN_KEEPALIVE int modelMoveSet(int v, int s, double lowerFoot, double peak,
                                      double upperFoot) {
  if (!isSet(v, s)) return refuse(kNoSuchItem, v, s);
  ModelInForce candidate = inForce;
  candidate.model.variables[v].sets[s].shape = {lowerFoot, peak, upperFoot};
  return commit(candidate);
}
EMSCRIPTEN_KEEPALIVE int modelDropSet(int v, int s) {
  if (!isSet(v, s)) return refuse(kNoSuchItem, v, s);
  ModelInForce candidate = inForce;
  RuleBaseModel& model = candidate.model;
  for (int r = 0; r < model.ruleCount; ++r) {
    if (model.rules[r].setIndex[v] == s) return refuse(kSetInUse, v, s);
  }
  for (int r = 0; r < model.ruleCount; ++r) {
    if (model.rules[r].setIndex[v] > s) --model.rules[r].setIndex[v];
  }
  fuzzy::ModelVariable& variable = model.variables[v];
  for (int t = s; t + 1 < variable.setCount; ++t) variable.sets[t] = variable.sets[t + 1];
  --variable.setCount;
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int modelSetRule(int r, int first, int second, int out, double weight,
                                      int connective) {
  ModelInForce candidate = inForce;
  RuleBaseModel& model = candidate.model;
  if (r == model.ruleCount && r == fuzzy::kMaxModelRules) return refuse(kNoRoom, -1, r);
  if (r < 0 || r > model.ruleCount) return refuse(kNoSuchItem, -1, r);
  if (r == model.ruleCount) ++model.ruleCount;
  fuzzy::ModelRule& rule = model.rules[r];
  rule.setIndex[fuzzy::kFirstInput] = first;
  rule.setIndex[fuzzy::kSecondInput] = second;
  rule.setIndex[fuzzy::kOutput] = out;
  rule.weight = weight;
  // An integer outside the enumeration is checked as one, not converted.
  rule.connective = connective == 0   ? fuzzy::Connective::kAnd
                    : connective == 1 ? fuzzy::Connective::kOr
                                      : static_cast<fuzzy::Connective>(2);
  return commit(candidate);
}
EMSCRIPTEN_KEEPALIVE int modelDropRule(int r) {
  if (!isRule(r)) return refuse(kNoSuchItem, -1, r);
  ModelInForce candidate = inForce;
  RuleBaseModel& model = candidate.model;
  for (int t = r; t + 1 < model.ruleCount; ++t) model.rules[t] = model.rules[t + 1];
  --model.ruleCount;
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int modelSetMethod(int kind, int value) {
  if (kind < 0 || kind > 4) return refuse(kNoSuchItem, -1, kind);
  ModelInForce candidate = inForce;
  fuzzy::ModelMethods& m = candidate.model.methods;
  switch (kind) {
    case 0:
      m.andMethod = static_cast<fuzzy::AndMethod>(value);
      break;
    case 1:
      m.orMethod = static_cast<fuzzy::OrMethod>(value);
      break;
    case 2:
      m.implication = static_cast<fuzzy::ImplicationMethod>(value);
      break;
    case 3:
      m.aggregation = static_cast<fuzzy::AggregationMethod>(value);
      break;
    default:
      m.defuzzification = static_cast<fuzzy::Defuzzification>(value);
      break;
  }
  return commit(candidate);
}

// -- the evaluation of the model in force ---------------------------------------
// Pairs (first input, second input) and points (a pair, then an output
// sample) in grid order: the first input slowest, the output fastest.

EMSCRIPTEN_KEEPALIVE int modelPairCount() { return evaluation->shape().pairCount; }
EMSCRIPTEN_KEEPALIVE int modelPointCount() { return evaluation->shape().pointCount; }
EMSCRIPTEN_KEEPALIVE const double* modelSamples(int v) {
  return isVariable(v) ? evaluation->samples(v) : nullptr;
}
EMSCRIPTEN_KEEPALIVE const double* modelFiring(int r) {
  return isRule(r) ? evaluation->firing(r) : nullptr;
}
EMSCRIPTEN_KEEPALIVE const double* modelRuleOutput(int r) {
  return isRule(r) ? evaluation->ruleOutput(r) : nullptr;
}
EMSCRIPTEN_KEEPALIVE const double* modelSetGrades(int v, int s) {
  return isSet(v, s) ? evaluation->setGrades(v, s) : nullptr;
}
EMSCRIPTEN_KEEPALIVE const double* modelTotalMui() { return evaluation->totalMui(); }
EMSCRIPTEN_KEEPALIVE const double* modelCrisp() {
  crispInto(*evaluation, crispValues);
  return crispValues;
}

EMSCRIPTEN_KEEPALIVE int modelNumberText(double value, int digits) {
  const char* end =
      digits == 0 ? formatReal(value, output) : formatRealWithDigits(value, digits, output);
  return static_cast<int>(end - output);
}

EMSCRIPTEN_KEEPALIVE int modelLines(const double* first, int count, int stride) {
  return first != nullptr && count > 0 ? writeLines(first, count, stride) : 0;
}

// Column file n (1 to 8) of the model in force as the program writes it, in
// modelText(): the first input, rule 1's grade of it, the second input, rule
// 1's grade of it, the output, rule 1's grade of it, rule 1's output and
// Total_Mui, one number a line at each point in grid order. Gives the length.
EMSCRIPTEN_KEEPALIVE int modelColumnFile(int n) {
  constexpr int kColumnFiles = 8;
  if (n < 1 || n > kColumnFiles) return 0;
  const fuzzy::ModelShape& shape = evaluation->shape();
  if (n == 7) return writeLines(evaluation->ruleOutput(0), shape.pointCount, 1);
  if (n == 8) return writeLines(evaluation->totalMui(), shape.pointCount, 1);
  // A coordinate or its grade: the value at sample i of variable v, repeated
  // over the points whose v-th coordinate it is.
  const int v = (n - 1) / 2;
  const double* values = n % 2 == 1 ? evaluation->samples(v)
                                    : evaluation->setGrades(v, inForce.model.rules[0].setIndex[v]);
  const int* counts = shape.sampleCounts;
  const int repeat = v == fuzzy::kFirstInput    ? counts[1] * counts[2]
                     : v == fuzzy::kSecondInput ? counts[2]
                                                : 1;
  char* end = output;
  for (int point = 0; point < shape.pointCount; ++point) {
    const std::string_view line = lineCache.lineOf(values[(point / repeat) % counts[v]]);
    std::memcpy(end, line.data(), line.size());
    end += line.size();
  }
  return static_cast<int>(end - output);
}

// -- what the model in force changes --------------------------------------------

// Compares the crisp output of the model in force with the program's own at
// each pair of the program's grid: gives the count of pairs where they
// differ (one fires and the other not, or both, written in other texts), or -1
// where the two grids of inputs differ. modelCrisp() and
// modelProgramCrisp() then hold each one's, and modelLargestDifference()
// points to the largest difference where both fire (0 where none).
EMSCRIPTEN_KEEPALIVE int modelCompare() {
  ensureProgram();
  largestDifference = 0;
  const fuzzy::ModelShape& ours = evaluation->shape();
  const fuzzy::ModelShape& program = programEvaluation.shape();
  for (int v = 0; v < fuzzy::kOutput; ++v) {
    if (ours.sampleCounts[v] != program.sampleCounts[v]) return -1;
    for (int i = 0; i < ours.sampleCounts[v]; ++i) {
      if (evaluation->samples(v)[i] != programEvaluation.samples(v)[i]) return -1;
    }
  }
  crispInto(*evaluation, crispValues);
  crispInto(programEvaluation, programCrispValues);
  int differing = 0;
  for (int p = 0; p < ours.pairCount; ++p) {
    const double a = crispValues[p];
    const double b = programCrispValues[p];
    if (std::isnan(a) && std::isnan(b)) continue;
    if (!std::isnan(a) && !std::isnan(b) && sameText(a, b)) continue;
    ++differing;
    if (!std::isnan(a) && !std::isnan(b))
      largestDifference = std::fmax(largestDifference, std::fabs(a - b));
  }
  return differing;
}
// -- one point anywhere in the inputs' ranges ----------------------------------

// The rule base in force at (first, second), which need not be grid samples,
// into modelPointValues(): for each rule its grade of each input and its
// firing strength; for each output sample each rule's output and the
// aggregate; then the crisp output by the model's defuzzification over the
// output samples, and the same over a fine grid of the output's range, as a
// toolbox with a fine output resolution gives it (both NaN where no rule
// fires). Gives the count written.
EMSCRIPTEN_KEEPALIVE int modelExplainPoint(double first, double second) {
  const RuleBaseModel& model = inForce.model;
  const int outputs = evaluation->shape().sampleCounts[fuzzy::kOutput];
  const double* outputSamples = evaluation->samples(fuzzy::kOutput);
  if (!explainer.ready) {
    explainer.system = fuzzy::systemOf(model);
    explainer.scratch = fuzzy::makeScratch(explainer.system, outputs);
    std::copy_n(outputSamples, outputs, explainer.scratch.positions.begin());
    explainer.scratch.givenPositions = true;
    explainer.trace = fuzzy::makeTrace(explainer.system, outputs);
    explainer.fine = fuzzy::makeScratch(explainer.system, kFineSamples);
    const fuzzy::ModelGrid fine{outputSamples[0], outputSamples[outputs - 1], kFineSamples};
    for (int k = 0; k < kFineSamples; ++k) explainer.fine.positions[k] = fuzzy::gridSample(fine, k);
    explainer.fine.givenPositions = true;
    explainer.ready = true;
  }
  const double point[] = {first, second};
  double crisp = 0;
  const fuzzy::PointTrace& trace = explainer.trace;
  fuzzy::evaluatePoint(explainer.system, point, fuzzy::Sampling::kSum, explainer.scratch, &crisp,
                       &explainer.trace);
  double* out = pointValues;
  for (int r = 0; r < model.ruleCount; ++r) {
    *out++ = trace.grades[2 * r + fuzzy::kFirstInput];
    *out++ = trace.grades[2 * r + fuzzy::kSecondInput];
    *out++ = trace.firing[r];
  }
  for (int k = 0; k < outputs; ++k) {
    for (int r = 0; r < model.ruleCount; ++r) *out++ = trace.implied[r * outputs + k];
    *out++ = trace.aggregate[k];
  }
  *out++ = crisp;
  double continuous = 0;
  fuzzy::evaluatePoint(explainer.system, point, fuzzy::Sampling::kSum, explainer.fine, &continuous);
  *out++ = continuous;
  return static_cast<int>(out - pointValues);
}
EMSCRIPTEN_KEEPALIVE const double* modelPointValues() { return pointValues; }

// A number as the program's files hold it: its text read back.
static double asWritten(double value) {
  char text[kMaxRealTextLength + 1];
  *formatReal(value, text) = '\0';
  return std::strtod(text, nullptr);
}

// The crisp output at each pair as fuzzybrake-plot takes it from the
// program's files: by the model's defuzzification of Total_Mui as written,
// over the output samples as written (0.333333 for a third), each text read
// back, and ties decided by the plot tool's bound on the rules (it does not
// know the count); NaN where no rule fires.
EMSCRIPTEN_KEEPALIVE const double* modelWrittenCrisp() {
  const fuzzy::ModelShape& shape = evaluation->shape();
  const int outputs = shape.sampleCounts[fuzzy::kOutput];
  const double* totals = evaluation->totalMui();
  for (int k = 0; k < outputs; ++k)
    writtenPositions[k] = asWritten(evaluation->samples(fuzzy::kOutput)[k]);
  for (int pair = 0; pair < shape.pairCount; ++pair) {
    for (int k = 0; k < outputs; ++k) {
      writtenGrades[k] = asWritten(totals[static_cast<std::size_t>(pair) * outputs + k]);
    }
    const fuzzy::CrispValue crisp =
        fuzzy::defuzzify(inForce.model.methods.defuzzification, writtenPositions, writtenGrades,
                         outputs, fuzzy::kMaxModelRules);
    writtenCrispValues[pair] = crisp.fires ? crisp.value : NAN;
  }
  return writtenCrispValues;
}

EMSCRIPTEN_KEEPALIVE const double* modelProgramCrisp() { return programCrispValues; }
EMSCRIPTEN_KEEPALIVE const double* modelLargestDifference() { return &largestDifference; }

}  // extern "C"

namespace {

// The program's rule base is in force from the start: every call has a model
// and its evaluation.
const int kProgramLoaded = modelLoadProgram();

}  // namespace
