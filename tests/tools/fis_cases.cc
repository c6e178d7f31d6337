// Writes the FIS file of each rule base of a table, NAME.fis, beside its
// Total_Mui at every grid point as the rule-base library evaluates it,
// NAME.total-mui (one number a line, in grid order, with 17 digits), for
// fis_test.py to hold what other tools read from each file to that.
//
//     fis_cases FOLDER

#include <cstdio>
#include <string>

#include "app/fis_text.h"
#include "fuzzy/rule_base.h"

namespace {

struct RuleBaseCase {
  const char* name;
  int ruleCount;
  fuzzy::FuzzyRule rules[3];
};

// The program's two rules, then what a rule base edited in the page can be.
constexpr fuzzy::FuzzyRule kRule1{{12, 20, 28}, {500, 700, 900}, {2, 4, 6}};
constexpr fuzzy::FuzzyRule kRule2{{20, 28, 36}, {300, 500, 700}, {3, 5, 7}};
const RuleBaseCase kCases[] = {
    // The page's "add a rule": each of its sets has the peak of another rule's.
    {"added-rule", 3, {kRule1, kRule2, {{10, 20, 30}, {250, 500, 750}, {2.5, 5, 7.5}}}},
    // A rule given twice: its sets shared.
    {"repeated-rule", 3, {kRule1, kRule2, kRule1}},
    // Corners of more digits than the column files have, and edges of 1e-9.
    {"many-digits",
     2,
     {{{12.3456789, 20.5, 27.0000001}, {500, 700.25, 900}, {1.999999999, 2, 2.000000001}}, kRule2}},
    // A brake set past the brake range, which the program takes.
    {"set-past-range", 2, {kRule1, {{20, 28, 36}, {300, 500, 700}, {8, 10, 12}}}},
};

bool writeFile(const std::string& path, const char* text, std::size_t size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(text, 1, size, out) == size;
  return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fis_cases FOLDER\n");
    return 2;
  }
  static fuzzy::RuleTable tables[3];
  static fuzzy::TotalMuiColumn totalMui;
  static char text[1 << 16];
  for (const RuleBaseCase& c : kCases) {
    const std::string stem = std::string(argv[1]) + "/" + c.name;
    const std::size_t size = writeFisText(c.rules, c.ruleCount, text, sizeof text);
    fuzzy::evaluateRuleBase(c.rules, c.ruleCount, tables, totalMui);
    std::string column;
    for (double grade : totalMui) {
      char line[32];
      std::snprintf(line, sizeof line, "%.17g\n", grade);
      column += line;
    }
    if (size == 0 || !writeFile(stem + ".fis", text, size) ||
        !writeFile(stem + ".total-mui", column.data(), column.size())) {
      std::perror(stem.c_str());
      return 1;
    }
  }
  return 0;
}
