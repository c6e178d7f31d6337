"""Generated rule bases, every shape of both tools, both kinds, every method
by the names both tools take, NOT and left-out inputs, 1 to 5 inputs:
answered by fuzzybrake-eval as Octave's evalfis and fuzzylite's library
answer them (example_files_test's comparison). Where Octave is wrong by its
own documentation, its answers are pinned, not compared (and rules of one
input under a drastic norm, which Octave takes for another number, are not
generated):
 - a rule base of one rule: its aggregate is the maximum over the samples
   (max of a one-row matrix), so a centroid is the middle of the range;
 - bisector: it answers the index of a sample, not the sample.

    generated_files_test.py EVAL FUZZYLITE_POINTS OCTAVE FIS_REWRITE
"""
import math
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import example_files_test as compare  # noqa: E402

OCTAVE_SHAPES = ["trimf", "trapmf", "gaussmf", "gauss2mf", "gbellmf", "sigmf", "dsigmf", "psigmf", "pimf", "smf",
                 "zmf"]
# A case of this prefix is compared with fuzzylite alone.
FUZZYLITE_ONLY = "fuzzylite_only_"
FUZZYLITE_SHAPES = ["rampmf", "rectmf", "cosinemf", "concavemf", "spikemf", "discretemf"]
# Norms both tools name so in a FIS file.
T_NORMS = ["min", "prod", "bounded_difference", "drastic_product", "einstein_product", "hamacher_product"]
S_NORMS = ["max", "sum", "bounded_sum", "drastic_sum", "einstein_sum", "hamacher_sum"]


def parameters(shape, low, high, k, count, rng):
    """Set k of `count` over [low, high], of `shape`, as both tools take it."""
    width = (high - low) / max(count - 1, 1)
    c = low + k * width + rng.uniform(-0.2, 0.2) * width
    w = width * rng.uniform(0.8, 1.6)
    table = {
        "trimf": [c - w, c, c + w],
        "trapmf": [c - w, c - w / 3, c + w / 3, c + w],
        "gaussmf": [w / 2, c],
        "gauss2mf": [w / 3, c - w / 4, w / 2, c + w / 4],
        "gbellmf": [w / 2, rng.choice([1, 2, 3]), c],
        "sigmf": [rng.choice([-1, 1]) * 6 / w, c],
        "dsigmf": [6 / w, c - w / 2, 6 / w, c + w / 2],
        "psigmf": [6 / w, c - w / 2, -6 / w, c + w / 2],
        "pimf": [c - w, c - w / 4, c + w / 4, c + w],
        "smf": [c - w, c + w],
        "zmf": [c - w, c + w],
        "rampmf": [c - w, c + w],
        "rectmf": [c - w / 2, c + w / 2],
        "cosinemf": [c, 2 * w],
        "concavemf": [c, c + w],
        "spikemf": [c, 2 * w],
        "discretemf": [c - w, 0, c - w / 3, 1, c + w / 3, 0.5, c + w, 0],
    }
    return [round(v, 6) for v in table[shape]]


def fis_text(rng, name, inputs, outputs, kind, shapes, methods, rule_count):
    and_m, or_m, imp, agg, defuzz = methods
    lines = ["[System]", f"Name='{name}'", f"Type='{kind}'", "Version=2.0", f"NumInputs={inputs}",
             f"NumOutputs={outputs}", f"NumRules={rule_count}", f"AndMethod='{and_m}'", f"OrMethod='{or_m}'",
             f"ImpMethod='{imp}'", f"AggMethod='{agg}'", f"DefuzzMethod='{defuzz}'"]
    counts = []
    for i in range(inputs):
        low, high = sorted([round(rng.uniform(-10, 10), 3), round(rng.uniform(-10, 10), 3) + 21])
        count = rng.choice([2, 3, 4])
        counts.append(count)
        lines += ["", f"[Input{i + 1}]", f"Name='in{i + 1}'", f"Range=[{low} {high}]", f"NumMFs={count}"]
        for k in range(count):
            shape = shapes[(i + k) % len(shapes)]
            values = " ".join(repr(v) for v in parameters(shape, low, high, k, count, rng))
            lines.append(f"MF{k + 1}='s{k + 1}':'{shape}',[{values}]")
    out_counts = []
    for o in range(outputs):
        low, high = 0, round(rng.uniform(1, 100), 3)
        count = 3
        out_counts.append(count)
        lines += ["", f"[Output{o + 1}]", f"Name='out{o + 1}'", f"Range=[{low} {high}]", f"NumMFs={count}"]
        for k in range(count):
            if kind == "sugeno" and (o + k) % 2 == 0:
                lines.append(f"MF{k + 1}='v{k + 1}':'constant',[{round(rng.uniform(low, high), 4)}]")
            elif kind == "sugeno":
                values = " ".join(repr(round(rng.uniform(-2, 2), 4)) for _ in range(inputs + 1))
                lines.append(f"MF{k + 1}='v{k + 1}':'linear',[{values}]")
            else:
                shape = shapes[(o + k + 1) % len(shapes)]
                values = " ".join(repr(v) for v in parameters(shape, low, high, k, count, rng))
                lines.append(f"MF{k + 1}='v{k + 1}':'{shape}',[{values}]")
    lines += ["", "[Rules]"]
    for _ in range(rule_count):
        ins = [rng.choice([0] + list(range(1, c + 1)) + [-rng.randint(1, c)]) for c in counts]
        # Two of the inputs at least where there are two: Octave's drastic
        # norms of one grade are not the grade (drastic_sum([0.1]) is 1).
        while sum(v != 0 for v in ins) < min(2, inputs):
            ins[rng.randrange(inputs)] = rng.randint(1, 2)
        outs = [rng.choice(list(range(1, c + 1)) + ([0] if outputs > 1 else [])) for c in out_counts]
        if all(v == 0 for v in outs):
            outs[0] = 1
        # NOT on the last output only: fuzzylite carries a consequent's NOT or
        # hedge over to the outputs after it (example_files_test pins that).
        if kind == "mamdani" and rng.random() < 0.2:
            outs[-1] = -outs[-1] if outs[-1] else -1
        weight = rng.choice([1, 1, 0.5, 0.75])
        lines.append(" ".join(map(str, ins)) + ", " + " ".join(map(str, outs)) + f" ({weight}) : {rng.choice([1, 2])}")
    return "\n".join(lines) + "\n"


# A plateau of grade 1 + s - s (algebraic_sum over a weak second rule): at
# some samples it rounds to 1, at others an ulp off. Octave's mean of maximum
# takes the samples at exactly the largest grade, not those within rounding.
OCTAVE_MOM_TIE = """[System]
Name='tie'
Type='mamdani'
Version=2.0
NumInputs=1
NumOutputs=1
NumRules=2
AndMethod='min'
OrMethod='max'
ImpMethod='prod'
AggMethod='algebraic_sum'
DefuzzMethod='mom'

[Input1]
Name='x'
Range=[0 1]
NumMFs=1
MF1='all':'trapmf',[-1 0 1 2]

[Output1]
Name='y'
Range=[0 10]
NumMFs=2
MF1='plateau':'trapmf',[0 2 8 10]
MF2='slope':'trimf',[0 5 10]

[Rules]
1, 1 (1) : 1
1, 2 (0.0372634) : 1
"""

# fuzzylite's prefix ~ (minus) and ! (not) and its inverse hyperbolic functions;
# numbers that a shortest text would write with a signed exponent, which
# fuzzylite's formula reader splits at the sign.
FUZZYLITE_FORMULA = """[System]
Name='t'
Type='sugeno'
NumInputs=1
NumOutputs=1
NumRules=1
AndMethod='min'
OrMethod='max'
ImpMethod='min'
AggMethod='max'
DefuzzMethod='wtaver'

[Input1]
Name='v'
Range=[-5 5]
NumMFs=1
MF1='a':'trapmf',[-6 -5 5 6]

[Output1]
Name='y'
Range=[-10 10]
NumMFs=1
MF1='f':'function',[~v^2+!v*3+atanh(v/6)+asinh(v)+acosh(v+7)-2^~v+0.0000025*v-v/100000000000000000000]

[Rules]
1, 1 (1) : 1
"""


def cases():
    rng = random.Random(37)
    made = []
    shapes_all = OCTAVE_SHAPES
    # Every shape, each method, Mamdani with each integral method but the
    # bisector, 1 to 5 inputs.
    for n, defuzz in enumerate(["centroid", "mom", "som", "lom", "centroid", "centroid"]):
        methods = (T_NORMS[n % 6], S_NORMS[(n + 1) % 6], T_NORMS[(n + 2) % 2], S_NORMS[n % 6], defuzz)
        shapes = shapes_all[(2 * n) % 11:] + shapes_all[:(2 * n) % 11]
        made.append((f"mamdani_{n}", 1 + n % 5, 1 + n % 2, "mamdani", shapes, methods, 6 + n))
    for n, defuzz in enumerate(["wtaver", "wtsum", "wtaver"]):
        methods = (T_NORMS[n + 1], S_NORMS[n + 2], "min", "max", defuzz)
        made.append((f"sugeno_{n}", 1 + (n + 2) % 5, 1 + n % 3, "sugeno", shapes_all[n:], methods, 7))
    # fuzzylite's own shapes (Octave reads none of them).
    made.append(("fuzzylite_shapes", 2, 1, "mamdani", FUZZYLITE_SHAPES, ("min", "max", "min", "max", "centroid"), 8))
    # The bisector, held to fuzzylite only: Octave's answers an index (pinned below).
    made.append((FUZZYLITE_ONLY + "bisector", 2, 2, "mamdani", shapes_all[3:], ("prod", "max", "min", "sum",
                                                                                 "bisector"), 7))
    return [(name, fis_text(rng, name, *rest)) for name, *rest in made] + [("octave_mom_tie", OCTAVE_MOM_TIE),
                                                                      (FUZZYLITE_ONLY + "formula", FUZZYLITE_FORMULA)]


def octave_answers(octave, path, points):
    script = (f"pkg load fuzzy-logic-toolkit; fis = readfis('{path}'); x = [{'; '.join(' '.join(map(repr, p)) for p in points)}];"
              f" y = evalfis(x, fis, {compare.SAMPLES}); printf([repmat('%.17g ', 1, columns(y)) '\\n'], y');")
    done = subprocess.run([octave, "--no-gui", "--quiet", "--norc", "--eval", script], capture_output=True, text=True)
    return compare.numbers(done.stdout)


def pinned(evaluate, octave, folder, failures):
    """Octave's one-rule aggregate and its bisector's index."""
    rng = random.Random(7)
    one_rule = fis_text(rng, "one_rule", 1, 1, "mamdani", ["trimf"], ("min", "max", "min", "max", "centroid"), 1)
    one_rule = one_rule.replace("[Rules]\n", "[Rules]\n", 1)
    bisector = fis_text(rng, "bisector", 2, 1, "mamdani", ["trimf", "gaussmf"],
                        ("min", "max", "min", "max", "bisector"), 6)
    for name, text in (("one_rule", one_rule), ("bisector", bisector)):
        path = os.path.join(folder, name + ".fis")
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        points = compare.grid(compare.input_ranges(path))
        stdin = "".join(" ".join(repr(v) for v in p) + "\n" for p in points)
        ours = compare.numbers(subprocess.run([evaluate, "--sampling", "octave", path], input=stdin,
                                              capture_output=True, text=True).stdout)
        theirs = octave_answers(octave, path, points)
        low, high = [float(v) for v in text.split("[Output1]")[1].split("Range=[")[1].split("]")[0].split()]
        step = (high - low) / (compare.SAMPLES - 1)
        held = 0
        for mine, their in zip(ours, theirs):
            if math.isnan(mine[0]):
                continue
            if name == "one_rule":
                # The rule fires: Octave's aggregate is flat, its centroid the middle.
                ok = abs(their[0] - (low + high) / 2) <= 1e-9 * max(1, abs(high))
            else:
                # An index from 1 to the sample count, near our bisector's sample.
                index = their[0]
                ok = index == int(index) and 1 <= index <= compare.SAMPLES and \
                    abs(low + (index - 1) * step - mine[0]) <= step * 1.000001
            held += ok
            if not ok:
                failures.append(f"{name}: Octave's {their[0]} where its pinned fault gives otherwise (ours {mine[0]})")
        print(f"  {name}: Octave's fault pinned at {held} points")


def main():
    evaluate, fuzzylite_points, octave, rewrite = sys.argv[1:5]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        compare.print_header()
        for name, text in cases():
            path = os.path.join(folder, name + ".fis")
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
            tool = "" if name.startswith(FUZZYLITE_ONLY) else octave
            read = compare.compare_file(path, evaluate, fuzzylite_points, tool, failures, shown_path=name)
            compare.compare_rewritten(path, evaluate, fuzzylite_points, tool, rewrite, failures, read)
        pinned(evaluate, octave, folder, failures)
        if failures and os.environ.get("KEEP_GENERATED"):
            subprocess.run(["cp", "-r", folder, os.environ["KEEP_GENERATED"]])
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
