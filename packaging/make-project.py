#!/usr/bin/env python3
"""The suite's own installer project: Kestrova installed like any application
made with it.

    make-project.py INSTALL_DIR OUTDIR [--windows-paths] [--silent]

INSTALL_DIR is a Windows install folder of the suite (dist/i686 after
scripts/build.sh): every file in it goes into the package, in the same
folders below the install folder. OUTDIR receives KestrovaSuite.psi and its
language file KestrovaSuite.lan; kestrova-build then makes
"KestrovaSuite Setup/KestrovaSuite.exe", a single image.

The company "Corvantis" and the application name "Corvantis Kestrova" make
the application key the engine writes, Software\\Corvantis\\Corvantis Kestrova
with PATH, exactly the builder's settings key. The data.tag the engine leaves
in the install folder is this project: feedback.exe and freshet.exe read the
suite's name, version and feedback address there.

--windows-paths  source paths as Wine's Z: drive names them (for
                 kestrova-build.exe run under Wine)
--silent         the "Silent Install" style: hushrun.exe installs into the
                 default folder without a window
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
NAME = "KestrovaSuite"
COMPANY = "Corvantis"
APP = "Corvantis Kestrova"
FEEDBACK_ADDRESS = "feedback@corvantis.example"
MAX_FILES = 1000  # the builder's limit for one project
# Program group shortcuts: (label, program), made for the programs present.
SHORTCUTS = [("Kestrova", "kestrova.exe"), ("Glimwright Welcome Designer", "glimwright.exe")]
GROUPS = ["Program Files", "Shared DLLs", "Windows Disk", "Common Files Directory", "Windows Directory",
          "Favorites Folder", "Documents Folder", "My Pictures Folder", "My Music Folder", "Send To Folder",
          "Fonts Folder"]


def suite_version():
    with open(os.path.join(TOP, "CMakeLists.txt"), encoding="utf-8") as f:
        m = re.search(r"project\(kestrova VERSION ([0-9.]+)", f.read())
    return m.group(1) if m else "1.0"


def usage(message):
    sys.stderr.write("make-project: %s\nusage: make-project.py INSTALL_DIR OUTDIR [--windows-paths] [--silent]\n"
                     % message)
    sys.exit(2)


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    flags = [a for a in argv if a.startswith("--")]
    for f in flags:
        if f not in ("--windows-paths", "--silent"):
            usage("unknown option " + f)
    if len(args) != 2:
        usage("two folders expected")
    install, out = (os.path.abspath(a) for a in args)
    windows_paths = "--windows-paths" in flags
    if not os.path.isdir(install):
        usage("no install folder " + install)
    os.makedirs(out, exist_ok=True)

    def source(path):
        return "Z:" + path.replace("/", "\\") if windows_paths else path

    files = []
    for folder, dirs, names in os.walk(install):
        dirs.sort()
        for n in sorted(names):
            full = os.path.join(folder, n)
            files.append((n, full, os.path.relpath(full, install)))
    if not files:
        usage("the install folder holds no files")
    if len(files) > MAX_FILES:
        usage("%d files: a project holds at most %d" % (len(files), MAX_FILES))
    # The engines unpack every file of a package into one folder under its
    # file name, so two files of one name would overwrite each other.
    seen = {}
    for n, full, rel in files:
        key = n.lower()
        if key in seen:
            usage("two files named %s: %s and %s" % (n, seen[key], rel))
        seen[key] = rel

    base = "Program Files\\%s\\%s\\" % (COMPANY, APP)
    lines = []

    def section(name, pairs):
        lines.append("[%s]" % name)
        lines.extend("%s=%s" % kv for kv in pairs)

    section("APPINFO", [("1", APP), ("2", "kestrova.exe"), ("3", suite_version()), ("4", COMPANY),
                        ("5", "<Program Files>\\%s\\%s" % (COMPANY, APP)), ("Language", "English"),
                        ("Description", "The Kestrova suite: builder, setup engines and companions"),
                        ("Preview", "NO")])
    section("MAINWINDOW", [("1", APP + " Setup"), ("2", ""), ("3", ""), ("4", "Blue"), ("5", "1"), ("6", "1"),
                           ("BackGround", "NAO"), ("LeftImageS", "0"), ("BITMAP", "1"), ("ADVANCED", "0"),
                           ("TopImageS", "1"), ("TopImage", ""), ("LeftImage", "")])
    for i, g in enumerate(GROUPS):
        section(g, [("2", "Copying program files..." if i == 0 else "Copying files..."),
                    ("3", "Always Overwrite"), ("4", "No")])
    entries = []
    for i, (n, full, rel) in enumerate(files):
        entries += [("PR%d" % i, n), ("PA%d" % i, source(full)),
                    ("ON%d" % i, base + rel.replace("/", "\\") + "\\")]
    section("FILES", entries + [("TOTAL", str(len(files)))])
    shortcuts = []
    for label, program in SHORTCUTS:
        path = os.path.join(install, program)
        if os.path.isfile(path):
            k = str(len(shortcuts) // 5)
            shortcuts += [("A" + k, label), ("B" + k, "Programs Menu Folder"), ("C" + k, "Normal"),
                          ("D" + k, source(path)), ("E" + k, "<Install Dir>")]
    section("FOLDER", [("TOTAL", str(len(shortcuts) // 5))] + shortcuts)
    style = "Silent Install" if "--silent" in flags else "Windows 2000 Style (Default)"
    section("BUILD", [("1", "Single Image"), ("2", ""), ("3", style), ("4", "0"), ("5", "1"), ("6", "0")])
    section("DIALOG", [(str(k), v) for k, v in enumerate("10001011110")] +
            [("DS1", ""), ("DS2", ""), ("DS3", ""), ("DS4", APP), ("DS5", ""), ("USER1", "1"),
             ("COMPLETE1", "0"), ("COMPLETE2", "1"), ("COMPLETE3", "0"), ("COMPLETE4", "1"),
             ("COMPLETE5", "0"), ("COMPLETE6", "0")])
    section("SYSTEM", [("1", "0"), ("7", "All Platforms")])
    # Read by feedback.exe from the data.tag in the install folder.
    section("FEEDBACK", [("ADDRESS", FEEDBACK_ADDRESS)])

    psi = os.path.join(out, NAME + ".psi")
    with open(psi, "w", encoding="cp1252", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    lan = os.path.join(TOP, "data", "languages", "english.dat")
    with open(lan, "rb") as src, open(os.path.join(out, NAME + ".lan"), "wb") as dst:
        dst.write(src.read())
    print(psi)


if __name__ == "__main__":
    main(sys.argv[1:])
