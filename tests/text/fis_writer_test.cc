/*
 * Sends one altered rule base through the FIS writer and reader and expects an equal model back,
 * with one set's exact text checked on the way.
 */
#include "text/fis_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "fuzzy/rule_base.h"
#include "text/fis_reader.h"
#include "text/program_model.h"

namespace {

using fuzzy::RuleBaseModel;

// Every method the model knows, weights, OR rules and sets with upright
// edges: written and read back, the same rule base.
TEST(FisWriter, WritesWhatTheReaderReadsBack) {
  RuleBaseModel model{};
  ASSERT_TRUE(fromProgramRules(fuzzy::kRules, fuzzy::kRuleCount, model));
  model.methods = {fuzzy::AndMethod::kProduct, fuzzy::OrMethod::kProbabilisticOr,
                   fuzzy::ImplicationMethod::kProduct, fuzzy::AggregationMethod::kProbabilisticOr,
                   fuzzy::Defuzzification::kLom};
  model.rules[0].weight = 0.1;
  model.rules[0].connective = fuzzy::Connective::kOr;
  fuzzy::ModelVariable& first = model.variables[fuzzy::kFirstInput];
  // Corners that test the number text: 1.0 / 3 has to come out as 0.3333333333333333, since fewer
  // digits would read back as another double and break the equality below.
  first.sets[0].shape = {-2.5e-7, 1.0 / 3, 0.7};
  ASSERT_EQ(fuzzy::checkModel(model).problem, fuzzy::ModelProblem::kModelUsable);
  char text[8192];
  const std::size_t size = writeModelFisText(model, text, sizeof text);
  ASSERT_GT(size, 0u);
  const std::string set = std::string("MF1='") + first.sets[0].name.text + "':'trimf',";
  EXPECT_NE(std::string(text, size).find(set + "[-2.5e-07 0.3333333333333333 0.7]"),
            std::string::npos);
  RuleBaseModel read{};
  const FisReadResult result = readFisText(text, size, read);
  ASSERT_TRUE(result.ok) << result.message;
  EXPECT_TRUE(read == model);
  // The same model that fitted in 8192 bytes must yield size 0 in 100, not a cut-off file.
  EXPECT_EQ(writeModelFisText(model, text, 100), 0u);
}

}  // namespace
