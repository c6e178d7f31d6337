// Evaluates a FIS file in fuzzylite, as its own importer reads it, on the
// (speed, distance) points of fuzzybrake's grid, and writes one line per
// point as evaluate_fis.m does: speed, distance, the crisp output (nan where
// no rule fires) and the aggregated output's grade at each brake sample.
//
//     fuzzylite_evaluate FIS_FILE
//
// Where the importer refuses the file, says why and ends with status 1.

#include <fl/Headers.h>

#include <cstdio>
#include <memory>

#include "fuzzy/rule_base.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzzylite_evaluate FIS_FILE\n");
    return 2;
  }
  std::unique_ptr<fl::Engine> engine;
  try {
    engine.reset(fl::FisImporter().fromFile(argv[1]));
  } catch (const fl::Exception& problem) {
    std::fprintf(stderr, "fuzzylite_evaluate: %s: %s\n", argv[1], problem.what());
    return 1;
  }
  fl::InputVariable* speed = engine->getInputVariable(fuzzy::kSpeed.name);
  fl::InputVariable* distance = engine->getInputVariable(fuzzy::kDistance.name);
  fl::OutputVariable* brake = engine->getOutputVariable(fuzzy::kBrake.name);
  const fuzzy::SampleAxis& speeds = fuzzy::kSpeed.axis;
  const fuzzy::SampleAxis& distances = fuzzy::kDistance.axis;
  const fuzzy::SampleAxis& brakes = fuzzy::kBrake.axis;
  for (int s = speeds.first; s <= speeds.last; s += speeds.step) {
    for (int d = distances.first; d <= distances.last; d += distances.step) {
      speed->setValue(s);
      distance->setValue(d);
      engine->process();
      std::printf("%d %d %.17g", s, d, brake->getValue());
      for (int b = brakes.first; b <= brakes.last; b += brakes.step) {
        std::printf(" %.17g", brake->fuzzyOutput()->membership(b));
      }
      std::printf("\n");
    }
  }
  return 0;
}
