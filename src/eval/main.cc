// fuzzybrake-eval: evaluates any FIS file of Octave's toolkit or fuzzylite at
// the points read from standard input, one line of the inputs' values each,
// and writes one line of the outputs' crisp values per point.
//
//     fuzzybrake-eval [--sampling sum|octave|fuzzylite] [--samples N] FILE.fis

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzy/fuzzy_system.h"
#include "text/fis_system_text.h"
#include "text/real_text.h"

#ifndef FUZZYBRAKE_VERSION
#define FUZZYBRAKE_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = "fuzzybrake-eval";
constexpr int kUsageStatus = 2;
constexpr int kFileStatus = 3;
constexpr int kPointStatus = 1;

int usage(const std::string& why) {
  static_cast<void>(std::fprintf(
      stderr, "%s: %s\nusage: %s [--sampling sum|octave|fuzzylite] [--samples N] FILE.fis\n",
      kProgram, why.c_str(), kProgram));
  return kUsageStatus;
}

bool readFile(const char* path, std::string& text) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  const bool failed = std::ferror(file) != 0;
  static_cast<void>(std::fclose(file));
  return !failed;
}

// The blank-separated numbers of one point line; false at anything else.
bool readPoint(const std::string& line, std::vector<double>& values) {
  values.clear();
  const char* p = line.c_str();
  while (true) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return true;
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p || (*end != '\0' && *end != ' ' && *end != '\t') || std::isnan(value))
      return false;
    values.push_back(value);
    p = end;
  }
}

void appendValue(std::string& text, double value) {
  if (std::isnan(value)) {
    text += "nan";
  } else if (std::isinf(value)) {
    text += value > 0 ? "inf" : "-inf";
  } else {
    char digits[kMaxExactRealTextLength];
    text.append(digits, formatRealExactly(value, digits));
  }
}

}  // namespace

int main(int argc, char** argv) {
  fuzzy::Sampling sampling = fuzzy::Sampling::kOctave;
  int samples = fuzzy::kDefaultFileSamples;
  const char* path = nullptr;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--version") {
      std::printf("%s %s\n", kProgram, FUZZYBRAKE_VERSION);
      return 0;
    } else if (arg == "--sampling" && a + 1 < argc) {
      if (!fuzzy::samplingByName(argv[++a], sampling)) {
        return usage(std::string("'") + argv[a] + "' is no sampling: sum, octave or fuzzylite");
      }
    } else if (arg == "--samples" && a + 1 < argc) {
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(argv[++a], &end, 10);
      if (*argv[a] == '\0' || *end != '\0' || errno != 0 || n < fuzzy::kMinSamples ||
          n > fuzzy::kMaxSamples) {
        return usage(std::string("'") + argv[a] + "' is no sample count from " +
                     std::to_string(fuzzy::kMinSamples) + " to " +
                     std::to_string(fuzzy::kMaxSamples));
      }
      samples = static_cast<int>(n);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("'" + arg + "' is no option");
    } else if (path == nullptr) {
      path = argv[a];
    } else {
      return usage("one FIS file, not two");
    }
  }
  if (path == nullptr) return usage("no FIS file");
  std::string text;
  if (!readFile(path, text)) {
    static_cast<void>(
        std::fprintf(stderr, "%s: %s: cannot be read: %s\n", kProgram, path, std::strerror(errno)));
    return kFileStatus;
  }
  fuzzy::FuzzySystem system;
  const std::vector<FisObstacle> obstacles = readFisSystem(text, system);
  if (!obstacles.empty()) {
    for (const FisObstacle& o : obstacles)
      static_cast<void>(std::fprintf(stderr, "%s:%d: %s\n", path, o.line, o.reason.c_str()));
    return kFileStatus;
  }
  fuzzy::EvaluationScratch scratch = fuzzy::makeScratch(system, samples);
  std::vector<double> point, outputs(system.outputs.size());
  std::string line, answer;
  long number = 0;
  bool more = true;
  while (more) {
    line.clear();
    int c = 0;
    while ((c = std::getchar()) != EOF && c != '\n') line += static_cast<char>(c);
    more = c != EOF;
    if (!more && line.empty()) break;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!readPoint(line, point) || point.size() != system.inputs.size()) {
      static_cast<void>(std::fflush(stdout));
      static_cast<void>(std::fprintf(
          stderr, "%s: point line %ld: %lu numbers expected, the inputs' values: '%s'\n", kProgram,
          number, static_cast<unsigned long>(system.inputs.size()), line.c_str()));
      return kPointStatus;
    }
    fuzzy::evaluatePoint(system, point.data(), sampling, scratch, outputs.data());
    answer.clear();
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      if (o > 0) answer += ' ';
      appendValue(answer, outputs[o]);
    }
    answer += '\n';
    if (std::fputs(answer.c_str(), stdout) == EOF) break;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    static_cast<void>(std::fprintf(stderr, "%s: standard output cannot be written\n", kProgram));
    return kPointStatus;
  }
  return 0;
}
