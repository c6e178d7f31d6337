/*
 * Turns FIS text into a FuzzySystem and back, and lists what in a system fuzzylite or Octave would
 * not take. Reading has two stages: a pass over the lines fills the variables, rules and declared
 * counts, then a closing stage checks whatever depends on more than one section, such as counts,
 * formulas, methods and rule indexes. Problems do not stop the reading; they are gathered with
 * their line numbers and returned, and an empty list means none was found. The writer uses the
 * same hedge fractions, name order and extra height parameter as the reader, so a change to one
 * side of the format needs the matching change on the other.
 */
#include "text/fis_system_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "text/real_text.h"

using fuzzy::FuzzySystem;
using fuzzy::Hedge;
using fuzzy::NamedSet;
using fuzzy::Proposition;
using fuzzy::SetKind;
using fuzzy::Variable;

namespace {

// A line of the file without its end, blanks trimmed, and its number.
struct Line {
  // Counts from 1 and includes blank and comment lines, so that an obstacle points at the line an
  // editor shows. Obstacles on the text as a whole use 0 instead.
  int number;
  std::string text;
};

// CR and LF are not among the blanks because linesOf has already split on them. Once a first
// non-blank is found, a last one must exist too, so the second search needs no check of its own.
std::string trimmed(const std::string& text) {
  const char* blanks = " \t\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Without the quotes of a quoted value.
std::string unquoted(const std::string& text) {
  // Blanks outside the quotes go, those inside stay: " ' a ' " gives " a ". Only one pair is taken
  // off, and only when both ends have a quote, so a lone or unmatched quote stays in the result,
  // where holdsQuote finds it.
  std::string t = trimmed(text);
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') return t.substr(1, t.size() - 2);
  return t;
}

// A name is written back between quotes: one that holds a quote (or opens
// one it never closes) would read back as another name.
bool holdsQuote(const std::string& name) { return name.find('\'') != std::string::npos; }
const char* const kQuoteInName = "a name without a quote (') expected";

// The line before its comment: Octave reads a value up to a % or # that
// stands outside a quoted name and outside brackets (where a formula's % is
// its remainder), and fuzzylite writes # comments after a rule.
std::string beforeComment(const std::string& line) {
  // Both states start afresh on each line. In "MF1='a%b':'function',[x % 2] % note" the first % is
  // inside quotes and the second inside brackets, so the cut comes at the third. A quote that is
  // never closed keeps the rest of the line, comment included.
  bool quoted = false;
  int depth = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && c == '[') {
      ++depth;
    } else if (!quoted && c == ']' && depth > 0) {
      // A ']' with no '[' before it is ignored, so the depth never falls below 0 and a later
      // comment is still found.
      --depth;
    } else if (!quoted && depth == 0 && (c == '%' || c == '#')) {
      return line.substr(0, i);
    }
  }
  return line;
}

// Every line is returned, the empty ones too, because the numbers come from counting them; read()
// skips the empty ones. LF, CR and CR LF each end a line.
std::vector<Line> linesOf(const std::string& text) {
  std::vector<Line> lines;
  std::string current;
  int number = 1;
  std::size_t start = 0;
  // A byte-order mark that an editor may put first.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  // The index runs one past the last character, so that a last line without a line end is stored
  // as well. A text that does end in a line end gives one more, empty line.
  for (std::size_t i = start; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.push_back({number++, trimmed(beforeComment(current))});
      current.clear();
      // Steps over the LF of a CR LF pair; without this each such line end would count twice and
      // the numbers after it would be wrong.
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += text[i];
    }
  }
  return lines;
}

// The whole trimmed word must be a number: "3x" and an empty text give false. strtod also takes
// "inf" and "nan", and gives infinity on overflow, so callers that need a finite value check for
// it themselves. `value` may be overwritten even where the result is false.
bool readNumber(const std::string& text, double& value) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end == t.c_str() + t.size();
}

// Blank-separated numbers; false at a word that is none.
bool readNumbers(const std::string& text, std::vector<double>& values) {
  // An empty or blank text gives true with no values, so callers check the count. Commas separate
  // just as blanks do, and repeated ones add nothing: "1, 2,,3" gives 1, 2 and 3. After a false
  // return the numbers before the bad word are still in `values`.
  values.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
    if (i == text.size()) break;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',') ++i;
    double value;
    if (!readNumber(text.substr(start, i - start), value)) return false;
    values.push_back(value);
  }
  return true;
}

// The part between '[' and the last ']'.
bool bracketed(const std::string& text, std::string& inside) {
  // Only the outermost brackets are removed, so a formula may hold brackets of its own. `inside`
  // is left as it was when the result is false.
  const std::string t = trimmed(text);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  inside = t.substr(1, t.size() - 2);
  return true;
}

// A variable as its section gives it, with where its parts are.
struct VariableText {
  // The line of the section's header, used for obstacles that concern the variable as a whole.
  int line;
  bool isOutput;
  Variable variable;
  // -1 stands for a NumMFs that is absent or was refused; the comparison with the sets found is
  // then left out.
  int declaredSets = -1;
  // Runs parallel to variable.sets: setLine() adds to both together, so that the later checks can
  // name the line of set k by the same index.
  std::vector<int> setLines;
  bool hasRange = false;
  bool rangeRefused = false;  // its line said why
};

// What [System] declares, held until the whole text has been read, since the variables and rules
// it is compared with may stand in any order. A count of -1 was absent or refused, and an empty
// method means its default.
struct SystemText {
  int line = 0;
  std::string type = "mamdani";
  int typeLine = 0;
  int declared[3] = {-1, -1, -1};  // inputs, outputs, rules
  int declaredLine[3] = {0, 0, 0};
  bool countRefused[3] = {false, false, false};  // its line said why
  std::string methods[5];
  int methodLines[5] = {0, 0, 0, 0, 0};
};

// The order is shared: methods[], methodLines[] and the tables in checkMethods() use the same
// index, with the four norms first and the defuzzification fifth.
const char* const kMethodKeys[] = {"AndMethod", "OrMethod", "ImpMethod", "AggMethod",
                                   "DefuzzMethod"};

// Reads one text into one system. The line methods report what a single line shows to be wrong and
// store the rest; finish() then does the checks across sections. Its lists are not cleared between
// calls, so each text needs a new Reader.
class Reader {
 public:
  // Keeps a reference, so the system must outlive the Reader. It is filled as the reading goes on,
  // whether or not obstacles are found.
  explicit Reader(FuzzySystem& system) : system_(system) {}

  // A header line sets the section, and each other line goes to the method of the section in
  // force. The first obstacle does not end the loop, so one reading reports the problems of the
  // whole text.
  std::vector<FisObstacle> read(const std::string& text) {
    enum class Section { kNone, kSystem, kVariable, kRules } section = Section::kNone;
    bool sawSystem = false, sawRules = false;
    for (const Line& line : linesOf(text)) {
      const std::string& t = line.text;
      if (t.empty() || t[0] == '#' || t[0] == '%') continue;
      if (t[0] == '[') {
        if (t == "[System]") {
          section = Section::kSystem;
          sawSystem = true;
          system_text_.line = line.number;
        } else if (t == "[Rules]") {
          section = Section::kRules;
          sawRules = true;
        } else if (t.compare(0, 6, "[Input") == 0 || t.compare(0, 7, "[Output") == 0) {
          section = Section::kVariable;
          // The header was matched by its first characters only; openVariable() checks the number
          // and the closing bracket.
          openVariable(line, t.compare(0, 7, "[Output") == 0);
        } else {
          obstacle(line.number, "'" + t + "' is no section of a FIS file");
          section = Section::kNone;
        }
        continue;
      }
      switch (section) {
        case Section::kNone:
          obstacle(line.number, "text before the first section");
          break;
        case Section::kSystem:
          systemLine(line);
          break;
        case Section::kVariable:
          variableLine(line);
          break;
        case Section::kRules:
          ruleLine(line);
          break;
      }
    }
    if (!sawSystem) obstacle(0, "no [System] section");
    if (!sawRules) obstacle(0, "no [Rules] section");
    // Has to wait for the last line: sections may come in any order, and a rule or an output's
    // formula may refer to variables that stand below it.
    finish();
    // In the file's order, those of the file as a whole first.
    std::stable_sort(obstacles_.begin(), obstacles_.end(),
                     [](const FisObstacle& a, const FisObstacle& b) { return a.line < b.line; });
    return obstacles_;
  }

 private:
  void obstacle(int line, const std::string& reason) { obstacles_.push_back({line, reason}); }

  // The place in the list decides which variable this is, not the number in the header. If
  // "[Input3]" comes where "[Input2]" is expected, it is reported and still becomes the second
  // input, so that its lines are read and checked. Inputs and outputs are numbered apart.
  void openVariable(const Line& line, bool isOutput) {
    const std::string expected = std::string(isOutput ? "[Output" : "[Input") +
                                 std::to_string((isOutput ? outputs_ : inputs_).size() + 1) + "]";
    if (line.text != expected)
      obstacle(line.number, "'" + line.text + "' where " + expected + " comes next");
    VariableText v;
    v.line = line.number;
    v.isOutput = isOutput;
    // Both ends stay 0 unless a Range line is accepted; hasRange, not these values, tells whether
    // there was one.
    v.variable.minimum = v.variable.maximum = 0;
    (isOutput ? outputs_ : inputs_).push_back(v);
    currentIsOutput_ = isOutput;
  }

  bool keyValue(const Line& line, std::string& key, std::string& value) {
    // Splits at the first '=', so that any further '=' stays in the value, as in a name or a
    // formula.
    const std::size_t equals = line.text.find('=');
    if (equals == std::string::npos) {
      obstacle(line.number, "'" + line.text + "' is no 'key = value'");
      return false;
    }
    key = trimmed(line.text.substr(0, equals));
    value = trimmed(line.text.substr(equals + 1));
    return true;
  }

  // Accepts a whole number from `least` to `most`. NaN fails because it never equals its own
  // floor, and infinity fails the upper bound, so the cast to int sees only values within range.
  // On refusal `into` is left alone, which keeps the -1 that means not declared.
  bool count(const Line& line, const std::string& value, int least, int most, int& into) {
    double number;
    if (!readNumber(value, number) || number != std::floor(number) || number < least ||
        number > most) {
      obstacle(line.number, "'" + value + "' is no count from " + std::to_string(least) + " to " +
                                std::to_string(most));
      return false;
    }
    into = static_cast<int>(number);
    return true;
  }

  void systemLine(const Line& line) {
    std::string key, value;
    if (!keyValue(line, key, value)) return;
    static const char* const kCountKeys[] = {"NumInputs", "NumOutputs", "NumRules"};
    static const int kMost[] = {fuzzy::kMaxSystemInputs, fuzzy::kMaxSystemOutputs,
                                fuzzy::kMaxSystemRules};
    // A file of no input or no output is refused as a whole: NumRules may be 0.
    static const int kLeast[] = {1, 1, 0};
    for (int c = 0; c < 3; ++c) {
      if (key != kCountKeys[c]) continue;
      if (count(line, value, kLeast[c], kMost[c], system_text_.declared[c])) {
        system_text_.declaredLine[c] = line.number;
      } else {
        // Keeps one mistake to one message: with NumInputs=0 the count is refused here, the
        // declared count stays -1, and finish() leaves out its own complaint about the number of
        // inputs.
        system_text_.countRefused[c] = true;
      }
      return;
    }
    for (int m = 0; m < 5; ++m) {
      if (key == kMethodKeys[m]) {
        // Only the name is stored here; checkMethods() looks it up once the type and the outputs
        // are known as well.
        system_text_.methods[m] = unquoted(value);
        system_text_.methodLines[m] = line.number;
        return;
      }
    }
    // Version is accepted with any value and dropped.
    if (key == "Name") {
      system_.name = unquoted(value);
      if (holdsQuote(system_.name)) obstacle(line.number, kQuoteInName);
    } else if (key == "Type") {
      system_text_.type = unquoted(value);
      system_text_.typeLine = line.number;
    } else if (key != "Version") {
      obstacle(line.number, "'" + key + "' is no key of [System]");
    }
  }

  void variableLine(const Line& line) {
    std::string key, value;
    if (!keyValue(line, key, value)) return;
    VariableText& v = current();
    if (key == "Name") {
      // The name is kept even when it is refused just below, so that later messages can still say
      // which variable they mean.
      v.variable.name = unquoted(value);
      if (v.variable.name.empty() ||
          v.variable.name.size() > static_cast<std::size_t>(fuzzy::kMaxSystemNameLength)) {
        obstacle(line.number, "a name of 1 to " + std::to_string(fuzzy::kMaxSystemNameLength) +
                                  " characters expected");
      } else if (holdsQuote(v.variable.name)) {
        obstacle(line.number, kQuoteInName);
      }
    } else if (key == "Range") {
      std::string inside;
      std::vector<double> ends;
      if (!bracketed(value, inside) || !readNumbers(inside, ends) || ends.size() != 2) {
        obstacle(line.number, "a range of two numbers in brackets expected");
      } else if (!(std::isfinite(ends[0]) && std::isfinite(ends[1]) && ends[0] < ends[1]) ||
                 std::fabs(ends[0]) > fuzzy::kMaxModelMagnitude ||
                 std::fabs(ends[1]) > fuzzy::kMaxModelMagnitude) {
        obstacle(line.number,
                 "the range's ends must be finite numbers, the first below the second, within 1e9");
        v.rangeRefused = true;
      } else {
        // The ends are stored only when both have passed, so the variable never holds one new end
        // beside an old one.
        v.variable.minimum = ends[0];
        v.variable.maximum = ends[1];
        v.hasRange = true;
      }
    } else if (key == "NumMFs") {
      // The result can be ignored: count() has reported a refusal itself, and declaredSets then
      // stays as it was.
      count(line, value, 0, fuzzy::kMaxVariableSets, v.declaredSets);
    } else if (key.compare(0, 2, "MF") == 0) {
      // Any key that starts with MF comes here; setLine() checks its number.
      setLine(line, key, value);
    } else if (key == "Enabled" || key == "Default" || key == "LockRange") {
      fuzzyliteKey(line, key, value);
    } else if (key != "LockPrevious" && key != "Lock") {
      obstacle(line.number, "'" + key + "' is no key of a variable");
    }
  }

  // fuzzylite 4's keys of a variable, taken where they change no answer: a
  // variable enabled, no default answer where no rule fires, the crisp
  // value not held to the range. LockPrevious, the answer before kept where
  // no rule fires, changes none of a point answered alone.
  void fuzzyliteKey(const Line& line, const std::string& key, const std::string& value) {
    // The one accepted value of each key. The comparison is of text, not of numbers, and only
    // letter case is evened out: "NaN" passes for Default, while "1.0" for Enabled is reported.
    const std::string plain = key == "Enabled" ? "1" : key == "Default" ? "nan" : "0";
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != plain) {
      obstacle(line.number, "fuzzylite's " + key + "=" + value + " is not taken (only " + key +
                                "=" + plain + ")");
    }
  }

  // Splits the value first, then adds the set to the variable, and only then checks name, type and
  // parameters. A set refused after it was added thus keeps its place, and the rule indexes of the
  // sets behind it still fit.
  void setLine(const Line& line, const std::string& key, const std::string& value) {
    VariableText& v = current();
    const std::string expected = "MF" + std::to_string(v.variable.sets.size() + 1);
    if (key != expected) obstacle(line.number, "'" + key + "' where " + expected + " comes next");
    if (v.variable.sets.size() >= static_cast<std::size_t>(fuzzy::kMaxVariableSets)) {
      obstacle(line.number, "more than " + std::to_string(fuzzy::kMaxVariableSets) + " sets");
      return;
    }
    // 'name' : 'type', [parameters]
    const std::size_t colon = value.find(':');
    // The comma wanted is the last one before the first '[', so commas within a formula do not
    // matter. In "'low':'trimf',[0 1 2]" the colon is at 5, the comma at 13 and the bracket at 14,
    // which leaves 'trimf' between colon and comma.
    const std::size_t bracket = value.find('[');
    const std::size_t comma =
        bracket == std::string::npos ? std::string::npos : value.rfind(',', bracket);
    if (colon == std::string::npos || comma == std::string::npos || comma < colon) {
      obstacle(line.number, "a set 'name':'type',[parameters] expected");
      return;
    }
    // The set is counted even where refused, so that no count or rule
    // after it is refused for its absence.
    v.variable.sets.push_back(NamedSet{});
    v.setLines.push_back(line.number);
    NamedSet& set = v.variable.sets.back();
    // A definite kind and shape from the start, as the checks in finish() look at them even when
    // this method returns early.
    set.kind = SetKind::kMembership;
    set.membership.shape = fuzzy::Shape::kTrimf;
    set.name = unquoted(value.substr(0, colon));
    const std::string type = unquoted(value.substr(colon + 1, comma - colon - 1));
    std::string inside;
    if (!bracketed(value.substr(comma + 1), inside)) {
      obstacle(line.number, "the set's parameters in brackets expected");
      return;
    }
    if (set.name.empty() ||
        set.name.size() > static_cast<std::size_t>(fuzzy::kMaxSystemNameLength)) {
      obstacle(line.number, "a set's name of 1 to " + std::to_string(fuzzy::kMaxSystemNameLength) +
                                " characters expected");
    } else if (holdsQuote(set.name)) {
      obstacle(line.number, kQuoteInName);
    }
    // Comes before the parameters are read as numbers, which a formula would fail. Only its text
    // is stored; finish() parses it when the names it may use are known.
    if (type == "function") {
      set.kind = SetKind::kFunction;
      set.formulaSource = trimmed(inside);
      return;
    }
    std::vector<double> numbers;
    if (!readNumbers(inside, numbers)) {
      obstacle(line.number, "the set's parameters must be numbers");
      return;
    }
    // readNumbers() lets "inf" and "nan" through, so they are stopped here, before they reach a
    // constant, a coefficient or a shape.
    for (double n : numbers) {
      if (!std::isfinite(n)) {
        obstacle(line.number, "the set's parameters must be finite numbers");
        return;
      }
    }
    if (type == "constant") {
      set.kind = SetKind::kConstant;
      if (numbers.size() != 1) obstacle(line.number, "a constant set has one parameter");
      // A wrong count has just been reported; the first number, or 0 if there is none, fills the
      // set so that reading can go on.
      set.constant = numbers.empty() ? 0 : numbers[0];
    } else if (type == "linear") {
      set.kind = SetKind::kLinear;
      set.coefficients = numbers;  // its count is checked against the inputs' at the end
    } else {
      set.kind = SetKind::kMembership;
      fuzzy::Shape shape;
      if (!fuzzy::shapeByName(type.c_str(), type.size(), shape)) {
        obstacle(line.number, "'" + type + "' is no shape of Octave or fuzzylite");
        return;
      }
      const fuzzy::ShapeInfo& info = fuzzy::shapeInfo(shape);
      // The numbers that belong to the shape itself; one less than were written if the last is a
      // height. An info.parameterCount of 0 marks a shape whose count is open.
      std::size_t given = numbers.size();
      set.membership.height = 1;
      // fuzzylite writes a height other than 1 as one parameter more.
      if (info.parameterCount > 0 && given == static_cast<std::size_t>(info.parameterCount) + 1) {
        // For a shape of three parameters, "0 1 2 0.5" gives four numbers: the last becomes the
        // height 0.5 and `given` drops to 3. A shape with an open count cannot carry a height this
        // way, since the extra number could not be told from a parameter.
        set.membership.height = numbers[--given];
      }
      // Must come before the copy below, which writes `given` entries into the set's parameters.
      // The upper limit holds for each shape, the exact count only for those that have one.
      if (given > static_cast<std::size_t>(fuzzy::kMaxSetParameters) ||
          (info.parameterCount > 0 && given != static_cast<std::size_t>(info.parameterCount))) {
        obstacle(line.number,
                 type + " takes " +
                     (info.parameterCount > 0
                          ? std::to_string(info.parameterCount)
                          : "an even count of 4 to " + std::to_string(fuzzy::kMaxSetParameters)) +
                     " parameters, not " + std::to_string(numbers.size()));
        return;
      }
      set.membership.shape = shape;
      set.membership.parameterCount = static_cast<int>(given);
      for (std::size_t p = 0; p < given; ++p) set.membership.parameters[p] = numbers[p];
      // The count was right, so now the values are judged. A negative check.parameter means that
      // no single parameter is to blame; otherwise it counts from 0 and the message from 1.
      const fuzzy::SetCheck check = fuzzy::checkSet(set.membership);
      if (!check.usable) {
        const std::string which =
            check.parameter < 0 ? "" : " (parameter " + std::to_string(check.parameter + 1) + ")";
        obstacle(line.number, type + " '" + set.name + "'" + which + ": " + check.reason);
        return;
      }
    }
  }

  // "i1 i2 ..., o1 o2 ... (weight) : connective"
  void ruleLine(const Line& line) {
    // The first rule beyond the limit is reported, the later ones are only counted: once
    // ruleLines_ has grown past the limit, the inner test for equality no longer holds. This gives
    // one message instead of one for each extra line.
    if (static_cast<int>(ruleLines_.size()) >= fuzzy::kMaxSystemRules) {
      if (static_cast<int>(ruleLines_.size()) == fuzzy::kMaxSystemRules) {
        obstacle(line.number, "more than " + std::to_string(fuzzy::kMaxSystemRules) + " rules");
      }
      ruleLines_.push_back(line.number);
      return;
    }
    ruleLines_.push_back(line.number);
    const std::string& t = line.text;
    // The first comma parts inputs from outputs, so the inputs must be separated by blanks. "1 -2,
    // 3 (0.5) : 1" gives inputs 1 and -2, output 3, weight 0.5 and connective 1.
    const std::size_t comma = t.find(',');
    const std::size_t open = t.find('(');
    const std::size_t close = t.find(')');
    const std::size_t colon = t.find(':');
    std::vector<double> in, out, weight, connective;
    // The order of the tests matters: the marks must be known to exist and to stand in sequence
    // before the substr() lengths are computed, as an unsigned difference such as open - comma - 1
    // would otherwise wrap round.
    if (comma == std::string::npos || open == std::string::npos || close == std::string::npos ||
        colon == std::string::npos || !(comma < open && open < close && close < colon) ||
        !readNumbers(t.substr(0, comma), in) ||
        !readNumbers(t.substr(comma + 1, open - comma - 1), out) ||
        !readNumbers(t.substr(open + 1, close - open - 1), weight) || weight.size() != 1 ||
        !readNumbers(t.substr(colon + 1), connective) || connective.size() != 1) {
      obstacle(line.number, "a rule 'inputs, outputs (weight) : 1 or 2' expected");
      return;
    }
    fuzzy::Rule rule;
    // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
    if (!(weight[0] >= 0 && weight[0] <= 1))
      obstacle(line.number, "a rule's weight is from 0 to 1");
    if (connective[0] != 1 && connective[0] != 2)
      obstacle(line.number, "a rule's connective is 1 (AND) or 2 (OR)");
    rule.weight = weight[0];
    rule.connective = connective[0] == 2 ? fuzzy::RuleConnective::kOr : fuzzy::RuleConnective::kAnd;
    // A wrong weight or connective does not end the method: the rule is still stored, so that its
    // set indexes are checked too.
    for (double code : in) rule.antecedent.push_back(proposition(line.number, code));
    for (double code : out) rule.consequent.push_back(proposition(line.number, code));
    system_.rules.push_back(rule);
  }

  // Decodes one index of a rule: the whole part is the set, with its sign kept, and the fraction
  // is the hedge in hundredths. -2.05 gives set -2 with kSomewhat. 0 leaves the variable out, and
  // 0.99 gives set 0 with kAny.
  Proposition proposition(int line, double code) {
    // The limit is one above the highest set number so that this set can still carry a hedge
    // fraction. It also keeps the cast to int below in range; checkRules() compares the index with
    // the sets that really exist.
    if (!std::isfinite(code) || std::fabs(code) > fuzzy::kMaxVariableSets + 1) {
      obstacle(line, "a set's index must be a number of at most " +
                         std::to_string(fuzzy::kMaxVariableSets));
      // Stands in for the refused index so that the rule keeps its number of entries, and no
      // second message complains of a missing one.
      return {0, Hedge::kNone};
    }
    const double whole = std::trunc(code);
    // Rounded because a fraction is seldom exact in binary: 2.3 - 2 times 100 comes out just under
    // 30, and lround makes it 30.
    const long hundredths = std::lround(std::fabs(code - whole) * 100);
    Proposition p{static_cast<int>(whole), Hedge::kNone};
    switch (hundredths) {
      case 0:
        break;
      case 1:
        p.hedge = Hedge::kSeldom;
        break;
      case 5:
        p.hedge = Hedge::kSomewhat;
        break;
      case 20:
        p.hedge = Hedge::kVery;
        break;
      case 30:
        p.hedge = Hedge::kExtremely;
        break;
      case 40:
        p.hedge = Hedge::kVeryVery;
        break;
      case 99:
        // .99 has a meaning only with set 0. On any other set, as in 3.99, the hedge stays kNone
        // while the fraction is not 0, which the test after the switch reports.
        p.hedge = whole == 0 ? Hedge::kAny : Hedge::kNone;
        break;
      default:
        break;
    }
    // The first half catches hundredths that code no hedge, such as .07; the second catches digits
    // lost in rounding. 2.051 rounds to 5 hundredths, but 5.1 is 0.1 away from that, far above the
    // 1e-6 left for binary error, so it is not taken for 2.05.
    if ((hundredths != 0 && p.hedge == Hedge::kNone) ||
        std::fabs(std::fabs(code - whole) * 100 - static_cast<double>(hundredths)) > 1e-6) {
      obstacle(line, "the index " + trimmedNumber(code) + " has a fraction that codes no hedge");
    }
    return p;
  }

  static std::string trimmedNumber(double value) {
    // formatRealExactly() returns the end of what it wrote, and the NUL is put there so that the
    // buffer can be returned as a string.
    char text[kMaxExactRealTextLength];
    *formatRealExactly(value, text) = '\0';
    return text;
  }

  void checkVariable(const VariableText& v) {
    const char* kind = v.isOutput ? "output" : "input";
    if (!v.hasRange && !v.rangeRefused)
      obstacle(v.line, std::string("the ") + kind + " '" + v.variable.name + "' has no range");
    if (v.variable.name.empty()) obstacle(v.line, std::string("an ") + kind + " without a name");
    // Compares only where NumMFs was given and accepted. Sets that were refused after setLine()
    // added them count as present.
    if (v.declaredSets >= 0 && v.declaredSets != static_cast<int>(v.variable.sets.size())) {
      obstacle(v.line, "NumMFs=" + std::to_string(v.declaredSets) + " but " +
                           std::to_string(v.variable.sets.size()) + " sets follow");
    }
    if (v.variable.sets.empty())
      obstacle(v.line, std::string("the ") + kind + " '" + v.variable.name + "' has no sets");
    bool values = false, shapes = false;
    for (std::size_t s = 0; s < v.variable.sets.size(); ++s) {
      // Constant, linear and function sets are values; a membership set is a shape. An output may
      // be of one sort only, and an input takes shapes alone.
      const bool value = v.variable.sets[s].kind != SetKind::kMembership;
      if (value && !v.isOutput)
        obstacle(v.setLines[s], "an input's set must be a shape, not a value");
      (value ? values : shapes) = true;
    }
    if (values && shapes)
      obstacle(v.line, "the output '" + v.variable.name + "' mixes shapes and values");
  }

  // The order of the steps matters: the kind is needed by checkMethods(), all input names must be
  // gathered before the first formula is parsed, and checkMethods() and checkRules() index the
  // variables that are copied into the system here.
  void finish() {
    const SystemText& s = system_text_;
    if (!fuzzy::systemKindByName(s.type, system_.kind)) {
      obstacle(s.typeLine, "'" + s.type + "' is no type: mamdani, sugeno, tsukamoto or hybrid");
    }
    // In the order of declared[] and countRefused[]: inputs, outputs, rules.
    const std::size_t counts[3] = {inputs_.size(), outputs_.size(), ruleLines_.size()};
    static const char* const kWhat[] = {"inputs", "outputs", "rules"};
    for (int c = 0; c < 3; ++c) {
      if (s.declared[c] >= 0 && static_cast<std::size_t>(s.declared[c]) != counts[c]) {
        obstacle(s.declaredLine[c], "Num" +
                                        std::string(c == 0   ? "Inputs"
                                                    : c == 1 ? "Outputs"
                                                             : "Rules") +
                                        "=" + std::to_string(s.declared[c]) + " but the file has " +
                                        std::to_string(counts[c]) + " " + kWhat[c]);
      }
    }
    // A refused NumInputs or NumOutputs has said it already.
    if ((inputs_.empty() || inputs_.size() > static_cast<std::size_t>(fuzzy::kMaxSystemInputs)) &&
        !s.countRefused[0]) {
      obstacle(0, "1 to " + std::to_string(fuzzy::kMaxSystemInputs) + " inputs expected");
    }
    if ((outputs_.empty() ||
         outputs_.size() > static_cast<std::size_t>(fuzzy::kMaxSystemOutputs)) &&
        !s.countRefused[1]) {
      obstacle(0, "1 to " + std::to_string(fuzzy::kMaxSystemOutputs) + " outputs expected");
    }
    if (ruleLines_.empty()) obstacle(0, "no rules");
    std::vector<std::string> names;
    for (const VariableText& v : inputs_) {
      checkVariable(v);
      system_.inputs.push_back(v.variable);
      names.push_back(v.variable.name);
    }
    for (const VariableText& v : outputs_) checkVariable(v);
    // Walks inputs and outputs as one list, and as b stays below a, each pair is met once and the
    // later variable's line is named. With two inputs and one output, a = 2 is the output,
    // compared with both inputs. Empty names are passed over, as they have their own message.
    for (std::size_t a = 0; a < inputs_.size() + outputs_.size(); ++a) {
      for (std::size_t b = 0; b < a; ++b) {
        const VariableText& va = a < inputs_.size() ? inputs_[a] : outputs_[a - inputs_.size()];
        const VariableText& vb = b < inputs_.size() ? inputs_[b] : outputs_[b - inputs_.size()];
        if (va.variable.name == vb.variable.name && !va.variable.name.empty()) {
          obstacle(va.line, "a second variable named '" + va.variable.name + "'");
        }
      }
    }
    // The outputs, each formula over the inputs and the outputs before it.
    for (VariableText& v : outputs_) {
      for (std::size_t k = 0; k < v.variable.sets.size(); ++k) {
        NamedSet& set = v.variable.sets[k];
        // With two inputs a linear set needs three numbers: one coefficient for each input and the
        // constant.
        if (set.kind == SetKind::kLinear && set.coefficients.size() != inputs_.size() + 1) {
          obstacle(v.setLines[k], "a linear set has a coefficient per input and a constant: " +
                                      std::to_string(inputs_.size() + 1) + " parameters, not " +
                                      std::to_string(set.coefficients.size()));
        }
        if (set.kind != SetKind::kFunction) continue;
        std::size_t at = 0;
        // `names` holds the inputs and the outputs already passed, so a formula can use neither
        // its own output nor a later one. The parsed form goes into the set, and `at` counts from
        // 0, hence the + 1 in the message.
        const std::string why = fuzzy::parseFormula(set.formulaSource, names, set.formula, at);
        if (!why.empty()) {
          obstacle(v.setLines[k], "the formula of '" + set.name + "', at character " +
                                      std::to_string(at + 1) + ": " + why +
                                      " (it may use the inputs and the outputs before its own)");
        }
      }
      // Copied only after its formulas are parsed, since the copy must hold them. Its name joins
      // the list last, which makes it available to the next output.
      system_.outputs.push_back(v.variable);
      names.push_back(v.variable.name);
    }
    checkMethods();
    checkRules();
  }

  void checkMethods() {
    const SystemText& s = system_text_;
    // Pointers to the system's own members, so that the loop below sets all four through one
    // index.
    const fuzzy::NormName** norms[] = {&system_.andMethod, &system_.orMethod, &system_.implication,
                                       &system_.aggregation};
    static const char* const kDefaults[] = {"min", "max", "min", "max", "centroid"};
    static const bool kTNorm[] = {true, false, true, false};
    for (int m = 0; m < 4; ++m) {
      // A method that is absent or an empty text takes the default. The defaults do not depend on
      // the type: a sugeno text without DefuzzMethod gets centroid and is then reported below,
      // because its values need wtaver or wtsum.
      const std::string name = s.methods[m].empty() ? kDefaults[m] : s.methods[m];
      *norms[m] = fuzzy::normByName(name.c_str(), name.size());
      // A known name can still be of the wrong sort: AndMethod and ImpMethod need a t-norm,
      // OrMethod and AggMethod an s-norm. After the message the default takes its place, so that
      // code which follows these pointers finds a norm there.
      if (*norms[m] == nullptr || (*norms[m])->isTNorm != kTNorm[m]) {
        obstacle(s.methodLines[m], "'" + name + "' is no " + (kTNorm[m] ? "t-norm" : "s-norm") +
                                       " for " + kMethodKeys[m]);
        *norms[m] = fuzzy::normByName(kDefaults[m], std::strlen(kDefaults[m]));
      }
    }
    const std::string defuzz = s.methods[4].empty() ? kDefaults[4] : s.methods[4];
    if (!fuzzy::defuzzificationByName(defuzz, system_.defuzzification)) {
      obstacle(s.methodLines[4],
               "'" + defuzz +
                   "' is no defuzzification: centroid, bisector, mom, som, lom, wtaver, wtsum");
      // Without a known defuzzification `weighted` cannot be decided, so the checks of the outputs
      // are left out.
      return;
    }
    const bool weighted = system_.defuzzification == fuzzy::Defuzzification::kWtaver ||
                          system_.defuzzification == fuzzy::Defuzzification::kWtsum;
    for (std::size_t o = 0; o < outputs_.size(); ++o) {
      // system_.outputs and outputs_ have the same order and length, as finish() copies one for
      // each; outputs_ is still needed for the line numbers.
      const Variable& v = system_.outputs[o];
      if (v.sets.empty()) continue;
      const bool values = fuzzy::isValueOutput(v);
      const char* problem = nullptr;
      // Finds at most one problem for each output, the sort of its sets before the
      // defuzzification. Kinds not listed, such as hybrid, put no such limit on an output.
      switch (system_.kind) {
        case fuzzy::SystemKind::kMamdani:
          problem = values     ? "a Mamdani output has shapes, not values"
                    : weighted ? "wtaver and wtsum are for values"
                               : nullptr;
          break;
        case fuzzy::SystemKind::kSugeno:
          problem = !values     ? "a Sugeno output has values, not shapes"
                    : !weighted ? "values are defuzzified by wtaver or wtsum"
                                : nullptr;
          break;
        case fuzzy::SystemKind::kTsukamoto:
          problem = values      ? "a Tsukamoto output has monotonic shapes"
                    : !weighted ? "values are defuzzified by wtaver or wtsum"
                                : nullptr;
          break;
        default:
          break;
      }
      if (problem != nullptr) obstacle(outputs_[o].line, "the output '" + v.name + "': " + problem);
      // Tsukamoto's method looks up the value at which a set reaches the rule's grade. That is a
      // single value only where the shape rises or falls throughout, hence the short list.
      if (system_.kind == fuzzy::SystemKind::kTsukamoto) {
        for (std::size_t k = 0; k < v.sets.size(); ++k) {
          const fuzzy::Shape shape = v.sets[k].membership.shape;
          if (shape != fuzzy::Shape::kRampmf && shape != fuzzy::Shape::kSigmf &&
              shape != fuzzy::Shape::kSmf && shape != fuzzy::Shape::kZmf &&
              shape != fuzzy::Shape::kConcavemf) {
            obstacle(outputs_[o].setLines[k],
                     "a Tsukamoto output's set is rampmf, sigmf, smf, zmf or concavemf");
          }
        }
      }
    }
  }

  void checkRules() {
    for (std::size_t r = 0; r < system_.rules.size(); ++r) {
      const fuzzy::Rule& rule = system_.rules[r];
      const int line = ruleLines_[r];
      // This check must come first: the loops below use a proposition's place as the index of its
      // variable, which holds only when the counts agree.
      if (rule.antecedent.size() != inputs_.size() || rule.consequent.size() != outputs_.size()) {
        obstacle(line, "a rule names a set for each of the " + std::to_string(inputs_.size()) +
                           " inputs and " + std::to_string(outputs_.size()) + " outputs");
        continue;
      }
      bool anyOutput = false;
      for (std::size_t i = 0; i < rule.antecedent.size(); ++i) {
        const Proposition& p = rule.antecedent[i];
        // The absolute value, because a negative index names the same set negated. 0 passes, as it
        // leaves the variable out.
        if (std::abs(p.set) > static_cast<int>(system_.inputs[i].sets.size())) {
          obstacle(line, "the input '" + system_.inputs[i].name + "' has no set " +
                             std::to_string(std::abs(p.set)));
        }
      }
      for (std::size_t o = 0; o < rule.consequent.size(); ++o) {
        const Proposition& p = rule.consequent[o];
        anyOutput = anyOutput || p.set != 0;
        if (std::abs(p.set) > static_cast<int>(system_.outputs[o].sets.size())) {
          obstacle(line, "the output '" + system_.outputs[o].name + "' has no set " +
                             std::to_string(std::abs(p.set)));
        }
        if (p.hedge == Hedge::kAny) obstacle(line, "'any' is for inputs");
      }
      // A rule that leaves out every input (fuzzylite writes one for a rule
      // on outputs, which a FIS file cannot say) never fires, as fuzzylite reads it.
      if (!anyOutput) obstacle(line, "a rule that names no output's set");
    }
  }

  FuzzySystem& system_;
  SystemText system_text_;
  std::vector<VariableText> inputs_, outputs_;
  bool currentIsOutput_ = false;
  // The variable whose section is open. back() needs a non-empty list, which holds because
  // variable lines are read only after openVariable() has added an entry and set the flag.
  VariableText& current() { return (currentIsOutput_ ? outputs_ : inputs_).back(); }
  std::vector<int> ruleLines_;
  std::vector<FisObstacle> obstacles_;
};

void appendNumber(std::string& text, double value) {
  char digits[kMaxExactRealTextLength];
  // The call in the argument fills the buffer and gives its end, so append() receives the finished
  // range and no NUL is needed.
  text.append(digits, formatRealExactly(value, digits));
}

// fuzzylite's formula reader splits "1e-07" and "1e+20" at their signs and
// takes "1e" for a name: a formula's number is written with no signed
// exponent (1e20; 0.0000001 where the exponent is negative), the same
// digits, which every reader reads as the same double.
void appendFormulaNumber(std::string& text, double value) {
  char digits[kMaxExactRealTextLength];
  const std::string shortest(digits, formatRealExactly(value, digits));
  const std::size_t e = shortest.find('e');
  if (e == std::string::npos) {
    text += shortest;
    return;
  }
  // The shortest text's exponent, always a signed whole number.
  const long exponent = std::strtol(shortest.c_str() + e + 1, nullptr, 10);
  std::string mantissa = shortest.substr(0, e);
  if (exponent > 0) {
    text += mantissa + "e" + std::to_string(exponent);
    return;
  }
  // For -1.5e-07 the sign is set aside and the point removed, leaving "15"; with exponent -7 six
  // zeros go in front, which gives -0.00000015. The sign must go first, or it would end up among
  // the digits. The number of zeros relies on the mantissa having one digit before its point.
  const bool negative = mantissa[0] == '-';
  if (negative) mantissa.erase(0, 1);
  mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
  text += std::string(negative ? "-" : "") + "0." +
          std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
}

// The reverse of Reader::proposition(): set -2 with kVery becomes "-2.2", which reads back as 20
// hundredths. The fractions stand in the order of the Hedge values, which index them, so a new
// hedge needs an entry here and a case there.
void appendCode(std::string& text, const Proposition& p) {
  static const char* const kFractions[] = {"", ".01", ".05", ".2", ".3", ".4", ".99"};
  if (p.hedge == Hedge::kAny) {
    text += "0.99";
    return;
  }
  text += std::to_string(p.set);
  text += kFractions[static_cast<int>(p.hedge)];
}

// `names` must hold the variables before this one, in the order the reader gathers them, because
// formulaText() turns a formula's references back into names with it.
void appendVariable(std::string& text, const Variable& v, const char* section, std::size_t index,
                    const std::vector<std::string>& names) {
  text += "\n[" + std::string(section) + std::to_string(index + 1) + "]\nName='" + v.name +
          "'\nRange=[";
  appendNumber(text, v.minimum);
  text += ' ';
  appendNumber(text, v.maximum);
  text += "]\nNumMFs=" + std::to_string(v.sets.size()) + "\n";
  for (std::size_t k = 0; k < v.sets.size(); ++k) {
    const NamedSet& set = v.sets[k];
    text += "MF" + std::to_string(k + 1) + "='" + set.name + "':'";
    std::vector<double> numbers;
    switch (set.kind) {
      case SetKind::kConstant:
        text += "constant";
        numbers = {set.constant};
        break;
      case SetKind::kLinear:
        text += "linear";
        numbers = set.coefficients;
        break;
      case SetKind::kFunction:
        text += "function',[" + fuzzy::formulaText(set.formula, names, appendFormulaNumber) + "]\n";
        // Goes straight to the next set: this branch has written its own brackets and line end,
        // and the number list below is for the other kinds.
        continue;
      case SetKind::kMembership:
        text += fuzzy::shapeInfo(set.membership.shape).fisName;
        numbers.assign(set.membership.parameters,
                       set.membership.parameters + set.membership.parameterCount);
        // The height goes last and only when it is not 1; setLine() recognises it by the one
        // number too many.
        if (set.membership.height != 1) numbers.push_back(set.membership.height);
        break;
    }
    text += "',[";
    for (std::size_t p = 0; p < numbers.size(); ++p) {
      if (p > 0) text += ' ';
      appendNumber(text, numbers[p]);
    }
    text += "]\n";
  }
}

}  // namespace

// Starts from an empty system, so nothing of an earlier content remains. The system is filled as
// far as the text allows even when obstacles are returned, so a caller must look at the list
// before using it.
std::vector<FisObstacle> readFisSystem(const std::string& text, FuzzySystem& system) {
  system = FuzzySystem{};
  return Reader(system).read(text);
}

// The four norm pointers are followed without a check, so they must be set. Names go between
// quotes as they are, without escaping, which is why the reader refuses a name that holds a quote.
std::string writeFisSystem(const FuzzySystem& system) {
  std::string text =
      "[System]\nName='" + system.name + "'\nType='" + fuzzy::systemKindName(system.kind) +
      "'\nVersion=2.0\nNumInputs=" + std::to_string(system.inputs.size()) +
      "\nNumOutputs=" + std::to_string(system.outputs.size()) +
      "\nNumRules=" + std::to_string(system.rules.size()) + "\nAndMethod='" +
      system.andMethod->name + "'\nOrMethod='" + system.orMethod->name + "'\nImpMethod='" +
      system.implication->name + "'\nAggMethod='" + system.aggregation->name + "'\nDefuzzMethod='" +
      fuzzy::defuzzificationName(system.defuzzification) + "'\n";
  // Grows by one name after each variable is written, just as in Reader::finish(), so that a
  // formula's references mean the same variables on both sides.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < system.inputs.size(); ++i) {
    appendVariable(text, system.inputs[i], "Input", i, names);
    names.push_back(system.inputs[i].name);
  }
  for (std::size_t o = 0; o < system.outputs.size(); ++o) {
    appendVariable(text, system.outputs[o], "Output", o, names);
    names.push_back(system.outputs[o].name);
  }
  text += "\n[Rules]\n";
  for (const fuzzy::Rule& rule : system.rules) {
    for (std::size_t i = 0; i < rule.antecedent.size(); ++i) {
      if (i > 0) text += ' ';
      appendCode(text, rule.antecedent[i]);
    }
    text += ", ";
    for (std::size_t o = 0; o < rule.consequent.size(); ++o) {
      if (o > 0) text += ' ';
      appendCode(text, rule.consequent[o]);
    }
    text += " (";
    appendNumber(text, rule.weight);
    // The enum's own number is written, so its values are part of the format: the reader takes 1
    // as AND and 2 as OR.
    text += ") : " + std::to_string(static_cast<int>(rule.connective)) + "\n";
  }
  return text;
}

// Gives an empty text where either index is out of range or the set is not a formula. Numbers are
// written as in the file, so the result can be put back into FIS text.
std::string setFormulaText(const FuzzySystem& system, std::size_t output, std::size_t set) {
  if (output >= system.outputs.size() || set >= system.outputs[output].sets.size()) return "";
  const NamedSet& named = system.outputs[output].sets[set];
  if (named.kind != SetKind::kFunction) return "";
  // Over the inputs and the outputs before its own, as the reader reads it.
  std::vector<std::string> names(system.inputs.size() + output);
  const auto nameOf = [](const Variable& v) { return v.name; };
  // `names` already has its full size and is filled in two parts; transform() returns the place
  // after the last input, where the outputs go on. With two inputs and output 1 it holds three
  // names: both inputs and output 0.
  const auto afterInputs =
      std::transform(system.inputs.begin(), system.inputs.end(), names.begin(), nameOf);
  std::transform(system.outputs.begin(),
                 system.outputs.begin() + static_cast<std::ptrdiff_t>(output), afterInputs, nameOf);
  return fuzzy::formulaText(named.formula, names, appendFormulaNumber);
}

// An empty list means that no reason was found here. The norm pointers must be set. Only the
// outputs' sets are searched for formulas, since the reader accepts no value sets on an input.
std::vector<std::string> fuzzyliteRefusals(const FuzzySystem& system) {
  std::vector<std::string> reasons;
  for (const fuzzy::NormName* norm :
       {system.andMethod, system.orMethod, system.implication, system.aggregation}) {
    if (!norm->inFuzzylite)
      reasons.push_back(std::string("fuzzylite has no method '") + norm->name + "'");
  }
  for (const Variable& v : system.outputs) {
    for (const NamedSet& set : v.sets) {
      const std::vector<fuzzy::FormulaNode>& nodes = set.formula.nodes;
      if (set.kind == SetKind::kFunction &&
          std::any_of(nodes.begin(), nodes.end(), [](const fuzzy::FormulaNode& node) {
            return node.op == fuzzy::FormulaOp::kCall2;
          })) {
        reasons.push_back("fuzzylite's FIS reader ends the formula of '" + set.name + "' of '" +
                          v.name + "' at the comma of its two-argument call");
      }
    }
  }
  return reasons;
}

// Gathers every reason instead of stopping at the first. Methods and sets give one for each case,
// while the two about rules come at most once, however many rules they concern.
std::vector<std::string> octaveRefusals(const FuzzySystem& system) {
  std::vector<std::string> reasons;
  if (system.kind != fuzzy::SystemKind::kMamdani && system.kind != fuzzy::SystemKind::kSugeno) {
    reasons.push_back(std::string("Octave reads mamdani and sugeno rule bases, not ") +
                      fuzzy::systemKindName(system.kind));
  }
  for (const fuzzy::NormName* norm :
       {system.andMethod, system.orMethod, system.implication, system.aggregation}) {
    if (!norm->inOctave)
      reasons.push_back(std::string("Octave has no method '") + norm->name + "'");
  }
  for (const auto* group : {&system.inputs, &system.outputs}) {
    for (const Variable& v : *group) {
      for (const NamedSet& set : v.sets) {
        if (set.kind == SetKind::kFunction) {
          reasons.push_back("Octave has no function output ('" + set.name + "' of '" + v.name +
                            "')");
        } else if (set.kind == SetKind::kMembership && !fuzzy::octaveTakes(set.membership)) {
          // The text in brackets depends on the shape: one that Octave knows is refused for its
          // parameters or height, any other because the shape itself is missing there.
          reasons.push_back("Octave refuses the set '" + set.name + "' of '" + v.name + "' (" +
                            fuzzy::shapeInfo(set.membership.shape).fisName +
                            (fuzzy::shapeInfo(set.membership.shape).inOctave
                                 ? " with an upright edge, a slope that is no integer, or a height"
                                 : ", a shape of fuzzylite's only") +
                            ")");
        }
      }
    }
  }
  bool unknownHedge = false, noInput = false;
  for (const fuzzy::Rule& rule : system.rules) {
    bool anyInput = false;
    for (const Proposition& p : rule.antecedent) {
      unknownHedge = unknownHedge || p.hedge == Hedge::kAny || p.hedge == Hedge::kSeldom;
      // An input counts as named if it has a set or the hedge kAny. The second test is needed
      // because 'any' is stored with set 0, which alone would look like an input left out.
      anyInput = anyInput || p.set != 0 || p.hedge == Hedge::kAny;
    }
    noInput = noInput || !anyInput;
  }
  if (unknownHedge) reasons.push_back("Octave has no hedge 'any' or 'seldom'");
  // Its AND of no grade is an empty matrix, which it cannot store.
  if (noInput) reasons.push_back("Octave cannot evaluate a rule that leaves out every input");
  return reasons;
}
