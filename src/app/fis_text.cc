#include "app/fis_text.h"

#include <cstring>

#include "app/real_text.h"

namespace {

// Appends to a buffer of fixed size, and remembers when something did not fit.
class TextWriter {
 public:
  TextWriter(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

  TextWriter& operator<<(const char* text) {
    const std::size_t length = std::strlen(text);
    if (length > capacity_ - size_) {
      overflowed_ = true;
      return *this;
    }
    std::memcpy(out_ + size_, text, length);
    size_ += length;
    return *this;
  }

  TextWriter& operator<<(double value) {
    char text[kMaxRealTextLength];
    *formatReal(value, text) = '\0';
    return *this << text;
  }

  TextWriter& operator<<(int value) { return *this << static_cast<double>(value); }

  std::size_t size() const { return overflowed_ ? 0 : size_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  bool overflowed_ = false;
};

using SetOf = const fuzzy::TriangularSet fuzzy::FuzzyRule::*;

// One variable's section: its range, and rule r's set as its r-th membership function.
void writeVariable(TextWriter& out, const char* section, const fuzzy::FuzzyVariable& variable,
                   const fuzzy::FuzzyRule* rules, int count, SetOf setOf) {
  out << "\n[" << section << "]\nName='" << variable.name << "'\nRange=[" << variable.axis.first
      << " " << variable.axis.last << "]\nNumMFs=" << count << "\n";
  for (int r = 0; r < count; ++r) {
    const fuzzy::TriangularSet& set = rules[r].*setOf;
    out << "MF" << r + 1 << "='near" << set.peak << "':'trimf',[" << set.lowerFoot << " "
        << set.peak << " " << set.upperFoot << "]\n";
  }
}

}  // namespace

std::size_t writeFisText(const fuzzy::FuzzyRule* rules, int count, char* out,
                         std::size_t capacity) {
  TextWriter text(out, capacity);
  text << "[System]\nName='fuzzybrake'\nType='mamdani'\nVersion=2.0\nNumInputs=2\nNumOutputs=1\n"
       << "NumRules=" << count << "\n"
       << "AndMethod='min'\nOrMethod='max'\nImpMethod='prod'\nAggMethod='max'\nDefuzzMethod='"
          "centroid'\n";
  writeVariable(text, "Input1", fuzzy::kSpeed, rules, count, &fuzzy::FuzzyRule::speedSet);
  writeVariable(text, "Input2", fuzzy::kDistance, rules, count, &fuzzy::FuzzyRule::distanceSet);
  writeVariable(text, "Output1", fuzzy::kBrake, rules, count, &fuzzy::FuzzyRule::brakeSet);
  // Rule r takes set r of each variable, weight 1, AND (connective 1).
  text << "\n[Rules]\n";
  for (int r = 1; r <= count; ++r) text << r << " " << r << ", " << r << " (1) : 1\n";
  return text.size();
}
