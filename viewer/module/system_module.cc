// The page's module over a rule base of the field: the calls that
// system_module.h declares, each with its contract there, over the one
// system in force.
//
// A change is made on a copy, which is written as a FIS file and read back:
// the reader's checks are the change's, so the system in force is always
// one that its own file gives back exactly, and a refusal says in the
// reader's words what is wrong, with the place it is in.

#include "system_module.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "fuzzy/fuzzy_system.h"
#include "text/fis_system_text.h"

namespace {

using fuzzy::FuzzySystem;
using fuzzy::NamedSet;
using fuzzy::Proposition;
using fuzzy::SetKind;
using fuzzy::Variable;

// A FIS file of the largest system the model holds, with room to spare.
constexpr std::size_t kInputCapacity = std::size_t{1} << 20;
// The samples a side of a surface: 201 x 201 evaluations at most in one call.
constexpr int kMaxSurfaceSide = 201;
// The comment line that names the sampling of a file's numbers.
constexpr char kSamplingPrefix[] = "# sampling=";
// The leading blank is part of the key: readSamplingLine() takes what lies between the prefix and
// this key as the sampling's name, so the blank does not end up in it.
constexpr char kSamplesKey[] = " samples=";

// Shared by every call that takes a file, a name or a method. Its text has no end mark of its own:
// each call is told its length and reads that many bytes from the start.
char input[kInputCapacity];
// The numbers the page passes in. It grows and does not shrink, so a check against its size shows
// that there is room, not that the numbers were put there for this call.
std::vector<double> arguments;
// Filled by systemSetParameters(), systemEvaluate(), systemExplain(), systemGrades() and
// systemSurface(), each over what the one before it left.
std::vector<double> results;
// The words of the last refusal. commit() empties it on success; systemLoad() leaves it alone and
// tells its reasons through `obstacles`.
std::string message;
std::string text;  // the last text given out

// Replaced as a whole, and only by systemLoad() and commit(). Pointers into it, from variableOf(),
// setOf() or a name's c_str(), do not outlive that.
FuzzySystem inForce{};
// Set by the first load that succeeds and not cleared after: a later load that is refused leaves
// the earlier system in force.
bool loaded = false;
std::vector<FisObstacle> obstacles;
// The loaded file's sampling as an index, -1 where its text names none that can be used;
// `fileSamples` is then 0. Changes made through commit() leave both as they are.
int fileSampling = -1;
int fileSamples = 0;
std::vector<std::string> refusals;

// The evaluation's storage, made for the system in force and a sample count.
fuzzy::EvaluationScratch scratch;
// False once `inForce` has been replaced: the scratch is built from that system, so code that puts
// another one in force must clear this as well.
bool scratchFresh = false;
// What the last explanation left behind.
fuzzy::PointTrace trace;
// The most numbers of one explanation's implied sets: 64 MB of them.
constexpr std::size_t kMaxTracedSamples = std::size_t{1} << 23;

// The index is the hedge's number: systemRuleHedge() gives it out and systemSetRule() casts it
// back to fuzzy::Hedge, so the order here has to stay that of the enumeration.
const char* const kHedgeNames[] = {"",          "seldom",    "somewhat", "very",
                                   "extremely", "very very", "any"};
constexpr int kHedgeCount = sizeof kHedgeNames / sizeof kHedgeNames[0];
// In the order of the kinds 0 to 3, the same as the lists in systemMethod() and systemSetMethod();
// the three must change together.
const char* const kMethodKeys[] = {"AndMethod", "OrMethod", "ImpMethod", "AggMethod"};

bool isRole(int role) { return role == 0 || role == 1; }
// Any role but 0 gives the outputs, so callers settle first that the role is one. The reference
// leads into `system`, which lets the same helper read the system in force and change a candidate.
std::vector<Variable>& variables(FuzzySystem& system, int role) {
  return role == 0 ? system.inputs : system.outputs;
}
// The bounds check on which the other lookups rest: null for a role that is none or an index
// outside the list. The pointer leads into `inForce` and ends with the next successful commit().
const Variable* variableOf(int role, int v) {
  if (!isRole(role)) return nullptr;
  const std::vector<Variable>& all = variables(inForce, role);
  return v >= 0 && static_cast<std::size_t>(v) < all.size() ? &all[static_cast<std::size_t>(v)]
                                                            : nullptr;
}
const NamedSet* setOf(int role, int v, int s) {
  const Variable* variable = variableOf(role, v);
  if (variable == nullptr || s < 0 || static_cast<std::size_t>(s) >= variable->sets.size())
    return nullptr;
  return &variable->sets[static_cast<std::size_t>(s)];
}
// A rule holds one proposition for each variable of a side, in the variables' order, so an index
// that is good for the variables is good for the column too. systemAddVariable() and
// systemDropVariable() keep the two in step.
const Proposition* propositionOf(int r, int role, int v) {
  if (r < 0 || static_cast<std::size_t>(r) >= inForce.rules.size() ||
      variableOf(role, v) == nullptr)
    return nullptr;
  const fuzzy::Rule& rule = inForce.rules[static_cast<std::size_t>(r)];
  return &(role == 0 ? rule.antecedent : rule.consequent)[static_cast<std::size_t>(v)];
}

// Gives -1 so that a call can end with `return refuse(...)`. It touches nothing but the message,
// which leaves the system in force as it was.
int refuse(const std::string& why) {
  message = why;
  return -1;
}

// Keeps a copy, because the texts handed to it are often temporaries that end with the call. The
// pointer holds until the next text is given out.
const char* given(const std::string& out) {
  text = out;
  return text.c_str();
}

std::string roleWord(int role) { return role == 0 ? "input" : "output"; }

// What line `line` of a FIS text that writeFisSystem wrote is about, in
// words, for a refusal of a change: "" for the system or the file as a whole.
std::string placeOfLine(const std::string& written, int line, const FuzzySystem& system) {
  // The walk keeps the last header passed, and `row` ends as the line asked about. For a line of 0
  // or less the loop does not run and the place is "".
  int role = -1, v = -1, rule = -1;
  bool inRules = false;
  std::string row;
  std::size_t start = 0;
  for (int number = 1; number <= line && start <= written.size(); ++number) {
    std::size_t end = written.find('\n', start);
    if (end == std::string::npos) end = written.size();
    row = written.substr(start, end - start);
    start = end + 1;
    if (row.compare(0, 6, "[Input") == 0 || row.compare(0, 7, "[Output") == 0) {
      role = row[1] == 'I' ? 0 : 1;
      v = std::atoi(row.c_str() + (role == 0 ? 6 : 7)) - 1;
    } else if (row == "[Rules]") {
      inRules = true;
      role = -1;
    } else if (inRules) {
      // Each line after the header counts as one rule. `rule` starts at -1, so the first such line
      // makes it 0, told as "rule 1", and the header line itself gives "".
      ++rule;
    }
  }
  if (line <= 0) return "";
  if (inRules) return rule >= 0 ? "rule " + std::to_string(rule + 1) : "";
  const std::vector<Variable>& all = role == 0 ? system.inputs : system.outputs;
  // A line before the first variable's header still has role -1 and belongs to the system as a
  // whole.
  if (role < 0 || v < 0 || static_cast<std::size_t>(v) >= all.size()) return "";
  const Variable& variable = all[static_cast<std::size_t>(v)];
  const std::string where = "the " + roleWord(role) + " '" + variable.name + "'";
  if (row.compare(0, 2, "MF") == 0) {
    // A row that starts "MF3=" gives s = 2, since atoi stops at the equals sign. Other rows of the
    // section, and a number past the sets, fall through to the variable alone.
    const int s = std::atoi(row.c_str() + 2) - 1;
    if (s >= 0 && static_cast<std::size_t>(s) < variable.sets.size())
      return "the set '" + variable.sets[static_cast<std::size_t>(s)].name + "' of " + where;
  }
  return where;
}

// Puts `candidate` in force where its FIS file reads back without an
// obstacle; else says why, every obstacle with its place.
int commit(const FuzzySystem& candidate) {
  // The obstacles' line numbers count in this text, so placeOfLine() is given the same text
  // together with the candidate it was written from.
  const std::string written = writeFisSystem(candidate);
  FuzzySystem reread;
  const std::vector<FisObstacle> found = readFisSystem(written, reread);
  if (!found.empty()) {
    std::string why;
    for (const FisObstacle& obstacle : found) {
      const std::string place = placeOfLine(written, obstacle.line, candidate);
      if (!why.empty()) why += "; ";
      // A reason that names its place already is not told it twice.
      const std::size_t quote = place.find('\'');
      // The first quoted name of the place, quotes included: "the set 'low' of the input 'speed'"
      // gives "'low'". A place without quotes, such as "rule 3", is looked for whole.
      const std::string named = quote == std::string::npos
                                    ? place
                                    : place.substr(quote, place.find('\'', quote + 1) - quote + 1);
      why += place.empty() || obstacle.reason.find(named) != std::string::npos
                 ? obstacle.reason
                 : place + ": " + obstacle.reason;
    }
    return refuse(why);
  }
  // From here on, references that a caller took from `inForce` before the commit lead to the old
  // system, so callers use them only up to this call.
  inForce = std::move(reread);
  scratchFresh = false;
  // Without this the page would still find the words of an earlier refusal after a change that
  // went through.
  message.clear();
  return 0;
}

// The text of the first `length` bytes of the input, or why it is no name
// a FIS file can hold (the reader counts its characters).
bool takeName(int length, std::string& name) {
  // The sign is tested before the cast, which would turn a negative length into a huge one; the
  // upper bound keeps the copy below inside the input.
  if (length < 0 || static_cast<std::size_t>(length) > kInputCapacity) {
    refuse("no name given");
    return false;
  }
  name.assign(input, static_cast<std::size_t>(length));
  for (char c : name) {
    // The cast matters where char is signed: the bytes of a UTF-8 character beyond ASCII are then
    // negative, and would otherwise pass for control characters. A NUL among the bytes is refused
    // here too.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      refuse("a name holds no line end or other control character");
      return false;
    }
    if (c == '\'') {
      refuse("a name holds no quote ('), which ends a name in a FIS file");
      return false;
    }
  }
  // front() and back() need at least one character, hence the first test. An empty name passes
  // here and is judged by the reader in commit().
  if (!name.empty() && (name.front() == ' ' || name.back() == ' ')) {
    refuse("a name begins and ends with no blank");
    return false;
  }
  if (name.size() > static_cast<std::size_t>(fuzzy::kMaxSystemNameLength)) {
    refuse("a name of 1 to " + std::to_string(fuzzy::kMaxSystemNameLength) +
           " characters expected");
    return false;
  }
  return true;
}

// Gives true when the variable is lacking, with the refusal already worded, so that a call opens
// with it and returns -1. The words count from 1: index 2 among the inputs is told as "input 3".
bool noSuchVariable(int role, int v) {
  if (variableOf(role, v) != nullptr) return false;
  refuse(isRole(role) ? "there is no " + roleWord(role) + " " + std::to_string(v + 1)
                      : "a variable is an input or an output");
  return true;
}

// kFuzzylite serves as the last of the samplings, here as in systemSamplingName() and
// systemDefaultSamples(). What passes may be cast to fuzzy::Sampling, and the callers do so
// without a further check.
bool samplingOk(int sampling, int samples) {
  return sampling >= 0 && sampling <= static_cast<int>(fuzzy::Sampling::kFuzzylite) &&
         samples >= fuzzy::kMinSamples && samples <= fuzzy::kMaxSamples;
}

// Only fuzzylite's own sampling grades by fuzzylite's dialect; each other one goes by Octave's.
fuzzy::GradeDialect dialectOf(int sampling) {
  return sampling == static_cast<int>(fuzzy::Sampling::kFuzzylite) ? fuzzy::GradeDialect::kFuzzylite
                                                                   : fuzzy::GradeDialect::kOctave;
}

// The crisp outputs at `point` (a number per input) into `into`.
// The scratch made anew for the system in force and `samples`, where it is not.
void prepareScratch(int sampling, int samples) {
  if (!scratchFresh || scratch.sampleCount != samples) {
    scratch = fuzzy::makeScratch(inForce, samples, static_cast<fuzzy::Sampling>(sampling));
    scratchFresh = true;
  }
}

// `point` needs a number for each input and `into` room for each output; the callers see to both.
// The parameter `trace` hides the module's variable of that name: only systemExplain() passes that
// one in, and without it nothing is recorded.
void evaluateAt(const double* point, int sampling, int samples, double* into,
                fuzzy::PointTrace* trace = nullptr) {
  prepareScratch(sampling, samples);
  fuzzy::evaluatePoint(inForce, point, static_cast<fuzzy::Sampling>(sampling), scratch, into,
                       trace);
}

// The index of a formula's variable: the inputs, then the outputs.
int formulaIndex(const FuzzySystem& system, int role, int v) {
  // With two inputs, input 1 has index 1 and output 1 has index 3. The names that systemSetSet()
  // gives to parseFormula() are in this same order.
  return role == 0 ? v : static_cast<int>(system.inputs.size()) + v;
}

// Where a formula's variables move when variable `at` (by formulaIndex) is
// added (by 1) or dropped (by -1).
void shiftFormulas(FuzzySystem& system, int at, int by) {
  // Adding a third input to two calls this with at = 2 and by = 1: output 0 moves from index 2 to
  // 3, and the inputs 0 and 1 stay. Dropping input 0 of two calls it with at = 1 and by = -1:
  // input 1 becomes 0 and output 0 goes from 2 to 1.
  for (Variable& output : system.outputs) {
    for (NamedSet& set : output.sets) {
      for (fuzzy::FormulaNode& node : set.formula.nodes) {
        if (node.op == fuzzy::FormulaOp::kVariable && node.index >= at) node.index += by;
      }
    }
  }
}

// The sampling line's sampling and samples, from the text of a file.
void readSamplingLine(const std::string& file) {
  // Reset before the search, so that a file without the line does not keep the sampling of the
  // file loaded before it.
  fileSampling = -1;
  fileSamples = 0;
  std::size_t at = 0;
  while (at < file.size()) {
    // A carriage return or a line feed ends a line. A pair of them leaves an empty line between,
    // which lacks the prefix and is passed over.
    std::size_t end = file.find_first_of("\r\n", at);
    if (end == std::string::npos) end = file.size();
    const std::string line = file.substr(at, end - at);
    at = end + 1;
    // The first line with the prefix decides: where its name or its number cannot be used, the
    // function returns with the reset values and looks at no later line.
    if (line.compare(0, sizeof kSamplingPrefix - 1, kSamplingPrefix) != 0) continue;
    const std::size_t nameStart = sizeof kSamplingPrefix - 1;
    const std::size_t keyAt = line.find(kSamplesKey, nameStart);
    if (keyAt == std::string::npos) return;
    fuzzy::Sampling sampling;
    if (!fuzzy::samplingByName(line.substr(nameStart, keyAt - nameStart), sampling)) return;
    const char* digits = line.c_str() + keyAt + sizeof kSamplesKey - 1;
    char* stop = nullptr;
    // The conversion stops at the first character that is no digit, so the remark in brackets that
    // systemWrite() puts after the number does no harm: "101 (the output" gives 101. `stop` still
    // at `digits` means that there was no number.
    const long samples = std::strtol(digits, &stop, 10);
    if (stop == digits || samples < fuzzy::kMinSamples || samples > fuzzy::kMaxSamples) return;
    // Both are set only after every check, so the page sees either a whole pair or none.
    fileSampling = static_cast<int>(sampling);
    fileSamples = static_cast<int>(samples);
    return;
  }
}

}  // namespace

extern "C" {

// -- the buffers and the names ---------------------------------------------------

EMSCRIPTEN_KEEPALIVE char* systemInput() { return input; }
EMSCRIPTEN_KEEPALIVE int systemInputCapacity() { return static_cast<int>(kInputCapacity); }
// The page asks for room here, fills it and then makes the call that reads it. Growing may move
// the numbers, so a pointer from an earlier, smaller request should not be kept.
EMSCRIPTEN_KEEPALIVE double* systemArguments(int count) {
  if (count < 0) return nullptr;
  if (arguments.size() < static_cast<std::size_t>(count))
    arguments.resize(static_cast<std::size_t>(count));
  return arguments.data();
}
// To be asked for after the call that fills the results, since filling may move them.
EMSCRIPTEN_KEEPALIVE const double* systemResults() { return results.data(); }
EMSCRIPTEN_KEEPALIVE const char* systemMessage() { return message.c_str(); }

EMSCRIPTEN_KEEPALIVE const char* systemSamplingName(int sampling) {
  if (sampling < 0 || sampling > static_cast<int>(fuzzy::Sampling::kFuzzylite)) return "";
  return fuzzy::samplingName(static_cast<fuzzy::Sampling>(sampling));
}
EMSCRIPTEN_KEEPALIVE const char* systemHedgeName(int hedge) {
  return hedge >= 0 && hedge < kHedgeCount ? kHedgeNames[hedge] : "";
}

EMSCRIPTEN_KEEPALIVE const char* systemMethodName(int kind, int i) {
  // The kinds differ here from those of systemMethod() and systemSetMethod(): 2 lists the
  // defuzzifications, which are kind 4 there, where 2 is the implication.
  if (kind == 2) {
    const bool known = i >= 0 && i <= static_cast<int>(fuzzy::Defuzzification::kWtsum);
    return known ? fuzzy::defuzzificationName(static_cast<fuzzy::Defuzzification>(i)) : "";
  }
  // The i-th t-norm (kind 0) or s-norm (kind 1) of the names either tool gives.
  for (int n = 0, found = 0; n < fuzzy::kNormNameCount; ++n) {
    // Names of the other sort are passed over without being counted, so `i` numbers only those of
    // the sort asked for. An `i` past the last of them gives "", which lets a caller count up
    // until the names run out.
    if (fuzzy::kNormNames[n].isTNorm != (kind == 0)) continue;
    if (found++ == i) return fuzzy::kNormNames[n].name;
  }
  return "";
}

EMSCRIPTEN_KEEPALIVE int systemDefaultSamples(int sampling) {
  if (sampling < 0 || sampling > static_cast<int>(fuzzy::Sampling::kFuzzylite)) return -1;
  return fuzzy::defaultSamples(static_cast<fuzzy::Sampling>(sampling));
}

EMSCRIPTEN_KEEPALIVE int systemLimit(int which) {
  // The position is the number the page asks by: 0 and 1 the inputs and outputs, 2 the sets of a
  // variable, 3 the rules, 4 to 6 the sample counts, 7 the surface's side. A new limit belongs at
  // the end, or the numbers after it change their meaning.
  const int limits[] = {fuzzy::kMaxSystemInputs,    fuzzy::kMaxSystemOutputs,
                        fuzzy::kMaxVariableSets,    fuzzy::kMaxSystemRules,
                        fuzzy::kMinSamples,         fuzzy::kMaxSamples,
                        fuzzy::kDefaultFileSamples, kMaxSurfaceSide};
  return which >= 0 && which < static_cast<int>(sizeof limits / sizeof limits[0]) ? limits[which]
                                                                                  : -1;
}

// -- the system in force, loaded and written ---------------------------------------

EMSCRIPTEN_KEEPALIVE int systemLoad(int size) {
  // Unlike the calls that change a system, this gives the count of obstacles, so 0 is success and
  // anything above it a refusal. Their lines and reasons stay readable until the next load.
  obstacles.clear();
  if (size < 0 || static_cast<std::size_t>(size) > kInputCapacity) {
    obstacles.push_back(
        {0, "the file is larger than " + std::to_string(kInputCapacity / 1024) + " KB"});
    return 1;
  }
  const std::string file(input, static_cast<std::size_t>(size));
  FuzzySystem system;
  obstacles = readFisSystem(file, system);
  // Returning before anything is replaced keeps the earlier system, its sampling and its scratch
  // together when a file is refused.
  if (!obstacles.empty()) return static_cast<int>(obstacles.size());
  inForce = std::move(system);
  loaded = true;
  scratchFresh = false;
  readSamplingLine(file);
  return 0;
}
// -1 means that there is no such obstacle, whereas 0 is the line of one about the file as a whole.
EMSCRIPTEN_KEEPALIVE int systemObstacleLine(int i) {
  return i >= 0 && static_cast<std::size_t>(i) < obstacles.size()
             ? obstacles[static_cast<std::size_t>(i)].line
             : -1;
}
EMSCRIPTEN_KEEPALIVE const char* systemObstacleReason(int i) {
  return i >= 0 && static_cast<std::size_t>(i) < obstacles.size()
             ? obstacles[static_cast<std::size_t>(i)].reason.c_str()
             : "";
}
EMSCRIPTEN_KEEPALIVE int systemFileSampling() { return fileSampling; }
EMSCRIPTEN_KEEPALIVE int systemFileSamples() { return fileSamples; }

EMSCRIPTEN_KEEPALIVE const char* systemWrite(int sampling, int samples) {
  if (!loaded || !samplingOk(sampling, samples)) return given("");
  // The first line is built from the same two constants that readSamplingLine() looks for, so a
  // file written here gives back its sampling and its samples when it is loaded.
  return given(std::string(kSamplingPrefix) + systemSamplingName(sampling) + kSamplesKey +
               std::to_string(samples) +
               " (the output sampling that gives this rule base's numbers)\n" +
               writeFisSystem(inForce));
}

// Makes the list anew for tool 0 (Octave) or 1 (fuzzylite); any other gives none. systemRefusal()
// reads the list of the last count, so after a change or for the other tool the count has to be
// asked for again.
EMSCRIPTEN_KEEPALIVE int systemRefusalCount(int tool) {
  refusals = !loaded     ? std::vector<std::string>{}
             : tool == 0 ? octaveRefusals(inForce)
             : tool == 1 ? fuzzyliteRefusals(inForce)
                         : std::vector<std::string>{};
  return static_cast<int>(refusals.size());
}
EMSCRIPTEN_KEEPALIVE const char* systemRefusal(int i) {
  return i >= 0 && static_cast<std::size_t>(i) < refusals.size()
             ? refusals[static_cast<std::size_t>(i)].c_str()
             : "";
}

// -- the system in force, read -----------------------------------------------------

EMSCRIPTEN_KEEPALIVE const char* systemName() { return inForce.name.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* systemKind() {
  return loaded ? fuzzy::systemKindName(inForce.kind) : "";
}
EMSCRIPTEN_KEEPALIVE const char* systemMethod(int kind) {
  // Tested first because the norms below are read through their pointers without a further check.
  if (!loaded) return "";
  const fuzzy::NormName* norms[] = {inForce.andMethod, inForce.orMethod, inForce.implication,
                                    inForce.aggregation};
  if (kind >= 0 && kind < 4) return norms[kind]->name;
  return kind == 4 ? fuzzy::defuzzificationName(inForce.defuzzification) : "";
}
EMSCRIPTEN_KEEPALIVE int systemVariableCount(int role) {
  return isRole(role) ? static_cast<int>(variables(inForce, role).size()) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* systemVariableName(int role, int v) {
  const Variable* variable = variableOf(role, v);
  return variable != nullptr ? variable->name.c_str() : "";
}
// `end` is 0 for the minimum and 1 for the maximum. Any other end, or a variable that is lacking,
// gives NaN.
EMSCRIPTEN_KEEPALIVE double systemVariableRange(int role, int v, int end) {
  const Variable* variable = variableOf(role, v);
  if (variable == nullptr || (end != 0 && end != 1)) return NAN;
  return end == 0 ? variable->minimum : variable->maximum;
}
EMSCRIPTEN_KEEPALIVE int systemSetCount(int role, int v) {
  const Variable* variable = variableOf(role, v);
  return variable != nullptr ? static_cast<int>(variable->sets.size()) : 0;
}
EMSCRIPTEN_KEEPALIVE const char* systemSetName(int role, int v, int s) {
  const NamedSet* set = setOf(role, v, s);
  return set != nullptr ? set->name.c_str() : "";
}
EMSCRIPTEN_KEEPALIVE const char* systemSetShape(int role, int v, int s) {
  const NamedSet* set = setOf(role, v, s);
  if (set == nullptr) return "";
  // Only a membership set has a shape to look up; the other kinds give the fixed words that
  // systemSetSet() takes back for them.
  switch (set->kind) {
    case SetKind::kConstant:
      return "constant";
    case SetKind::kLinear:
      return "linear";
    case SetKind::kFunction:
      return "function";
    case SetKind::kMembership:
      break;
  }
  return fuzzy::shapeInfo(set->membership.shape).fisName;
}
EMSCRIPTEN_KEEPALIVE int systemSetParameters(int role, int v, int s) {
  // Emptied before the lookup, so that a set that is lacking leaves no numbers of an earlier call
  // behind.
  results.clear();
  const NamedSet* set = setOf(role, v, s);
  if (set == nullptr) return 0;
  switch (set->kind) {
    case SetKind::kConstant:
      results.push_back(set->constant);
      break;
    case SetKind::kLinear:
      // One coefficient for each input in their order, then the constant: systemAddVariable() and
      // systemDropVariable() rely on this order.
      results = set->coefficients;
      break;
    case SetKind::kFunction:
      // A formula has no numbers to give; its text comes from systemSetFormula().
      break;
    case SetKind::kMembership:
      results.assign(set->membership.parameters,
                     set->membership.parameters + set->membership.parameterCount);
      // As the FIS file writes it: a height other than 1 as one parameter more.
      if (set->membership.height != 1) results.push_back(set->membership.height);
      break;
  }
  return static_cast<int>(results.size());
}
EMSCRIPTEN_KEEPALIVE const char* systemSetFormula(int role, int v, int s) {
  const NamedSet* set = setOf(role, v, s);
  if (set == nullptr || set->kind != SetKind::kFunction) return "";
  // No role is passed on, because a formula belongs to an output's set: systemSetSet() refuses one
  // for an input.
  return given(setFormulaText(inForce, static_cast<std::size_t>(v), static_cast<std::size_t>(s)));
}
EMSCRIPTEN_KEEPALIVE int systemRuleCount() { return static_cast<int>(inForce.rules.size()); }
EMSCRIPTEN_KEEPALIVE int systemRuleSet(int r, int role, int v) {
  const Proposition* p = propositionOf(r, role, v);
  // A proposition counts its sets from 1, with a minus sign for NOT and 0 for a variable left out.
  // So 3 and -3 both give 2, and 0 gives -1, the same as a rule or variable that is lacking.
  return p != nullptr ? std::abs(p->set) - 1 : -1;
}
EMSCRIPTEN_KEEPALIVE int systemRuleNot(int r, int role, int v) {
  const Proposition* p = propositionOf(r, role, v);
  // The sign alone carries the NOT, so a variable left out, with its set at 0, is never negated.
  return p != nullptr && p->set < 0 ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int systemRuleHedge(int r, int role, int v) {
  const Proposition* p = propositionOf(r, role, v);
  return p != nullptr ? static_cast<int>(p->hedge) : -1;
}
EMSCRIPTEN_KEEPALIVE double systemRuleWeight(int r) {
  return r >= 0 && static_cast<std::size_t>(r) < inForce.rules.size()
             ? inForce.rules[static_cast<std::size_t>(r)].weight
             : NAN;
}
EMSCRIPTEN_KEEPALIVE int systemRuleConnective(int r) {
  if (r < 0 || static_cast<std::size_t>(r) >= inForce.rules.size()) return -1;
  return inForce.rules[static_cast<std::size_t>(r)].connective == fuzzy::RuleConnective::kOr ? 1
                                                                                             : 0;
}

// -- the system in force, changed ------------------------------------------------------

EMSCRIPTEN_KEEPALIVE int systemRename(int length) {
  std::string name;
  if (!loaded) return refuse("no rule base is loaded");
  if (!takeName(length, name)) return -1;
  // The pattern of every change here: copy the system, alter the copy, hand it to commit(). A
  // refusal at any step just drops the copy.
  FuzzySystem candidate = inForce;
  candidate.name = name;
  return commit(candidate);
}

// The input holds the name, the shape's word and the formula end to end, and `arguments` the
// numbers. An `s` equal to the count of sets adds a new one; a lower one replaces that set.
EMSCRIPTEN_KEEPALIVE int systemSetSet(int role, int v, int s, int nameLength, int shapeLength,
                                      int formulaLength, int count) {
  if (noSuchVariable(role, v)) return -1;
  const Variable& variable = *variableOf(role, v);
  if (s < 0 || static_cast<std::size_t>(s) > variable.sets.size())
    return refuse("the " + roleWord(role) + " '" + variable.name + "' has no set " +
                  std::to_string(s + 1));
  // The three texts share one input, so it is their sum that has to fit in it.
  if (nameLength < 0 || shapeLength < 0 || formulaLength < 0 || count < 0 ||
      static_cast<std::size_t>(nameLength) + shapeLength + formulaLength > kInputCapacity ||
      static_cast<std::size_t>(count) > arguments.size()) {
    return refuse("no set given");
  }
  NamedSet set{};
  if (!takeName(nameLength, set.name)) return -1;
  // With a name of 3 bytes and a shape of 5, the shape starts at byte 3 and the formula at byte 8.
  // The name comes first because takeName() reads from the start of the input.
  const std::string shape(input + nameLength, static_cast<std::size_t>(shapeLength));
  const std::string formula(input + nameLength + shapeLength,
                            static_cast<std::size_t>(formulaLength));
  const double* numbers = arguments.data();
  if (shape == "constant") {
    set.kind = SetKind::kConstant;
    if (count != 1) return refuse("a constant set has one parameter");
    set.constant = numbers[0];
  } else if (shape == "linear") {
    set.kind = SetKind::kLinear;
    // The count is not compared with the inputs here; it is left to the reader in commit().
    set.coefficients.assign(numbers, numbers + count);
  } else if (shape == "function") {
    set.kind = SetKind::kFunction;
    if (role != 1) return refuse("an input's set must be a shape, not a value");
    // Over the inputs and the outputs before its own, as the reader takes it.
    std::vector<std::string> names;
    for (const Variable& in : inForce.inputs) names.push_back(in.name);
    // Stopping before `v` keeps a formula from using its own output or a later one: output 2 may
    // use outputs 0 and 1. The position in `names` is the index that formulaIndex() gives.
    for (int o = 0; o < v; ++o) names.push_back(inForce.outputs[static_cast<std::size_t>(o)].name);
    std::size_t at = 0;
    const std::string why = fuzzy::parseFormula(formula, names, set.formula, at);
    if (!why.empty()) {
      return refuse("the formula of '" + set.name + "', at character " + std::to_string(at + 1) +
                    ": " + why + " (it may use the inputs and the outputs before its own)");
    }
    set.formulaSource = formula;
  } else {
    set.kind = SetKind::kMembership;
    if (!fuzzy::shapeByName(shape.c_str(), shape.size(), set.membership.shape))
      return refuse("'" + shape + "' is no shape of Octave or fuzzylite");
    const int parameterCount = fuzzy::shapeInfo(set.membership.shape).parameterCount;
    int kept = count;
    set.membership.height = 1;
    // A height as the FIS file writes it: one parameter more.
    if (parameterCount > 0 && count == parameterCount + 1) set.membership.height = numbers[--kept];
    // The first test also guards the copy below, whose target holds a fixed number of parameters.
    // For a shape without a fixed count that upper limit is all that is tested here, and the rest
    // is left to commit().
    if (kept > fuzzy::kMaxSetParameters || (parameterCount > 0 && kept != parameterCount)) {
      return refuse(shape + " takes " +
                    (parameterCount > 0
                         ? std::to_string(parameterCount)
                         : "an even count of 4 to " + std::to_string(fuzzy::kMaxSetParameters)) +
                    " parameters, not " + std::to_string(count));
    }
    set.membership.parameterCount = kept;
    std::memcpy(set.membership.parameters, numbers,
                sizeof(double) * static_cast<std::size_t>(kept));
  }
  FuzzySystem candidate = inForce;
  std::vector<NamedSet>& sets = variables(candidate, role)[static_cast<std::size_t>(v)].sets;
  // Rules pick a set by its number, so those that pick a replaced set go on with the new one, and
  // a set added at the end changes no number.
  if (static_cast<std::size_t>(s) == sets.size()) {
    sets.push_back(set);
  } else {
    sets[static_cast<std::size_t>(s)] = set;
  }
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int systemDropSet(int role, int v, int s) {
  if (noSuchVariable(role, v)) return -1;
  const Variable& variable = *variableOf(role, v);
  const std::string where = "the " + roleWord(role) + " '" + variable.name + "'";
  if (setOf(role, v, s) == nullptr) return refuse(where + " has no set " + std::to_string(s + 1));
  std::string pickers;
  int pickerCount = 0;
  for (std::size_t r = 0; r < inForce.rules.size(); ++r) {
    // abs() makes a rule that picks the set with NOT count as well, and s + 1 is the set's number
    // in a proposition. The lookup cannot give null here: the rule comes from the loop and the
    // variable was checked at the start.
    if (std::abs(propositionOf(static_cast<int>(r), role, v)->set) != s + 1) continue;
    // The rules are listed by their numbers from 1, so the rules at indexes 1 and 4 are told as
    // "2, 5".
    pickers += (pickers.empty() ? "" : ", ") + std::to_string(r + 1);
    ++pickerCount;
  }
  if (pickerCount > 0) {
    return refuse("the set '" + variable.sets[static_cast<std::size_t>(s)].name + "' of " + where +
                  " is in " + (pickerCount == 1 ? "rule " : "rules ") + pickers +
                  ": a set a rule picks stays");
  }
  FuzzySystem candidate = inForce;
  std::vector<NamedSet>& sets = variables(candidate, role)[static_cast<std::size_t>(v)].sets;
  sets.erase(sets.begin() + s);
  for (fuzzy::Rule& rule : candidate.rules) {
    Proposition& p = (role == 0 ? rule.antecedent : rule.consequent)[static_cast<std::size_t>(v)];
    // Moves the number one towards 0 and keeps its sign: when set 1 (number 2) goes, 3 becomes 2
    // and -3 becomes -2. The number 2 itself no longer occurs, since a set that a rule picks was
    // refused above.
    if (std::abs(p.set) > s + 1) p.set += p.set > 0 ? -1 : 1;
  }
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int systemAddVariable(int role, int length, double minimum, double maximum) {
  if (!loaded) return refuse("no rule base is loaded");
  if (!isRole(role)) return refuse("a variable is an input or an output");
  Variable variable{};
  if (!takeName(length, variable.name)) return -1;
  const std::size_t most = role == 0 ? fuzzy::kMaxSystemInputs : fuzzy::kMaxSystemOutputs;
  if (variables(inForce, role).size() >= most)
    return refuse("a rule base has at most " + std::to_string(most) + " " + roleWord(role) + "s");
  variable.minimum = minimum;
  variable.maximum = maximum;
  // One set to start, of the kind the rule base's outputs have.
  NamedSet set{};
  set.name = "all";
  set.kind = SetKind::kMembership;
  set.membership.height = 1;
  const bool values = role == 1 && inForce.kind == fuzzy::SystemKind::kSugeno;
  const bool tsukamoto = role == 1 && inForce.kind == fuzzy::SystemKind::kTsukamoto;
  // Halving before adding keeps the sum within a double's range even for very large ends; 0 and 10
  // give 5.
  const double middle = minimum / 2 + maximum / 2;
  if (values) {
    set.kind = SetKind::kConstant;
    set.constant = middle;
  } else if (tsukamoto) {
    // A Tsukamoto output needs a set that only rises or only falls, so that a firing strength
    // leads back to one value; a triangle would lead back to two.
    set.membership.shape = fuzzy::Shape::kRampmf;
    set.membership.parameterCount = 2;
    set.membership.parameters[0] = minimum;
    set.membership.parameters[1] = maximum;
  } else {
    set.membership.shape = fuzzy::Shape::kTrimf;
    set.membership.parameterCount = 3;
    set.membership.parameters[0] = minimum;
    set.membership.parameters[1] = middle;
    set.membership.parameters[2] = maximum;
  }
  variable.sets.push_back(set);
  FuzzySystem candidate = inForce;
  if (role == 0) {
    // Outputs' formulas name the outputs after the inputs; a linear set
    // takes no account of the new input.
    shiftFormulas(candidate, static_cast<int>(candidate.inputs.size()), 1);
    // The constant is the last coefficient, so the new input's 0 goes in just before it: {2, 3, 5}
    // becomes {2, 3, 0, 5}. The test for an empty list is needed because end() - 1 has to exist.
    for (Variable& output : candidate.outputs) {
      for (NamedSet& each : output.sets) {
        if (each.kind == SetKind::kLinear && !each.coefficients.empty())
          each.coefficients.insert(each.coefficients.end() - 1, 0.0);
      }
    }
  }
  // Comes after the formulas were shifted: the shift took the count of inputs before this one as
  // the place from which the indexes move.
  variables(candidate, role).push_back(variable);
  // Every rule gets a proposition with set 0, which leaves the new variable out: the columns stay
  // as long as the list of variables.
  for (fuzzy::Rule& rule : candidate.rules)
    (role == 0 ? rule.antecedent : rule.consequent).push_back({0, fuzzy::Hedge::kNone});
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int systemDropVariable(int role, int v) {
  if (noSuchVariable(role, v)) return -1;
  const std::string where = "the " + roleWord(role) + " '" + variableOf(role, v)->name + "'";
  if (variables(inForce, role).size() == 1)
    return refuse(where + " is the last " + roleWord(role) + ": a rule base has one at least");
  const int index = formulaIndex(inForce, role, v);
  // A formula that uses the variable would be left with an index that stands for nothing, or for
  // its neighbour, so the change is refused with the formula's name.
  for (const Variable& output : inForce.outputs) {
    for (const NamedSet& set : output.sets) {
      for (const fuzzy::FormulaNode& node : set.formula.nodes) {
        if (node.op == fuzzy::FormulaOp::kVariable && node.index == index)
          return refuse("the formula of '" + set.name + "' of the output '" + output.name +
                        "' uses " + where);
      }
    }
  }
  FuzzySystem candidate = inForce;
  // Only the indexes after the dropped one move down. None equals `index` itself any more, as the
  // loop above has refused that case.
  shiftFormulas(candidate, index + 1, -1);
  if (role == 0) {
    for (Variable& output : candidate.outputs) {
      for (NamedSet& set : output.sets) {
        // Coefficient `v` belongs to input `v`, so dropping input 0 turns {2, 3, 5} into {3, 5}
        // and leaves the constant last.
        if (set.kind == SetKind::kLinear && static_cast<std::size_t>(v) < set.coefficients.size())
          set.coefficients.erase(set.coefficients.begin() + v);
      }
    }
  }
  std::vector<Variable>& all = variables(candidate, role);
  all.erase(all.begin() + v);
  // The rules' column goes together with the variable; otherwise every later proposition of a rule
  // would speak of its neighbour.
  for (fuzzy::Rule& rule : candidate.rules) {
    std::vector<Proposition>& column = role == 0 ? rule.antecedent : rule.consequent;
    column.erase(column.begin() + v);
  }
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int systemRenameVariable(int role, int v, int length) {
  if (noSuchVariable(role, v)) return -1;
  std::string name;
  if (!takeName(length, name)) return -1;
  FuzzySystem candidate = inForce;
  // A formula names its variables by index: it follows the new name.
  variables(candidate, role)[static_cast<std::size_t>(v)].name = name;
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int systemSetRange(int role, int v, double minimum, double maximum) {
  if (noSuchVariable(role, v)) return -1;
  FuzzySystem candidate = inForce;
  Variable& variable = variables(candidate, role)[static_cast<std::size_t>(v)];
  // The ends are taken as given, and whether they make a range is left to the reader in commit().
  // The variable's sets keep their parameters.
  variable.minimum = minimum;
  variable.maximum = maximum;
  return commit(candidate);
}

// `arguments` holds three numbers for each variable, the inputs first and then the outputs: the
// set from 0 or -1 for none, whether it is negated, and the hedge's index. An `r` equal to the
// count of rules adds one at the end.
EMSCRIPTEN_KEEPALIVE int systemSetRule(int r, double weight, int connective) {
  if (!loaded) return refuse("no rule base is loaded");
  const std::size_t count = inForce.rules.size();
  if (r < 0 || static_cast<std::size_t>(r) > count)
    return refuse("there is no rule " + std::to_string(r + 1));
  if (connective != 0 && connective != 1) return refuse("a rule's connective is AND or OR");
  const std::size_t columns = inForce.inputs.size() + inForce.outputs.size();
  // Two inputs and one output need 9 numbers.
  if (arguments.size() < 3 * columns) return refuse("no rule given");
  fuzzy::Rule rule;
  rule.weight = weight;
  rule.connective = connective == 1 ? fuzzy::RuleConnective::kOr : fuzzy::RuleConnective::kAnd;
  for (std::size_t c = 0; c < columns; ++c) {
    const bool isInput = c < inForce.inputs.size();
    const Variable& variable =
        isInput ? inForce.inputs[c] : inForce.outputs[c - inForce.inputs.size()];
    const double set = arguments[3 * c], negated = arguments[3 * c + 1],
                 hedge = arguments[3 * c + 2];
    const std::string where =
        std::string("the ") + (isInput ? "input" : "output") + " '" + variable.name + "'";
    // Written as a negated range so that NaN, for which every comparison is false, is refused too;
    // the floor test then refuses fractions. The number is told only where it is finite, as NaN
    // and infinity have no whole number to show.
    if (!(set >= -1 && set < static_cast<double>(variable.sets.size())) || set != std::floor(set))
      return refuse(where + " has no set " +
                    (std::isfinite(set) ? std::to_string(static_cast<long>(set) + 1) : "so"));
    if (!(hedge >= 0 && hedge < kHedgeCount) || hedge != std::floor(hedge))
      return refuse("a hedge for " + where + " that is none");
    // Shifts to the proposition's count from 1: -1 becomes 0, left out, and 2 becomes 3. The
    // checks above have made both casts exact.
    Proposition p{static_cast<int>(set) + 1, static_cast<fuzzy::Hedge>(static_cast<int>(hedge))};
    if (p.hedge == fuzzy::Hedge::kAny && p.set != 0)
      return refuse("'any' stands for a left-out input");
    // Changing the sign of 0 leaves 0, so a NOT on a variable left out has no effect.
    if (negated != 0) p.set = -p.set;
    (isInput ? rule.antecedent : rule.consequent).push_back(p);
  }
  FuzzySystem candidate = inForce;
  if (static_cast<std::size_t>(r) == count) {
    candidate.rules.push_back(rule);
  } else {
    candidate.rules[static_cast<std::size_t>(r)] = rule;
  }
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int systemDropRule(int r) {
  if (r < 0 || static_cast<std::size_t>(r) >= inForce.rules.size())
    return refuse("there is no rule " + std::to_string(r + 1));
  FuzzySystem candidate = inForce;
  // The rules after it move up one, so a number the page holds for a later rule is one too high
  // afterwards. Whether a system may be left with no rule is for commit() to find.
  candidate.rules.erase(candidate.rules.begin() + r);
  return commit(candidate);
}

EMSCRIPTEN_KEEPALIVE int systemSetMethod(int kind, int length) {
  if (!loaded) return refuse("no rule base is loaded");
  if (length < 0 || static_cast<std::size_t>(length) > kInputCapacity)
    return refuse("no method given");
  const std::string name(input, static_cast<std::size_t>(length));
  FuzzySystem candidate = inForce;
  if (kind == 4) {
    // The name is looked up straight into the candidate; a refusal drops that copy, so nothing
    // reaches the system in force.
    if (!fuzzy::defuzzificationByName(name, candidate.defuzzification))
      return refuse("'" + name +
                    "' is no defuzzification: centroid, bisector, mom, som, lom, wtaver, wtsum");
    return commit(candidate);
  }
  // Kind 4 has returned by now, so what passes is 0 to 3 and can index both kMethodKeys and the
  // list below.
  if (kind < 0 || kind > 4)
    return refuse("a method is AND, OR, implication, aggregation or defuzzification");
  const fuzzy::NormName* norm = fuzzy::normByName(name.c_str(), name.size());
  if (norm == nullptr)
    return refuse("'" + name + "' is no method of Octave or fuzzylite for " + kMethodKeys[kind]);
  const fuzzy::NormName** methods[] = {&candidate.andMethod, &candidate.orMethod,
                                       &candidate.implication, &candidate.aggregation};
  *methods[kind] = norm;
  return commit(candidate);
}

// -- the evaluation of the system in force ---------------------------------------------

EMSCRIPTEN_KEEPALIVE int systemEvaluate(int sampling, int samples) {
  // Too few arguments are refused because one number for each input is read from their start
  // without a further check.
  if (!loaded || !samplingOk(sampling, samples) || arguments.size() < inForce.inputs.size())
    return -1;
  // Gives the results their full size before their address is taken, one place for each output.
  results.assign(inForce.outputs.size(), 0.0);
  evaluateAt(arguments.data(), sampling, samples, results.data());
  return 0;
}

EMSCRIPTEN_KEEPALIVE int systemExplain(int sampling, int samples) {
  // The implied sets take a number for each rule, output and sample: 100 rules, 2 outputs and 101
  // samples make 20,200, far below the limit of 8,388,608.
  if (!loaded || !samplingOk(sampling, samples) || arguments.size() < inForce.inputs.size() ||
      inForce.rules.size() * inForce.outputs.size() * static_cast<std::size_t>(samples) >
          kMaxTracedSamples) {
    return -1;
  }
  // Made anew for each explanation, so the pointers that the systemTrace calls gave out before end
  // here.
  trace = fuzzy::makeTrace(inForce, samples);
  results.assign(inForce.outputs.size(), 0.0);
  evaluateAt(arguments.data(), sampling, samples, results.data(), &trace);
  return 0;
}
EMSCRIPTEN_KEEPALIVE int systemOutputIsWeighted(int o) {
  if (o < 0 || static_cast<std::size_t>(o) >= inForce.outputs.size()) return -1;
  // The kind is asked first: a Tsukamoto output has membership sets like a Mamdani one, yet its
  // crisp output is a weighted one.
  return inForce.kind == fuzzy::SystemKind::kTsukamoto ||
                 fuzzy::isValueOutput(inForce.outputs[static_cast<std::size_t>(o)])
             ? 1
             : 0;
}
EMSCRIPTEN_KEEPALIVE const double* systemTraceGrades() { return trace.grades.data(); }
EMSCRIPTEN_KEEPALIVE const double* systemTraceFiring() { return trace.firing.data(); }
EMSCRIPTEN_KEEPALIVE const double* systemTraceImplied() { return trace.implied.data(); }
EMSCRIPTEN_KEEPALIVE const double* systemTraceAggregate() { return trace.aggregate.data(); }
// Points into the first entry, with the following entries behind it in memory, so how the page
// steps through them depends on the layout of that type.
EMSCRIPTEN_KEEPALIVE const double* systemTraceValues() { return &trace.values.data()->value; }
// These come from the scratch and not from the trace: a later call that makes the scratch anew,
// for instance for another sample count, replaces them, while the trace stays. They are best read
// right after systemExplain().
EMSCRIPTEN_KEEPALIVE const double* systemTracePositions() { return scratch.positions.data(); }

EMSCRIPTEN_KEEPALIVE int systemGrades(int role, int v, int s, int count, int sampling) {
  const NamedSet* set = setOf(role, v, s);
  // The default sample count only fills a place in the check, as a single grade depends on no
  // sample count; what matters here is the sampling, which picks the dialect.
  if (set == nullptr || count < 0 || static_cast<std::size_t>(count) > arguments.size() ||
      !samplingOk(sampling, fuzzy::kDefaultFileSamples)) {
    return -1;
  }
  results.resize(static_cast<std::size_t>(count));
  const fuzzy::GradeDialect dialect = dialectOf(sampling);
  for (int k = 0; k < count; ++k) {
    // A set that is a value or a formula has no grade, so each of its places gets NaN rather than
    // the call failing.
    results[static_cast<std::size_t>(k)] =
        set->kind == SetKind::kMembership
            ? fuzzy::grade(set->membership, arguments[static_cast<std::size_t>(k)], dialect)
            : NAN;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int systemSurface(int x, int y, int output, int count, int sampling,
                                       int samples) {
  const int inputs = static_cast<int>(inForce.inputs.size());
  // At least two samples a side are needed because the spacing below divides by n - 1. The
  // arguments have to cover every input, as those not on a side keep their value from there.
  if (!loaded || !samplingOk(sampling, samples) || x < 0 || x >= inputs || y < 0 || y >= inputs ||
      output < 0 || output >= static_cast<int>(inForce.outputs.size()) || count < 2 ||
      count > kMaxSurfaceSide || arguments.size() < inForce.inputs.size()) {
    return -1;
  }
  const std::size_t n = static_cast<std::size_t>(count);
  // Laid out as n samples of x, n of y, then n times n values with x slowest: a count of 3 makes
  // 15 numbers, and the value at (i, j) is number 6 + 3i + j. The three pointers taken next hold
  // only while the results are not resized.
  results.assign(2 * n + n * n, 0.0);
  double* xs = results.data();
  double* ys = xs + n;
  double* values = ys + n;
  const int sides[] = {x, y};
  double* samplesOf[] = {xs, ys};
  for (int side = 0; side < 2; ++side) {
    const Variable& variable = inForce.inputs[static_cast<std::size_t>(sides[side])];
    // A range of 0 to 10 with 5 samples gives 0, 2.5, 5, 7.5 and 10.
    for (std::size_t k = 0; k < n; ++k) {
      // The ends exactly: the last sample is the range's maximum itself.
      samplesOf[side][k] = k + 1 == n ? variable.maximum
                                      : variable.minimum + (variable.maximum - variable.minimum) *
                                                               static_cast<double>(k) /
                                                               static_cast<double>(n - 1);
    }
  }
  // Every point at once, the outputs up to the one asked: the consequents'
  // grades at the samples are the same at each.
  const auto width = static_cast<std::size_t>(inputs);
  std::vector<double> points(n * n * width);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      double* point = points.data() + (i * n + j) * width;
      // The whole point is copied first and the two sides are written over it; in the other order
      // the copy would undo them.
      std::copy(arguments.begin(), arguments.begin() + inputs, point);
      point[static_cast<std::size_t>(x)] = xs[i];
      point[static_cast<std::size_t>(y)] = ys[j];
    }
  }
  // A count and not an index: output 1 asks for two outputs at each point, as an output's formula
  // may use those before it.
  const auto asked = static_cast<std::size_t>(output) + 1;
  std::vector<double> crisp(n * n * asked);
  prepareScratch(sampling, samples);
  fuzzy::evaluatePoints(inForce, points.data(), static_cast<int>(n * n), static_cast<int>(asked),
                        static_cast<fuzzy::Sampling>(sampling), scratch, crisp.data());
  // Takes the last output of each point's row: with two outputs asked for, point 3 has numbers 6
  // and 7, and 7 is the one wanted.
  for (std::size_t p = 0; p < n * n; ++p) values[p] = crisp[p * asked + asked - 1];
  return 0;
}

}  // extern "C"
