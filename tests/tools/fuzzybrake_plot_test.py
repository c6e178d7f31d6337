#!/usr/bin/env python3
"""tools/fuzzybrake-plot on the files of a real run, on damaged copies of them,
on valid relations of unusual shape, and with a plots folder it cannot use.

    fuzzybrake_plot_test.py PROGRAM PLOT_TOOL VERSION [unittest options]

Run it with the interpreter that has matplotlib and numpy; the tool runs
under the same one.
"""

import csv
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

PROGRAM = TOOL = VERSION = ""  # set from the command line
OUTPUTS = ["memberships.png", "rule1-output.png", "total-mui.png", "control-surface.png",
           "grid.csv", "control-surface.csv"]
GRID_HEADER = ["speed", "distance", "brake", "mu_speed", "mu_distance", "mu_brake", "rule1_output",
               "total_mui"]
# The file behind each column of grid.csv.
GRID_FILES = ["fout1.txt", "fout3.txt", "fout5.txt", "fout2.txt", "fout4.txt", "fout6.txt", "fout7.txt",
              "fout8.txt"]
# The crisp brake worked out by hand: the centroid of Total_Mui over brake 0 to 10.
#   (24, 600): Total_Mui 0.25, 0.5, 0.5, 0.25 at brake 3 to 6: 6.75 / 1.5 = 4.5.
#   (20, 700): rule 1 alone, symmetric about brake 4; (28, 500): rule 2 alone, about 5.
CRISP = {(20, 700): "4", (28, 500): "5", (24, 600): "4.5", (0, 0): ""}
USERS_OWN = b"a picture of the user's own\n"
POINTS = 6171


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().split(b"\n")[:-1]


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(b"".join(line + b"\n" for line in lines))


def edit_lines(path, change):
    write_lines(path, change(read_lines(path)))


def replace_line(number, text):
    def change(lines):
        lines[number - 1] = text
        return lines
    return change


def damage_line(name, number, text):
    return lambda folder: edit_lines(os.path.join(folder, name), replace_line(number, text))


def grow_by(name, lines):
    """Appends `lines` valid-looking lines to a file."""
    def damage(folder):
        with open(os.path.join(folder, name), "ab") as f:
            for _ in range(lines // 1000000):
                f.write(b"0\n" * 1000000)
    return damage


# Damage to the files, and the message that must name it.
DAMAGES = [
    ("a missing file", lambda d: os.remove(os.path.join(d, "fout5.txt")), "%s/fout5.txt: missing"),
    ("a file too short", lambda d: edit_lines(os.path.join(d, "fout6.txt"), lambda lines: lines[:6000]),
     "%s/fout6.txt: 6000 lines where 6171 are due"),
    ("a line that is not a number", damage_line("fout4.txt", 17, b"abc"),
     '%s/fout4.txt: line 17: not a number: "abc"'),
    ("an empty line", damage_line("fout7.txt", 6171, b""), '%s/fout7.txt: line 6171: not a number: ""'),
    ("a negative distance", damage_line("fout3.txt", 12, b"-20"),
     '%s/fout3.txt: line 12: not a number: "-20"'),
    ("a grade above 1", damage_line("fout2.txt", 3, b"1.5"), "%s/fout2.txt: line 3: 1.5 is outside 0 to 1"),
    ("a speed past the grid", damage_line("fout1.txt", 6171, b"44"),
     "%s/fout1.txt: line 6171: 44 is outside 0 to 40"),
    ("a coordinate out of grid order", damage_line("fout3.txt", 12, b"40"),
     "%s/fout3.txt: line 12: 40 where the grid in grid order has 20"),
    ("a last line without its line end", lambda d: os.truncate(os.path.join(d, "fout8.txt"),
                                                                os.path.getsize(os.path.join(d, "fout8.txt")) - 1),
     "%s/fout8.txt: line 6171: no line end"),
    ("a file of 200 MB", grow_by("fout4.txt", 100000000), "%s/fout4.txt: 100006171 lines where 6171 are due"),
]


# Python, numpy and matplotlib take about 100 MiB; the files of a run add little.
MEMORY_CEILING_KIB = 256 << 10


def run_tool(arguments, cwd=None, **options):
    return subprocess.run([sys.executable, TOOL] + arguments, cwd=cwd, capture_output=True, **options)


def run_tool_measured(arguments):
    """Runs the tool; gives what subprocess.run would, and its peak resident memory in KiB."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen([sys.executable, TOOL] + arguments, stdout=out, stderr=err)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(process.args, process.returncode, out.read(), err.read()), usage.ru_maxrss


def read_column(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read().decode().splitlines()


class PlotToolTest(unittest.TestCase):
    """Each test works on copies of the files of one real run."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="fuzzybrake-plot-")
        cls.run_folder = os.path.join(cls.work, "run")
        os.mkdir(cls.run_folder)
        done = subprocess.run([PROGRAM], input=b"20 700 4 ok\n", cwd=cls.run_folder, capture_output=True)
        assert done.returncode == 0, done

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def copy_of_run(self, name):
        folder = os.path.join(self.work, name)
        shutil.rmtree(folder, ignore_errors=True)
        shutil.copytree(self.run_folder, folder, ignore=shutil.ignore_patterns("plots"))
        return folder

    def assertOutputs(self, folder, done, crisp=CRISP):
        """What a successful run of the tool must leave: every output, large
        enough, the tables equal to the files and the crisp brake right."""
        self.assertEqual(done.returncode, 0, done.stderr.decode())
        self.assertEqual(done.stderr, b"")
        plots = os.path.join(folder, "plots")
        listed = [os.path.basename(line) for line in done.stdout.decode().splitlines()]
        self.assertEqual(listed, OUTPUTS)
        for name in OUTPUTS:
            self.assertTrue(os.path.isfile(os.path.join(plots, name)), name + " missing")
            if name.endswith(".png"):
                size = png_size(os.path.join(plots, name))
                self.assertTrue(size and size[0] >= 1200 and size[1] >= 800,
                                "%s is %s, not at least 1200x800" % (name, size))
        with open(os.path.join(plots, "grid.csv"), newline="") as f:
            rows = list(csv.reader(f))
        self.assertEqual(rows[0], GRID_HEADER)
        columns = [read_column(folder, name) for name in GRID_FILES]
        self.assertTrue(rows[1:] == [list(row) for row in zip(*columns)], "grid.csv differs from the files")
        with open(os.path.join(plots, "control-surface.csv"), newline="") as f:
            surface = list(csv.reader(f))
        self.assertEqual(surface[0], ["speed", "distance", "crisp_brake"])
        self.assertEqual(len(surface), 562)
        brakes = {(int(s), int(d)): b for s, d, b in surface[1:]}
        for point, expected in crisp.items():
            self.assertEqual(brakes.get(point), expected, "crisp brake at %s" % (point,))
        return brakes

    def assertRefused(self, done, message, folder):
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr.decode(), "fuzzybrake-plot: " + message + "\n")
        self.assertEqual(done.stdout, b"")

    # -- the files of a run ----------------------------------------------------

    def test_outputs_of_a_real_run(self):
        for label, folder_argument, cwd in (("a folder argument", True, self.work), ("the current folder", False, None)):
            with self.subTest(label):
                folder = self.copy_of_run("real")
                self.assertOutputs(folder, run_tool([folder] if folder_argument else [], cwd or folder))

    def test_files_with_crlf_line_ends(self):
        folder = self.copy_of_run("crlf")
        for n in range(1, 9):
            path = os.path.join(folder, "fout%d.txt" % n)
            with open(path, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(data.replace(b"\n", b"\r\n"))
        self.assertOutputs(folder, run_tool([folder]))

    def test_a_list_nobody_reads_still_leaves_every_file(self):
        folder = self.copy_of_run("gone")
        reader, writer = os.pipe()
        os.close(reader)
        done = subprocess.run([sys.executable, TOOL, folder], stdout=writer, stderr=subprocess.PIPE)
        os.close(writer)
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"fuzzybrake-plot: cannot write standard output: Broken pipe\n")
        for name in OUTPUTS:
            self.assertTrue(os.path.isfile(os.path.join(folder, "plots", name)), name + " missing")

    def test_other_formats(self):
        for extension, signature in (("svg", b"<?xml"), ("pdf", b"%PDF")):
            with self.subTest(extension):
                folder = self.copy_of_run(extension)
                done = run_tool([folder, "--format", extension])
                self.assertEqual(done.returncode, 0, done.stderr.decode())
                for name in ("memberships", "rule1-output", "total-mui", "control-surface"):
                    path = os.path.join(folder, "plots", name + "." + extension)
                    self.assertTrue(os.path.isfile(path), path)
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(len(signature)), signature, path)
                    # The maps' cells as one image each: a vector cell apiece was 485 KB.
                    self.assertLess(os.path.getsize(path), 200 << 10, path)

    def test_version(self):
        done = run_tool(["--version"])
        self.assertEqual((done.returncode, done.stdout.decode()), (0, "fuzzybrake-plot %s\n" % VERSION))

    def test_both_rules_sets_come_from_the_fis_file(self):
        # A copy of the tool alone finds no FIS file, and says so; --fis names one.
        folder = self.copy_of_run("lone-tool")
        lone = os.path.join(self.work, "lone")
        os.makedirs(lone, exist_ok=True)
        shutil.copy(TOOL, os.path.join(lone, "fuzzybrake-plot"))
        alone = subprocess.run([sys.executable, os.path.join(lone, "fuzzybrake-plot"), folder], capture_output=True)
        self.assertRefused(alone, "fuzzybrake.fis not found beside the tool or in ../share/fuzzybrake/; "
                                  "name it with --fis", folder)
        self.assertFalse(os.path.exists(os.path.join(folder, "plots")))
        fis = os.path.join(os.path.dirname(TOOL), "..", "share", "fuzzybrake.fis")
        named = subprocess.run([sys.executable, os.path.join(lone, "fuzzybrake-plot"), folder, "--fis", fis],
                               capture_output=True)
        self.assertOutputs(folder, named)
        damaged = os.path.join(self.work, "damaged.fis")
        with open(fis) as f, open(damaged, "w") as g:
            g.write(f.read().replace("'trimf',[3 5 7]", "'gaussmf',[1 5]"))
        self.assertRefused(run_tool([folder, "--fis", damaged]),
                           "%s: not a triangular set: MF2='near5':'gaussmf',[1 5]" % damaged, folder)

    # -- valid relations of unusual shape --------------------------------------

    def test_a_relation_in_which_no_rule_fires(self):
        folder = self.copy_of_run("silent")
        for name in ("fout7.txt", "fout8.txt"):
            write_lines(os.path.join(folder, name), [b"0"] * POINTS)
        brakes = self.assertOutputs(folder, run_tool([folder]), crisp={(20, 700): "", (28, 500): ""})
        self.assertEqual(set(brakes.values()), {""})

    def test_a_relation_that_fires_at_one_brake_only(self):
        folder = self.copy_of_run("one-brake")
        for name in ("fout7.txt", "fout8.txt"):
            # Grid order has brake fastest: line k is brake k % 11.
            edit_lines(os.path.join(folder, name),
                       lambda lines: [line if k % 11 == 4 else b"0" for k, line in enumerate(lines)])
        self.assertOutputs(folder, run_tool([folder]), crisp={(20, 700): "4", (24, 600): "4", (0, 0): ""})

    # -- damaged files and plots folders it cannot use ---------------------------

    def test_damaged_files_are_refused_before_anything_is_written(self):
        # A plots folder with a file of the user's own stays exactly as it was.
        for label, damage, message in DAMAGES:
            with self.subTest(label):
                folder = self.copy_of_run("damaged")
                os.mkdir(os.path.join(folder, "plots"))
                with open(os.path.join(folder, "plots", "mine.png"), "wb") as f:
                    f.write(USERS_OWN)
                damage(folder)
                done, peak_kib = run_tool_measured([folder])
                self.assertRefused(done, message % folder, folder)
                self.assertLess(peak_kib, MEMORY_CEILING_KIB, "peak resident memory in KiB")
                self.assertEqual(os.listdir(os.path.join(folder, "plots")), ["mine.png"])
                with open(os.path.join(folder, "plots", "mine.png"), "rb") as f:
                    self.assertEqual(f.read(), USERS_OWN)

    def test_plots_a_regular_file(self):
        folder = self.copy_of_run("plots-file")
        with open(os.path.join(folder, "plots"), "wb") as f:
            f.write(USERS_OWN)
        self.assertRefused(run_tool([folder]), "%s/plots: not a folder" % folder, folder)
        with open(os.path.join(folder, "plots"), "rb") as f:
            self.assertEqual(f.read(), USERS_OWN)

    def test_plots_a_folder_that_cannot_be_written(self):
        folder = self.copy_of_run("plots-read-only")
        plots = os.path.join(folder, "plots")
        os.mkdir(plots)
        os.chmod(plots, 0o555)
        command = [sys.executable, TOOL, folder]
        if os.geteuid() == 0:
            # Root writes anywhere: run the tool as a user who is not.
            setpriv = shutil.which("setpriv")
            if setpriv is None:
                self.skipTest("running as root and setpriv is missing, so write protection cannot hold")
            os.chmod(self.work, 0o755)
            command = [setpriv, "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        # matplotlib's own cache, somewhere this user may write.
        cache = tempfile.mkdtemp(prefix="fuzzybrake-plot-cache-")
        os.chmod(cache, 0o777)
        try:
            done = subprocess.run(command, capture_output=True, env=dict(os.environ, MPLCONFIGDIR=cache))
        finally:
            shutil.rmtree(cache, ignore_errors=True)
        self.assertRefused(done, "%s/plots: cannot write: Permission denied" % folder, folder)
        self.assertEqual(os.listdir(plots), [])


if __name__ == "__main__":
    PROGRAM, TOOL = (os.path.abspath(p) for p in sys.argv[1:3])
    VERSION = sys.argv[3]
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
