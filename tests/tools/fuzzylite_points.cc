// Evaluates a FIS file in fuzzylite, as its own importer reads it, at the
// points of standard input (one line of the inputs' values each), and writes
// one line of the outputs' values per point, in 17 significant digits.
//
//     fuzzylite_points FIS_FILE RESOLUTION
//
// Each integral defuzzifier is given RESOLUTION slices. fuzzylite's importer
// gives every output of a hybrid file the file's one defuzzifier, a centroid
// even of an output of values, which the file's own engine (its .fll
// beside it) weighs by their average: such an output is given the weighted
// average here, as the project's model does.

#include <fl/Headers.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzzylite_points FIS_FILE RESOLUTION\n");
    return 2;
  }
  std::unique_ptr<fl::Engine> engine;
  try {
    engine.reset(fl::FisImporter().fromFile(argv[1]));
  } catch (const fl::Exception& problem) {
    std::fprintf(stderr, "fuzzylite_points: %s: %s\n", argv[1], problem.what());
    return 1;
  }
  const int resolution = std::atoi(argv[2]);
  for (fl::OutputVariable* output : engine->outputVariables()) {
    const fl::Term* first = output->numberOfTerms() > 0 ? output->getTerm(0) : nullptr;
    const bool values = dynamic_cast<const fl::Constant*>(first) ||
                        dynamic_cast<const fl::Linear*>(first) ||
                        dynamic_cast<const fl::Function*>(first);
    if (values && dynamic_cast<fl::IntegralDefuzzifier*>(output->getDefuzzifier())) {
      output->setDefuzzifier(new fl::WeightedAverage);
    }
    if (auto* integral = dynamic_cast<fl::IntegralDefuzzifier*>(output->getDefuzzifier())) {
      integral->setResolution(resolution);
    }
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream values(line);
    for (fl::InputVariable* input : engine->inputVariables()) {
      double value;
      values >> value;
      input->setValue(value);
    }
    engine->process();
    const char* between = "";
    for (fl::OutputVariable* output : engine->outputVariables()) {
      std::printf("%s%.17g", between, output->getValue());
      between = " ";
    }
    std::printf("\n");
  }
  return 0;
}
