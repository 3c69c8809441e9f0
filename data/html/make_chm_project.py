#!/usr/bin/env python3
"""Prepares the compiled help file's project from our help pages: copies of
the pages (their "app:" links, which only the builder's help pane can follow,
become plain text), the contents file and the project file that chmcmd
compiles into kestrova.chm.

    python3 make_chm_project.py <html source folder> <work folder>
"""
import os
import re
import sys

# The builder's tree, as the contents of the help file.
CONTENTS = [
    ("Welcome to Kestrova", "welcome.htm", [
        ("Organize Your Setup", "1.htm"),
        ("Specify Application Data", "2.htm"),
        ("Setup Appearance", "3.htm"),
        ("Configure Target System", "4.htm"),
        ("Requeriments and Actions", "5.htm"),
        ("Add-ins", "6.htm"),
        ("Prepare for Release", "7.htm"),
        ("About Setup Styles", "aboutstyles.htm"),
        ("Directory Specifiers", "dirspec.htm"),
        ("Database Support", "mdac.htm"),
    ]),
]
PAGES = ["welcome.htm", "1.htm", "2.htm", "3.htm", "4.htm", "5.htm", "6.htm", "7.htm",
         "aboutstyles.htm", "dirspec.htm", "mdac.htm"]

APP_LINK = re.compile(r'<a href="app:[^"]*">(.*?)</a>', re.S)


def entry(name, page):
    return ('<LI> <OBJECT type="text/sitemap">\n'
            f'  <param name="Name" value="{name}">\n'
            f'  <param name="Local" value="{page}">\n'
            '  </OBJECT>\n')


def main(source, work):
    os.makedirs(work, exist_ok=True)
    for page in PAGES:
        with open(os.path.join(source, page), encoding="cp1252") as f:
            text = APP_LINK.sub(r"\1", f.read())
        with open(os.path.join(work, page), "w", encoding="cp1252", newline="") as f:
            f.write(text)
    toc = ['<HTML><BODY>\n<UL>\n']
    for name, page, children in CONTENTS:
        toc.append(entry(name, page))
        toc.append('<UL>\n')
        toc.extend(entry(n, p) for n, p in children)
        toc.append('</UL>\n')
    toc.append('</UL>\n</BODY></HTML>\n')
    with open(os.path.join(work, "kestrova.hhc"), "w", newline="\r\n") as f:
        f.write("".join(toc))
    with open(os.path.join(work, "kestrova.hhp"), "w", newline="\r\n") as f:
        f.write("[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=kestrova.chm\n"
                "Contents file=kestrova.hhc\nDefault topic=welcome.htm\nDisplay compile progress=No\n"
                "Language=0x409 English (United States)\nTitle=Kestrova Help\n\n[FILES]\n")
        f.write("\n".join(PAGES) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
