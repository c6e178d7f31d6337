// fuzzylite's grades at the points of shape_points, each set read by
// fuzzylite's own FIS importer from a FIS file of one input that holds it:
// each line as read, then fuzzylite's grade, or "refused" where the importer
// refuses the set. Then its norms at the pairs, each name translated as its
// importer translates a FIS file's methods: each line, then the norm of the
// two grades, or "refused" where fuzzylite has no norm of that name.
//
//     fuzzylite_shape_grades SHAPE_POINTS NORM_PAIRS SHAPE_GRADES NORM_GRADES

#include <fl/Headers.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The importer's translation of a method's name to its norm's class.
struct NormNames : fl::FisImporter {
  using fl::FisImporter::translateSNorm;
  using fl::FisImporter::translateTNorm;
};

// The set of a shape_points line, as its FIS file's importer reads it; null
// where the importer refuses it.
fl::Engine* importSet(const std::string& name, const std::string& parameters) {
  std::ostringstream fis;
  fis << "[System]\nName='shapes'\nType='mamdani'\nNumInputs=1\nNumOutputs=0\nNumRules=0\n"
         "AndMethod='min'\nOrMethod='max'\nImpMethod='min'\nAggMethod='max'\nDefuzzMethod='"
         "centroid'\n\n"
         "[Input1]\nName='x'\nRange=[-1000 1000]\nNumMFs=1\nMF1='set':'"
      << name << "',[" << parameters << "]\n\n[Rules]\n";
  try {
    return fl::FisImporter().fromString(fis.str());
  } catch (const fl::Exception&) {
    return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(
        stderr, "usage: fuzzylite_shape_grades SHAPE_POINTS NORM_PAIRS SHAPE_GRADES NORM_GRADES\n");
    return 2;
  }
  std::ifstream points(argv[1]);
  std::ifstream pairs(argv[2]);
  std::FILE* shapes = std::fopen(argv[3], "w");
  std::FILE* norms = std::fopen(argv[4], "w");
  if (!points || !pairs || shapes == nullptr || norms == nullptr) {
    std::fprintf(stderr, "fuzzylite_shape_grades: cannot read or write its files\n");
    return 1;
  }
  std::string line, lastSet;
  std::unique_ptr<fl::Engine> engine;
  while (std::getline(points, line)) {
    std::istringstream words(line);
    std::string name, parameters;
    int count = 0;
    words >> name >> count;
    for (int i = 0; i < count; ++i) {
      std::string value;
      words >> value;
      parameters += (i > 0 ? " " : "") + value;
    }
    // strtod, as the stream reads no "nan" or "inf".
    std::string point;
    words >> point;
    const double x = std::strtod(point.c_str(), nullptr);
    if (name + parameters != lastSet) {
      engine.reset(importSet(name, parameters));
      lastSet = name + parameters;
    }
    if (engine == nullptr) {
      std::fprintf(shapes, "%s refused\n", line.c_str());
    } else {
      std::fprintf(shapes, "%s %.17g\n", line.c_str(),
                   engine->getInputVariable(0)->getTerm(0)->membership(x));
    }
  }
  const NormNames translate;
  while (std::getline(pairs, line)) {
    std::istringstream words(line);
    std::string name;
    std::string first, second;
    words >> name >> first >> second;
    const double a = std::strtod(first.c_str(), nullptr), b = std::strtod(second.c_str(), nullptr);
    const std::string tnorm = translate.translateTNorm(name);
    const std::string snorm = translate.translateSNorm(name);
    std::unique_ptr<fl::Norm> norm;
    if (fl::FactoryManager::instance()->tnorm()->hasConstructor(tnorm)) {
      norm.reset(fl::FactoryManager::instance()->tnorm()->constructObject(tnorm));
    } else if (fl::FactoryManager::instance()->snorm()->hasConstructor(snorm)) {
      norm.reset(fl::FactoryManager::instance()->snorm()->constructObject(snorm));
    }
    if (norm == nullptr) {
      std::fprintf(norms, "%s refused\n", line.c_str());
    } else {
      std::fprintf(norms, "%s %.17g\n", line.c_str(), norm->compute(a, b));
    }
  }
  return std::fclose(shapes) == 0 && std::fclose(norms) == 0 ? 0 : 1;
}
