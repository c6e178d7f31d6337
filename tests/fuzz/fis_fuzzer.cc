// Feeds arbitrary bytes to the page module's intake, the FIS reader as it
// takes a file and the address's two readers (the short form and the older
// page's rules), and checks what comes out. A refused text gives one line
// (for a FIS text, naming a line of the text unless the text is too large),
// and leaves the model as it was. A rule base that is read passes the model's check, evaluates to
// grades from 0 to 1 (the sum aggregate to at most the rule count) and crisp
// outputs within the output's samples, and written and read again is the
// same rule base.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzzy/rule_base_model.h"
#include "text/address_text.h"
#include "text/fis_reader.h"
#include "text/fis_writer.h"

namespace {

void require(bool condition, const char* property, const char* detail = "") {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s%s%s\n", property, *detail != '\0' ? ": " : "",
               detail);
  std::abort();
}

bool isGrade(double x) { return x >= 0 && x <= 1; }

void checkOneLine(const char* message, std::size_t capacity) {
  const std::size_t length = strnlen(message, capacity);
  require(length > 0 && length < capacity, "a refusal says why", message);
  require(std::strchr(message, '\n') == nullptr && std::strchr(message, '\r') == nullptr,
          "a refusal is one line", message);
}

void checkRefusal(const FisReadResult& result, const std::uint8_t* data, std::size_t size) {
  checkOneLine(result.message, sizeof result.message);
  // Lines as the reader counts them: ended by LF, CR LF or a CR alone.
  int lines = 1;
  for (std::size_t i = 0; i < size; ++i) {
    lines += data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'));
  }
  require(result.line >= 0 && result.line <= lines, "a refusal names a line of the text",
          result.message);
  // Only a text too large to read is refused as a whole.
  require(result.line > 0 || size > kMaxFisTextSize, "a refusal names its line", result.message);
  if (result.line > 0) {
    char lead[32];
    std::snprintf(lead, sizeof lead, "line %d: ", result.line);
    require(std::strncmp(result.message, lead, std::strlen(lead)) == 0,
            "a refusal begins with its line", result.message);
  }
}

void checkEvaluation(const fuzzy::RuleBaseModel& model, const fuzzy::ModelEvaluation& evaluation) {
  const fuzzy::ModelShape& shape = evaluation.shape();
  const double most =
      model.methods.aggregation == fuzzy::AggregationMethod::kSum ? model.ruleCount : 1;
  for (int r = 0; r < shape.ruleCount; ++r) {
    for (int p = 0; p < shape.pairCount; ++p) {
      require(isGrade(evaluation.firing(r)[p]), "a firing strength is a grade");
    }
    for (int i = 0; i < shape.pointCount; ++i) {
      require(isGrade(evaluation.ruleOutput(r)[i]), "a rule's output is a grade");
    }
  }
  const int outputs = shape.sampleCounts[fuzzy::kOutput];
  const double* samples = evaluation.samples(fuzzy::kOutput);
  for (int p = 0; p < shape.pairCount; ++p) {
    bool any = false;
    for (int k = 0; k < outputs; ++k) {
      const double total = evaluation.totalMui()[p * outputs + k];
      require(total >= 0 && total <= most * (1 + 1e-12), "the aggregate is within its bounds");
      any = any || total > 0;
    }
    const fuzzy::CrispValue crisp = evaluation.crisp()[p];
    require(crisp.fires == any, "an output is crisp exactly where the aggregate is not all 0");
    if (crisp.fires) {
      const double slack = (samples[outputs - 1] - samples[0]) * 1e-12;
      require(crisp.value >= samples[0] - slack && crisp.value <= samples[outputs - 1] + slack,
              "a crisp output lies within the output's samples");
    }
  }
}

// The address's readers over the same bytes.
void checkAddressText(const char* text, std::size_t size, fuzzy::ModelEvaluation& evaluation) {
  static char* written = new char[kMaxAddressTextSize];
  fuzzy::RuleBaseModel model{};
  model.ruleCount = -7;
  GridSteps steps{{-1, -1, -1}};
  const AddressReadResult older = readOlderAddressRules(text, size, model);
  if (!older.ok) {
    checkOneLine(older.message, sizeof older.message);
    require(model.ruleCount == -7, "a refusal leaves the model as it was");
  } else {
    require(evaluation.evaluate(model), "older rules that are read evaluate");
    checkEvaluation(model, evaluation);
  }
  model.ruleCount = -7;
  const AddressReadResult result = readAddressText(text, size, model, steps);
  if (!result.ok) {
    checkOneLine(result.message, sizeof result.message);
    require(model.ruleCount == -7 && steps.step[0] == -1, "a refusal leaves the model as it was");
    return;
  }
  require(evaluation.evaluate(model), "an address's rule base that is read evaluates");
  checkEvaluation(model, evaluation);
  const std::size_t length = writeAddressText(model, steps, written, kMaxAddressTextSize);
  require(length > 0, "an address's rule base that is read can be written");
  fuzzy::RuleBaseModel again{};
  GridSteps againSteps{};
  const AddressReadResult reread = readAddressText(written, length, again, againSteps);
  require(reread.ok, "what the address's writer writes is read", reread.message);
  require(again == model, "written and read again, the same address's rule base");
  for (int v = 0; v < fuzzy::kModelVariableCount; ++v) {
    require(againSteps.step[v] == steps.step[v], "written and read again, the same steps");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzy::ModelEvaluation* evaluation = new fuzzy::ModelEvaluation;
  static char* written = new char[kMaxFisTextSize];
  const char* text = reinterpret_cast<const char*>(data);
  checkAddressText(text, size, *evaluation);
  // A model that no text gives, to see that a refusal leaves it alone.
  fuzzy::RuleBaseModel model{};
  model.ruleCount = -7;
  const FisReadResult result = readFisText(text, size, model);
  if (!result.ok) {
    checkRefusal(result, data, size);
    require(model.ruleCount == -7, "a refusal leaves the model as it was");
    return 0;
  }
  require(fuzzy::checkModel(model).problem == fuzzy::ModelProblem::kModelUsable,
          "a rule base that is read can be used");
  require(evaluation->evaluate(model), "a rule base that is read evaluates");
  checkEvaluation(model, *evaluation);
  const std::size_t length = writeModelFisText(model, written, kMaxFisTextSize);
  require(length > 0, "a rule base that is read can be written");
  fuzzy::RuleBaseModel again{};
  const FisReadResult reread = readFisText(written, length, again);
  require(reread.ok, "what the writer writes is read", reread.message);
  require(again == model, "written and read again, the same rule base");
  return 0;
}
