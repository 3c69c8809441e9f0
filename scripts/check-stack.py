#!/usr/bin/env python3
"""Checks the 32-bit programs built without stack probes (cmake/engine_build.cmake):
no instruction may move the stack pointer down by more than the frame limit
at once, nor by an amount known only at run time. The system grows a
thread's stack one guarded page at a time, so a step past the guard page
would fault instead of growing it. The compiler refuses such frames; this
looks at the shipped code itself, which also sees what no frame size counts
(a large argument passed by value).

  check-stack.py OBJDUMP PROGRAM.exe...    exit 0 when every program keeps the rule
  check-stack.py --listing FILE            the same for a disassembly listing
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# objdump's AT&T syntax: "sub $0x...,%esp", "add $0xfffff...,%esp" (a
# negative addend), "lea -0x...(%esp),%esp", and a register subtracted.
IMMEDIATE = re.compile(r"\t(sub|add)\s+\$0x([0-9a-f]+),%esp\s*$")
LEA_DOWN = re.compile(r"\tlea\s+-0x([0-9a-f]+)\(%esp\),%esp\s*$")
BY_REGISTER = re.compile(r"\tsub\s+%e[a-z]{2},%esp\s*$")


def frame_limit():
    """The limit the build gives the compiler, so that both say the same."""
    with open(os.path.join(ROOT, "cmake", "engine_build.cmake")) as f:
        m = re.search(r"-Werror=frame-larger-than=(\d+)", f.read())
    if not m:
        raise SystemExit("check-stack: no frame limit in cmake/engine_build.cmake")
    return int(m.group(1))


def faults(listing, limit):
    """The lines of a disassembly that break the rule, each with its reason."""
    found = []
    for line in listing.splitlines():
        step = None
        m = IMMEDIATE.search(line)
        if m:
            value = int(m.group(2), 16)
            negative = value >= 0x80000000  # "sub $-128" is shorter than "add $128"
            if m.group(1) == "sub" and not negative:
                step = value
            elif m.group(1) == "add" and negative:
                step = (1 << 32) - value
        m = LEA_DOWN.search(line)
        if m:
            step = int(m.group(1), 16)
        if step is not None and step > limit:
            found.append(f"{line.strip()}: {step:,} bytes at once (limit {limit:,})")
        elif BY_REGISTER.search(line):
            found.append(f"{line.strip()}: a size known only at run time")
    return found


def main(argv):
    limit = frame_limit()
    if len(argv) == 3 and argv[1] == "--listing":
        with open(argv[2]) as f:
            jobs = [(argv[2], f.read())]
    elif len(argv) >= 3:
        objdump = argv[1]
        jobs = [(exe, subprocess.run([objdump, "-d", exe], check=True, capture_output=True,
                                     text=True).stdout) for exe in argv[2:]]
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    failed = False
    for name, listing in jobs:
        bad = faults(listing, limit)
        if bad:
            failed = True
            print(f"check-stack: {name}: FAILED")
            for b in bad[:10]:
                print("  " + b)
        else:
            print(f"ok  {name}: no stack step over {limit:,} bytes")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
