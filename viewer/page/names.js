// The names that the page and fuzzybrake-plot share: the variables' roles,
// each method's choices in the module's order with their words, and one
// colour a rule. The build reads the object below into the plot tool as it
// is written here, so it holds JSON only (keys and texts in double quotes).
export const SHARED = {
  "roles": ["first input", "second input", "output"],
  "methods": {
    "and": ["min", "product"],
    "or": ["max", "probor"],
    "implication": ["min", "product"],
    "aggregation": ["max", "sum", "probor"],
    "defuzzification": ["centroid", "bisector", "mom", "som", "lom"]
  },
  "methodWords": {
    "and": {"min": "the minimum", "product": "the product"},
    "or": {"max": "the maximum", "probor": "the probabilistic sum"},
    "implication": {"min": "the minimum", "product": "the product"},
    "aggregation": {"max": "the maximum", "sum": "the sum", "probor": "the probabilistic sum"},
    "defuzzification": {"centroid": "the centroid", "bisector": "the bisector", "mom": "the mean of maximum",
                        "som": "the smallest of maximum", "lom": "the largest of maximum"}
  },
  "ruleColours": ["#2a788e", "#e07b39", "#7b4fa0", "#3b8b3b", "#b5495b", "#8a6d1f", "#1f78b4", "#7f7f7f"]
};
