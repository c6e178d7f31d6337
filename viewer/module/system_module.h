#ifndef FUZZYBRAKE_VIEWER_MODULE_SYSTEM_MODULE_H_
#define FUZZYBRAKE_VIEWER_MODULE_SYSTEM_MODULE_H_

// The calls of the page's WebAssembly module over a rule base of the
// field's whole model (fuzzy/fuzzy_system.h), each an export that system.js
// calls, and nothing else: one system in force, read and written as a FIS
// file (text/fis_system_text.h), evaluated only by fuzzy::evaluatePoint;
// each change checked whole, as the FIS reader checks a file, and refused in
// words, the system left as it was.
//
// Texts come in through systemInput(); texts go out as the calls' results
// (valid until the next call that changes the system or writes a text).
// Numbers come in through systemArguments() and go out through
// systemResults(). `role` is 0 for the inputs, 1 for the outputs; variables,
// sets and rules count from 0. A sampling is its number in fuzzy::Sampling,
// named by systemSamplingName(); a hedge its number in fuzzy::Hedge, named by
// systemHedgeName(). A variable, set or rule that the system lacks gives "",
// NaN or -1 (0 for a count).

extern "C" {

// -- the buffers and the names ----------------------------------------------------

// Where the page puts a text (a file, a name), of up to systemInputCapacity() bytes.
char* systemInput();
int systemInputCapacity();
// Room for `count` numbers from the page (a point, parameters, a rule, the
// numbers to grade): null where the storage cannot be had.
double* systemArguments(int count);
// The numbers of the last call that gives some.
const double* systemResults();
// Why the last change or load was refused (one line per obstacle for a load).
const char* systemMessage();
// The names of the samplings and hedges by number; "" past the last.
const char* systemSamplingName(int sampling);
const char* systemHedgeName(int hedge);
// `which`: 0 the most inputs, 1 outputs, 2 sets a variable, 3 rules, 4 and 5
// the fewest and most samples, 6 the samples of a file by default (under
// Octave's sampling), 7 the
// most samples a side of a surface.
int systemLimit(int which);
// The samples an output takes unless told, by sampling (as systemSamplingName
// numbers them): fuzzylite's 100 for its own, 101 for the others; -1 for no sampling.
int systemDefaultSamples(int sampling);
// The names a FIS file gives the methods, as either tool reads them: `kind` 0
// the t-norms (AND, implication), 1 the s-norms (OR, aggregation), 2 the
// defuzzifications; "" past the last.
const char* systemMethodName(int kind, int i);

// -- the system in force, loaded and written ----------------------------------------

// Puts the FIS text of `size` bytes in systemInput() in force: 0, or the count
// of obstacles (each with its line, systemObstacleLine() and
// systemObstacleReason()), the system as it was.
int systemLoad(int size);
int systemObstacleLine(int i);
const char* systemObstacleReason(int i);
// What the sampling line of the file loaded last says: the sampling's
// number, or -1 where it has none; its samples (0 where none).
int systemFileSampling();
int systemFileSamples();
// The system in force as a FIS file, its first line the comment that names
// `sampling` and `samples` (which Octave and fuzzylite read past): gives the
// text, "" for a sampling or sample count that is none.
const char* systemWrite(int sampling, int samples);
// Why a tool would not read it, `tool` 0 for Octave's toolkit and 1 for
// fuzzylite: the count, and then each reason.
int systemRefusalCount(int tool);
const char* systemRefusal(int i);

// -- the system in force, read ------------------------------------------------------

const char* systemName();
// "mamdani", "sugeno", "tsukamoto" or "hybrid".
const char* systemKind();
// Method `kind` (0 AND, 1 OR, 2 implication, 3 aggregation, 4
// defuzzification) by the name the FIS file writes.
const char* systemMethod(int kind);
int systemVariableCount(int role);
const char* systemVariableName(int role, int v);
// `end`: 0 the range's lower end, 1 its upper end.
double systemVariableRange(int role, int v, int end);
int systemSetCount(int role, int v);
const char* systemSetName(int role, int v, int s);
// The shape's FIS name, or "constant", "linear", "function" for a value.
const char* systemSetShape(int role, int v, int s);
// The set's numbers as its FIS line writes them (a shape's parameters and a
// height other than 1, a constant, a linear set's coefficients then its
// constant) into systemResults(); gives their count.
int systemSetParameters(int role, int v, int s);
// A function set's formula as the FIS file writes it; "" for any other.
const char* systemSetFormula(int role, int v, int s);
int systemRuleCount();
// The set rule r picks of variable v: its index, -1 where it leaves v out.
int systemRuleSet(int r, int role, int v);
// 1 where the rule says NOT of it, else 0.
int systemRuleNot(int r, int role, int v);
// The rule's hedge on it, by number.
int systemRuleHedge(int r, int role, int v);
double systemRuleWeight(int r);
// 0 AND, 1 OR.
int systemRuleConnective(int r);

// -- the system in force, changed -----------------------------------------------------
// Each gives 0, or -1 with why in systemMessage(), the system as it was. A
// name is the first `length` bytes of systemInput().

int systemRename(int length);
// Set s of variable v made anew (s the set count: a set added last): its
// name, shape and formula the three texts of nameLength, shapeLength and
// formulaLength bytes in systemInput() one after another; its parameters the
// first `count` numbers of systemArguments() (as systemSetParameters() gives them).
int systemSetSet(int role, int v, int s, int nameLength, int shapeLength, int formulaLength,
                 int count);
// Drops a set that no rule picks; the sets after it move up one.
int systemDropSet(int role, int v, int s);
// A variable added last, of one set over its range; the rules leave it out.
int systemAddVariable(int role, int length, double minimum, double maximum);
// Drops a variable, and its column of every rule; refused for the last input or output.
int systemDropVariable(int role, int v);
int systemRenameVariable(int role, int v, int length);
int systemSetRange(int role, int v, double minimum, double maximum);
// Rule r made anew (r the rule count: a rule added last): three numbers a
// variable in systemArguments(), the inputs then the outputs: the set (-1
// left out), NOT (1) or not (0), the hedge.
int systemSetRule(int r, double weight, int connective);
// Drops rule r; the rules after it move up one.
int systemDropRule(int r);
// Method `kind` (as systemMethod()) set to the name of `length` bytes.
int systemSetMethod(int kind, int length);

// -- the evaluation of the system in force -------------------------------------------
// Each gives 0, or -1 for a sampling, sample count or variable that is none.

// The crisp value of each output (NaN where no rule fires) at the point in
// systemArguments() (a number per input), into systemResults().
int systemEvaluate(int sampling, int samples);
// The evaluation at the point in systemArguments() as systemEvaluate(),
// with every number on the way kept (fuzzy::PointTrace): the crisp values
// into systemResults(); refused where the rules' implied sets would take
// more than 64 MB.
int systemExplain(int sampling, int samples);
// 1 where output o is one of values and weights (Sugeno, Tsukamoto), 0 where
// it has an aggregate of sets (Mamdani), -1 where there is no output o.
int systemOutputIsWeighted(int o);
// The last explanation's numbers, as fuzzy::PointTrace lays them out: each
// rule's grades per input (NaN where left out), each rule's firing, each
// rule's implied set of each output at each sample, each output's aggregate
// at each sample, each rule's value and weight for each output (two numbers
// a pair); and each output's sample positions.
const double* systemTraceGrades();
const double* systemTraceFiring();
const double* systemTraceImplied();
const double* systemTraceAggregate();
const double* systemTraceValues();
const double* systemTracePositions();
// Set s of variable v's grades at the `count` numbers in systemArguments(),
// in the dialect of `sampling`, into systemResults() (NaN for a value).
int systemGrades(int role, int v, int s, int count, int sampling);
// Output `output` over inputs x and y, `count` samples each over their
// ranges, the other inputs at the point in systemArguments(): into
// systemResults() x's samples, y's samples, then the values with x slowest.
int systemSurface(int x, int y, int output, int count, int sampling, int samples);

}  // extern "C"

#endif  // FUZZYBRAKE_VIEWER_MODULE_SYSTEM_MODULE_H_
