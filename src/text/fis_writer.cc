/*
 * Turns a rule-base model into FIS text in one forward pass: the system header, a section for each
 * variable with its sets, then the rules. Everything goes through one appender over the caller's
 * buffer, so a lack of room is checked once, at the end.
 */
#include "text/fis_writer.h"

#include "text/method_names.h"
#include "text/text_appender.h"

std::size_t writeModelFisText(const fuzzy::RuleBaseModel& model, char* out, std::size_t capacity) {
  TextAppender text(out, capacity);
  const fuzzy::ModelMethods& m = model.methods;
  // The method names are looked up by enumerator value, so the tables must keep the order of the
  // model's enumerations.
  text << "[System]\nName='" << model.name.text << "'\nType='mamdani'\nVersion=2.0\n"
       << "NumInputs=2\nNumOutputs=1\nNumRules=" << model.ruleCount << "\nAndMethod='"
       << kAndNames[static_cast<int>(m.andMethod)] << "'\nOrMethod='"
       << kOrNames[static_cast<int>(m.orMethod)] << "'\nImpMethod='"
       << kImplicationNames[static_cast<int>(m.implication)] << "'\nAggMethod='"
       << kAggregationNames[static_cast<int>(m.aggregation)] << "'\nDefuzzMethod='"
       << kDefuzzificationNames[static_cast<int>(m.defuzzification)] << "'\n";
  for (int v = 0; v < fuzzy::kModelVariableCount; ++v) {
    const fuzzy::ModelVariable& variable = model.variables[v];
    // Variables 0, 1 and 2 take the headings [Input1], [Input2] and [Output1], because those
    // enumerators are consecutive.
    text << "\n"
         << kFisSectionNames[kFisInput1 + v] << "\nName='" << variable.name.text << "'\nRange=["
         << variable.rangeLow << " " << variable.rangeHigh << "]\nNumMFs=" << variable.setCount
         << "\n";
    for (int s = 0; s < variable.setCount; ++s) {
      const fuzzy::ModelSet& set = variable.sets[s];
      text << "MF" << s + 1 << "='" << set.name.text << "':'trimf',[" << set.shape.lowerFoot << " "
           << set.shape.peak << " " << set.shape.upperFoot << "]\n";
    }
  }
  text << "\n[Rules]\n";
  for (int r = 0; r < model.ruleCount; ++r) {
    const fuzzy::ModelRule& rule = model.rules[r];
    // The model counts sets from 0, the file from 1: indices 0, 2, 1 with weight 1 and AND give "1
    // 3, 2 (1) : 1".
    text << rule.setIndex[0] + 1 << " " << rule.setIndex[1] + 1 << ", " << rule.setIndex[2] + 1
         << " (" << rule.weight << ") : " << (rule.connective == fuzzy::Connective::kAnd ? 1 : 2)
         << "\n";
  }
  return text.overflowed() ? 0 : text.size();
}
