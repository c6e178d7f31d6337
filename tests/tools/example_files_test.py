"""The example FIS files of Octave's toolkit and fuzzylite, as Debian installs
them, answered by fuzzybrake-eval as each tool answers them itself: Octave's
evalfis with `octave` sampling of 101 points, fuzzylite's library (its FIS
importer) with `fuzzylite` sampling of 101 slices, at a grid of at least 200
points over each file's inputs, to 1e-9 relative. Prints the table of the
files; fails on the first file where an answer differs.

    example_files_test.py EVAL FUZZYLITE_POINTS OCTAVE [--rewrite FIS_REWRITE] FOLDER...

With --rewrite, each file is also written anew by the project's writer
(fis_rewrite) and the written file handed to both tools.
"""
import math
import os
import subprocess
import sys
import tempfile

SAMPLES = 101
LEAST_POINTS = 200
TOLERANCE = 1e-9

# Where fuzzylite 6.0 is wrong by its own definitions, the file's outputs
# that it answers rightly are compared, and the rest must still differ (so
# that a fixed fuzzylite is noticed).
#  - Tsukamoto: its smf and zmf points take `end + sqrt(...)`, beyond the
#    set, for the upper half, and its concavemf point the grade of the
#    activation degree in place of the degree (fuzzylite 7 inverts the sets).
#  - A hedge on one output of a rule carries over to the rule's later
#    outputs: fuzzylite hedges the rule's degree in place (Consequent::modify).
FUZZYLITE_FAULTS = {
    "tsukamoto.fis": ([0, 1], "smf, zmf and concavemf Tsukamoto points are not the sets' inverses"),
    "sugeno_tip_calculator.fis": ([0], "a consequent's hedge carries over to the later outputs"),
    # Each point here is answered alone; one engine fed the points in turn keeps its answer before.
    "original/takagi-sugeno/approximation.fis": ([1], "LockPrevious=1 keeps the point before's answer where no "
                                                      "rule fires"),
}


# fuzzylite's older files (its 4.0 keys Enabled, Default, LockPrevious,
# LockRange) where they are not copies of the newer ones; its AllTerms.fis
# counts 16 rules and sets of 20 and its tsukamoto.fis says sugeno, both refused.
ORIGINALS = ["mamdani/SimpleDimmer.fis", "takagi-sugeno/SimpleDimmer.fis", "takagi-sugeno/approximation.fis"]


def example_files(folders):
    found = []
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            if "original" in dirs:
                older = os.path.join(root, "original")
                found += [os.path.join(older, f) for f in ORIGINALS if os.path.exists(os.path.join(older, f))]
            dirs[:] = sorted(d for d in dirs if d != "original")
            found += [os.path.join(root, f) for f in sorted(files) if f.endswith(".fis")]
    return found


def input_ranges(path):
    """Each input's range, read plainly from the file's [InputN] sections."""
    ranges, section = [], None
    with open(path, encoding="utf-8") as text:
        for line in text:
            line = line.strip()
            if line.startswith("["):
                section = line
            elif section and section.startswith("[Input") and line.replace(" ", "").startswith("Range="):
                low, high = line.split("[", 1)[1].split("]")[0].split()
                ranges.append((float(low), float(high)))
    return ranges


def grid(ranges):
    per_input = 2
    while per_input ** len(ranges) < LEAST_POINTS:
        per_input += 1
    points = [[]]
    for low, high in ranges:
        # The ends as they are: Octave refuses a point an ulp beyond a range.
        values = [low + (high - low) * k / (per_input - 1) for k in range(per_input - 1)] + [high]
        points = [p + [v] for p in points for v in values]
    return points


def numbers(text):
    return [[float(word) for word in line.split()] for line in text.splitlines()]


def difference(ours, theirs):
    """The largest relative difference of two tables; inf where one is NaN alone."""
    largest = 0.0
    for row_a, row_b in zip(ours, theirs):
        for a, b in zip(row_a, row_b):
            if math.isnan(a) or math.isnan(b):
                if math.isnan(a) != math.isnan(b):
                    return math.inf
                continue
            largest = max(largest, abs(a - b) / max(1.0, abs(a), abs(b)))
    return largest


def run(command, stdin=""):
    return subprocess.run(command, input=stdin, capture_output=True, text=True)


def compare_file(path, evaluate, fuzzylite_points, octave, failures, shown_path=None, tools_path=None,
                 fuzzylite_refusals=None):
    """Compares fuzzybrake-eval on one file with both tools on it (or on
    `tools_path`, the file as the project's writer wrote it, with the
    reasons it gave why fuzzylite will not read it), prints its row of the
    table and appends what differs to `failures`; gives whether Octave read
    it."""
    octave_read = {}
    tools_path = tools_path or path
    if True:
        points = grid(input_ranges(path))
        stdin = "".join(" ".join(repr(v) for v in p) + "\n" for p in points)
        answers = {}
        for sampling in ("octave", "fuzzylite"):
            done = run([evaluate, "--sampling", sampling, "--samples", str(SAMPLES), path], stdin)
            answers[sampling] = numbers(done.stdout) if done.returncode == 0 else None
            if done.returncode != 0:
                failures.append(f"{path}: fuzzybrake-eval refused it: {done.stderr.strip()}")
        differences = {}
        if answers["fuzzylite"] is not None:
            theirs = run([fuzzylite_points, tools_path, str(SAMPLES)], stdin)
            if theirs.returncode == 0:
                ours, expected = answers["fuzzylite"], numbers(theirs.stdout)
                fault = next((f for name, f in FUZZYLITE_FAULTS.items() if tools_path.endswith("/" + name)), None)
                if fault:
                    kept, why = fault
                    rest = [o for o in range(len(ours[0])) if o not in kept]
                    pick = lambda table, columns: [[row[c] for c in columns] for row in table]
                    if difference(pick(ours, rest), pick(expected, rest)) <= TOLERANCE:
                        failures.append(f"{path}: fuzzylite no longer differs where {why}")
                    print(f"  {os.path.basename(path)}: fuzzylite 6.0 compared on outputs {kept}: {why}")
                    ours, expected = pick(ours, kept), pick(expected, kept)
                differences["fuzzylite"] = difference(ours, expected)
                if fuzzylite_refusals:
                    failures.append(f"{path}: the writer says fuzzylite will not read it ({fuzzylite_refusals}), "
                                    "but fuzzylite does")
            elif fuzzylite_refusals is None:
                print(f"  {os.path.basename(path)}: fuzzylite refuses it: {theirs.stderr.strip().splitlines()[0]}")
            elif not fuzzylite_refusals:
                failures.append(f"{path}: fuzzylite refuses it as written, and the writer said no reason: "
                                f"{theirs.stderr.strip()}")
        if answers["octave"] is not None and octave:
            with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as grid_file:
                grid_file.write(stdin)
            # Point by point: Octave stops with an error where no rule of a
            # Sugeno output fires (its defuzzifier indexes an empty list),
            # where its documentation and fuzzylite say NaN.
            script = (f"pkg load fuzzy-logic-toolkit; fis = readfis('{tools_path}'); x = load('{grid_file.name}');"
                      f" for i = 1:rows(x) try y = evalfis(x(i, :), fis, {SAMPLES});"
                      f" printf([repmat('%.17g ', 1, columns(y)) '\\n'], y); catch printf('error\\n'); end end")
            theirs = run([octave, "--no-gui", "--quiet", "--norc", "--eval", script])
            os.unlink(grid_file.name)
            # The toolkit's functions print a hint on standard output before their errors.
            rows = [r for r in theirs.stdout.splitlines() if not r.startswith("Type '")]
            if theirs.returncode == 0 and len(rows) == len(points) and any(r != "error" for r in rows):
                ours, expected, refused = [], [], 0
                for mine, row in zip(answers["octave"], rows):
                    if row == "error":
                        refused += 1
                        if not any(math.isnan(v) for v in mine):
                            failures.append(f"{path}: Octave errs where fuzzybrake-eval answers {mine}")
                    else:
                        ours.append(mine)
                        expected.append([float(w) for w in row.split()])
                differences["octave"] = difference(ours, expected)
                if refused:
                    print(f"  {os.path.basename(path)}: Octave errs at {refused} points where no rule fires (nan here)")
            octave_read[path] = len(rows) == len(points) and any(r != "error" for r in rows)
        read = "yes" if answers["octave"] is not None else "no"
        read += "/" + ("yes" if octave_read.get(path) else "no")
        shown = {k: ("—" if k not in differences else f"{differences[k]:.3g}") for k in ("octave", "fuzzylite")}
        print(f"{shown_path or os.path.relpath(path, '/usr/share'):60} {read:7} {len(points):6} {shown['octave']:>10} "
              f"{shown['fuzzylite']:>10}")
        for tool, largest in differences.items():
            if largest > TOLERANCE:
                failures.append(f"{tools_path}: differs from {tool} by {largest:.3g}")
    return bool(octave_read.get(path))


def compare_rewritten(path, evaluate, fuzzylite_points, octave, rewrite, failures, octave_read_it):
    """The file as the project's writer writes it, read by both tools as the
    same rule base; where Octave read the original, it reads this one too or
    the writer says why not."""
    with tempfile.TemporaryDirectory() as folder:
        written = os.path.join(folder, os.path.basename(path))
        done = run([rewrite, path, written])
        if done.returncode != 0:
            failures.append(f"{path}: not rewritten: {done.stderr.strip()}")
            return
        said = done.stdout.strip().splitlines()
        refusals = [line for line in said if not line.startswith("fuzzylite")]
        read = compare_file(path, evaluate, fuzzylite_points, octave, failures, shown_path="  as written",
                            tools_path=written,
                            fuzzylite_refusals=[line for line in said if line.startswith("fuzzylite")])
        if octave_read_it and not read:
            failures.append(f"{path}: Octave reads it, but not as written: {refusals or 'no reason said'}")
        if read and refusals:
            failures.append(f"{path}: the writer says Octave will not read it ({refusals}), but Octave does")


def print_header():
    print("read: by fuzzybrake-eval / by Octave")
    print(f"{'file':60} {'read':7} {'points':>6} {'Octave':>10} {'fuzzylite':>10}")


def main():
    evaluate, fuzzylite_points, octave, folders = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    rewrite = None
    if folders[:1] == ["--rewrite"]:
        rewrite, folders = folders[1], folders[2:]
    failures = []
    if not example_files(folders):
        failures.append(f"no example files in {folders}")
    print_header()
    for path in example_files(folders):
        read = compare_file(path, evaluate, fuzzylite_points, octave, failures)
        if rewrite:
            compare_rewritten(path, evaluate, fuzzylite_points, octave, rewrite, failures, read)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
