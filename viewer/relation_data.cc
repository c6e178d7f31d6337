// fuzzybrake_relation_data: writes the evaluated relation as the data that
// fuzzybrake-view.html embeds, so that the page shows the program's own
// numbers and implements no rule base of its own.
//
//     fuzzybrake_relation_data OUTPUT.json
//
// Every value is the text that the program writes to its column files (six
// significant digits), and each column is one string of lines in grid order,
// line-for-line what the matching file holds.

#include <cstdio>
#include <string>

#include "app/real_text.h"
#include "fuzzy/operators.h"
#include "fuzzy/rule_base.h"
#include "support/evaluated_tables.h"

namespace {

// The fields of a rule table, in the order of the column files.
struct Column {
  const char* name;
  double fuzzy::GridRecord::*field;
};

constexpr Column kColumns[] = {
    {"speed", &fuzzy::GridRecord::speed},       {"muSpeed", &fuzzy::GridRecord::muSpeed},
    {"distance", &fuzzy::GridRecord::distance}, {"muDistance", &fuzzy::GridRecord::muDistance},
    {"brake", &fuzzy::GridRecord::brake},       {"muBrake", &fuzzy::GridRecord::muBrake},
    {"muRule", &fuzzy::GridRecord::muRule},
};

void appendReal(std::string& out, double value) {
  char text[kMaxRealTextLength];
  out.append(text, formatReal(value, text));
}

// A JSON string of one value per line, each line ended as in a column file.
template <typename ValueOf>
void appendLines(std::string& out, int count, ValueOf valueOf) {
  out += '"';
  for (int i = 0; i < count; ++i) {
    appendReal(out, valueOf(i));
    out += "\\n";
  }
  out += '"';
}

void appendAxis(std::string& out, const char* name, const fuzzy::SampleAxis& axis) {
  out += std::string("\"") + name + "\": [";
  for (int value = axis.first; value <= axis.last; value += axis.step) {
    if (value != axis.first) out += ", ";
    out += std::to_string(value);
  }
  out += "]";
}

void appendSet(std::string& out, const char* variable, const char* name,
               const fuzzy::TriangularSet& set) {
  out += std::string("\"") + variable + "\": {\"name\": \"" + name + "\", \"lowerFoot\": ";
  appendReal(out, set.lowerFoot);
  out += ", \"peak\": ";
  appendReal(out, set.peak);
  out += ", \"upperFoot\": ";
  appendReal(out, set.upperFoot);
  out += "}";
}

// One rule: its sets, its table as columns, and its firing strength (the AND
// of its speed and distance grades) at each (speed, distance) point.
void appendRule(std::string& out, const char* name, const fuzzy::FuzzyRule& rule,
                const char* setNames[3], const fuzzy::RuleTable& table) {
  out += std::string("{\"name\": \"") + name + "\", \"sets\": {";
  appendSet(out, "speed", setNames[0], rule.speedSet);
  out += ", ";
  appendSet(out, "distance", setNames[1], rule.distanceSet);
  out += ", ";
  appendSet(out, "brake", setNames[2], rule.brakeSet);
  out += "}, \"columns\": {";
  for (const Column& column : kColumns) {
    if (&column != kColumns) out += ", ";
    out += std::string("\"") + column.name + "\": ";
    appendLines(out, fuzzy::kGridPointCount, [&](int i) { return table[i].*column.field; });
  }
  out += "}, \"firing\": ";
  constexpr int kPairCount = fuzzy::kGridPointCount / fuzzy::SampleGrid::distanceStride;
  appendLines(out, kPairCount, [&](int pair) {
    const fuzzy::GridRecord& record = table[pair * fuzzy::SampleGrid::distanceStride];
    return fuzzy::fuzzyMin(record.muSpeed, record.muDistance);
  });
  out += "}";
}

std::string relationJson(const fuzzy::RuleBaseTables& tables) {
  const char* rule1Sets[3] = {"speed near 20", "distance near 700", "brake near 4"};
  const char* rule2Sets[3] = {"speed near 28", "distance near 500", "brake near 5"};
  std::string out = "{\"axes\": {";
  appendAxis(out, "speed", fuzzy::SampleGrid::speed);
  out += ", ";
  appendAxis(out, "distance", fuzzy::SampleGrid::distance);
  out += ", ";
  appendAxis(out, "brake", fuzzy::SampleGrid::brake);
  out += "},\n\"rules\": [";
  appendRule(out, "rule 1", fuzzy::kRules[0], rule1Sets, tables.ruleTables[0]);
  out += ",\n";
  appendRule(out, "rule 2", fuzzy::kRules[1], rule2Sets, tables.ruleTables[1]);
  out += "],\n\"totalMui\": ";
  appendLines(out, fuzzy::kGridPointCount, [&](int i) { return tables.totalMui[i]; });
  out += "}\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzzybrake_relation_data OUTPUT.json\n");
    return 2;
  }
  const std::string json = relationJson(*evaluatedTables());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(json.data(), 1, json.size(), out) == json.size();
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
