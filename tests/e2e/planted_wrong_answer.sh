#!/bin/sh
# The program that the arguments start, with a digit planted before every
# answer it shows: a wrong answer that the end-to-end table must fail on.
"$@" | sed -u 's/^Total_Mui = /Total_Mui = 9/'
