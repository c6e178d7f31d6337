#include "text/fis_text.h"

#include <gtest/gtest.h>

#include <string>

#include "fuzzy/rule_base.h"

namespace {

// A variable's head in the file: the sets are the test's own, the names and
// ranges those of the program's header.
std::string head(const fuzzy::FuzzyVariable& variable, int setCount) {
  return "Name='" + std::string(variable.name) + "'\nRange=[" +
         std::to_string(variable.axis.first) + " " + std::to_string(variable.axis.last) +
         "]\nNumMFs=" + std::to_string(setCount) + "\n";
}

// One rule with a set of uneven edges and a fractional point: the whole file
// as Octave's toolkit reads it.
TEST(FisText, OneRuleInFull) {
  const fuzzy::FuzzyRule rules[] = {{{12, 20, 30}, {260, 460.5, 660}, {0, 0, 2}}};
  char text[4096];
  const std::size_t size = writeFisText(rules, 1, text, sizeof text);
  EXPECT_EQ(std::string(text, size),
            "[System]\nName='fuzzybrake'\nType='mamdani'\nVersion=2.0\nNumInputs=2\nNumOutputs=1\n"
            "NumRules=1\nAndMethod='min'\nOrMethod='max'\nImpMethod='prod'\nAggMethod='max'\n"
            "DefuzzMethod='centroid'\n"
            "\n[Input1]\n" +
                head(fuzzy::kSpeed, 1) +
                "MF1='near20':'trimf',[12 20 30]\n"
                "\n[Input2]\n" +
                head(fuzzy::kDistance, 1) +
                "MF1='near460.5':'trimf',[260 460.5 660]\n"
                "\n[Output1]\n" +
                head(fuzzy::kBrake, 1) +
                "MF1='near0':'trimf',[0 0 2]\n"
                "\n[Rules]\n1 1, 1 (1) : 1\n");
}

// Set names are unique within their variable, as fuzzylite's importer needs
// them (it finds a rule's set by name): an identical set is written once and
// shared by its rules; a distinct set with the same peak gets a name of its
// own, told apart also where fuzzylite drops a name's '-'. Corners and ranges
// read back to the same double: 12.3456789 is not cut to the files' digits,
// and an edge of 1e-9 keeps its width.
TEST(FisText, SetNamesUniqueWithinTheirVariableAndCornersExact) {
  const fuzzy::FuzzyRule rules[] = {
      {{12.3456789, 20, 28}, {500, 700, 900}, {1.999999999, 2, 2.000000001}},
      {{10, 20, 30}, {500, 700, 900}, {3, 5, 7}},
      {{-8, -5, 0}, {300, 500, 700}, {3, 5, 7}},
      {{0, 5, 10}, {300, 500, 700}, {1.999999999, 2, 2.000000001}},
  };
  char text[4096];
  const std::size_t size = writeFisText(rules, 4, text, sizeof text);
  EXPECT_EQ(std::string(text, size),
            "[System]\nName='fuzzybrake'\nType='mamdani'\nVersion=2.0\nNumInputs=2\nNumOutputs=1\n"
            "NumRules=4\nAndMethod='min'\nOrMethod='max'\nImpMethod='prod'\nAggMethod='max'\n"
            "DefuzzMethod='centroid'\n"
            "\n[Input1]\n" +
                head(fuzzy::kSpeed, 4) +
                "MF1='near20':'trimf',[12.3456789 20 28]\nMF2='near20_2':'trimf',[10 20 30]\n"
                "MF3='near-5':'trimf',[-8 -5 0]\nMF4='near5_2':'trimf',[0 5 10]\n"
                "\n[Input2]\n" +
                head(fuzzy::kDistance, 2) +
                "MF1='near700':'trimf',[500 700 900]\nMF2='near500':'trimf',[300 500 700]\n"
                "\n[Output1]\n" +
                head(fuzzy::kBrake, 2) +
                "MF1='near2':'trimf',[1.999999999 2 2.000000001]\nMF2='near5':'trimf',[3 5 7]\n"
                "\n[Rules]\n1 1, 1 (1) : 1\n2 1, 2 (1) : 1\n3 2, 2 (1) : 1\n4 2, 1 (1) : 1\n");
}

TEST(FisText, TextThatDoesNotFitGivesNothing) {
  char text[64];
  EXPECT_EQ(writeFisText(fuzzy::kRules, fuzzy::kRuleCount, text, sizeof text), 0u);
}

}  // namespace
