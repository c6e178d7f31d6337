/*
 * Parses FIS text into a fuzzy rule base of two inputs and one output, and refuses what does not
 * fit that form. readFisText() parses into a local model, has checkModel() judge it whole, and
 * copies it to the caller only then. Inside, read() cuts the text into lines, and readLine()
 * strips comments and passes headers to openSection() and other lines to the reader for the
 * current section. Sections must come in their fixed order, because rules are checked against set
 * counts that closeSection() stores when a variable ends. The first refusal stops everything:
 * false travels up the calls while result_ keeps the message.
 */
#include "text/fis_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "text/address_text.h"
#include "text/method_names.h"
#include "text/program_model.h"
#include "text/text_appender.h"

namespace {

using fuzzy::Connective;
using fuzzy::ModelVariable;
using fuzzy::RuleBaseModel;

// A stretch of one line.
struct Span {
  // Points into the text being read, with no NUL at the end, so it must not go to functions that
  // expect a C string and lives no longer than that text.
  const char* text;
  std::size_t length;

  // The lengths are compared first, so memcmp() stays inside both texts.
  bool is(const char* word) const {
    return std::strlen(word) == length && std::memcmp(text, word, length) == 0;
  }
};

// A piece of a message: text, a stretch of the file (cut short), or a number.
class Piece {
 public:
  // Each kind converts, so that a message is written as a list of pieces.
  // cppcheck-suppress noExplicitConstructor
  Piece(const char* text) : text_(text), length_(std::strlen(text)) {}
  // cppcheck-suppress noExplicitConstructor
  Piece(const Span& span)
      : text_(span.text),
        length_(span.length < kLongest ? span.length : kLongest),
        cut_(span.length > kLongest) {}
  // cppcheck-suppress noExplicitConstructor
  Piece(int value) {
    // An int takes at most 11 characters here, so the number is not cut and snprintf()'s return
    // value is the length stored. text_ stays null, which tells appendTo() to use the digits.
    length_ = static_cast<std::size_t>(std::snprintf(digits_, sizeof digits_, "%d", value));
  }

  // Picks digits_ at the time of writing instead of keeping a pointer to it, since pieces are
  // copied into initializer lists and such a pointer would still refer to the old object.
  void appendTo(TextAppender& out) const {
    out.append(text_ != nullptr ? text_ : digits_, length_);
    if (cut_) out << "...";
  }

 private:
  // Applies to stretches of the file only: 40 characters are shown whole, and of 41 the first 40
  // followed by "...".
  static constexpr std::size_t kLongest = 40;
  const char* text_ = nullptr;  // or the number in digits_
  std::size_t length_ = 0;
  bool cut_ = false;
  char digits_[16] = {};
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isKeyCharacter(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The keys of [System], each given once; Version is read and not kept.
enum SystemKey {
  kName,
  kType,
  kVersion,
  kNumInputs,
  kNumOutputs,
  kNumRules,
  kAndMethod,
  kOrMethod,
  kImpMethod,
  kAggMethod,
  kDefuzzMethod,
  kSystemKeyCount
};
// In the order of SystemKey, since the index found here is used as the enum's value.
const char* const kSystemKeys[] = {"Name",       "Type",      "Version",     "NumInputs",
                                   "NumOutputs", "NumRules",  "AndMethod",   "OrMethod",
                                   "ImpMethod",  "AggMethod", "DefuzzMethod"};

// The keys of a variable's section besides its sets.
enum VariableKey { kVariableName, kRange, kNumMFs, kVariableKeyCount };
// In the order of VariableKey. The sets' keys, MF1 and up, are not listed, because
// readVariableKey() takes them apart itself.
const char* const kVariableKeys[] = {"Name", "Range", "NumMFs"};

// Holds the state of one pass over one text. Nothing sets the line, the section or the system keys
// back to the start, so each text needs a new reader. The model it refers to is filled as lines
// are read and is left half written after a refusal.
class FisReader {
 public:
  explicit FisReader(RuleBaseModel& model) : model_(model) {}

  bool read(const char* text, std::size_t size);
  // Has meaning only after read() gave false: refuse() alone writes it, and success is not
  // recorded in it.
  const FisReadResult& result() const { return result_; }

 private:
  // Gives false in every case, so that a caller can report and leave with one return statement.
  bool refuse(int line, std::initializer_list<Piece> pieces);
  bool readLine(Span line);
  bool openSection(Span name);
  bool closeSection();
  bool readSystemKey(Span key, Span value);
  bool readVariableKey(Span key, Span value);
  bool readRule(Span line);

  // Value readers: each consumes from `at`, and refuses what it cannot take.
  bool readNumber(Span& at, double& value, const Piece& what);
  bool readCount(Span& at, int& value, const Piece& what);
  bool readQuoted(Span& at, Span& value, const Piece& what);
  bool readName(Span& at, fuzzy::ModelName& name, const Piece& what);
  bool readNumbers(Span& at, double* values, int count, const Piece& what);
  bool expect(Span& at, char c, const Piece& what);
  bool readEnd(const Span& at, const Piece& what);
  template <typename Method, std::size_t N>
  bool readMethod(Span value, const char* key, const char* const (&names)[N], Method& method);

  // Valid only while section_ is one of the variables' sections: its distance from kFisInput1 is
  // the variable's index in the model.
  ModelVariable& currentVariable() { return model_.variables[section_ - kFisInput1]; }

  RuleBaseModel& model_;
  FisReadResult result_{};
  // Counts from 1; 0 until the first line is taken.
  int line_ = 0;
  FisSection section_ = kFisNoSection;
  // The line of the current section's header, where missing keys are reported, as they have no
  // line of their own.
  int sectionLine_ = 0;
  bool systemSeen_[kSystemKeyCount] = {};
  int systemLines_[kSystemKeyCount] = {};
  // From NumRules. Unlike setCountGiven_ it outlives its section, because readRule() and the end
  // of [Rules] compare against it.
  int ruleCountGiven_ = 0;
  // This and the two fields below belong to the current variable; closeSection() clears them for
  // the next.
  bool variableSeen_[kVariableKeyCount] = {};
  bool setSeen_[fuzzy::kMaxModelSets] = {};
  int setCountGiven_ = 0;
};

bool FisReader::refuse(int line, std::initializer_list<Piece> pieces) {
  result_.ok = false;
  result_.line = line;
  // One byte less than the array, which leaves room for the NUL set below.
  TextAppender message(result_.message, sizeof result_.message - 1);
  if (line > 0) message << "line " << line << ": ";
  for (const Piece& piece : pieces) piece.appendTo(message);
  result_.message[message.size()] = '\0';
  return false;
}

void skipSpaces(Span& at) {
  while (at.length > 0 && isSpace(*at.text)) {
    ++at.text;
    --at.length;
  }
}

void trimEnd(Span& at) {
  while (at.length > 0 && isSpace(at.text[at.length - 1])) --at.length;
}

// Skips spaces on both sides of the character, so "( 1 ) : 1" reads like "(1):1".
bool FisReader::expect(Span& at, char c, const Piece& what) {
  skipSpaces(at);
  if (at.length == 0 || *at.text != c) {
    const char wanted[] = {'\'', c, '\'', '\0'};
    return refuse(line_, {what, ": ", wanted, " expected"});
  }
  ++at.text;
  --at.length;
  skipSpaces(at);
  return true;
}

// Looks at the length alone and skips no spaces. It relies on the value readers, which each skip
// the spaces after what they took.
bool FisReader::readEnd(const Span& at, const Piece& what) {
  if (at.length == 0) return true;
  return refuse(line_, {"unexpected text after ", what, ": '", at, "'"});
}

// Takes the characters up to the next separator as one token, and accepts it only if strtod() uses
// all of it. On success `at` stands at the next character that is not a space.
bool FisReader::readNumber(Span& at, double& value, const Piece& what) {
  skipSpaces(at);
  std::size_t length = 0;
  while (length < at.length && std::strchr(" \t,;:[]()'", at.text[length]) == nullptr) ++length;
  const Span token{at.text, length};
  // Digits, a point, signs and exponents only: strtod would also take "nan",
  // "inf" and hexadecimal.
  bool plain = length > 0 && length < 64;
  for (std::size_t i = 0; plain && i < length; ++i) {
    plain = isDigit(token.text[i]) || std::strchr(".+-eE", token.text[i]) != nullptr;
  }
  // strtod() needs a NUL, which the line does not have. The limit of 63 characters above leaves
  // room for it.
  char copy[64];
  char* end = copy;
  if (plain) {
    std::memcpy(copy, token.text, length);
    copy[length] = '\0';
    value = std::strtod(copy, &end);
  }
  // The character test lets "1-2" and "1e" through, but strtod() stops after the "1" in both, so
  // `end` falls short of the token's end and they are refused.
  if (!plain || end != copy + length) {
    if (length == 0) return refuse(line_, {what, ": a number expected"});
    return refuse(line_, {what, ": '", token, "' is not a number"});
  }
  // A number too large for a double, such as "1e999", comes back from strtod() as infinity and is
  // caught here.
  if (!std::isfinite(value) || std::fabs(value) > fuzzy::kMaxModelMagnitude) {
    return refuse(line_, {what, ": ", token, " is out of bounds (at most 1e9 in size)"});
  }
  at.text += length;
  at.length -= length;
  skipSpaces(at);
  return true;
}

bool FisReader::readCount(Span& at, int& value, const Piece& what) {
  double number = 0;
  if (!readNumber(at, number, what)) return false;
  // Judges the value, not its spelling: "3.0" and "3e0" pass as 3, while "2.5" and "-1" are
  // refused.
  if (number != std::floor(number) || number < 0) {
    return refuse(line_, {what, ": a whole number expected"});
  }
  // The cast cannot overflow a 32-bit int, since readNumber() has already refused sizes above 1e9.
  value = static_cast<int>(number);
  return true;
}

// The text ends at the next quote, with no escapes, so it cannot contain one. It may be empty;
// callers that need more must check.
bool FisReader::readQuoted(Span& at, Span& value, const Piece& what) {
  skipSpaces(at);
  if (at.length == 0 || *at.text != '\'') return refuse(line_, {what, ": a quoted text expected"});
  const void* close = std::memchr(at.text + 1, '\'', at.length - 1);
  if (close == nullptr) return refuse(line_, {what, ": the quote is not closed"});
  value = {at.text + 1, static_cast<std::size_t>(static_cast<const char*>(close) - at.text - 1)};
  // The two quotes are consumed as well: for 'min' the value has 3 characters and `at` moves by 5.
  at.length -= value.length + 2;
  at.text += value.length + 2;
  skipSpaces(at);
  return true;
}

bool FisReader::readName(Span& at, fuzzy::ModelName& name, const Piece& what) {
  Span value{};
  if (!readQuoted(at, value, what)) return false;
  if (!fuzzy::setModelName(name, value.text, value.length)) {
    return refuse(line_, {what, " '", value, "' is not a plain name (1 to ", fuzzy::kMaxNameLength,
                          " letters, digits, spaces or _-.+)"});
  }
  return true;
}

// `count` numbers between brackets, apart by spaces or commas.
bool FisReader::readNumbers(Span& at, double* values, int count, const Piece& what) {
  if (!expect(at, '[', what)) return false;
  int given = 0;
  for (;;) {
    skipSpaces(at);
    if (at.length > 0 && *at.text == ']') break;
    // Tested before the number is read, so that nothing is written past the `count` places of
    // `values`.
    if (given == count) return refuse(line_, {what, ": more than ", count, " numbers"});
    if (!readNumber(at, values[given], what)) return false;
    ++given;
    // One comma may follow each number, so "[0 40]", "[0, 40]" and "[0,40,]" give the same two
    // numbers. In "[0,,40]" the second comma leaves readNumber() an empty token, which it refuses.
    if (at.length > 0 && *at.text == ',') {
      ++at.text;
      --at.length;
    }
  }
  ++at.text;
  --at.length;
  skipSpaces(at);
  if (given < count) return refuse(line_, {what, ": ", count, " numbers expected"});
  return true;
}

// The index of the matching name is cast to the enum, so each list of names must stand in its
// enum's order.
template <typename Method, std::size_t N>
bool FisReader::readMethod(Span value, const char* key, const char* const (&names)[N],
                           Method& method) {
  Span name{};
  if (!readQuoted(value, name, key) || !readEnd(value, key)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (name.is(names[i])) {
      method = static_cast<Method>(i);
      return true;
    }
  }
  // Octave's toolkit names the probabilistic OR and the product after their algebra.
  for (std::size_t i = 0; i < N; ++i) {
    // The other spelling counts only where the list has the matching name: "algebraic_sum" is
    // refused for a method whose list lacks "probor".
    if ((name.is("algebraic_sum") && std::strcmp(names[i], "probor") == 0) ||
        (name.is("algebraic_product") && std::strcmp(names[i], "prod") == 0)) {
      method = static_cast<Method>(i);
      return true;
    }
  }
  // Joins the names for the message: three names x, y and z become "x, y or z". The array must
  // hold the longest such list and its NUL.
  char choices[64] = "";
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) std::strcat(choices, i + 1 == N ? " or " : ", ");
    std::strcat(choices, names[i]);
  }
  return refuse(line_, {key, " '", name, "' is not supported, only ", choices});
}

// Keys may come in any order, as closeSection() checks later that none is missing. The key is
// marked before its value is read, which does no harm because a bad value ends the reading.
bool FisReader::readSystemKey(Span key, Span value) {
  int which = 0;
  while (which < kSystemKeyCount && !key.is(kSystemKeys[which])) ++which;
  if (which == kSystemKeyCount) return refuse(line_, {"unknown key '", key, "' in [System]"});
  if (systemSeen_[which]) return refuse(line_, {key, " is given twice"});
  systemSeen_[which] = true;
  systemLines_[which] = line_;
  fuzzy::ModelMethods& methods = model_.methods;
  int count = 0;
  switch (which) {
    case kName:
      return readName(value, model_.name, "Name") && readEnd(value, "the name");
    case kType: {
      Span type{};
      if (!readQuoted(value, type, "Type") || !readEnd(value, "the type")) return false;
      // Checked but not stored: no other type gets past this case.
      if (type.is("mamdani")) return true;
      if (type.is("sugeno"))
        return refuse(line_, {"Sugeno systems are not supported, only Mamdani"});
      return refuse(line_, {"Type '", type, "' is not supported, only 'mamdani'"});
    }
    case kVersion: {
      double version = 0;
      return readNumber(value, version, "Version") && readEnd(value, "the version");
    }
    case kNumInputs:
      if (!readCount(value, count, "NumInputs") || !readEnd(value, "NumInputs")) return false;
      if (count == 2) return true;
      // A count of 3 or more gets this wording, while 0 or 1 is quoted back by the message below.
      if (count > 2) return refuse(line_, {"a third input is not supported, only two inputs"});
      return refuse(line_, {"NumInputs=", count, ": only two inputs are supported"});
    case kNumOutputs:
      if (!readCount(value, count, "NumOutputs") || !readEnd(value, "NumOutputs")) return false;
      if (count == 1) return true;
      return refuse(line_, {"NumOutputs=", count, ": only one output is supported"});
    case kNumRules:
      if (!readCount(value, count, "NumRules") || !readEnd(value, "NumRules")) return false;
      if (count < 1) return refuse(line_, {"a rule base without rules is not supported"});
      // This limit also keeps readRule() inside the model's array of rules, since it stops at the
      // count given here.
      if (count > fuzzy::kMaxModelRules) {
        return refuse(line_, {"NumRules=", count, ": at most ", fuzzy::kMaxModelRules,
                              " rules are supported"});
      }
      ruleCountGiven_ = count;
      return true;
    case kAndMethod:
      return readMethod(value, "AndMethod", kAndNames, methods.andMethod);
    case kOrMethod:
      return readMethod(value, "OrMethod", kOrNames, methods.orMethod);
    case kImpMethod:
      return readMethod(value, "ImpMethod", kImplicationNames, methods.implication);
    case kAggMethod:
      return readMethod(value, "AggMethod", kAggregationNames, methods.aggregation);
    // Reached by kDefuzzMethod. A key added to SystemKey needs its own case, or its value would be
    // read as this method.
    default:
      return readMethod(value, "DefuzzMethod", kDefuzzificationNames, methods.defuzzification);
  }
}

// Handles the set keys first, then looks the others up in kVariableKeys. Sets, NumMFs, Name and
// Range may come in any order, so the checks between NumMFs and the sets are made from both sides.
bool FisReader::readVariableKey(Span key, Span value) {
  ModelVariable& v = currentVariable();
  // A bare "MF" has no digits and falls through to the lookup below, which refuses it as unknown.
  if (key.length > 2 && key.text[0] == 'M' && key.text[1] == 'F') {
    Span digits{key.text + 2, key.length - 2};
    int index = 0;
    for (std::size_t i = 0; i < digits.length; ++i) {
      // Testing the size before each further digit keeps a long run of digits from overflowing
      // `index`. Leading zeros are accepted, so MF01 means MF1 and clashes with it.
      if (!isDigit(digits.text[i]) || index > fuzzy::kMaxModelSets) {
        return refuse(line_, {"unknown key '", key, "'"});
      }
      index = index * 10 + (digits.text[i] - '0');
    }
    if (index < 1 || index > fuzzy::kMaxModelSets) {
      return refuse(line_,
                    {key, ": at most ", fuzzy::kMaxModelSets, " sets a variable are supported"});
    }
    // Works only when NumMFs came first; if it comes after the sets, its own case below makes this
    // check.
    if (variableSeen_[kNumMFs] && index > setCountGiven_) {
      return refuse(line_, {key, " is beyond NumMFs=", setCountGiven_});
    }
    if (setSeen_[index - 1]) return refuse(line_, {key, " is given twice"});
    setSeen_[index - 1] = true;
    fuzzy::ModelSet& set = v.sets[index - 1];
    Span shape{};
    double corners[3] = {};
    // The value looks like 'near':'trimf',[12 20 28]. The shape's name is tested before the
    // corners are read, so that another shape is refused by name and not for its count of numbers.
    if (!readName(value, set.name, key) || !expect(value, ':', key) ||
        !readQuoted(value, shape, key)) {
      return false;
    }
    if (!shape.is("trimf")) {
      return refuse(line_, {"set shape '", shape, "' is not supported, only 'trimf'"});
    }
    if (!expect(value, ',', key) || !readNumbers(value, corners, 3, key) ||
        !readEnd(value, "the set")) {
      return false;
    }
    set.shape = {corners[0], corners[1], corners[2]};
    // Equal neighbours are allowed: [0 0 10] rises at once at 0. [5 5 5] passes here too and is
    // refused by the width test that follows.
    if (!(corners[0] <= corners[1] && corners[1] <= corners[2])) {
      return refuse(line_, {"set '", set.name.text, "': its corners are out of order"});
    }
    if (!(corners[0] < corners[2])) {
      return refuse(line_, {"set '", set.name.text, "' has no width"});
    }
    // Compares with the sets given so far, in whatever order they came, so each pair is checked
    // once, when its later set arrives.
    for (int s = 0; s < fuzzy::kMaxModelSets; ++s) {
      if (s == index - 1 || !setSeen_[s]) continue;
      const char* other = v.sets[s].name.text;
      if (std::strcmp(other, set.name.text) == 0) {
        return refuse(line_, {"two sets of '", v.name.text, "' are named '", set.name.text, "'"});
      }
      // The model refuses these too, but without the line.
      if (fuzzy::namesClash(other, set.name.text)) {
        return refuse(line_, {"sets '", other, "' and '", set.name.text, "' of '", v.name.text,
                              "' are one name to fuzzylite"});
      }
    }
    return true;
  }
  int which = 0;
  while (which < kVariableKeyCount && !key.is(kVariableKeys[which])) ++which;
  if (which == kVariableKeyCount) return refuse(line_, {"unknown key '", key, "'"});
  if (variableSeen_[which]) return refuse(line_, {key, " is given twice"});
  variableSeen_[which] = true;
  switch (which) {
    case kVariableName:
      return readName(value, v.name, "Name") && readEnd(value, "the name");
    case kRange: {
      double ends[2] = {};
      if (!readNumbers(value, ends, 2, "Range") || !readEnd(value, "the range")) return false;
      if (!(ends[0] < ends[1])) return refuse(line_, {"Range: its ends are out of order"});
      v.rangeLow = ends[0];
      v.rangeHigh = ends[1];
      return true;
    }
    // Reached by kNumMFs, the one key left.
    default: {
      int count = 0;
      if (!readCount(value, count, "NumMFs") || !readEnd(value, "NumMFs")) return false;
      if (count < 1) return refuse(line_, {"NumMFs=", count, ": a variable needs a set"});
      if (count > fuzzy::kMaxModelSets) {
        return refuse(line_, {"NumMFs=", count, ": at most ", fuzzy::kMaxModelSets,
                              " sets a variable are supported"});
      }
      // Index s stands for MF s + 1: with NumMFs=2 the loop starts at s = 2, and a set already
      // given there is reported as MF3.
      for (int s = count; s < fuzzy::kMaxModelSets; ++s) {
        if (setSeen_[s]) return refuse(line_, {"NumMFs=", count, ", but MF", s + 1, " is given"});
      }
      setCountGiven_ = count;
      return true;
    }
  }
}

// Reads a line such as "1 2, 3 (0.5) : 1": sets 1 and 2 of the inputs, set 3 of the output, weight
// 0.5, joined by AND. It is stored with set indices 0, 1 and 2.
bool FisReader::readRule(Span line) {
  // ruleCountGiven_ is at most kMaxModelRules, so past this test the slot taken below exists.
  if (model_.ruleCount == ruleCountGiven_) {
    return refuse(line_, {"more rules than NumRules=", ruleCountGiven_});
  }
  fuzzy::ModelRule& rule = model_.rules[model_.ruleCount];
  // Two antecedents, a comma, one consequent: set numbers of each variable.
  for (int v = 0; v < fuzzy::kModelVariableCount; ++v) {
    if (v == fuzzy::kOutput && !expect(line, ',', "the rule")) return false;
    // In "1, 2 (1) : 1" the comma follows the first number, where the second input's set should
    // stand.
    if (v == fuzzy::kSecondInput && line.length > 0 && *line.text == ',') {
      return refuse(line_, {"a rule with one input is not supported, only two inputs"});
    }
    double index = 0;
    if (!readNumber(line, index, "the rule")) return false;
    const ModelVariable& variable = model_.variables[v];
    // Comes before the test for fractions, so -1.5 is reported as NOT and not as a hedge.
    if (index < 0) return refuse(line_, {"NOT (a negative set number) is not supported"});
    if (index != std::floor(index)) {
      return refuse(line_, {"hedges (a set number with a fraction) are not supported"});
    }
    if (index == 0) {
      return refuse(line_, {"a rule without a set of '", variable.name.text,
                            "' (set number 0) is not supported"});
    }
    // setCount is final by now, because the variables' sections were closed before [Rules] could
    // open. This test also bounds the value for the casts to int.
    if (index > variable.setCount) {
      return refuse(line_, {"the rule names set ", static_cast<int>(index), " of '",
                            variable.name.text, "', which has ", variable.setCount});
    }
    // The file counts sets from 1, the model from 0.
    rule.setIndex[v] = static_cast<int>(index) - 1;
  }
  if (line.length > 0 && *line.text == ',') {
    return refuse(line_, {"a rule with a third input is not supported, only two inputs"});
  }
  // In "1 2, 3 4 (1) : 1" the 4 stands where the weight's bracket should open.
  if (line.length > 0 && *line.text != '(') {
    return refuse(line_, {"a rule with a second output is not supported, only one output"});
  }
  int connective = 0;
  if (!expect(line, '(', "the rule's weight") ||
      !readNumber(line, rule.weight, "the rule's weight") ||
      !expect(line, ')', "the rule's weight") || !expect(line, ':', "the rule") ||
      !readCount(line, connective, "the rule's connective") || !readEnd(line, "the rule")) {
    return false;
  }
  if (!(rule.weight >= 0 && rule.weight <= 1)) {
    return refuse(line_, {"the rule's weight is not between 0 and 1"});
  }
  if (connective != 1 && connective != 2) {
    return refuse(line_, {"connective ", connective, " is not supported, only 1 (AND) or 2 (OR)"});
  }
  rule.connective = connective == 1 ? Connective::kAnd : Connective::kOr;
  // Counted only once the line has been read whole; a refused line leaves its slot outside
  // ruleCount.
  ++model_.ruleCount;
  return true;
}

// Checks that the section now ending gave what it must.
bool FisReader::closeSection() {
  // Called when the next header is met and once more at the end of the text. Before the first
  // header no branch applies, and only the resets below run.
  if (section_ == kFisSystem) {
    for (int k = 0; k < kSystemKeyCount; ++k) {
      if (k != kVersion && !systemSeen_[k]) {
        return refuse(sectionLine_, {"[System] has no ", kSystemKeys[k]});
      }
    }
  } else if (section_ >= kFisInput1 && section_ <= kFisOutput1) {
    for (int k = 0; k < kVariableKeyCount; ++k) {
      if (!variableSeen_[k]) {
        return refuse(sectionLine_, {kFisSectionNames[section_], " has no ", kVariableKeys[k]});
      }
    }
    // Finds gaps: NumMFs=3 with only MF1 and MF3 is reported as having no MF2.
    for (int s = 0; s < setCountGiven_; ++s) {
      if (!setSeen_[s])
        return refuse(sectionLine_, {kFisSectionNames[section_], " has no MF", s + 1});
    }
    // Set only now, since NumMFs and Range may stand anywhere in the section. The FIS text gives
    // no grid, so it spans the range with the sample count for this variable's role.
    ModelVariable& v = currentVariable();
    v.setCount = setCountGiven_;
    v.grid = {v.rangeLow, v.rangeHigh, kProgramSampleCounts[section_ - kFisInput1]};
  } else if (section_ == kFisRules && model_.ruleCount < ruleCountGiven_) {
    // Only too few rules can be found here, as readRule() refuses one too many. The message names
    // the line of NumRules, which gave the count.
    return refuse(systemLines_[kNumRules],
                  {"NumRules=", ruleCountGiven_, ", but ", model_.ruleCount, " rules follow"});
  }
  for (bool& seen : variableSeen_) seen = false;
  for (bool& seen : setSeen_) seen = false;
  setCountGiven_ = 0;
  return true;
}

// `name` comes without its brackets while the table's names have them, hence the 2 in the lengths
// and the 1 in the offset: "Input1" has 6 characters, "[Input1]" has 8.
bool FisReader::openSection(Span name) {
  int which = kFisSystem;
  while (which < kFisSectionCount &&
         !(name.length + 2 == std::strlen(kFisSectionNames[which]) &&
           std::memcmp(kFisSectionNames[which] + 1, name.text, name.length) == 0)) {
    ++which;
  }
  if (which == kFisSectionCount) {
    if (name.length > 5 && std::memcmp(name.text, "Input", 5) == 0) {
      return refuse(line_, {"[", name, "]: a third input is not supported, only two inputs"});
    }
    if (name.length > 6 && std::memcmp(name.text, "Output", 6) == 0) {
      return refuse(line_, {"[", name, "]: a second output is not supported, only one output"});
    }
    return refuse(line_, {"unknown section [", name, "]"});
  }
  // Comes before the tests of order, so that a key missing from the ending section is reported
  // first, and while section_ still names that section.
  if (!closeSection()) return false;
  // Must precede the next test, whose message names the section after the current one.
  if (section_ == kFisRules) return refuse(line_, {kFisSectionNames[which], " after [Rules]"});
  // Refuses skipped, swapped and repeated sections alike, since only the direct successor passes.
  if (which != section_ + 1) {
    return refuse(line_, {kFisSectionNames[which], " where ", kFisSectionNames[section_ + 1],
                          " was expected"});
  }
  section_ = static_cast<FisSection>(which);
  sectionLine_ = line_;
  return true;
}

// The length limit counts the comment too, but the test of the bytes stops where a comment starts.
bool FisReader::readLine(Span line) {
  if (line.length > kMaxFisLineLength) {
    return refuse(line_,
                  {"a line longer than ", static_cast<int>(kMaxFisLineLength), " characters"});
  }
  // Tracks whether the loop is between quotes, where '%' and '#' are text and do not start a
  // comment.
  bool quoted = false;
  for (std::size_t i = 0; i < line.length; ++i) {
    const auto byte = static_cast<unsigned char>(line.text[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f) {
      const char hex[] = "0123456789abcdef";
      // Two hexadecimal digits, high half first: byte 7 is shown as 0x07.
      const char code[] = {'0', 'x', hex[byte >> 4], hex[byte & 15], '\0'};
      return refuse(line_, {"a byte that is not text (", code, ")"});
    }
    // A comment runs to the line's end; other bytes than ASCII only there.
    if (byte == '\'') quoted = !quoted;
    if (!quoted && (byte == '%' || byte == '#')) {
      line.length = i;
      break;
    }
    if (byte >= 0x80) return refuse(line_, {"a character outside ASCII, outside a comment"});
  }
  skipSpaces(line);
  trimEnd(line);
  // Blank lines and lines with nothing but a comment are accepted anywhere, even before [System].
  if (line.length == 0) return true;
  // A lone "[" does not end in "]", so the line has at least two characters here and the length
  // below cannot wrap.
  if (*line.text == '[' && line.text[line.length - 1] == ']') {
    return openSection({line.text + 1, line.length - 2});
  }
  if (section_ == kFisNoSection) return refuse(line_, {"text before [System]"});
  // Rules have no key, so they branch off before the line is split at '='.
  if (section_ == kFisRules) return readRule(line);
  Span key{line.text, 0};
  while (key.length < line.length && isKeyCharacter(line.text[key.length])) ++key.length;
  Span value{line.text + key.length, line.length - key.length};
  if (key.length == 0) return refuse(line_, {"a key expected: '", line, "'"});
  skipSpaces(value);
  if (value.length == 0 || *value.text != '=') return refuse(line_, {"'=' expected after ", key});
  ++value.text;
  --value.length;
  return section_ == kFisSystem ? readSystemKey(key, value) : readVariableKey(key, value);
}

bool FisReader::read(const char* text, std::size_t size) {
  if (size > kMaxFisTextSize) {
    return refuse(0, {"the file is larger than ", static_cast<int>(kMaxFisTextSize / 1024),
                      " KiB, more than a FIS file of this kind needs"});
  }
  std::size_t at = 0;
  if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) at = 3;
  while (at < size) {
    ++line_;
    // A line ends at LF, CR LF or a CR alone (an old Mac editor's), as
    // Octave's readfis reads it and an editor counts the lines.
    std::size_t end = at;
    while (end < size && text[end] != '\n' && text[end] != '\r') ++end;
    const Span line{text + at, end - at};
    // CR LF is passed as one line end, so it does not count an extra empty line. For a last line
    // without an end, `at` becomes size + 1, which also ends the loop.
    at = end + (end + 1 < size && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    if (!readLine(line)) return false;
  }
  if (section_ != kFisRules) {
    return refuse(line_ > 0 ? line_ : 1, {"the file ends before ", kFisSectionNames[section_ + 1]});
  }
  // No header follows [Rules] to close it, so the count of its rules is checked here.
  return closeSection();
}

}  // namespace

// `model` is written only on success; a refused text leaves it as it was.
FisReadResult readFisText(const char* text, std::size_t size, RuleBaseModel& model) {
  // Starts from zeroed values, so ruleCount begins at 0 as readRule() needs.
  RuleBaseModel read{};
  FisReader reader(read);
  if (!reader.read(text, size)) return reader.result();
  // What the reader took line by line may still fail as a whole (a range
  // too narrow for its sets): the text is refused, in the model's words.
  const fuzzy::ModelCheck check = fuzzy::checkModel(read);
  if (check.problem != fuzzy::ModelProblem::kModelUsable) {
    FisReadResult result{false, 0, {}};
    describeModelProblem(read, check, result.message, sizeof result.message);
    return result;
  }
  model = read;
  return {true, 0, {}};
}
