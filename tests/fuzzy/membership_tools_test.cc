// The library's shapes and norms held to the tools themselves: the grades
// that Octave's toolkit and fuzzylite give at the points of shape_points
// (octave_shape_grades.m, fuzzylite_shape_grades.cc), within 1e-12 of each
// other relative to the larger, or exact.
//
//     membership_tools_test OCTAVE_SHAPES FUZZYLITE_SHAPES OCTAVE_NORMS FUZZYLITE_NORMS
//
// Ends with a table of the shapes: the points compared with each tool and
// the largest difference from each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzzy/membership.h"

namespace fuzzy {
namespace {

const char* gFiles[4];

// One line of a tool's answers: the set or norm, the point, and the answer(s).
struct ToolLine {
  std::string text;
  std::string name;
  std::vector<double> parameters;  // a set's, or a norm's two grades
  double x = 0;
  bool refused = false;
  std::vector<double> answers;
};

double number(const std::string& word) { return std::strtod(word.c_str(), nullptr); }

// Shape lines ("NAME COUNT P.. X ANSWER") or norm lines ("NAME A B ANSWER..").
std::vector<ToolLine> readLines(const char* path, bool shapes) {
  std::vector<ToolLine> lines;
  std::ifstream file(path);
  EXPECT_TRUE(file) << path << ": cannot be read";
  for (std::string text; std::getline(file, text);) {
    std::istringstream words(text);
    ToolLine line;
    line.text = text;
    std::string word;
    words >> line.name;
    int count = 2;
    if (shapes) words >> count;
    for (int i = 0; i < count && words >> word; ++i) line.parameters.push_back(number(word));
    if (shapes && words >> word) line.x = number(word);
    while (words >> word) {
      if (word == "refused") line.refused = true;
      line.answers.push_back(number(word));
    }
    lines.push_back(line);
  }
  EXPECT_FALSE(lines.empty()) << path << ": no answers";
  return lines;
}

// The set of a line as a FIS reader would make it: one parameter more than
// its shape takes is fuzzylite's height.
MembershipSet setOf(const ToolLine& line) {
  MembershipSet set{};
  set.height = 1;
  EXPECT_TRUE(shapeByName(line.name.c_str(), line.name.size(), set.shape)) << line.text;
  std::vector<double> p = line.parameters;
  if (static_cast<int>(p.size()) == shapeInfo(set.shape).parameterCount + 1) {
    set.height = p.back();
    p.pop_back();
  }
  set.parameterCount = static_cast<int>(p.size());
  std::copy(p.begin(), p.end(), set.parameters);
  return set;
}

// How far apart two answers are, relative to the larger; 0 when they are the
// same number, both NaN included.
double difference(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return 0.0;
  if (std::isnan(a) || std::isnan(b)) return INFINITY;
  return std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b));
}

constexpr double kAgreement = 1e-12;

struct Tally {
  int points = 0;
  double largest = 0;
  void add(double d) {
    ++points;
    largest = std::max(largest, d);
  }
};
std::map<std::string, Tally> gOctaveTally, gFuzzyliteTally, gDefaultFromFuzzylite;
std::map<std::string, Tally> gOctaveNorms, gFuzzyliteNorms;

TEST(MembershipTools, ShapesGradeAsOctaveDoes) {
  for (const ToolLine& line : readLines(gFiles[0], true)) {
    const MembershipSet set = setOf(line);
    ASSERT_TRUE(checkSet(set).usable) << line.text;
    // Octave's own parameter checks, which its toolkit says as errors.
    EXPECT_EQ(octaveTakes(set), !line.refused) << line.text;
    if (line.refused) continue;
    const double ours = grade(set, line.x, GradeDialect::kOctave);
    if (std::isnan(line.x)) {
      // Octave's min and max pass over a NaN: its grade is whatever is left.
      EXPECT_TRUE(std::isnan(ours)) << line.text;
      continue;
    }
    ASSERT_EQ(line.answers.size(), 1u) << line.text;
    const double d = difference(ours, line.answers[0]);
    gOctaveTally[line.name].add(d);
    EXPECT_LE(d, kAgreement) << line.text << ": this library gives " << ours;
  }
}

TEST(MembershipTools, ShapesGradeAsFuzzyliteDoes) {
  for (const ToolLine& line : readLines(gFiles[1], true)) {
    const MembershipSet set = setOf(line);
    ASSERT_TRUE(checkSet(set).usable) << line.text;
    ASSERT_FALSE(line.refused) << line.text << ": fuzzylite takes every set this library does";
    ASSERT_EQ(line.answers.size(), 1u) << line.text;
    const double ours = grade(set, line.x, GradeDialect::kFuzzylite);
    const double d = difference(ours, line.answers[0]);
    gFuzzyliteTally[line.name].add(d);
    gDefaultFromFuzzylite[line.name].add(difference(grade(set, line.x), line.answers[0]));
    EXPECT_LE(d, kAgreement) << line.text << ": this library gives " << ours;
  }
}

TEST(MembershipTools, NormsAreOctavesByItsNames) {
  for (const ToolLine& line : readLines(gFiles[2], false)) {
    const NormName* entry = normByName(line.name.c_str(), line.name.size());
    ASSERT_NE(entry, nullptr) << line.text;
    EXPECT_EQ(entry->inOctave, !line.refused) << line.text;
    if (line.refused) continue;
    ASSERT_EQ(line.answers.size(), 2u) << line.text;
    const double a = line.parameters[0], b = line.parameters[1];
    const double ours = entry->norm(a, b, GradeDialect::kOctave);
    // The vector form, which Octave's AND, OR and aggregation take.
    gOctaveNorms[line.name].add(difference(ours, line.answers[1]));
    EXPECT_LE(difference(ours, line.answers[1]), kAgreement) << line.text << ": " << ours;
    // The two-operand form, which its implication takes, divides 0 by 0
    // where the vector form has the limit.
    const bool zeroByZero = (entry->norm == hamacherProduct && a == 0 && b == 0) ||
                            (entry->norm == hamacherSum && a == 1 && b == 1);
    if (zeroByZero) {
      EXPECT_TRUE(std::isnan(line.answers[0])) << line.text;
    } else {
      EXPECT_LE(difference(ours, line.answers[0]), kAgreement) << line.text << ": " << ours;
    }
  }
}

TEST(MembershipTools, NormsAreFuzzylitesByItsNames) {
  for (const ToolLine& line : readLines(gFiles[3], false)) {
    const NormName* entry = normByName(line.name.c_str(), line.name.size());
    ASSERT_NE(entry, nullptr) << line.text;
    EXPECT_EQ(entry->inFuzzylite, !line.refused) << line.text;
    if (line.refused) continue;
    ASSERT_EQ(line.answers.size(), 1u) << line.text;
    const double ours =
        entry->norm(line.parameters[0], line.parameters[1], GradeDialect::kFuzzylite);
    gFuzzyliteNorms[line.name].add(difference(ours, line.answers[0]));
    EXPECT_LE(difference(ours, line.answers[0]), kAgreement) << line.text << ": " << ours;
  }
}

void printTable() {
  std::printf("%-11s %14s %14s %14s %14s %18s\n", "shape", "Octave points", "Octave diff",
              "fuzzylite pts", "fuzzylite diff", "default-fuzzylite");
  for (const ShapeInfo* info = &shapeInfo(Shape::kTrimf);; ++info) {
    const std::string name = info->fisName;
    const Tally o = gOctaveTally[name], f = gFuzzyliteTally[name], d = gDefaultFromFuzzylite[name];
    std::printf("%-11s %14d %14.3g %14d %14.3g %18.3g\n", name.c_str(), o.points, o.largest,
                f.points, f.largest, d.largest);
    if (info->shape == Shape::kDiscretemf) break;
  }
  std::printf("\n%-19s %14s %14s %14s %14s\n", "norm", "Octave pairs", "Octave diff",
              "fuzzylite pairs", "fuzzylite diff");
  for (int n = 0; n < kNormNameCount; ++n) {
    const std::string name = kNormNames[n].name;
    const Tally o = gOctaveNorms[name], f = gFuzzyliteNorms[name];
    std::printf("%-19s %14d %14.3g %14d %14.3g\n", name.c_str(), o.points, o.largest, f.points,
                f.largest);
  }
}

}  // namespace
}  // namespace fuzzy

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: membership_tools_test OCTAVE_SHAPES FUZZYLITE_SHAPES OCTAVE_NORMS "
                 "FUZZYLITE_NORMS\n");
    return 2;
  }
  std::copy(argv + 1, argv + 5, fuzzy::gFiles);
  const int failed = RUN_ALL_TESTS();
  fuzzy::printTable();
  return failed;
}
