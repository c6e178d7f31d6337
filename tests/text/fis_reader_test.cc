/*
 * Feeds FIS text to the reader and checks either the rule base model it fills or the line and
 * message it refuses with. One small file, kTipper, is the base: the tests read it as it is,
 * respell it, or swap one piece of it through tipperWith, and readText hands the result to the
 * reader. The program's own file and the generated tables take the same way without kTipper.
 * Accepted spellings are compared as whole models with a plain read, refusals by their exact
 * words. The expected line numbers are tied to the layout of kTipper, so adding or removing a line
 * there moves them.
 */
#include "text/fis_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "fuzzy/rule_base.h"
#include "text/fis_text.h"
#include "text/program_model.h"

namespace {

using fuzzy::RuleBaseModel;

// Passes the length along with the bytes, so a zero byte inside the text reaches the reader
// instead of ending it. Callers pass temporaries that are gone before they look at the result, so
// a message must not point into the text.
FisReadResult readText(const std::string& text, RuleBaseModel& model) {
  return readFisText(text.data(), text.size(), model);
}

// The program's FIS file read back is the program's rule base in the model.
TEST(FisReader, ReadsTheProgramsFileAsTheProgramsModel) {
  // The written size is checked before the read, so an empty buffer stops the test here and is not
  // taken for a fault of the reader.
  char text[8192];
  const std::size_t size = writeFisText(fuzzy::kRules, fuzzy::kRuleCount, text, sizeof text);
  ASSERT_GT(size, 0u);
  RuleBaseModel read{};
  const FisReadResult result = readFisText(text, size, read);
  ASSERT_TRUE(result.ok) << result.message;
  // This second model is built straight from the rules, without any text, so it is independent of
  // what the reader made.
  RuleBaseModel program{};
  ASSERT_TRUE(fromProgramRules(fuzzy::kRules, fuzzy::kRuleCount, program));
  EXPECT_TRUE(read == program);
}

// A small Mamdani file as Octave writes it; line numbers below count from its first line.
const char kTipper[] =
    "[System]\nName='tipper'\nType='mamdani'\nVersion=2.0\nNumInputs=2\nNumOutputs=1\n"
    "NumRules=2\nAndMethod='min'\nOrMethod='max'\nImpMethod='min'\nAggMethod='max'\n"
    "DefuzzMethod='centroid'\n"                                    // 12
    "\n[Input1]\nName='service'\nRange=[0 10]\nNumMFs=2\n"         // 17
    "MF1='poor':'trimf',[0 0 5]\nMF2='good':'trimf',[0 5 10]\n"    // 19
    "\n[Input2]\nName='food'\nRange=[0 10]\nNumMFs=2\n"            // 24
    "MF1='bad':'trimf',[0 0 10]\nMF2='tasty':'trimf',[0 10 10]\n"  // 26
    "\n[Output1]\nName='tip'\nRange=[0 30]\nNumMFs=2\n"            // 31
    "MF1='low':'trimf',[0 5 10]\nMF2='high':'trimf',[10 20 30]\n"  // 33
    "\n[Rules]\n1 1, 1 (1) : 2\n2 2, 2 (0.5) : 1\n";               // 37

std::string tipperWith(const std::string& from, const std::string& to) {
  std::string text = kTipper;
  const std::size_t at = text.find(from);
  // ADD_FAILURE records the failure and goes on, since gtest's ASSERT macros cannot be used in a
  // function that returns a value. Without it a mistyped `from` would quietly test the unchanged
  // file.
  if (at == std::string::npos) ADD_FAILURE() << "no " << from;
  // The test for npos comes first because replace throws std::out_of_range for a position past the
  // end.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(FisReader, ReadsOctavesForm) {
  RuleBaseModel model{};
  const FisReadResult result = readText(kTipper, model);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_STREQ(model.name.text, "tipper");
  EXPECT_EQ(model.methods.implication, fuzzy::ImplicationMethod::kMinimum);
  const fuzzy::ModelVariable& tip = model.variables[fuzzy::kOutput];
  EXPECT_STREQ(tip.name.text, "tip");
  EXPECT_EQ(tip.rangeHigh, 30);
  // A FIS file says nothing of the grid: the program's sample counts, over its own ranges.
  EXPECT_EQ(model.variables[fuzzy::kFirstInput].grid.count, fuzzy::SampleGrid::speed.count());
  EXPECT_EQ(model.variables[fuzzy::kSecondInput].grid.count, fuzzy::SampleGrid::distance.count());
  EXPECT_EQ(tip.grid.count, fuzzy::SampleGrid::brake.count());
  // Stops the test on a wrong count, because the next lines index set 1.
  ASSERT_EQ(tip.setCount, 2);
  EXPECT_STREQ(tip.sets[1].name.text, "high");
  EXPECT_EQ(tip.sets[1].shape.peak, 20);
  ASSERT_EQ(model.ruleCount, 2);
  // The number after the colon is the connective: the first rule, "1 1, 1 (1) : 2", ends in 2,
  // which is OR.
  EXPECT_EQ(model.rules[0].connective, fuzzy::Connective::kOr);
  EXPECT_EQ(model.rules[1].weight, 0.5);
  // The file numbers sets from 1 and the model from 0, so the 2 that opens "2 2, 2 (0.5) : 1"
  // becomes index 1.
  EXPECT_EQ(model.rules[1].setIndex[fuzzy::kFirstInput], 1);
  EXPECT_EQ(fuzzy::checkModel(model).problem, fuzzy::ModelProblem::kModelUsable);
}

// The spaced form, CR LF, comments and a byte-order mark give the same rule base.
TEST(FisReader, ReadsPastSpacesLineEndsCommentsAndAByteOrderMark) {
  RuleBaseModel plain{};
  ASSERT_TRUE(readText(kTipper, plain).ok);
  // The mark's three bytes come first, then a line that is only a comment. That line moves all
  // later ones down by one, which does no harm here because only the models are compared.
  std::string text = "\xEF\xBB\xBF% made by hand\r\n";
  for (const char* c = kTipper; *c != '\0'; ++c) {
    if (*c == '\n') {
      // Goes in before every line end, so comments follow section heads, values and rules, and
      // also fill the blank lines.
      text += "  # a comment\r\n";
    } else if (*c == '=' || *c == ':' || *c == ',') {
      // "NumInputs=2" becomes "NumInputs = 2". None of these three characters stands inside a
      // quoted name of kTipper, so the names come through unchanged.
      text += std::string(" ") + *c + " ";
    } else {
      text += *c;
    }
  }
  RuleBaseModel spaced{};
  const FisReadResult result = readText(text, spaced);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_TRUE(spaced == plain);
}

// Each editor's line ends (Unix LF, Windows CR LF, old Mac CR alone, and a
// file of all three, no CR before a lone LF) give the same rule base, and a fault the line that
// an editor shows it on.
TEST(FisReader, ReadsEveryFormOfLineEnd) {
  struct Form {
    const char* label;
    const char* ends[3];  // taken in turn, line by line
  };
  const Form forms[] = {{"LF", {"\n", "\n", "\n"}},
                        {"CR LF", {"\r\n", "\r\n", "\r\n"}},
                        {"CR", {"\r", "\r", "\r"}},
                        {"LF, CR and CR LF in turn", {"\n", "\r", "\r\n"}}};
  const auto withEnds = [](const std::string& text, const Form& form) {
    std::string ended;
    int line = 0;
    for (const char c : text) {
      if (c == '\n') {
        ended += form.ends[line++ % 3];
      } else {
        ended += c;
      }
    }
    return ended;
  };
  RuleBaseModel plain{};
  ASSERT_TRUE(readText(kTipper, plain).ok);
  for (const Form& form : forms) {
    RuleBaseModel model{};
    const FisReadResult read = readText(withEnds(kTipper, form), model);
    ASSERT_TRUE(read.ok) << form.label << ": " << read.message;
    EXPECT_TRUE(model == plain) << form.label;
    const FisReadResult refused =
        readText(withEnds(tipperWith("Name='tip'", "Name='tip"), form), model);
    EXPECT_EQ(refused.line, 29) << form.label;
    EXPECT_STREQ(refused.message, "line 29: Name: the quote is not closed") << form.label;
  }
}

// A 5 x 5 table, the common size, and the most rules and sets the reader takes.
TEST(FisReader, ReadsTablesUpToItsBounds) {
  struct Case {
    int sets, rules;
    bool ok;
  };
  // The second case is at both bounds; the third has one set too many and the fourth one rule too
  // many, each with its other count within bounds.
  const Case cases[] = {{5, 25, true}, {32, 64, true}, {33, 25, false}, {8, 65, false}};
  for (const Case& c : cases) {
    std::string text = "[System]\nName='table'\nType='mamdani'\nNumInputs=2\nNumOutputs=1\n";
    text += "NumRules=" + std::to_string(c.rules) +
            "\nAndMethod='prod'\nOrMethod='probor'\nImpMethod='prod'\nAggMethod='sum'\n"
            "DefuzzMethod='bisector'\n";
    for (const char* section : {"Input1", "Input2", "Output1"}) {
      text += std::string("[") + section + "]\nName='" + section + "'\nRange=[0 " +
              std::to_string(c.sets - 1) + "]\nNumMFs=" + std::to_string(c.sets) + "\n";
      // Set s peaks at s with its feet on the neighbouring peaks, so the sets overlap across the
      // whole range. With 5 sets the range is [0 4], and the first set is [-1 0 1], with a foot
      // outside the range.
      for (int s = 0; s < c.sets; ++s) {
        text += "MF" + std::to_string(s + 1) + "='set " + std::to_string(s) + "':'trimf',[" +
                std::to_string(s - 1) + " " + std::to_string(s) + " " + std::to_string(s + 1) +
                "]\n";
      }
    }
    text += "[Rules]\n";
    for (int r = 0; r < c.rules; ++r) {
      // The first input's set changes fastest and the second's moves on after each full round.
      // With 5 sets, rule r = 7 gets sets 3 and 2, output set (3 + 2) / 2 = 2 and connective 2.
      // The remainders and the mean keep every number between 1 and the set count.
      const int first = r % c.sets + 1;
      const int second = r / c.sets % c.sets + 1;
      text += std::to_string(first) + " " + std::to_string(second) + ", " +
              std::to_string((first + second) / 2) + " (1) : " + std::to_string(r % 2 + 1) + "\n";
    }
    RuleBaseModel model{};
    const FisReadResult result = readText(text, model);
    EXPECT_EQ(result.ok, c.ok) << c.sets << " sets, " << c.rules << " rules: " << result.message;
    if (!c.ok) continue;
    EXPECT_EQ(model.ruleCount, c.rules);
    EXPECT_EQ(model.variables[fuzzy::kOutput].setCount, c.sets);
    // A table at the bounds must also be one that the evaluation accepts, not just one that the
    // model can hold.
    fuzzy::ModelEvaluation evaluation;
    EXPECT_TRUE(evaluation.evaluate(model));
  }
}

// Octave's toolkit names the probabilistic OR and the product after their algebra.
TEST(FisReader, ReadsTheToolkitsNamesOfMethods) {
  RuleBaseModel model{};
  ASSERT_TRUE(readText(tipperWith("AggMethod='max'", "AggMethod='algebraic_sum'"), model).ok);
  EXPECT_EQ(model.methods.aggregation, fuzzy::AggregationMethod::kProbabilisticOr);
  // The edit starts again from kTipper, so AggMethod is back at 'max' here, and the read goes into
  // the model that the first read filled.
  ASSERT_TRUE(readText(tipperWith("AndMethod='min'", "AndMethod='algebraic_product'"), model).ok);
  EXPECT_EQ(model.methods.andMethod, fuzzy::AndMethod::kProduct);
}

// What the reader refuses, each in one line that names the line; the model
// is left as it was.
TEST(FisReader, RefusesInOneLine) {
  struct Case {
    std::string text;
    // Zero where the fault belongs to no single line; the message then has no "line N:" in front.
    int line;
    const char* message;
  };
  const Case cases[] = {
      {tipperWith("'mamdani'", "'sugeno'"), 3,
       "line 3: Sugeno systems are not supported, only Mamdani"},
      {tipperWith("NumInputs=2", "NumInputs=3"), 5,
       "line 5: a third input is not supported, only two inputs"},
      {tipperWith("[Output1]", "[Input3]"), 28,
       "line 28: [Input3]: a third input is not supported, only two inputs"},
      {tipperWith("'good':'trimf',[0 5 10]", "'good':'gaussmf',[2 5]"), 19,
       "line 19: set shape 'gaussmf' is not supported, only 'trimf'"},
      {tipperWith("[0 5 10]", "[0 5 10 12]"), 19, "line 19: MF2: more than 3 numbers"},
      {tipperWith("[0 5 10]", "[5 0 10]"), 19, "line 19: set 'good': its corners are out of order"},
      {tipperWith("'good'", "'poor'"), 19, "line 19: two sets of 'service' are named 'poor'"},
      {tipperWith("'good'", "'po-or'"), 19,
       "line 19: sets 'poor' and 'po-or' of 'service' are one name to fuzzylite"},
      {tipperWith("1 1, 1 (1)", "-1 1, 1 (1)"), 36,
       "line 36: NOT (a negative set number) is not supported"},
      {tipperWith("1 1, 1 (1)", "0 1, 1 (1)"), 36,
       "line 36: a rule without a set of 'service' (set number 0) is not supported"},
      {tipperWith("1 1, 1 (1)", "1 3, 1 (1)"), 36,
       "line 36: the rule names set 3 of 'food', which has 2"},
      {tipperWith("1 1, 1 (1)", "1.5 1, 1 (1)"), 36,
       "line 36: hedges (a set number with a fraction) are not supported"},
      {tipperWith("(1) : 2", "(1.5) : 2"), 36, "line 36: the rule's weight is not between 0 and 1"},
      {tipperWith("(1) : 2", "(1) : 3"), 36,
       "line 36: connective 3 is not supported, only 1 (AND) or 2 (OR)"},
      {std::string(kTipper) + "1 2, 1 (1) : 1\n", 38, "line 38: more rules than NumRules=2"},
      {tipperWith("NumRules=2", "NumRules=3"), 7, "line 7: NumRules=3, but 2 rules follow"},
      {tipperWith("NumRules=2", "NumRules=1000"), 7,
       "line 7: NumRules=1000: at most 64 rules are supported"},
      {tipperWith("Range=[0 30]", "Range=[0 1e308]"), 30,
       "line 30: Range: 1e308 is out of bounds (at most 1e9 in size)"},
      // Its sets would lie 1e301 widths beyond it: no chart can draw them.
      {tipperWith("Range=[0 30]", "Range=[0 1e-300]"), 0,
       "the range of 'tip' is too narrow to draw its sets: less than 1e-9 of its largest "
       "number wide"},
      {tipperWith("Range=[0 30]", "Range=[0 NaN]"), 30, "line 30: Range: 'NaN' is not a number"},
      {tipperWith("Range=[0 30]", "Range=[-Inf 30]"), 30, "line 30: Range: '-Inf' is not a number"},
      {tipperWith("Range=[0 30]", "Range=[30 0]"), 30, "line 30: Range: its ends are out of order"},
      {tipperWith("Name='tip'", "Name='<b>tip</b>'"), 29,
       "line 29: Name '<b>tip</b>' is not a plain name (1 to 32 letters, digits, spaces or _-.+)"},
      {tipperWith("Name='tip'", "Name='tip"), 29, "line 29: Name: the quote is not closed"},
      {tipperWith("Name='tip'", "Name='caf\xC3\xA9'"), 29,
       "line 29: a character outside ASCII, outside a comment"},
      {tipperWith("Name='tip'", std::string("Name='t\0p'", 10)), 29,
       "line 29: a byte that is not text (0x00)"},
      {tipperWith("AggMethod='max'", "AggMethod='einstein_sum'"), 11,
       "line 11: AggMethod 'einstein_sum' is not supported, only max, sum or probor"},
      {tipperWith("Range=[0 10]\n", ""), 14, "line 14: [Input1] has no Range"},
      {tipperWith("[Input2]", "[Output1]"), 21, "line 21: [Output1] where [Input2] was expected"},
      {tipperWith("Version=2.0", "Colour='red'"), 4, "line 4: unknown key 'Colour' in [System]"},
      {"", 1, "line 1: the file ends before [System]"},
      {std::string(10 << 20, ' '), 0,
       "the file is larger than 64 KiB, more than a FIS file of this kind needs"},
  };
  // Holds a real rule base and not an empty one, so a reader that cleared or half filled the model
  // before refusing would be noticed.
  RuleBaseModel untouched{};
  ASSERT_TRUE(readText(kTipper, untouched).ok);
  for (const Case& c : cases) {
    // A new copy for each case, so a model spoilt by one case cannot fail the next.
    RuleBaseModel model = untouched;
    const FisReadResult result = readText(c.text, model);
    EXPECT_FALSE(result.ok) << c.message;
    EXPECT_EQ(result.line, c.line) << c.message;
    EXPECT_STREQ(result.message, c.message);
    EXPECT_TRUE(model == untouched) << c.message;
  }
}

}  // namespace
