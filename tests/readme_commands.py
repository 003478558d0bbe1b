#!/usr/bin/python3
"""The README's quick loop, run as it is written, so that a file moved or a
test renamed fails here rather than for someone reading it.

    readme_commands.py README BUILD

Each line of the sh blocks under "## The quick loop and one test" runs from
the build folder BUILD, as the README says, and must pass having run at
least one test. A ctest line only lists what it would run (-N, as the README
says), from a folder of its own that holds the build's tests, so that the
ctest run this check is part of keeps its own log.
"""

import os
import re
import subprocess
import sys
import tempfile

SECTION = "## The quick loop and one test"


def quick_loop_lines(readme):
    """The command lines of the section's sh blocks, comments left out."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    if "\n" + SECTION + "\n" not in text:
        sys.exit(f"{readme}: no section '{SECTION}'")
    section = text.split("\n" + SECTION + "\n", 1)[1].split("\n## ", 1)[0]
    lines = []
    for block in re.findall(r"^```sh\n(.*?)^```", section, re.S | re.M):
        for line in block.splitlines():
            line = re.sub(r"\s+#.*$", "", line).strip()
            if line:
                lines.append(line)
    return lines


def ran_a_test(output):
    """Whether a run's output says it ran a test: GoogleTest's count of
    passed tests, QTest's totals, ctest's list."""
    counts = re.findall(r"^\[  PASSED  \] (\d+) tests?\.$|^Totals: (\d+) passed|^Total Tests: (\d+)$", output, re.M)
    return any(int(n) > 0 for found in counts for n in found if n)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    readme, build = sys.argv[1], os.path.abspath(sys.argv[2])
    lines = quick_loop_lines(readme)
    if not lines:
        sys.exit(f"{readme}: no command in the sh blocks of '{SECTION}'")
    failed = 0
    for line in lines:
        with tempfile.TemporaryDirectory() as listing:
            if line.split()[0] == "ctest":
                with open(os.path.join(listing, "CTestTestfile.cmake"), "w") as f:
                    f.write('subdirs("%s")\n' % build)
                where, command = listing, line + " -N"
            else:
                where, command = build, line
            run = subprocess.run(["sh", "-c", command], cwd=where, capture_output=True, text=True, timeout=300,
                                 stdin=subprocess.DEVNULL)
        output = run.stdout + run.stderr
        if run.returncode != 0 or not ran_a_test(output):
            failed += 1
            print(f"readme: FAIL: {command} (in {where}): exit {run.returncode}, "
                  f"{'a test run' if ran_a_test(output) else 'no test run'}:\n{output}", flush=True)
        else:
            print(f"readme: ok: {command}", flush=True)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
