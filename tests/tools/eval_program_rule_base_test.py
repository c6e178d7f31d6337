"""The program's rule base is one instance of the field's model: its FIS
file, answered by fuzzybrake-eval with the program's sampling (`sum`, its 11
output samples), gives the program's crisp brake at every point of the
golden grid (crisp.txt, in its 12 digits), and NaN where the program says no
rule fires.

    eval_program_rule_base_test.py EVAL FIS_FILE
"""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle"))
import golden  # noqa: E402

PROGRAM_SAMPLES = 11
# crisp.txt's digits: "%.12g".
WRITTEN_TOLERANCE = 5e-12


def main():
    evaluate, fis = sys.argv[1:3]
    crisp = golden.crisp_brakes()
    points = sorted(crisp)
    stdin = "".join(f"{x} {y}\n" for x, y in points)
    done = subprocess.run([evaluate, "--sampling", "sum", "--samples", str(PROGRAM_SAMPLES), fis], input=stdin,
                          capture_output=True, text=True)
    if done.returncode != 0:
        print(done.stderr)
        return 1
    answers = [float(line) for line in done.stdout.splitlines()]
    wrong = []
    for (x, y), answer in zip(points, answers):
        expected = crisp[(x, y)]
        if expected is None:
            ok = math.isnan(answer)
        else:
            ok = abs(answer - expected) <= WRITTEN_TOLERANCE * max(1.0, abs(expected))
        if not ok:
            wrong.append(f"({x}, {y}): fuzzybrake-eval {answer}, the program {expected}")
    print(f"{len(points)} points, {len(wrong)} differ")
    for line in wrong[:10]:
        print(line)
    return 1 if wrong or len(answers) != len(points) else 0


if __name__ == "__main__":
    sys.exit(main())
