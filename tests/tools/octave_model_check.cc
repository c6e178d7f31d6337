// Reads a FIS file with the program's reader, evaluates it over its grid,
// and compares each point with Octave's evalfis of the same file, as written
// by tests/tools/evaluate_fis.m with the model's sample counts: the inputs,
// the aggregate at the output samples, and the crisp output where any rule
// fires (Octave's mean of maximum gives the middle of the range where none
// does; there its aggregate must be all 0).
//   octave_model_check FIS_FILE OCTAVE_OUTPUT

#include <cmath>
#include <cstdio>
#include <vector>

#include "fuzzy/rule_base_model.h"
#include "text/fis_reader.h"

namespace {

// Octave's linspace and sums may differ from ours in the last bits.
constexpr double kTolerance = 1e-12;

bool near(double a, double b) { return std::fabs(a - b) <= kTolerance * (1 + std::fabs(b)); }

std::vector<char> readAll(const char* path) {
  std::vector<char> bytes;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return bytes;
  char chunk[4096];
  for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  std::fclose(file);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: octave_model_check FIS_FILE OCTAVE_OUTPUT\n");
    return 2;
  }
  const std::vector<char> text = readAll(argv[1]);
  static fuzzy::RuleBaseModel model;
  const FisReadResult read = readFisText(text.data(), text.size(), model);
  if (!read.ok) {
    std::fprintf(stderr, "%s: %s\n", argv[1], read.message);
    return 1;
  }
  fuzzy::ModelEvaluation evaluation;
  if (!evaluation.evaluate(model)) {
    std::fprintf(stderr, "%s: cannot be evaluated\n", argv[1]);
    return 1;
  }
  std::FILE* octave = std::fopen(argv[2], "r");
  if (octave == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const fuzzy::ModelShape& shape = evaluation.shape();
  const int outputs = shape.sampleCounts[fuzzy::kOutput];
  int compared = 0;
  int fired = 0;
  int failures = 0;
  for (int pair = 0; pair < shape.pairCount; ++pair) {
    double first = 0, second = 0, crisp = 0;
    double aggregate[64];
    bool complete = std::fscanf(octave, "%lf %lf %lf", &first, &second, &crisp) == 3;
    for (int k = 0; complete && k < outputs; ++k) {
      complete = std::fscanf(octave, "%lf", &aggregate[k]) == 1;
    }
    if (!complete) {
      std::fprintf(stderr, "%s: %d points where %d were due\n", argv[2], pair, shape.pairCount);
      return 1;
    }
    const int i1 = pair / shape.sampleCounts[fuzzy::kSecondInput];
    const int i2 = pair % shape.sampleCounts[fuzzy::kSecondInput];
    bool same = first == evaluation.samples(fuzzy::kFirstInput)[i1] &&
                second == evaluation.samples(fuzzy::kSecondInput)[i2];
    for (int k = 0; k < outputs; ++k) {
      same = same && near(evaluation.totalMui()[pair * outputs + k], aggregate[k]);
    }
    const fuzzy::CrispValue ours = evaluation.crisp()[pair];
    if (ours.fires) {
      same = same && near(ours.value, crisp);
      ++fired;
    }
    if (!same) {
      if (++failures <= 5) {
        std::fprintf(stderr, "(%g, %g): Octave gives %.17g, the model %s%.17g\n", first, second,
                     crisp, ours.fires ? "" : "no output, ", ours.value);
      }
    }
    ++compared;
  }
  std::fclose(octave);
  std::printf("%d points compared, %d with an output, %d differ\n", compared, fired, failures);
  return failures == 0 && compared > 0 ? 0 : 1;
}
