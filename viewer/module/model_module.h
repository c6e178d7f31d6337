#ifndef FUZZYBRAKE_VIEWER_MODULE_MODEL_MODULE_H_
#define FUZZYBRAKE_VIEWER_MODULE_MODEL_MODULE_H_

// The calls of the page's WebAssembly module, each an export that model.js
// or data.js calls, and nothing else: the rule base in force in the field's
// model, held in the module and changed only by these calls, each change
// checked whole and refused with a problem and its place, the model left as
// it was; its evaluation, its texts and how it differs from the program's.
//
// Names and texts come in through modelInput(); texts go out through
// modelText(). Every pointer given out is valid until the next call that
// changes the model. Variables are 0 the first input, 1 the second, 2 the
// output; sets and rules count from 0.

extern "C" {

// -- the limits ------------------------------------------------------------------

// The most rules a rule base holds (kMaxModelRules).
int modelMaxRules();
// The most characters of an address's rule base (kMaxAddressTextSize).
int modelMaxAddressLength();
// The most characters of a name (kMaxNameLength).
int modelMaxNameLength();
// The significant digits of every number the program writes.
int modelSignificantDigits();

// -- the model in force, loaded and written --------------------------------------

// Where the page puts a text or a name, of up to modelInputCapacity() bytes.
char* modelInput();
int modelInputCapacity();
// The text of the last call that wrote one; the one line of the last refused text.
const char* modelText();
const char* modelMessage();

// Puts the program's own rule base in force; gives 0.
int modelLoadProgram();
// Puts the FIS text of `size` bytes in modelInput() in force: 0, or -1 with the
// reader's one line in modelMessage(), the model as it was; refuses a size past the input.
int modelLoadFis(int size);
// The address's rule base of `size` bytes, as modelLoadFis(): the short form, or
// with `older` the older page's rules of nine numbers each.
int modelLoadAddress(int size, int older);
// The model in force as a FIS file, and as the address's text, in modelText();
// each gives the length, 0 where it does not fit.
int modelWriteFis();
int modelWriteAddress();

// -- the model in force, read -----------------------------------------------------
// A variable, set or rule that the model lacks gives "", NaN or -1 (0 for a count).

const char* modelName();
const char* modelVariableName(int v);
// `which`: 0 the range's lower end, 1 its upper end, 2 the grid's step (0 where
// none was chosen), 3 the grid's first sample, 4 its last.
double modelVariableValue(int v, int which);
int modelSampleCount(int v);
int modelSetCount(int v);
const char* modelSetName(int v, int s);
// `which`: 0 the lower foot, 1 the peak, 2 the upper foot.
double modelSetCorner(int v, int s, int which);
int modelRuleCount();
// The index of the set that rule r picks of variable v.
int modelRuleSet(int r, int v);
double modelRuleWeight(int r);
// 0 AND, 1 OR.
int modelRuleConnective(int r);
// Method `kind` (0 AND, 1 OR, 2 implication, 3 aggregation, 4 defuzzification)
// as the index of its choice in its enumeration.
int modelMethod(int kind);

// -- the model in force, changed ---------------------------------------------------
// Each gives 0, or the problem (a ModelProblem or one of the module's own, 20
// to 23) with its place in modelProblemVariable() and modelProblemItem() (a set
// or a rule; -1 where none), the model as it was. A name is the first `length`
// bytes of modelInput().

int modelProblemVariable();
int modelProblemItem();
// The last problem in words, in modelMessage().
const char* modelProblemText();

int modelRename(int length);
int modelRenameVariable(int v, int length);
// The range, and the grid over it by the step chosen, if any.
int modelSetRange(int v, double low, double high);
// The grid's step; 0 for the default sample count over the range.
int modelSetStep(int v, double step);
// A new set of variable v, last of its sets; refused where it has kMaxModelSets.
int modelAddSet(int v, int length, double lowerFoot, double peak, double upperFoot);
int modelRenameSet(int v, int s, int length);
// New corners for a set: every rule that picks it follows.
int modelMoveSet(int v, int s, double lowerFoot, double peak, double upperFoot);
// Drops a set that no rule picks; the sets after it move up one.
int modelDropSet(int v, int s);
// Rule r made anew (r the rule count: a rule added last, refused past
// modelMaxRules()): the sets it picks, its weight, its connective (0 AND, 1 OR).
int modelSetRule(int r, int first, int second, int out, double weight, int connective);
// Drops rule r; the rules after it move up one.
int modelDropRule(int r);
// Method `kind` (as modelMethod()) set to choice `value`.
int modelSetMethod(int kind, int value);

// -- the evaluation of the model in force ------------------------------------------
// Pairs (first input, second input) and points (a pair, then an output sample)
// in grid order, the first input slowest; a variable, set or rule that the
// model lacks gives a null pointer.

int modelPairCount();
int modelPointCount();
const double* modelSamples(int v);
// Rule r's firing strength at each pair, and its output at each point.
const double* modelFiring(int r);
const double* modelRuleOutput(int r);
// Set s of variable v's grade at each of its samples.
const double* modelSetGrades(int v, int s);
const double* modelTotalMui();
// The crisp output by the model's defuzzification at each pair, NaN where no rule fires.
const double* modelCrisp();

// -- texts -----------------------------------------------------------------------------

// `value` as printf's %.*g writes it with `digits` significant digits, or with
// 0 in the program's text, into modelText(); gives the length.
int modelNumberText(double value, int digits);
// `count` numbers from `first`, `stride` doubles apart, one a line in the
// program's text, into modelText(); gives the length, 0 for no numbers.
int modelLines(const double* first, int count, int stride);
// Column file n (1 to 8) of the model in force as the program writes it, in
// modelText(); gives the length, 0 for any other n.
int modelColumnFile(int n);

// -- what the model in force changes -------------------------------------------------

// The count of the program's grid's pairs where the crisp output of the model
// in force and the program's differ as written, or -1 where the grids differ;
// then modelCrisp(), modelProgramCrisp() and modelLargestDifference() hold them.
int modelCompare();
const double* modelProgramCrisp();
const double* modelLargestDifference();

// -- one point anywhere in the inputs' ranges -----------------------------------------

// The model at (first, second), into modelPointValues(): each rule's two grades
// and firing strength, each output sample's rule outputs and aggregate, the
// crisp output over the samples and over a fine grid (NaN where none fires).
// Gives the count written.
int modelExplainPoint(double first, double second);
const double* modelPointValues();
// The crisp output at each pair by the model's defuzzification of Total_Mui as
// the column files write it, as fuzzybrake-plot takes it; NaN where none fires.
const double* modelWrittenCrisp();

}  // extern "C"

#endif  // FUZZYBRAKE_VIEWER_MODULE_MODEL_MODULE_H_
