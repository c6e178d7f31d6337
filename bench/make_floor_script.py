"""Writes the floor program's script: the writes of one run of fuzzybrake
with the input 20, 700, 4 and a word, taken from the expected output rather
than from the program."""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "oracle"))

import golden  # noqa: E402

STDOUT, READ_INPUT = 0, 9


def record(target, data=b""):
    return struct.pack("<BH", target, len(data)) + data


def main(path):
    first, second, third = (record(STDOUT, prompt.encode() + b"\n") for prompt in golden.prompts())
    # The first read takes the whole typed input, which is there from the start.
    answer = "Total_Mui = %s\n" % golden.total_mui_text((20, 700, 4))
    script = [first, record(READ_INPUT), second, third, record(STDOUT, answer.encode())]
    columns = golden.column_lines()
    for i in range(len(columns[0])):
        for p, column in enumerate(columns):
            script.append(record(p + 1, column[i].encode() + b"\n"))
    with open(path, "wb") as f:
        f.write(b"".join(script))


if __name__ == "__main__":
    main(sys.argv[1])
