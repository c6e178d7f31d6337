#!/usr/bin/env python3
"""The project built once more with a variant rule base of tests/variant/
(-DFUZZYBRAKE_RULE_BASE=its braking_rules.h), and everything that build
makes held to oracle.py, which evaluates that rule base on its own: the
program's prompts, diagnostics, answers and column files, its FIS file in
Octave, the plotting tool's tables and pictures, and the page in Chromium
and Firefox (the variant's page_check.mjs). Anything that states the
program's own rule base instead of reading it fails here.

    variant_rule_base_test.py --variant moved|renamed --source DIR --build DIR
        --cmake CMAKE --generator NAME --octave OCTAVE --node NODE
        --chromium CHROMIUM --firefox FIREFOX [--cxx COMPILER] [--build-only]
        [unittest options]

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

COLUMN_FILES = ["fout%d.txt" % n for n in range(1, 9)]
# Octave computes the grades itself, in doubles: 1e-9 apart is the same grade.
TOLERANCE = 1e-9

options = None
variant = None  # the oracle.Variant that --variant names
built = {}  # what setUpModule made: the folders and the pictures' build log


def run(command, **keywords):
    return subprocess.run(command, capture_output=True, **keywords)


def build(*targets):
    """Builds targets of the variant build; gives (succeeded, log)."""
    # Six jobs at most: the machine is shared, and the other variant builds beside this one.
    done = run([options.cmake, "--build", options.build, "--parallel", str(min(os.cpu_count() or 2, 6)), "--target",
                *targets])
    return done.returncode == 0, (done.stdout + done.stderr).decode(errors="replace")


def make_variant_build():
    """Configures and builds the variant; a second time, it builds only what changed."""
    started = time.monotonic()
    configure = [options.cmake, "-S", options.source, "-B", options.build, "-G", options.generator,
                 "-DCMAKE_BUILD_TYPE=Release", "-DFUZZYBRAKE_RULE_BASE=" + variant.header, "-DBUILD_TESTING=OFF",
                 "-DFUZZYBRAKE_WINDOWS_TESTS=OFF", "-DFUZZYBRAKE_PLOT_PYTHON=" + sys.executable]
    if options.cxx:
        configure.append("-DCMAKE_CXX_COMPILER=" + options.cxx)
    done = run(configure)
    if done.returncode != 0:
        raise RuntimeError("configuring the variant build failed:\n" + (done.stdout + done.stderr).decode())
    # fuzzybrake-eval computes the plotting tool's crisp output.
    succeeded, log = build("fuzzybrake", "fuzzybrake-eval", "fis_file", "viewer")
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
    run_program(built["run"], "%d %d %d x\n" % variant.query_points[0][0])


def tearDownModule():
    if "work" in built:
        shutil.rmtree(built["work"], ignore_errors=True)


def in_build(*path):
    return os.path.join(options.build, *path)


def with_article(word):
    return ("an " if word[0] in "aeiou8" and not word.startswith("one") else "a ") + word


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
        for name, lines in zip(COLUMN_FILES, variant.column_lines()):
            with self.subTest(name):
                expected = b"".join(line.encode() + b"\n" for line in lines)
                self.assertSameBytes(read(os.path.join(built["run"], name)), expected, name)

    def test_prompts_and_answers_where_the_variant_differs(self):
        for point, why in variant.query_points:
            with self.subTest(point=point, why=why):
                with tempfile.TemporaryDirectory(dir=built["work"]) as folder:
                    said = run_program(folder, "%d %d %d x\n" % point)
                self.assertEqual(said.splitlines(), variant.prompts() + [variant.answer(point)])

    def test_diagnostics_name_the_variable_not_read(self):
        first = variant.query_points[0][0]
        for typed, role in (("x", 0), ("%d x" % first[0], 1), ("%d %d" % first[:2], 2)):
            with self.subTest(typed=typed):
                with tempfile.TemporaryDirectory(dir=built["work"]) as folder:
                    done = run([in_build("fuzzybrake")], input=typed.encode(), cwd=folder)
                said = "not a number" if typed.endswith("x") else "no input"
                self.assertEqual(done.stderr.decode().splitlines(),
                                 ["fuzzybrake: %s: %s" % (variant.variables[role], said)])
                self.assertEqual(done.returncode, 1)

    def test_man_page_and_package_speak_of_the_variant(self):
        """What the documents say of the rule base is made from its header."""
        words = "one two three four five six seven eight nine ten eleven twelve".split()
        with open(in_build("CPackConfig.cmake"), encoding="utf-8") as f:
            self.assertIn("evaluates %s-rule fuzzy relation" % with_article(words[len(variant.rules) - 1]), f.read())
        variables = variant.evaluation.rule_base.variables
        names = [v.name for v in variables]
        with open(in_build("packaging", "fuzzybrake.1"), encoding="utf-8") as f:
            page = f.read()
        self.assertIn("evaluated at %d grid points" % len(variant.grid_points()), page)
        for prompt in variant.prompts():
            self.assertIn(prompt, page)
        self.assertIn("%s %s to %s in steps of %s" % (variables[0].name, variables[0].first, variables[0].last,
                                                    variables[0].step), page)
        # Every sentence that names a variable names the variant's.
        self.assertIn("asks for %s, %s and %s value" % tuple(with_article(n) for n in names), page)
        self.assertIn('.B "fuzzybrake: %s: not a number"' % names[0], page)
        self.assertIn("one line per grid point, %s varying slowest and %s fastest" % (names[0], names[2]), page)
        for name in names:
            self.assertIn("the %s of the grid point" % name, page)
            self.assertIn("its grade in the first rule\\(aqs %s set" % name, page)
        # The example query is what the program answers there, where some rule fires.
        example = page[page.index("$ \\fBfuzzybrake\\fP\n"):].split("\n")[1:8]
        typed = [line[len("\\fB"):-len("\\fP")] for line in example[1:6:2]]
        with tempfile.TemporaryDirectory(dir=built["work"]) as folder:
            said = run_program(folder, " ".join(typed) + " x\n")
        self.assertEqual(said.splitlines(), example[0:6:2] + [example[6]])
        self.assertNotEqual(example[6], "Total_Mui = 0")


class FisFileTest(unittest.TestCase):
    """The FIS file the build writes, read by Octave's fuzzy-logic toolkit."""

    @classmethod
    def setUpClass(cls):
        fis = in_build("share", "fuzzybrake", "fuzzybrake.fis")
        first, second, output = variant.evaluation.rule_base.variables
        # evalfis at every pair of the variant's grid, with as many output
        # samples as its grid has over the output's range.
        cls.rows = [line.split() for line in cls.octave("--eval", (
            'pkg load fuzzy-logic-toolkit; fis = readfis("%s");'
            'for x = %d:%d:%d, for y = %d:%d:%d,'
            '  [crisp, ~, ~, aggregated] = evalfis([x y], fis, %d);'
            '  printf("%%d %%d %%.17g", x, y, crisp); printf(" %%.17g", aggregated); printf("\\n");'
            'end; end') % (fis, first.first, first.step, first.last, second.first, second.step, second.last,
                          len(variant.output_samples))).splitlines()]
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
            self.assertEqual(f.read(), variant.evaluation.fis_text())

    def test_rules_and_their_sets_are_the_variants(self):
        # The FIS file names a set after its peak.
        expected = [[word for triangle in rule for word in ["near%g" % triangle[1]] + ["%g" % p for p in triangle]]
                    for rule in variant.rules]
        self.assertEqual(self.rules, expected)

    def test_aggregated_output_is_total_mui_at_every_grid_point(self):
        pairs = [(x, y) for x in variant.first_samples for y in variant.second_samples]
        self.assertEqual([(int(row[0]), int(row[1])) for row in self.rows], pairs)
        for row in self.rows:
            x, y = int(row[0]), int(row[1])
            with self.subTest(first=x, second=y):
                aggregated = [float(v) for v in row[3:]]
                self.assertEqual(len(aggregated), len(variant.output_samples))
                for got, z in zip(aggregated, variant.output_samples):
                    self.assertAlmostEqual(got, float(variant.total_mui(x, y, z)), delta=TOLERANCE)

    def test_crisp_output_is_the_centroid_and_nan_where_no_rule_fires(self):
        for row in self.rows:
            x, y, crisp = int(row[0]), int(row[1]), float(row[2])
            with self.subTest(first=x, second=y):
                expected = variant.crisp(x, y)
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
        for name, expected in variant.tables().items():
            with self.subTest(name):
                self.assertSameBytes(read(in_build("pictures", "plots", name)), expected, name)

    def test_memberships_picture_has_a_line_for_every_rule(self):
        # In SVG, matplotlib writes each text it draws as a comment too: the
        # legend names each line that the picture draws.
        run([sys.executable, in_build("bin", "fuzzybrake-plot"), "--format", "svg",
             "--fis", in_build("share", "fuzzybrake", "fuzzybrake.fis"), built["run"]], check=True)
        with open(os.path.join(built["run"], "plots", "memberships.svg"), encoding="utf-8") as f:
            texts = re.findall(r"<!-- (rule \d+: .*?) -->", f.read())
        # Each set named as the FIS file names it (near21, not near 21).
        expected = ["rule %d: %s %s" % (n, variable, name) for variable, names in variant.page_set_names().items()
                    for n, name in enumerate(names, start=1)]
        self.assertEqual(sorted(texts), sorted(expected))


class PageTest(unittest.TestCase):
    """The page, driven in two browsers at once by the variant's
    page_check.mjs, with what to expect handed over from the oracle as a
    JSON file."""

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
        checks = {browser: subprocess.Popen([options.node, "--test", variant.page_check], stdout=subprocess.PIPE,
                                            stderr=subprocess.STDOUT,
                                            env=dict(environment, FUZZYBRAKE_BROWSER=browser))
                  for browser in ("chromium", "firefox")}
        for browser, check in checks.items():
            said = check.communicate()[0].decode()
            with self.subTest(browser):
                if check.returncode != 0:
                    self.fail("%s in %s failed:\n%s" % (os.path.relpath(variant.page_check, options.source),
                                                        browser, said))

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
        def write(name, content):
            path = os.path.join(built["work"], name)
            with open(path, "wb") as f:
                f.write(content)
            return path
        expected = variant.page_expected(write)
        # What the variant program wrote, which the page's zip must hold.
        expected["columnFiles"] = {name: os.path.join(built["run"], name) for name in COLUMN_FILES}
        expected["python"] = sys.executable
        return write("expected.json", json.dumps(expected, ensure_ascii=False, indent=1).encode())


def main():
    global options, variant
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--variant", choices=sorted(oracle.FOLDERS), required=True)
    for name in ("source", "build", "cmake", "generator", "octave", "node", "chromium", "firefox"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--cxx")
    parser.add_argument("--build-only", action="store_true",
                        help="only configure and build the variant, as the tests' fixture")
    options, rest = parser.parse_known_args()
    options.source, options.build = os.path.abspath(options.source), os.path.abspath(options.build)
    variant = oracle.Variant(options.variant)
    if options.build_only:
        try:
            make_variant_build()
        except RuntimeError as failure:
            sys.exit(str(failure))
        return
    unittest.main(argv=sys.argv[:1] + rest, verbosity=2)


if __name__ == "__main__":
    main()
