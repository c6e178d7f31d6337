// Feeds arbitrary bytes to the whole FIS reader (every kind, shape, hedge and
// formula) and checks what comes out. A refused text gives one line per
// obstacle, each naming a line of the text (0 for the file as a whole) and
// saying why in one line. A rule base that is read, written and read again
// is the same rule base, and evaluates in every sampling at its inputs' ends
// and middles: a Mamdani output's answer is NaN or within its range, and
// the same with a trace as without.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzy/fuzzy_system.h"
#include "text/fis_system_text.h"

namespace {

void require(bool condition, const char* property, const std::string& detail = "") {
  if (condition) return;
  std::fprintf(stderr, "property violated: %s%s%s\n", property, detail.empty() ? "" : ": ",
               detail.c_str());
  std::abort();
}

constexpr int kFuzzSamples = 11;

void evaluateEverywhere(const fuzzy::FuzzySystem& system) {
  fuzzy::EvaluationScratch scratch = fuzzy::makeScratch(system, kFuzzSamples);
  fuzzy::PointTrace trace = fuzzy::makeTrace(system, kFuzzSamples);
  std::vector<double> point(system.inputs.size()), outputs(system.outputs.size()),
      traced(system.outputs.size());
  for (int where = 0; where < 3; ++where) {
    for (std::size_t i = 0; i < point.size(); ++i) {
      const fuzzy::Variable& v = system.inputs[i];
      point[i] = where == 0 ? v.minimum : where == 1 ? v.maximum : v.minimum / 2 + v.maximum / 2;
    }
    for (fuzzy::Sampling sampling :
         {fuzzy::Sampling::kSum, fuzzy::Sampling::kOctave, fuzzy::Sampling::kFuzzylite}) {
      fuzzy::evaluatePoint(system, point.data(), sampling, scratch, outputs.data());
      fuzzy::evaluatePoint(system, point.data(), sampling, scratch, traced.data(), &trace);
      require(std::memcmp(outputs.data(), traced.data(), outputs.size() * sizeof(double)) == 0,
              "an evaluation with a trace gives the same answers");
      for (std::size_t o = 0; o < outputs.size(); ++o) {
        const fuzzy::Variable& v = system.outputs[o];
        if (system.kind == fuzzy::SystemKind::kTsukamoto || fuzzy::isValueOutput(v)) continue;
        require(std::isnan(outputs[o]) || (outputs[o] >= v.minimum && outputs[o] <= v.maximum),
                "a Mamdani output's answer lies within its range", v.name);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n' || c == '\r';
  fuzzy::FuzzySystem system;
  const std::vector<FisObstacle> obstacles = readFisSystem(text, system);
  for (const FisObstacle& o : obstacles) {
    require(!o.reason.empty(), "an obstacle says why");
    require(o.reason.find('\n') == std::string::npos && o.reason.find('\r') == std::string::npos,
            "an obstacle is one line", o.reason);
    require(o.line >= 0 && o.line <= lines, "an obstacle names a line of the text", o.reason);
  }
  if (!obstacles.empty()) return 0;
  const std::string written = writeFisSystem(system);
  fuzzy::FuzzySystem again;
  const std::vector<FisObstacle> second = readFisSystem(written, again);
  require(second.empty(), "a written rule base reads back", second.empty() ? "" : second[0].reason);
  require(writeFisSystem(again) == written, "a written rule base reads back the same");
  evaluateEverywhere(system);
  return 0;
}
