#!/usr/bin/env python3
"""What each shipped program is made of: a size map per object file and per
section, from the linker's own map.

    bench/size-map.py [--build build/i686] [--top 20] [--markdown out.md] [program ...]
    bench/size-map.py --check dist/i686 [--stub build/i686/sfxstub/selfextract.exe]

Programs are build targets (default: setup wrenlet hushrun unsow freshet
selfextract). Each is built, then linked once more exactly as the build links
it, into a scratch folder and with -Wl,-Map added, so the build's own output
is left alone. The map says which input sections of which object or archive
member the linker kept in which output section; sections the linker dropped
(--gc-sections) are not counted. Sizes are the kept bytes before the file
alignment of each section, so the per-object sums are a little below the file
size; the section table shows the aligned sizes as they lie in the file
(.bss takes no room there).
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
from collections import defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The size each program's name or role promises (i686, as shipped).
GOALS = {
    "setup": 180224,
    "wrenwide": 180224,
    "wrenlet": 81920,
    "hushrun": 131072,
    "unsow": 65536,
    "freshet": 131072,
    "selfextract": 32768,
}
DEFAULT_PROGRAMS = ["setup", "wrenlet", "hushrun", "unsow", "freshet", "selfextract"]

# Goals met once and held from then on: --check fails when one of these grows
# past its goal. A goal not met yet is reported ("over by N") and fails
# nothing, so that work towards it can land step by step; when a program
# meets its goal, its name goes here in the same change.
HELD = {"setup", "wrenwide", "wrenlet", "unsow", "hushrun", "freshet", "selfextract"}

# Import libraries of system DLLs: their members are import thunks and names.
SYSTEM_IMPORTS = {
    "kernel32", "user32", "gdi32", "advapi32", "shell32", "ole32", "oleaut32", "comctl32", "comdlg32", "wininet",
    "version", "uuid", "winspool", "shlwapi", "ws2_32", "crypt32", "wintrust", "msimg32", "imm32",
}

OUTPUT_SECTION = re.compile(r"^(\.[^\s]+)(?:\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+))?\s*$")
INPUT_FULL = re.compile(r"^ (\S+)\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
INPUT_NAME_ONLY = re.compile(r"^ (\S+)\s*$")
CONTINUATION = re.compile(r"^\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s+(\S.*)$")
SKIPPED_OUTPUT = (".debug", ".zdebug", ".stab", ".endjunk")


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, text=True, capture_output=True, **kw).stdout


def link_command(build, target):
    """The build's last command for `target` (its link), as one shell line."""
    lines = [l for l in run(["ninja", "-C", build, "-t", "commands", target]).splitlines() if l.strip()]
    link = lines[-1]
    # CMake wraps link lines as ": && <command> && :".
    link = re.sub(r"^:\s*&&\s*", "", link)
    link = re.sub(r"\s*&&\s*:\s*$", "", link)
    # Commands after the link (setup.exe's copy to wrenwide.exe) are not ours.
    return link.split(" && ")[0]


def output_of(command):
    m = re.search(r"\s-o\s+(\S+)", command)
    return m.group(1) if m else None


def source_name(obj):
    """A readable name for an input file: the source path for our objects,
    `archive(member)` for library members."""
    m = re.match(r"^(.*)\((.*)\)$", obj)
    if m:
        return os.path.basename(m.group(1)) + "(" + m.group(2) + ")"
    m = re.match(r"^(.*?)/CMakeFiles/[^/]+\.dir/(.*)$", obj)
    if m:
        path = os.path.normpath(os.path.join(m.group(1), m.group(2).replace("__", "..")))
        return re.sub(r"\.(obj|o)$", "", path)
    return os.path.basename(obj)


def group_of(name):
    """Which part of the program an input belongs to."""
    m = re.match(r"^(lib[^()]+)\.a\((.*)\)$", name)
    if m:
        lib = m.group(1)[3:]
        if lib == "z" or lib.startswith("kv_zlib"):
            return "zlib"
        if lib in ("stdc++", "supc++"):
            return "C++ library"
        if lib.startswith("gcc"):
            return "gcc runtime"
        if lib in SYSTEM_IMPORTS or lib.endswith("_delay"):
            return "system imports"
        if lib.startswith("kv_"):
            return "ours: " + lib[3:]
        return "mingw runtime (" + lib + ")"
    if is_link_time_code(name):
        return "ours (optimised as one program)"
    if name.endswith(".res"):
        return "resources"
    if name.startswith("crt") or name in ("crtbegin.o", "crtend.o"):
        return "mingw runtime (start-up)"
    parts = name.split("/")
    if len(parts) >= 3:
        return "ours: " + parts[0] + "/" + parts[1]
    if len(parts) == 2:
        return "ours: " + parts[0]
    return "other"


def parse_map(path):
    """{output section: aligned size}, {(input name, output section): bytes}."""
    sections = {}
    kept = defaultdict(int)
    started = False
    current = None
    pending = None  # an input section name whose numbers are on the next line
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not started:
                started = line.startswith("Linker script and memory map")
                continue
            if not line.strip():
                continue
            if line[0] == ".":
                m = OUTPUT_SECTION.match(line)
                if m:
                    current = m.group(1)
                    if current.startswith(SKIPPED_OUTPUT):
                        current = None
                    elif m.group(3):
                        sections[current] = int(m.group(3), 16)
                    pending = None
                continue
            if current is None:
                continue
            if current not in sections:
                m = re.match(r"^\s+0x([0-9a-fA-F]+)\s+0x([0-9a-fA-F]+)\s*$", line)
                if m:
                    sections[current] = int(m.group(2), 16)
                    continue
            if pending is not None:
                m = CONTINUATION.match(line)
                pending = None
                if m:
                    kept[(source_name(m.group(3)), current)] += int(m.group(2), 16)
                    continue
            m = INPUT_FULL.match(line)
            if m and not m.group(1).startswith("*"):
                kept[(source_name(m.group(4)), current)] += int(m.group(3), 16)
                continue
            m = INPUT_NAME_ONLY.match(line)
            if m and not m.group(1).startswith("*"):
                pending = m.group(1)
    return sections, kept


def measure(build, target, scratch):
    subprocess.run(["ninja", "-C", build, target], check=True, stdout=subprocess.DEVNULL)
    command = link_command(build, target)
    out = output_of(command)
    if not out:
        raise SystemExit(f"size-map: no output in the link of {target}")
    shipped = os.path.join(build, out)
    exe = os.path.join(scratch, target + ".exe")
    mapfile = os.path.join(scratch, target + ".map")
    relink = command.replace(" -o " + out, " -o " + shlex.quote(exe), 1) + " -Wl,-Map=" + shlex.quote(mapfile)
    subprocess.run(relink, shell=True, check=True, cwd=build)
    sections, kept = parse_map(mapfile)
    functions = {}
    if any(is_link_time_code(name) for name, _ in kept):
        # Optimised as one program at link time, our code is a single object:
        # its functions, read from an unstripped link, say what it is made of.
        full = os.path.join(scratch, target + "-symbols.exe")
        unstripped = relink.replace(" -o " + shlex.quote(exe), " -o " + shlex.quote(full), 1)
        unstripped = re.sub(r"\s-s(?=\s)", " ", unstripped)
        subprocess.run(unstripped, shell=True, check=True, cwd=build)
        functions = function_sizes(full, command)
    return os.path.getsize(shipped), sections, kept, functions


def is_link_time_code(name):
    return bool(re.match(r"^[^/()]*\.ltrans\d*\.ltrans\.o$", name))


def function_sizes(exe, command):
    """{demangled function: bytes} of the .text symbols, each sized up to the
    next symbol."""
    compiler = shlex.split(command)[0]
    nm = re.sub(r"(g\+\+|gcc|c\+\+)(-posix|-win32)?$", "nm", compiler)
    rows = []
    for line in run([nm, "-n", "-C", "--defined-only", exe]).splitlines():
        m = re.match(r"^([0-9a-fA-F]+) (\w) (.*)$", line)
        if m:
            rows.append((int(m.group(1), 16), m.group(2), m.group(3)))
    sizes = defaultdict(int)
    for (addr, kind, name), nxt in zip(rows, rows[1:]):
        if kind in "tT" and nxt[0] > addr:
            sizes[name] += nxt[0] - addr
    return sizes


def owner_of(function):
    """What a function belongs to: `kv::<namespace>` for ours, the standard
    string or container for the library's templates built into the program."""
    name = re.sub(r"\s*\[clone [^\]]*\]", "", function).replace("(anonymous namespace)", "{anonymous}")
    depth, cut = 0, len(name)
    for i, c in enumerate(name):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            cut = i
            break
    qualified = name[:cut]
    depth, start = 0, 0
    for i, c in enumerate(qualified):  # drop a return type before the name
        depth += c == "<"
        depth -= c == ">"
        if c == " " and depth == 0:
            start = i + 1
    qualified = re.sub(r"<.*>", "<>", qualified[start:])
    parts = qualified.split("::")
    if parts[0] == "kv":
        if len(parts) > 2 and parts[1] != "{anonymous}":
            return "kv::" + parts[1]
        return "kv (file-local helpers)"
    if parts[0] == "std":
        rest = "::".join(p for p in parts[1:] if p not in ("__cxx11", "__detail"))
        for kind in ("basic_string", "vector", "_Hashtable", "unordered_map", "map", "_Rb_tree", "pair"):
            if rest.startswith(kind):
                return "std::" + {"basic_string": "string", "_Hashtable": "unordered_map", "_Rb_tree": "map"}.get(kind, kind)
        return "std (other)"
    if parts[0] == "{anonymous}" or parts[0].startswith("WinMain"):
        return "the program's own file"
    if len(parts) == 1:
        return "C and MinGW run-time"
    return "other"


def kib(n):
    return f"{n / 1024:.1f}"


def report(target, size, sections, kept, top, functions):
    goal = GOALS.get(target)
    print(f"== {target}.exe: {size:,} bytes" + (f" (goal {goal:,}: {'within' if size <= goal else 'over by ' + format(size - goal, ',')})" if goal else ""))
    print("   sections (aligned, KB): " + "  ".join(f"{s} {kib(n)}" for s, n in sections.items() if n))
    by_group = defaultdict(int)
    by_object = defaultdict(lambda: defaultdict(int))
    for (name, section), n in kept.items():
        if section == ".bss":
            continue  # no room in the file
        by_group[group_of(name)] += n
        by_object[name][section] += n
    total = sum(by_group.values())
    print(f"   kept bytes in the file by part (sum {total:,}):")
    for g, n in sorted(by_group.items(), key=lambda kv: -kv[1]):
        print(f"     {kib(n):>7} KB  {100 * n / total:5.1f} %  {g}")
    print(f"   largest {top} inputs (KB: total = .text + .rdata + .data + other):")
    rows = sorted(by_object.items(), key=lambda kv: -sum(kv[1].values()))[:top]
    for name, per in rows:
        text, rdata, data = per.get(".text", 0), per.get(".rdata", 0), per.get(".data", 0)
        other = sum(per.values()) - text - rdata - data
        print(f"     {kib(sum(per.values())):>7} = {kib(text):>6} + {kib(rdata):>6} + {kib(data):>5} + {kib(other):>5}  {name}")
    if functions:
        by_owner = defaultdict(int)
        for f, n in functions.items():
            by_owner[owner_of(f)] += n
        code = sum(by_owner.values())
        print(f"   code by owner (functions of the unstripped link, {kib(code)} KB; inlined code counts for its caller):")
        for o, n in sorted(by_owner.items(), key=lambda kv: -kv[1]):
            print(f"     {kib(n):>7} KB  {100 * n / code:5.1f} %  {o}")
        print(f"   largest {top} functions (KB):")
        for f, n in sorted(functions.items(), key=lambda kv: -kv[1])[:top]:
            print(f"     {kib(n):>7}  {f if len(f) < 150 else f[:147] + '...'}")
    print()
    return by_group


def check(dist, stub, held_goals=HELD):
    """Every program under `dist` against its goal; 1 when a held goal is
    exceeded or a program with a goal is missing, else 0."""
    files = {}
    for f in sorted(os.listdir(dist)):
        if f.lower().endswith(".exe"):
            files[f[:-4]] = os.path.join(dist, f)
    # The stub is shipped inside the builder, not as a file of its own.
    files["selfextract"] = stub
    failed, open_goals = [], []
    print("size check: each shipped i686 program against its goal (bytes). A goal once met is held:")
    print("a held program that grows past it fails this check; a goal not yet met is open and fails nothing.")
    width = max(len(n) for n in files) + 4
    for name, path in sorted(files.items(), key=lambda kv: (kv[0] not in GOALS, kv[0].lower())):
        goal = GOALS.get(name)
        if not os.path.isfile(path):
            if goal:
                failed.append(name)
                print(f"  {name + '.exe':<{width}} {'missing':>11} {goal:>11,}  FAILED: not built ({path})")
            continue
        size = os.path.getsize(path)
        if goal is None:
            note = "no goal"
        elif name in held_goals:
            if size <= goal:
                note = f"held: within, {goal - size:,} to spare"
            else:
                note = f"FAILED: held goal exceeded by {size - goal:,}"
                failed.append(name)
        elif size <= goal:
            note = "open goal met: hold it (add it to HELD in bench/size-map.py)"
        else:
            note = f"open: over by {size - goal:,}"
            open_goals.append(name)
        print(f"  {name + '.exe':<{width}} {size:>11,} {format(goal, ',') if goal else '-':>11}  {note}")
    held = sorted(n for n in held_goals if n in GOALS)
    print(f"size check: {len(held)} goals held ({', '.join(held)}); "
          f"{len(open_goals)} open ({', '.join(open_goals) or 'none'}), reported only")
    if failed:
        print(f"size check: FAILED for {', '.join(failed)}")
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", metavar="DIST", help="check the programs in DIST against their goals and stop")
    ap.add_argument("--stub", help="the self-extractor stub for --check (default: BUILD/sfxstub/selfextract.exe)")
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "i686"))
    ap.add_argument("--top", type=int, default=20)
    ap.add_argument("--markdown", help="also write a summary table (program, size, goal, main parts)")
    ap.add_argument("--held", help="for --check: the held goals, comma-separated, instead of HELD (every goal is "
                    "held now; the check's own test names a set with an open one)")
    ap.add_argument("programs", nargs="*", default=DEFAULT_PROGRAMS)
    args = ap.parse_args()
    if args.check:
        held = set(args.held.split(",")) if args.held is not None else HELD
        return check(args.check, args.stub or os.path.join(args.build, "sfxstub", "selfextract.exe"), held)

    summary = []
    with tempfile.TemporaryDirectory(prefix="kv-size-map-") as scratch:
        for target in args.programs:
            size, sections, kept, functions = measure(args.build, target, scratch)
            groups = report(target, size, sections, kept, args.top, functions)
            summary.append((target, size, groups))

    if args.markdown:
        with open(args.markdown, "w") as f:
            f.write("| program | bytes | goal | largest parts (KB) |\n|---|---:|---:|---|\n")
            for target, size, groups in summary:
                goal = GOALS.get(target)
                parts = ", ".join(f"{g} {kib(n)}" for g, n in sorted(groups.items(), key=lambda kv: -kv[1])[:5])
                f.write(f"| `{target}.exe` | {size:,} | {format(goal, ',') if goal else ''} | {parts} |\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
