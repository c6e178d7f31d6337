// fuzzybrake-eval: evaluates any FIS file of Octave's toolkit or fuzzylite at
// the points read from standard input, one line of the inputs' values each,
// and writes one line of the outputs' crisp values per point; or, with
// --aggregates, defuzzifies given aggregates by the file's method.
//
//     fuzzybrake-eval [--sampling sum|octave|fuzzylite] [--samples N] FILE.fis
//     fuzzybrake-eval --aggregates FILE.fis

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/sampled_aggregate.h"
#include "fuzzy/fuzzy_system.h"
#include "fuzzy/rule_base_model.h"
#include "text/fis_system_text.h"
#include "text/real_text.h"

#ifndef FUZZYBRAKE_VERSION
#define FUZZYBRAKE_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = "fuzzybrake-eval";
constexpr int kUsageStatus = 2;
constexpr int kFileStatus = 3;
constexpr int kLineStatus = 1;

void printUsage(std::FILE* to) {
  static_cast<void>(std::fprintf(to,
                                 "usage: %s [--sampling sum|octave|fuzzylite] [--samples N] "
                                 "FILE.fis\n       %s --aggregates FILE.fis\n",
                                 kProgram, kProgram));
}

int usage(const std::string& why) {
  static_cast<void>(std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str()));
  printUsage(stderr);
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

// The next line of standard input without its line end (LF or CR LF); false
// at the end of the input.
bool readLine(std::string& line) {
  line.clear();
  int c = 0;
  while ((c = std::getchar()) != EOF && c != '\n') line += static_cast<char>(c);
  if (c == EOF && line.empty()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// What a line of numbers is, read.
enum class NumbersRead { kRead, kNotNumbers, kNotFinite, kNotDecimal };

// The blank-separated finite decimal numbers of one line.
NumbersRead readNumbers(const std::string& line, std::vector<double>& values) {
  values.clear();
  if (line.find('\0') != std::string::npos) return NumbersRead::kNotNumbers;
  const char* p = line.c_str();
  while (true) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return NumbersRead::kRead;
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    // strtod reads C's hexadecimal floats too; a point is written in decimal.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) return NumbersRead::kNotDecimal;
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p || (*end != '\0' && *end != ' ' && *end != '\t')) return NumbersRead::kNotNumbers;
    // inf, nan and numbers beyond the double range are no point of a range.
    if (!std::isfinite(value)) return NumbersRead::kNotFinite;
    values.push_back(value);
    p = end;
  }
}

// Why a line of numbers is refused: `general` unless it is the numbers' form.
const char* numbersFault(NumbersRead read, const char* general, const char* notFinite) {
  if (read == NumbersRead::kNotDecimal) return "each a decimal number";
  if (read == NumbersRead::kNotFinite) return notFinite;
  return general;
}

// A line as a refusal quotes it: control characters escaped, cut after
// kQuotedBytes bytes (a line of a million numbers is not echoed whole).
constexpr std::size_t kQuotedBytes = 64;
std::string quoted(const std::string& line) {
  std::size_t shown = std::min(line.size(), kQuotedBytes);
  // Not inside a UTF-8 character.
  while (shown < line.size() && shown > 0 &&
         (static_cast<unsigned char>(line[shown]) & 0xC0) == 0x80)
    --shown;
  std::string text;
  for (std::size_t k = 0; k < shown; ++k) {
    const unsigned char c = static_cast<unsigned char>(line[k]);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      static_cast<void>(std::snprintf(escaped, sizeof escaped, "\\x%02x", c));
      text += escaped;
    } else {
      text += static_cast<char>(c);
    }
  }
  if (shown < line.size()) text += "...";
  return text;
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

// One line of standard error naming input line `number` and what it lacks;
// the answers before it are out first.
int refuseLine(const char* kind, long number, const std::string& expected, const char* detail,
               const std::string& line) {
  static_cast<void>(std::fflush(stdout));
  static_cast<void>(std::fprintf(stderr, "%s: %s line %ld: %s expected, %s: '%s'\n", kProgram, kind,
                                 number, expected.c_str(), detail, quoted(line).c_str()));
  return kLineStatus;
}

bool writeAnswer(const std::string& answer) { return std::fputs(answer.c_str(), stdout) != EOF; }

int endOfAnswers() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    static_cast<void>(std::fprintf(stderr, "%s: standard output cannot be written\n", kProgram));
    return kLineStatus;
  }
  return 0;
}

// Each point line answered with the outputs' crisp values.
int answerPoints(const fuzzy::FuzzySystem& system, fuzzy::Sampling sampling, int samples) {
  fuzzy::EvaluationScratch scratch = fuzzy::makeScratch(system, samples);
  std::vector<double> point, outputs(system.outputs.size());
  std::string line, answer;
  for (long number = 1; readLine(line); ++number) {
    const NumbersRead read = readNumbers(line, point);
    if (read != NumbersRead::kRead || point.size() != system.inputs.size()) {
      return refuseLine("point", number, std::to_string(system.inputs.size()) + " numbers",
                        numbersFault(read, "the inputs' values", "each finite"), line);
    }
    fuzzy::evaluatePoint(system, point.data(), sampling, scratch, outputs.data());
    answer.clear();
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      if (o > 0) answer += ' ';
      appendValue(answer, outputs[o]);
    }
    answer += '\n';
    if (!writeAnswer(answer)) break;
  }
  return endOfAnswers();
}

bool ascendingPositions(const std::vector<double>& positions) {
  if (positions.size() < static_cast<std::size_t>(fuzzy::kMinSamples) ||
      positions.size() > static_cast<std::size_t>(fuzzy::kMaxSamples))
    return false;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    if (!std::isfinite(positions[k]) || (k > 0 && !(positions[k - 1] < positions[k]))) return false;
  }
  return true;
}

// A written aggregate joins at most the model's bound on rules, each grade
// at most 1 (the sum aggregation adds them): a larger one is no aggregate,
// and would overflow the sums.
bool gradesAt(const std::vector<double>& grades, std::size_t count) {
  return grades.size() == count && std::all_of(grades.begin(), grades.end(), [](double grade) {
           return grade >= 0 && grade <= fuzzy::kMaxModelRules;
         });
}

// The first line the output's sample positions, then each line the
// aggregate's grades at them, answered with its crisp value by the file's
// defuzzification.
int answerAggregates(const fuzzy::FuzzySystem& system) {
  std::vector<double> positions, grades;
  std::string line, answer;
  if (!readLine(line)) return endOfAnswers();
  const NumbersRead read = readNumbers(line, positions);
  if (read != NumbersRead::kRead || !ascendingPositions(positions)) {
    return refuseLine("positions", 1,
                      std::to_string(fuzzy::kMinSamples) + " to " +
                          std::to_string(fuzzy::kMaxSamples) + " finite numbers",
                      numbersFault(read, "in ascending order", "in ascending order"), line);
  }
  const int count = static_cast<int>(positions.size());
  for (long number = 2; readLine(line); ++number) {
    const NumbersRead grade = readNumbers(line, grades);
    if (grade != NumbersRead::kRead || !gradesAt(grades, positions.size())) {
      const std::string range = "each from 0 to " + std::to_string(fuzzy::kMaxModelRules);
      return refuseLine("aggregate", number, std::to_string(count) + " grades",
                        numbersFault(grade, range.c_str(), range.c_str()), line);
    }
    answer.clear();
    appendValue(answer,
                defuzzifyAggregate(system.defuzzification, positions.data(), grades.data(), count));
    answer += '\n';
    if (!writeAnswer(answer)) break;
  }
  return endOfAnswers();
}

}  // namespace

int main(int argc, char** argv) {
  fuzzy::Sampling sampling = fuzzy::Sampling::kOctave;
  int samples = 0;  // none given: the sampling's own default, once it is known
  bool aggregates = false, sampled = false, optionsEnded = false;
  bool samplingGiven = false, samplesGiven = false;
  const char* path = nullptr;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    bool* given = arg == "--sampling"     ? &samplingGiven
                  : arg == "--samples"    ? &samplesGiven
                  : arg == "--aggregates" ? &aggregates
                                          : nullptr;
    if (!optionsEnded && given != nullptr && *given) return usage("'" + arg + "' given twice");
    if (!optionsEnded && (arg == "--sampling" || arg == "--samples") && a + 1 == argc) {
      return usage("'" + arg + "' needs " + (arg == "--samples" ? "a number" : "a name"));
    }
    if (optionsEnded) {
      if (path != nullptr) return usage("one FIS file, not two");
      path = argv[a];
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help") {
      printUsage(stdout);
      return endOfAnswers();
    } else if (arg == "--version") {
      std::printf("%s %s\n", kProgram, FUZZYBRAKE_VERSION);
      return 0;
    } else if (arg == "--aggregates") {
      aggregates = true;
    } else if (arg == "--sampling") {
      samplingGiven = sampled = true;
      if (!fuzzy::samplingByName(argv[++a], sampling)) {
        return usage(std::string("'") + argv[a] + "' is no sampling: sum, octave or fuzzylite");
      }
    } else if (arg == "--samples") {
      samplesGiven = sampled = true;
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
  if (aggregates && sampled) {
    return usage(
        "--aggregates takes no --sampling or --samples: the first line gives the samples, summed "
        "plainly");
  }
  if (samples == 0) samples = fuzzy::defaultSamples(sampling);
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
    for (const FisObstacle& o : obstacles) {
      // Line 0: the file as a whole.
      if (o.line == 0) {
        static_cast<void>(std::fprintf(stderr, "%s: %s\n", path, o.reason.c_str()));
      } else {
        static_cast<void>(std::fprintf(stderr, "%s:%d: %s\n", path, o.line, o.reason.c_str()));
      }
    }
    return kFileStatus;
  }
  if (!aggregates) return answerPoints(system, sampling, samples);
  if (system.defuzzification == fuzzy::Defuzzification::kWtaver ||
      system.defuzzification == fuzzy::Defuzzification::kWtsum) {
    static_cast<void>(
        std::fprintf(stderr,
                     "%s: %s: DefuzzMethod='%s' weighs the rules' values: no sampled aggregate to "
                     "defuzzify\n",
                     kProgram, path, fuzzy::defuzzificationName(system.defuzzification)));
    return kFileStatus;
  }
  return answerAggregates(system);
}
