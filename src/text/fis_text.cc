#include "text/fis_text.h"

#include "fuzzy/rule_base_model.h"
#include "text/fis_reader.h"
#include "text/fis_writer.h"
#include "text/program_model.h"

std::size_t writeFisText(const fuzzy::FuzzyRule* rules, int count, char* out,
                         std::size_t capacity) {
  // One writer for every FIS file: the program's rules in the field's model.
  fuzzy::RuleBaseModel model;
  if (!fromProgramRules(rules, count, model)) return 0;
  return writeModelFisText(model, out, capacity);
}
