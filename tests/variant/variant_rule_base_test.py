#!/usr/bin/env python3
"""The project built once more with the variant rule base beside this file
(-DFUZZYBRAKE_RULE_BASE=braking_rules.h), and everything that build makes
held to oracle.py, which evaluates that rule base on its own: the program's
column files and answers, its FIS file in Octave, the plotting tool's tables
and pictures, and the page in Chromium and Firefox. Anything that states the
program's own rule base instead of reading it fails here.

    variant_rule_base_test.py --source DIR --build DIR --cmake CMAKE --generator NAME
        --octave OCTAVE --node NODE --chromium CHROMIUM --firefox FIREFOX
        [--cxx COMPILER] [--build-only] [unittest options]

The build folder is kept between runs, so that a second run builds only what
changed. Run it with the interpreter that has matplotlib and numpy: the
build draws its pictures with it.
"""

import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import oracle  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "braking_rules.h")
PAGE_CHECK = os.path.join(HERE, "page_check.mjs")
EVALUATE_FIS = os.path.join(HERE, "..", "tools", "evaluate_fis.m")
COLUMN_FILES = ["fout%d.txt" % n for n in range(1, 9)]
# Octave computes the grades itself, in doubles: 1e-9 apart is the same grade.
TOLERANCE = 1e-9

options = None
built = {}  # what setUpModule made: the folders and the pictures' build log


def run(command, **keywords):
    return subprocess.run(command, capture_output=True, **keywords)


def build(*targets):
    """Builds targets of the variant build; gives (succeeded, log)."""
    done = run([options.cmake, "--build", options.build, "--parallel", str(os.cpu_count() or 2), "--target",
                *targets])
    return done.returncode == 0, (done.stdout + done.stderr).decode(errors="replace")


def make_variant_build():
    """Configures and builds the variant; a second time, it builds only what changed."""
    started = time.monotonic()
    configure = [options.cmake, "-S", options.source, "-B", options.build, "-G", options.generator,
                 "-DCMAKE_BUILD_TYPE=Release", "-DFUZZYBRAKE_RULE_BASE=" + FIXTURE, "-DBUILD_TESTING=OFF",
                 "-DFUZZYBRAKE_WINDOWS_TESTS=OFF", "-DFUZZYBRAKE_PLOT_PYTHON=" + sys.executable]
    if options.cxx:
        configure.append("-DCMAKE_CXX_COMPILER=" + options.cxx)
    done = run(configure)
    if done.returncode != 0:
        raise RuntimeError("configuring the variant build failed:\n" + (done.stdout + done.stderr).decode())
    succeeded, log = build("fuzzybrake", "fis_file", "viewer")
    if not succeeded:
        raise RuntimeError("the variant build failed:\n" + log)
    # The pictures are the plotting tool's: where it cannot draw this rule
    # base, only its own tests fail.
    built["pictures"] = build("pictures")
    print("variant build in %s: %.1f s" % (options.build, time.monotonic() - started), file=sys.stderr)


def setUpModule():
    make_variant_build()
    built["work"] = tempfile.mkdtemp(prefix="fuzzybrake-variant-")
    built["run"] = os.path.join(built["work"], "run")
    os.mkdir(built["run"])
    run_program(built["run"], "20 700 4 x\n")


def tearDownModule():
    if "work" in built:
        shutil.rmtree(built["work"], ignore_errors=True)


def in_build(*path):
    return os.path.join(options.build, *path)


def run_program(folder, typed):
    done = run([in_build("fuzzybrake")], input=typed.encode(), cwd=folder, check=True)
    return done.stdout.decode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def first_difference(got, expected):
    """Where two texts part, as a line number and the two lines."""
    got_lines, expected_lines = got.split(b"\n"), expected.split(b"\n")
    for number, (a, b) in enumerate(zip(got_lines, expected_lines), start=1):
        if a != b:
            return "line %d: %r where %r is due" % (number, a, b)
    return "%d lines where %d are due" % (len(got_lines), len(expected_lines))


class SameBytes:
    def assertSameBytes(self, got, expected, what):
        if got != expected:
            self.fail("%s: %s" % (what, first_difference(got, expected)))


class ProgramTest(SameBytes, unittest.TestCase):

    def test_column_files_are_the_variants_byte_for_byte(self):
        for name, lines in zip(COLUMN_FILES, oracle.column_lines()):
            with self.subTest(name):
                expected = b"".join(line.encode() + b"\n" for line in lines)
                self.assertSameBytes(read(os.path.join(built["run"], name)), expected, name)

    def test_answers_where_the_moved_set_or_the_third_rule_decides(self):
        for point, why in oracle.QUERY_POINTS:
            with self.subTest(point=point, why=why):
                with tempfile.TemporaryDirectory(dir=built["work"]) as folder:
                    said = run_program(folder, "%d %d %d x\n" % point)
                self.assertEqual(said.splitlines()[-1], oracle.answer(point))

    def test_man_page_and_package_speak_of_the_variant(self):
        """What the documents say of the rule base is made from its header."""
        words = ["one", "two", "three", "four", "five"]
        with open(in_build("CPackConfig.cmake"), encoding="utf-8") as f:
            self.assertIn("a %s-rule fuzzy relation" % words[len(oracle.RULES) - 1], f.read())
        variables = oracle.EVALUATION.rule_base.variables
        with open(in_build("packaging", "fuzzybrake.1"), encoding="utf-8") as f:
            page = f.read()
        self.assertIn("evaluated at %d grid points" % len(oracle.grid_points()), page)
        for prompt in oracle.EVALUATION.prompts():
            self.assertIn(prompt, page)
        self.assertIn("%s %s to %s in steps of %s" % (variables[0].name, variables[0].first, variables[0].last,
                                                    variables[0].step), page)


class FisFileTest(unittest.TestCase):
    """The FIS file the build writes, read by Octave's fuzzy-logic toolkit."""

    @classmethod
    def setUpClass(cls):
        fis = in_build("share", "fuzzybrake", "fuzzybrake.fis")
        evaluated = os.path.join(built["work"], "octave.txt")
        cls.octave(EVALUATE_FIS, fis, evaluated)
        with open(evaluated) as f:
            cls.rows = [line.split() for line in f]
        # Each rule as Octave sees it: the name and the three points of the
        # set it takes from each variable.
        cls.rules = [line.split() for line in cls.octave("--eval", (
            'pkg load fuzzy-logic-toolkit; fis = readfis("%s");'
            'for r = 1:numel(fis.rule)'
            '  sets = {fis.input(1).mf(fis.rule(r).antecedent(1)), fis.input(2).mf(fis.rule(r).antecedent(2)),'
            '          fis.output(1).mf(fis.rule(r).consequent(1))};'
            '  for v = 1:3 printf("%%s %%g %%g %%g ", sets{v}.name, sets{v}.params); end; printf("\\n");'
            'end') % fis).splitlines()]

    @staticmethod
    def octave(*arguments):
        done = run([options.octave, "--no-gui", "--quiet", "--norc", *arguments])
        if done.returncode != 0:
            raise AssertionError("Octave failed: " + done.stderr.decode())
        return done.stdout.decode()

    def test_fis_file_is_the_one_the_oracle_writes(self):
        with open(in_build("share", "fuzzybrake", "fuzzybrake.fis"), encoding="utf-8") as f:
            self.assertEqual(f.read(), oracle.EVALUATION.fis_text())

    def test_rules_and_their_sets_are_the_variants(self):
        # The FIS file names a set after its peak.
        expected = [[word for triangle in rule for word in ["near%g" % triangle[1]] + ["%g" % p for p in triangle]]
                    for rule in oracle.RULES]
        self.assertEqual(self.rules, expected)

    def test_aggregated_output_is_total_mui_at_every_grid_point(self):
        pairs = [(s, d) for s in oracle.SPEEDS for d in oracle.DISTANCES]
        self.assertEqual([(int(row[0]), int(row[1])) for row in self.rows], pairs)
        for row in self.rows:
            s, d = int(row[0]), int(row[1])
            with self.subTest(speed=s, distance=d):
                aggregated = [float(v) for v in row[3:]]
                self.assertEqual(len(aggregated), len(oracle.BRAKES))
                for got, b in zip(aggregated, oracle.BRAKES):
                    self.assertAlmostEqual(got, float(oracle.total_mui(s, d, b)), delta=TOLERANCE)

    def test_crisp_output_is_the_centroid_and_nan_where_no_rule_fires(self):
        for row in self.rows:
            s, d, crisp = int(row[0]), int(row[1]), float(row[2])
            with self.subTest(speed=s, distance=d):
                expected = oracle.crisp_brake(s, d)
                if expected is None:
                    self.assertTrue(math.isnan(crisp), crisp)
                else:
                    self.assertAlmostEqual(crisp, float(expected), delta=TOLERANCE)


class PlotToolTest(SameBytes, unittest.TestCase):
    """The plotting tool on a run of the variant program, with its FIS file."""

    def setUp(self):
        succeeded, log = built["pictures"]
        if not succeeded:
            self.fail("the build's pictures of the variant run failed:\n" + log[-3000:])

    def test_tables_are_the_variants_byte_for_byte(self):
        columns = oracle.column_lines()
        for name, expected in (("grid.csv", oracle.grid_csv(columns)),
                               ("control-surface.csv", oracle.control_surface_csv(columns[7]))):
            with self.subTest(name):
                self.assertSameBytes(read(in_build("pictures", "plots", name)), expected, name)

    def test_memberships_picture_has_a_line_for_every_rule(self):
        # In SVG, matplotlib writes each text it draws as a comment too: the
        # legend names each line that the picture draws.
        run([sys.executable, in_build("bin", "fuzzybrake-plot"), "--format", "svg",
             "--fis", in_build("share", "fuzzybrake", "fuzzybrake.fis"), built["run"]], check=True)
        with open(os.path.join(built["run"], "plots", "memberships.svg"), encoding="utf-8") as f:
            texts = re.findall(r"<!-- (rule \d+: .*?) -->", f.read())
        expected = ["rule %d: %s" % (n, name) for names in oracle.set_names().values()
                    for n, name in enumerate(names, start=1)]
        self.assertEqual(sorted(texts), sorted(expected))


class PageTest(unittest.TestCase):
    """The page, driven in two browsers by page_check.mjs, with what to expect
    handed over from the oracle as a JSON file."""

    def test_page_follows_the_variant_in_chromium_and_firefox(self):
        page = in_build("fuzzybrake-view.html")
        if not os.path.isfile(page):
            reason = in_build("viewer", "npm-left-out.txt")
            self.fail("the variant build made no page" +
                      (": " + read(reason).decode() if os.path.isfile(reason) else ""))
        environment = dict(os.environ, FUZZYBRAKE_VIEW_PAGE=page, FUZZYBRAKE_VIEWER_PACKAGES=self.packages(),
                           FUZZYBRAKE_VARIANT_EXPECTED=self.write_expected(), CHROMIUM=options.chromium,
                           FIREFOX=options.firefox)
        # Both browsers at once: most of the time goes in redrawing the charts.
        checks = {browser: subprocess.Popen([options.node, "--test", PAGE_CHECK], stdout=subprocess.PIPE,
                                            stderr=subprocess.STDOUT,
                                            env=dict(environment, FUZZYBRAKE_BROWSER=browser))
                  for browser in ("chromium", "firefox")}
        for browser, check in checks.items():
            said = check.communicate()[0].decode()
            with self.subTest(browser):
                if check.returncode != 0:
                    self.fail("page_check.mjs in %s failed:\n%s" % (browser, said))

    @staticmethod
    def packages():
        """The variant build's viewer folder: its npm packages, and the copy of
        the viewer's tests and their browser helpers."""
        folder = in_build("viewer")
        if not os.path.isdir(os.path.join(folder, "node_modules", "puppeteer-core")):
            raise AssertionError("no node_modules with puppeteer-core in the variant build")
        return folder

    @staticmethod
    def write_expected():
        columns = oracle.column_lines()
        tables = {}
        for name, content in (("grid.csv", oracle.grid_csv(columns)),
                              ("control-surface.csv", oracle.control_surface_csv(columns[7]))):
            tables[name] = os.path.join(built["work"], "expected-" + name)
            with open(tables[name], "wb") as f:
                f.write(content)
        expected = {
            "ruleCount": len(oracle.RULES),
            "points": [{"point": list(point), "why": why, "answer": oracle.answer(point),
                        "ruleLines": oracle.explanation(point)[0], "says": oracle.explanation(point)[1]}
                       for point, why in oracle.QUERY_POINTS],
            "header": {
                # The variant has three rules.
                "includes": ["Three rules relate", "on a grid of %d points" % len(oracle.grid_points())] +
                            [oracle.rule_sentence(n, rule) for n, rule in enumerate(oracle.RULES, start=1)],
                "excludes": ["Two rules", "the two outputs"],
            },
            # The program's own sets that the variant moved or does not have:
            # named nowhere on the page.
            "nowhere": ["near500"],
            "setNames": oracle.page_set_names(),
            "downloads": tables,
        }
        path = os.path.join(built["work"], "expected.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(expected, f, ensure_ascii=False, indent=1)
        return path


def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    for name in ("source", "build", "cmake", "generator", "octave", "node", "chromium", "firefox"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--cxx")
    parser.add_argument("--build-only", action="store_true",
                        help="only configure and build the variant, as the tests' fixture")
    options, rest = parser.parse_known_args()
    options.source, options.build = os.path.abspath(options.source), os.path.abspath(options.build)
    if options.build_only:
        try:
            make_variant_build()
        except RuntimeError as failure:
            sys.exit(str(failure))
        return
    unittest.main(argv=sys.argv[:1] + rest, verbosity=2)


if __name__ == "__main__":
    main()
