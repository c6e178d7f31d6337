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

  // Numbers as they are: another tool reads the same doubles back.
  TextWriter& operator<<(double value) {
    char text[kMaxExactRealTextLength];
    *formatRealExactly(value, text) = '\0';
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

bool sameSet(const fuzzy::TriangularSet& a, const fuzzy::TriangularSet& b) {
  return a.lowerFoot == b.lowerFoot && a.peak == b.peak && a.upperFoot == b.upperFoot;
}

// One variable's sets as the rules use them: a set that several rules share
// is written once, and every set has a name of its own within the variable,
// as fuzzylite's importer needs (it finds a rule's set by its name).
class VariableSets {
 public:
  VariableSets(const fuzzy::FuzzyRule* rules, int count, SetOf setOf)
      : rules_(rules), count_(count), setOf_(setOf) {}

  const fuzzy::TriangularSet& setOfRule(int rule) const { return rules_[rule].*setOf_; }

  // Whether rule `rule` is the first to use its set, which is then written.
  bool isFirstUse(int rule) const { return firstRuleWith(rule) == rule; }

  int ruleCount() const { return count_; }

  // How many sets are written.
  int setCount() const {
    int sets = 0;
    for (int r = 0; r < count_; ++r) sets += isFirstUse(r) ? 1 : 0;
    return sets;
  }

  // The number of rule `rule`'s set among the sets written, from 1.
  int setNumber(int rule) const {
    const int first = firstRuleWith(rule);
    int number = 0;
    for (int r = 0; r <= first; ++r) number += isFirstUse(r) ? 1 : 0;
    return number;
  }

  // The set's name after its peak, 'near20'; the second distinct set of the
  // variable with that name is 'near20_2', and so on.
  void writeName(TextWriter& out, int rule) const {
    out << "'near" << setOfRule(rule).peak;
    int sameName = 1;
    for (int r = 0; r < rule; ++r) {
      if (isFirstUse(r) && namesAlike(setOfRule(r).peak, setOfRule(rule).peak)) ++sameName;
    }
    if (sameName > 1) out << "_" << sameName;
    out << "'";
  }

 private:
  int firstRuleWith(int rule) const {
    int r = 0;
    while (!sameSet(setOfRule(r), setOfRule(rule))) ++r;
    return r;
  }

  // Whether two peaks give one name, also as fuzzylite reads names: it drops
  // the '-' and '+' of 'near-5' and 'near1e+20'.
  static bool namesAlike(double a, double b) {
    char textOfA[kMaxExactRealTextLength];
    char textOfB[kMaxExactRealTextLength];
    const char* const endOfA = formatRealExactly(a, textOfA);
    const char* const endOfB = formatRealExactly(b, textOfB);
    const char* pa = textOfA;
    const char* pb = textOfB;
    for (;; ++pa, ++pb) {
      while (pa != endOfA && (*pa == '-' || *pa == '+')) ++pa;
      while (pb != endOfB && (*pb == '-' || *pb == '+')) ++pb;
      if (pa == endOfA || pb == endOfB) return pa == endOfA && pb == endOfB;
      if (*pa != *pb) return false;
    }
  }

  const fuzzy::FuzzyRule* rules_;
  int count_;
  SetOf setOf_;
};

// One variable's section: its range, and each set the rules use.
void writeVariable(TextWriter& out, const char* section, const fuzzy::FuzzyVariable& variable,
                   const VariableSets& sets) {
  out << "\n[" << section << "]\nName='" << variable.name << "'\nRange=[" << variable.axis.first
      << " " << variable.axis.last << "]\nNumMFs=" << sets.setCount() << "\n";
  for (int r = 0; r < sets.ruleCount(); ++r) {
    if (!sets.isFirstUse(r)) continue;
    const fuzzy::TriangularSet& set = sets.setOfRule(r);
    out << "MF" << sets.setNumber(r) << "=";
    sets.writeName(out, r);
    out << ":'trimf',[" << set.lowerFoot << " " << set.peak << " " << set.upperFoot << "]\n";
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
  const VariableSets speedSets(rules, count, &fuzzy::FuzzyRule::speedSet);
  const VariableSets distanceSets(rules, count, &fuzzy::FuzzyRule::distanceSet);
  const VariableSets brakeSets(rules, count, &fuzzy::FuzzyRule::brakeSet);
  writeVariable(text, "Input1", fuzzy::kSpeed, speedSets);
  writeVariable(text, "Input2", fuzzy::kDistance, distanceSets);
  writeVariable(text, "Output1", fuzzy::kBrake, brakeSets);
  // Each rule: its speed and distance set, its brake set, weight 1, AND (connective 1).
  text << "\n[Rules]\n";
  for (int r = 0; r < count; ++r) {
    text << speedSets.setNumber(r) << " " << distanceSets.setNumber(r) << ", "
         << brakeSets.setNumber(r) << " (1) : 1\n";
  }
  return text.size();
}
