/* The floor of a run: the same system calls that fuzzybrake makes, with
 * nothing computed and nothing formatted. It replays a script of writes
 * prepared before the timing (make_floor_script.py): the eight files are
 * created, the prompts and the result line go to standard output, the input
 * is read, and every line of every file is handed over with a write(2) of
 * its own, in the program's order. */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kFiles = 8, kScriptCapacity = 1 << 20 };

static char script[kScriptCapacity];

static const char* const kNames[kFiles] = {"fout1.txt", "fout2.txt", "fout3.txt", "fout4.txt",
                                           "fout5.txt", "fout6.txt", "fout7.txt", "fout8.txt"};

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: floor_writer SCRIPT\n");
    return 2;
  }
  const int scriptFd = open(argv[1], O_RDONLY);
  ssize_t size = scriptFd < 0 ? -1 : read(scriptFd, script, sizeof script);
  if (size <= 0) return 2;
  close(scriptFd);

  int fds[kFiles];
  for (int p = 0; p < kFiles; ++p)
    fds[p] = open(kNames[p], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);

  /* Each record: one byte naming the target (0 stdout, 1..8 a file, 9 a read
   * of standard input), two bytes of length, then the bytes themselves. */
  char input[4096];
  for (const char* at = script; at < script + size;) {
    const int target = (unsigned char)at[0];
    const size_t length = (size_t)(unsigned char)at[1] | (size_t)(unsigned char)at[2] << 8;
    at += 3;
    if (target == 9) {
      if (read(0, input, sizeof input) < 0) return 3;
      continue;
    }
    if (write(target == 0 ? 1 : fds[target - 1], at, length) != (ssize_t)length) return 3;
    at += length;
  }
  for (int p = 0; p < kFiles; ++p) close(fds[p]);
  return 0;
}
