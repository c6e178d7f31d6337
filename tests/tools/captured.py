"""A command's status, standard output and standard error, each taken
through a temporary file rather than a pipe: the wine server that the first
Windows program of a prefix starts inherits its error stream, and would hold
a pipe open for seconds after the program has ended (two seconds a start)."""
import subprocess
import tempfile


def run_captured(command, stdin=b"", cwd=None, timeout=300):
    """Runs `command` with the bytes `stdin`; gives (status, stdout, stderr) as bytes."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        done = subprocess.run(command, input=stdin, stdout=out, stderr=err, cwd=cwd, timeout=timeout)
        out.seek(0)
        err.seek(0)
        return done.returncode, out.read(), err.read()
