// Evaluates a FIS file in fuzzylite, as its own importer reads it, on the
// grid that the page's model gives a FIS file (each input's range in the
// program's sample counts, 11 and 51), and writes one line per point as
// evaluate_fis.m does: the two inputs, the crisp output (nan where no rule
// fires) and the aggregated output's grade at each of its 11 samples.
//
// The FIS file cannot say that the output is sampled at its 11 grid values:
// as evalfis is given 11, fuzzylite's defuzzifier is given them here. Its
// integral defuzzifiers take the middle of each of `resolution` slices of
// the output's range, so the range handed to it reaches half a sample
// beyond each end, and the middles are the samples.
//
//     fuzzylite_evaluate FIS_FILE [DIGITS]
//
// Numbers have DIGITS significant digits (17 unless given). Where the
// importer refuses the file, says why and ends with status 1.

#include <fl/Headers.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fuzzy/rule_base_model.h"
#include "text/program_model.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: fuzzylite_evaluate FIS_FILE [DIGITS]\n");
    return 2;
  }
  const int digits = argc == 3 ? std::atoi(argv[2]) : 17;
  std::unique_ptr<fl::Engine> engine;
  try {
    engine.reset(fl::FisImporter().fromFile(argv[1]));
  } catch (const fl::Exception& problem) {
    std::fprintf(stderr, "fuzzylite_evaluate: %s: %s\n", argv[1], problem.what());
    return 1;
  }
  fl::InputVariable* inputs[] = {engine->getInputVariable(0), engine->getInputVariable(1)};
  fl::OutputVariable* output = engine->getOutputVariable(0);
  fuzzy::ModelGrid grids[fuzzy::kModelVariableCount];
  fl::Variable* variables[] = {inputs[0], inputs[1], output};
  for (int v = 0; v < fuzzy::kModelVariableCount; ++v) {
    grids[v] = {variables[v]->getMinimum(), variables[v]->getMaximum(), kProgramSampleCounts[v]};
  }
  const fuzzy::ModelGrid& out = grids[fuzzy::kOutput];
  const double halfSample = (out.last - out.first) / (out.count - 1) / 2;
  output->setRange(out.first - halfSample, out.last + halfSample);
  if (auto* integral = dynamic_cast<fl::IntegralDefuzzifier*>(output->getDefuzzifier())) {
    integral->setResolution(out.count);
  }
  for (int i1 = 0; i1 < grids[0].count; ++i1) {
    for (int i2 = 0; i2 < grids[1].count; ++i2) {
      const double first = fuzzy::gridSample(grids[0], i1);
      const double second = fuzzy::gridSample(grids[1], i2);
      inputs[0]->setValue(first);
      inputs[1]->setValue(second);
      engine->process();
      std::printf("%.17g %.17g %.*g", first, second, digits, output->getValue());
      for (int k = 0; k < out.count; ++k) {
        std::printf(" %.*g", digits, output->fuzzyOutput()->membership(fuzzy::gridSample(out, k)));
      }
      std::printf("\n");
    }
  }
  return 0;
}
