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

TEST(FisText, TextThatDoesNotFitGivesNothing) {
  char text[64];
  EXPECT_EQ(writeFisText(fuzzy::kRules, fuzzy::kRuleCount, text, sizeof text), 0u);
}

}  // namespace
