#!/usr/bin/env python3
"""Patterns by name: the game's code names every pattern by its sheet's base and a named offset
(PatE + E_PenguinStep), never by a number; and the pattern counts that the README and
docs/art.md give are those of the header the sheet compiler writes from the art.

    tests/patterns/check.py ROOT HEADER     ROOT the repository, HEADER the generated
                                            game/core/Patterns.h of a build

Each fault is printed as FILE:LINE: what; the exit status is 1 when there is any.
"""
import os
import re
import sys

BASES = r"\bPat(?:J|M[1-4]|E|CB|B|Font|Title|Map)\b"
# A base, then any named terms, then a number added or taken away: "PatE + 3",
# "PatJ + Hundreds + 9", "PatM4 + 7 + RowCount".
BARE = re.compile(BASES + r"(?:\s*[-+]\s*[A-Za-z_]\w*)*\s*[-+]\s*\d+")
COUNT = re.compile(r"^inline constexpr int32_t (\w+)_Count = (\d+);$", re.M)
SOURCES = (".h", ".cpp", ".inc")


def bare_offsets(root):
    found = []
    for here, dirs, files in os.walk(os.path.join(root, "src")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(here, name)
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = BARE.search(line)
                    if match:
                        where = f"{os.path.relpath(path, root)}:{number}"
                        found.append(f"{where}: a pattern by its number, \"{match.group(0)}\": "
                                     "name it (game/core/Patterns.h)")
    return found


def counts_in_docs(root, counts):
    """The counts the README and docs/art.md state, against the header's (in load order)."""
    found = []
    art = os.path.join(root, "docs", "art.md")
    with open(art, encoding="utf-8") as text:
        doc = text.read()
    for prefix, count in counts:
        if prefix == "Map":
            want = f"| `Rilo-M1` … `M4` ({count} each"
        else:
            sheet = prefix if prefix in ("Font", "Title") else "Rilo-" + prefix
            want = f"| `{sheet}` ({count}) |"
        if want not in doc:
            found.append(f"docs/art.md:1: the inventory's row for {prefix} should start \"{want}\"")
    numbers = [f"{count} for each map sheet" if prefix == "Map" else str(count)
               for prefix, count in counts]
    sentence = ", ".join(numbers[:-1]) + " and " + numbers[-1]
    with open(os.path.join(root, "README.md"), encoding="utf-8") as text:
        readme = " ".join(text.read().split())
    if f"the game draws from it: {sentence}," not in readme:
        found.append("README.md:1: the sheets' counts should read "
                     f"\"the game draws from it: {sentence},\"")
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, header = argv
    with open(header, encoding="utf-8") as text:
        counts = [(prefix, int(n)) for prefix, n in COUNT.findall(text.read())]
    if not counts:
        print(f"{header}:1: no sheet counts in it", file=sys.stderr)
        return 1
    found = bare_offsets(root) + counts_in_docs(root, counts)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
