#include "text/fis_system_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzzy/rule_base.h"
#include "fuzzy/rule_base_model.h"
#include "support/evaluated_tables.h"
#include "text/fis_reader.h"
#include "text/fis_writer.h"
#include "text/program_model.h"

namespace {

// A Mamdani file of `inputs` inputs of `sets` triangles each, one output of
// two sets, and `rules` rules; `set` is written in place of input 1's first
// set, `rule` in place of the first rule. Its lines: [System] on line 1, the
// input 1's first set on line kFirstSetLine.
constexpr int kFirstSetLine = 17;
std::string fileOf(int inputs, int sets, int rules, const std::string& set = "'trimf',[0 0.5 1]",
                   const std::string& rule = "") {
  std::ostringstream text;
  text << "[System]\nName='hostile'\nType='mamdani'\nVersion=2.0\nNumInputs=" << inputs
       << "\nNumOutputs=1\nNumRules=" << rules
       << "\nAndMethod='min'\nOrMethod='max'\nImpMethod='min'\nAggMethod='max'\nDefuzzMethod='"
          "centroid'\n";
  for (int i = 1; i <= inputs; ++i) {
    text << "[Input" << i << "]\nName='in" << i << "'\nRange=[0 1]\nNumMFs=" << sets << "\n";
    for (int s = 1; s <= sets; ++s) {
      text << "MF" << s << "='s" << s << "':" << (i == 1 && s == 1 ? set : "'trimf',[0 0.5 1]")
           << "\n";
    }
  }
  text << "[Output1]\nName='out'\nRange=[0 1]\nNumMFs=2\n"
       << "MF1='low':'trimf',[-1 0 1]\nMF2='high':'trimf',[0 1 2]\n";
  text << "[Rules]\n";
  for (int r = 0; r < rules; ++r) {
    if (r == 0 && !rule.empty()) {
      text << rule << "\n";
      continue;
    }
    for (int i = 0; i < inputs; ++i) text << (i == 0 ? "" : " ") << 1 + r % sets;
    text << ", " << 1 + r % 2 << " (1) : 1\n";
  }
  return text.str();
}

// `text` with its first `from` in place of `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

// Every obstacle of the file, one "line: reason" each.
std::string obstaclesOf(const std::string& text) {
  fuzzy::FuzzySystem system;
  std::string said;
  for (const FisObstacle& o : readFisSystem(text, system))
    said += std::to_string(o.line) + ": " + o.reason + "\n";
  return said;
}

TEST(FisSystemText, ReadsTheLargestFileItHolds) {
  fuzzy::FuzzySystem system;
  const std::vector<FisObstacle> obstacles = readFisSystem(
      fileOf(fuzzy::kMaxSystemInputs, fuzzy::kMaxVariableSets, fuzzy::kMaxSystemRules), system);
  ASSERT_TRUE(obstacles.empty()) << obstacles[0].line << ": " << obstacles[0].reason;
  EXPECT_EQ(system.inputs.size(), static_cast<std::size_t>(fuzzy::kMaxSystemInputs));
  EXPECT_EQ(system.inputs[7].sets.size(), static_cast<std::size_t>(fuzzy::kMaxVariableSets));
  EXPECT_EQ(system.rules.size(), static_cast<std::size_t>(fuzzy::kMaxSystemRules));
}

// Hostile files, each refused in words on the line that holds the fault.
TEST(FisSystemText, RefusesHostileFilesInWordsWithTheirLine) {
  const int ruleLine = kFirstSetLine + 2 + 6 + 1;  // two sets, the output's section, [Rules]
  struct Hostile {
    const char* what;
    std::string text;
    int line;
    const char* said;
  } cases[] = {
      {"NaN", fileOf(1, 2, 2, "'trimf',[0 nan 1]"), kFirstSetLine, "finite numbers"},
      {"inf", fileOf(1, 2, 2, "'gaussmf',[inf 0.5]"), kFirstSetLine, "finite numbers"},
      {"zero width", fileOf(1, 2, 2, "'gaussmf',[0 0.5]"), kFirstSetLine, "gaussmf 's1'"},
      {"reversed", fileOf(1, 2, 2, "'trimf',[1 0.5 0]"), kFirstSetLine, "trimf 's1'"},
      {"no such shape", fileOf(1, 2, 2, "'blobmf',[1 0.5 0]"), kFirstSetLine,
       "'blobmf' is no shape"},
      {"too few parameters", fileOf(1, 2, 2, "'trapmf',[0 1]"), kFirstSetLine,
       "trapmf takes 4 parameters"},
      {"a thousand rules", fileOf(1, 2, 1000), ruleLine + fuzzy::kMaxSystemRules,
       "more than 512 rules"},
      {"9 inputs", fileOf(9, 2, 2), 5, "no count from 1 to 8"},
      {"33 sets", fileOf(1, 33, 2), 16, "no count from 0 to 32"},
      {"a rule's set", fileOf(1, 2, 2, "'trimf',[0 0.5 1]", "3, 1 (1) : 1"), ruleLine,
       "has no set 3"},
      {"a rule's hedge", fileOf(1, 2, 2, "'trimf',[0 0.5 1]", "1.7, 1 (1) : 1"), ruleLine,
       "codes no hedge"},
      {"a rule's weight", fileOf(1, 2, 2, "'trimf',[0 0.5 1]", "1, 1 (nan) : 1"), ruleLine,
       "weight is from 0 to 1"},
      // A quote no quote closes would be written back as part of a quoted name.
      {"an unclosed quote", replaced(fileOf(1, 2, 2), "Name='in1'", "Name='in1#"), 14, "quote"},
      {"a quote in a system's name", replaced(fileOf(1, 2, 2), "Name='hostile'", "Name='ho'st'"), 2,
       "quote"},
      {"a quote in a set's name", replaced(fileOf(1, 2, 2), "MF1='s1'", "MF1='s'1'"), kFirstSetLine,
       "quote"},
      // fuzzylite's own keys, where they would change an answer.
      {"a disabled input", replaced(fileOf(1, 2, 2), "Name='in1'\n", "Name='in1'\nEnabled=0\n"), 15,
       "Enabled=0"},
      {"a default answer", replaced(fileOf(1, 2, 2), "Name='out'\n", "Name='out'\nDefault=0\n"),
       kFirstSetLine + 4, "Default=0"},
      {"a locked range", replaced(fileOf(1, 2, 2), "Name='out'\n", "Name='out'\nLockRange=1\n"),
       kFirstSetLine + 4, "LockRange=1"},
  };
  for (const Hostile& c : cases) {
    const std::string said = obstaclesOf(c.text);
    std::istringstream lines(said);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
      found = found || (line.rfind(std::to_string(c.line) + ": ", 0) == 0 &&
                        line.find(c.said) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.what << ":\n" << said;
  }
}

// A formula nested a thousand deep, in a Sugeno file.
TEST(FisSystemText, RefusesAFormulaNestedAThousandDeep) {
  const std::string text =
      "[System]\nType='sugeno'\nDefuzzMethod='wtaver'\n[Input1]\nName='x'\nRange=[0 1]\n"
      "MF1='a':'trimf',[0 0.5 1]\n[Output1]\nName='y'\nRange=[0 1]\nMF1='f':'function',[" +
      std::string(1000, '(') + "x" + std::string(1000, ')') + "]\n[Rules]\n1, 1 (1) : 1\n";
  const std::string said = obstaclesOf(text);
  EXPECT_NE(said.find("11: the formula of 'f', at character"), std::string::npos) << said;
  EXPECT_NE(said.find("nested deeper than 32"), std::string::npos) << said;
}

// Every obstacle is named, not only the first, in the file's order.
TEST(FisSystemText, NamesEveryObstacle) {
  const std::string text =
      "[System]\nType='fuzzy'\n[Input1]\nName='x'\nRange=[1 0]\n"
      "MF1='a':'trimf',[0 0.5]\n[Output1]\nName='y'\nRange=[0 1]\nMF1='b':'trimf',[0 1 1]\n"
      "[Rules]\n2, 1 (1) : 3\n";
  fuzzy::FuzzySystem system;
  const std::vector<FisObstacle> obstacles = readFisSystem(text, system);
  std::vector<int> lines;
  for (const FisObstacle& o : obstacles) lines.push_back(o.line);
  // The type; the range (said once, not again as no range); the set; the
  // rule's set and connective.
  const std::vector<int> expected = {2, 5, 6, 12, 12};
  EXPECT_EQ(lines, expected);
}

// The same file with any line end, a byte-order mark and Octave's spacing.
TEST(FisSystemText, ReadsEveryLineEnd) {
  const std::string lf = fileOf(2, 3, 4);
  std::string crlf, cr, spaced = "\xEF\xBB\xBF# a comment\n% another\n";
  for (char c : lf) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    cr += c == '\n' ? '\r' : c;
  }
  for (char c : lf) spaced += c == '=' ? std::string(" = ") : std::string(1, c);
  fuzzy::FuzzySystem a, b;
  ASSERT_TRUE(readFisSystem(lf, a).empty());
  for (const std::string* text : {&crlf, &cr, &spaced}) {
    ASSERT_TRUE(readFisSystem(*text, b).empty());
    EXPECT_EQ(writeFisSystem(b), writeFisSystem(a));
  }
}

// A comment after a value, as Octave reads it: from a % or # outside a
// quoted name and outside brackets (a formula's % is its remainder) to the
// end of the line.
TEST(FisSystemText, TakesACommentAfterAValue) {
  const std::string sugeno =
      "[System]\nName='f'\nType='sugeno'\nNumInputs=1\nNumOutputs=1\nDefuzzMethod='wtaver'\n"
      "[Input1]\nName='x'\nRange=[0 10]\nMF1='a':'trimf',[0 5 10]\n"
      "[Output1]\nName='y'\nRange=[0 10]\nMF1='r':'function',[x % 3]\n[Rules]\n1, 1 (1) : 1\n";
  for (const std::string& plain : {fileOf(2, 3, 4), sugeno}) {
    for (const char* comment : {" % the car's speed, 'quoted'", "\t# [near] 20"}) {
      std::string commented;
      std::istringstream lines(plain);
      for (std::string line; std::getline(lines, line);) commented += line + comment + "\n";
      fuzzy::FuzzySystem a, b;
      ASSERT_TRUE(readFisSystem(plain, a).empty());
      const std::vector<FisObstacle> obstacles = readFisSystem(commented, b);
      ASSERT_TRUE(obstacles.empty()) << obstacles[0].line << ": " << obstacles[0].reason;
      EXPECT_EQ(writeFisSystem(b), writeFisSystem(a)) << comment;
    }
  }
}

// The keys that fuzzylite 4's FIS files carry, at the values that change no
// answer of a point taken alone: the same rule base as without them.
TEST(FisSystemText, TakesFuzzylitesOwnKeysWhereTheyChangeNoAnswer) {
  const std::string plain = fileOf(1, 2, 2);
  fuzzy::FuzzySystem a;
  ASSERT_TRUE(readFisSystem(plain, a).empty());
  for (const char* keys : {"Enabled=1\n", "Default=nan\nLockPrevious=0\nLockRange=0\n",
                           "Enabled=1\nLockPrevious=1\n", "Default=NaN\n"}) {
    for (const char* name : {"Name='in1'\n", "Name='out'\n"}) {
      fuzzy::FuzzySystem b;
      const std::vector<FisObstacle> obstacles =
          readFisSystem(replaced(plain, name, std::string(name) + keys), b);
      ASSERT_TRUE(obstacles.empty()) << keys << obstacles[0].line << ": " << obstacles[0].reason;
      EXPECT_EQ(writeFisSystem(b), writeFisSystem(a)) << keys;
    }
  }
}

// Each of the tools' example files, where Debian installs them: read,
// written, read again, the same rule base to the last bit.
TEST(FisSystemText, WritesTheExampleFilesAsTheyRead) {
  const char* const kFiles[] = {
      "/usr/share/octave/packages/fuzzy-logic-toolkit-0.4.6/investment_portfolio.fis",
      "/usr/share/octave/packages/fuzzy-logic-toolkit-0.4.6/sugeno_tip_calculator.fis",
      "/usr/share/doc/fuzzylite/examples/mamdani/AllTerms.fis",
      "/usr/share/doc/fuzzylite/examples/mamdani/Laundry.fis",
      "/usr/share/doc/fuzzylite/examples/hybrid/tipper.fis",
      "/usr/share/doc/fuzzylite/examples/takagi-sugeno/approximation.fis",
      "/usr/share/doc/fuzzylite/examples/tsukamoto/tsukamoto.fis",
  };
  int found = 0;
  for (const char* path : kFiles) {
    std::ifstream file(path, std::ios::binary);
    if (!file) continue;
    ++found;
    std::stringstream text;
    text << file.rdbuf();
    fuzzy::FuzzySystem first, second;
    ASSERT_TRUE(readFisSystem(text.str(), first).empty()) << path;
    const std::string written = writeFisSystem(first);
    const std::vector<FisObstacle> again = readFisSystem(written, second);
    ASSERT_TRUE(again.empty()) << path << ":" << again[0].line << ": " << again[0].reason << "\n"
                               << written;
    EXPECT_EQ(writeFisSystem(second), written) << path;
    // The same answers at a point, bit for bit.
    std::vector<double> point(first.inputs.size()), a(first.outputs.size()),
        b(first.outputs.size());
    for (std::size_t i = 0; i < point.size(); ++i)
      point[i] = (first.inputs[i].minimum * 2 + first.inputs[i].maximum) / 3;
    fuzzy::EvaluationScratch s1 = fuzzy::makeScratch(first, 101),
                             s2 = fuzzy::makeScratch(second, 101);
    fuzzy::evaluatePoint(first, point.data(), fuzzy::Sampling::kOctave, s1, a.data());
    fuzzy::evaluatePoint(second, point.data(), fuzzy::Sampling::kOctave, s2, b.data());
    for (std::size_t o = 0; o < a.size(); ++o) {
      EXPECT_TRUE(a[o] == b[o] || (std::isnan(a[o]) && std::isnan(b[o])))
          << path << " output " << o;
    }
  }
  if (found == 0) GTEST_SKIP() << "no example files of Octave or fuzzylite installed";
}

// The writer says why Octave will not read a rule base, each reason once.
TEST(FisSystemText, SaysWhyOctaveWillNotReadARuleBase) {
  struct Case {
    const char* what;
    std::string text;
    const char* said;
  } cases[] = {
      {"an upright edge", fileOf(1, 2, 2, "'trimf',[0 0 1]"), "trimf with an upright edge"},
      {"a shape of fuzzylite's", fileOf(1, 2, 2, "'rampmf',[0 1]"), "a shape of fuzzylite's only"},
      {"probor",
       [] {
         std::string t = fileOf(1, 2, 2);
         return t.replace(t.find("OrMethod='max'"), 14, "OrMethod='probor'");
       }(),
       "no method 'probor'"},
      {"any", fileOf(1, 2, 2, "'trimf',[0 0.5 1]", "0.99, 1 (1) : 1"), "no hedge 'any'"},
      {"no input", fileOf(2, 2, 2, "'trimf',[0 0.5 1]", "0 0, 1 (1) : 1"),
       "leaves out every input"},
  };
  for (const Case& c : cases) {
    fuzzy::FuzzySystem system;
    ASSERT_TRUE(readFisSystem(c.text, system).empty()) << c.what;
    const std::vector<std::string> reasons = octaveRefusals(system);
    ASSERT_EQ(reasons.size(), 1u) << c.what << ": "
                                  << (reasons.empty() ? "" : reasons[0] + " / " + reasons.back());
    EXPECT_NE(reasons[0].find(c.said), std::string::npos) << c.what << ": " << reasons[0];
  }
  fuzzy::FuzzySystem plain;
  ASSERT_TRUE(readFisSystem(fileOf(3, 4, 5), plain).empty());
  EXPECT_TRUE(octaveRefusals(plain).empty());
}

// A Sugeno file whose first output set is the formula `formula` over in1.
std::string formulaFile(const std::string& formula, const char* orMethod = "max") {
  std::string text = replaced(fileOf(1, 2, 2), "'mamdani'", "'sugeno'");
  text = replaced(text, "'centroid'", "'wtaver'");
  text = replaced(text, "OrMethod='max'", std::string("OrMethod='") + orMethod + "'");
  text = replaced(text, "'trimf',[0 1 2]", "'constant',[1]");
  return replaced(text, "'trimf',[-1 0 1]", "'function',[" + formula + "]");
}

// fuzzylite's formula reader splits a number at its exponent's sign, and its
// FIS reader ends a set's parameters at a comma: the writer writes numbers it
// reads and says what it will not read.
TEST(FisSystemText, WritesFormulasAsFuzzyliteReadsThem) {
  struct Case {
    const char* formula;
    const char* written;  // the formula's text as written, or what the writer says
    bool refused;
  } cases[] = {
      {"2.5e-6*in1", "0.0000025*in1", false},
      {"in1/1e20", "in1/1e20", false},
      {"1e-300+in1", "0.0000000000", false},
      {"-1.5e-5+in1", "(~0.000015)+in1", false},
      {"123456789012345678901234", "1.2345678901234569e23", false},
      {"pow(in1, 2)", "two-argument call", true},
  };
  for (const Case& c : cases) {
    fuzzy::FuzzySystem system, again;
    const std::vector<FisObstacle> obstacles = readFisSystem(formulaFile(c.formula), system);
    ASSERT_TRUE(obstacles.empty()) << c.formula << ": " << obstacles[0].reason;
    const std::vector<std::string> reasons = fuzzyliteRefusals(system);
    if (c.refused) {
      ASSERT_EQ(reasons.size(), 1u) << c.formula;
      EXPECT_NE(reasons[0].find(c.written), std::string::npos) << reasons[0];
      continue;
    }
    EXPECT_TRUE(reasons.empty()) << c.formula << ": " << reasons[0];
    const std::string text = setFormulaText(system, 0, 0);
    EXPECT_NE(text.find(c.written), std::string::npos) << c.formula << " written " << text;
    EXPECT_EQ(text.find("e-"), std::string::npos) << text;
    EXPECT_EQ(text.find("e+"), std::string::npos) << text;
    const std::string written = writeFisSystem(system);
    ASSERT_TRUE(readFisSystem(written, again).empty()) << written;
    EXPECT_EQ(writeFisSystem(again), written) << c.formula;
    const double at[] = {0.25};
    EXPECT_EQ(fuzzy::evaluateFormula(again.outputs[0].sets[0].formula, at),
              fuzzy::evaluateFormula(system.outputs[0].sets[0].formula, at))
        << c.formula;
  }
  fuzzy::FuzzySystem octaves;
  ASSERT_TRUE(readFisSystem(formulaFile("in1", "algebraic_sum"), octaves).empty());
  const std::vector<std::string> reasons = fuzzyliteRefusals(octaves);
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_NE(reasons[0].find("no method 'algebraic_sum'"), std::string::npos) << reasons[0];
}

}  // namespace

// The page's model as the field's is the system its FIS file reads as: the
// program's rule base and one of every other method, an OR rule and a weight.
TEST(SystemOfModel, IsTheSystemItsFisFileReadsAs) {
  fuzzy::RuleBaseModel program{};
  ASSERT_TRUE(fromProgramRules(fuzzy::kRules, fuzzy::kRuleCount, program));
  fuzzy::RuleBaseModel other = program;
  other.methods = {fuzzy::AndMethod::kProduct, fuzzy::OrMethod::kProbabilisticOr,
                   fuzzy::ImplicationMethod::kMinimum, fuzzy::AggregationMethod::kSum,
                   fuzzy::Defuzzification::kBisector};
  other.rules[0].connective = fuzzy::Connective::kOr;
  other.rules[0].weight = 0.75;
  other.rules[other.ruleCount - 1].setIndex[fuzzy::kOutput] = 0;
  for (const fuzzy::RuleBaseModel& model : {program, other}) {
    std::string text(kMaxFisTextSize, '\0');
    text.resize(writeModelFisText(model, &text[0], text.size()));
    fuzzy::FuzzySystem read;
    ASSERT_TRUE(readFisSystem(text, read).empty()) << text;
    const fuzzy::FuzzySystem system = fuzzy::systemOf(model);
    EXPECT_EQ(system.name, read.name);
    EXPECT_EQ(system.kind, read.kind);
    ASSERT_EQ(system.inputs.size() + system.outputs.size(), 3u);
    for (int v = 0; v < 3; ++v) {
      const fuzzy::Variable& ours = v < 2 ? system.inputs[v] : system.outputs[0];
      const fuzzy::Variable& theirs = v < 2 ? read.inputs[v] : read.outputs[0];
      EXPECT_EQ(ours.name, theirs.name);
      EXPECT_EQ(ours.minimum, theirs.minimum) << ours.name;
      EXPECT_EQ(ours.maximum, theirs.maximum) << ours.name;
      ASSERT_EQ(ours.sets.size(), theirs.sets.size()) << ours.name;
      for (std::size_t s = 0; s < ours.sets.size(); ++s) {
        const fuzzy::MembershipSet& a = ours.sets[s].membership;
        const fuzzy::MembershipSet& b = theirs.sets[s].membership;
        EXPECT_EQ(ours.sets[s].name, theirs.sets[s].name);
        EXPECT_EQ(a.shape, b.shape);
        EXPECT_EQ(a.height, b.height);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(a.parameters[p], b.parameters[p]) << s;
      }
    }
    ASSERT_EQ(system.rules.size(), read.rules.size());
    for (std::size_t r = 0; r < system.rules.size(); ++r) {
      const fuzzy::Rule& a = system.rules[r];
      const fuzzy::Rule& b = read.rules[r];
      for (int i = 0; i < 2; ++i) EXPECT_EQ(a.antecedent[i].set, b.antecedent[i].set) << r;
      EXPECT_EQ(a.consequent[0].set, b.consequent[0].set) << r;
      EXPECT_EQ(a.weight, b.weight) << r;
      EXPECT_EQ(a.connective, b.connective) << r;
    }
    EXPECT_EQ(system.andMethod->norm, read.andMethod->norm);
    EXPECT_EQ(system.orMethod->norm, read.orMethod->norm);
    EXPECT_EQ(system.implication->norm, read.implication->norm);
    EXPECT_EQ(system.aggregation->norm, read.aggregation->norm);
    EXPECT_EQ(system.defuzzification, read.defuzzification);
  }
}

// The console program keeps a loop of its own, for its speed; at every point
// of its grid it gives the evaluator's answer, bit for bit: the program's
// rule base as the field's model, `sum` sampling of its brake samples.
TEST(ProgramRuleBase, ItsOwnLoopIsTheEvaluatorAtEveryGridPoint) {
  using fuzzy::SampleGrid;
  const auto variableOf = [](const fuzzy::FuzzyVariable& v,
                             fuzzy::TriangularSet fuzzy::FuzzyRule::*setOf) {
    fuzzy::Variable variable{v.name, double(v.axis.first), double(v.axis.last), {}};
    for (int r = 0; r < fuzzy::kRuleCount; ++r) {
      const fuzzy::TriangularSet& t = fuzzy::kRules[r].*setOf;
      fuzzy::NamedSet set{};
      set.name = "set" + std::to_string(r);
      set.kind = fuzzy::SetKind::kMembership;
      set.membership = {fuzzy::Shape::kTrimf, 3, {t.lowerFoot, t.peak, t.upperFoot}, 1};
      variable.sets.push_back(set);
    }
    return variable;
  };
  fuzzy::FuzzySystem system{};
  system.kind = fuzzy::SystemKind::kMamdani;
  system.inputs = {variableOf(fuzzy::kSpeed, &fuzzy::FuzzyRule::speedSet),
                   variableOf(fuzzy::kDistance, &fuzzy::FuzzyRule::distanceSet)};
  system.outputs = {variableOf(fuzzy::kBrake, &fuzzy::FuzzyRule::brakeSet)};
  for (int r = 1; r <= fuzzy::kRuleCount; ++r) {
    system.rules.push_back({{{r, fuzzy::Hedge::kNone}, {r, fuzzy::Hedge::kNone}},
                            {{r, fuzzy::Hedge::kNone}},
                            1,
                            fuzzy::RuleConnective::kAnd});
  }
  system.andMethod = fuzzy::normByName("min", 3);
  system.orMethod = fuzzy::normByName("max", 3);
  system.implication = fuzzy::normByName("prod", 4);
  system.aggregation = fuzzy::normByName("max", 3);
  system.defuzzification = fuzzy::Defuzzification::kCentroid;

  static fuzzy::RuleTable tables[fuzzy::kRuleCount];
  static fuzzy::TotalMuiColumn totalMui;
  fuzzy::evaluateRuleBase(fuzzy::kRules, fuzzy::kRuleCount, tables, totalMui);
  fuzzy::EvaluationScratch scratch = fuzzy::makeScratch(system, SampleGrid::brake.count());
  for (int s = 0; s < SampleGrid::speed.count(); ++s) {
    for (int d = 0; d < SampleGrid::distance.count(); ++d) {
      const double point[] = {double(SampleGrid::speed.first + s * SampleGrid::speed.step),
                              double(SampleGrid::distance.first + d * SampleGrid::distance.step)};
      double evaluated = 0;
      fuzzy::evaluatePoint(system, point, fuzzy::Sampling::kSum, scratch, &evaluated);
      const double program = brakeCentroid(totalMui, s, d);
      ASSERT_EQ(std::isnan(program), std::isnan(evaluated)) << point[0] << " " << point[1];
      if (!std::isnan(program)) {
        ASSERT_EQ(std::memcmp(&program, &evaluated, sizeof evaluated), 0)
            << point[0] << " " << point[1] << ": " << program << " " << evaluated;
      }
    }
  }
}
