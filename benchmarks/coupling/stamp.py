#!/usr/bin/env python3
"""Runs a command and prints the seconds between two moments of its console output: from the
line before the first line that contains FIRST (the moment the work that FIRST reports on
began) to the line that contains LAST. The command's output is kept in LOG.
Usage: stamp.py LOG FIRST LAST COMMAND..."""
import subprocess
import sys
import time

log, first, last, command = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
stamps = []
with open(log, "w") as out:
    process = subprocess.Popen(["stdbuf", "-oL"] + command, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, text=True)
    for line in process.stdout:
        stamps.append((time.monotonic(), line))
        out.write(line)
    status = process.wait()
if status != 0:
    sys.exit(status)
start = end = None
for k, (t, line) in enumerate(stamps):
    if start is None and first in line:
        # The last non-blank line before: blank lines are written with the report itself.
        m = k - 1
        while m > 0 and not stamps[m][1].strip():
            m -= 1
        start = stamps[m][0]
    if last in line:
        end = t
if start is None or end is None:
    sys.exit(2)
print(f"{end - start:.4f}")
