#include "app/fis_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
            "\n[Input1]\nName='speed'\nRange=[0 40]\nNumMFs=1\nMF1='near20':'trimf',[12 20 30]\n"
            "\n[Input2]\nName='distance'\nRange=[0 1000]\nNumMFs=1\n"
            "MF1='near460.5':'trimf',[260 460.5 660]\n"
            "\n[Output1]\nName='brake'\nRange=[0 10]\nNumMFs=1\nMF1='near0':'trimf',[0 0 2]\n"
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
            "\n[Input1]\nName='speed'\nRange=[0 40]\nNumMFs=4\n"
            "MF1='near20':'trimf',[12.3456789 20 28]\nMF2='near20_2':'trimf',[10 20 30]\n"
            "MF3='near-5':'trimf',[-8 -5 0]\nMF4='near5_2':'trimf',[0 5 10]\n"
            "\n[Input2]\nName='distance'\nRange=[0 1000]\nNumMFs=2\n"
            "MF1='near700':'trimf',[500 700 900]\nMF2='near500':'trimf',[300 500 700]\n"
            "\n[Output1]\nName='brake'\nRange=[0 10]\nNumMFs=2\n"
            "MF1='near2':'trimf',[1.999999999 2 2.000000001]\nMF2='near5':'trimf',[3 5 7]\n"
            "\n[Rules]\n1 1, 1 (1) : 1\n2 1, 2 (1) : 1\n3 2, 2 (1) : 1\n4 2, 1 (1) : 1\n");
}

TEST(FisText, TextThatDoesNotFitGivesNothing) {
  char text[64];
  EXPECT_EQ(writeFisText(fuzzy::kRules, fuzzy::kRuleCount, text, sizeof text), 0u);
}

}  // namespace
