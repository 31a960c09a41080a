#!/usr/bin/env python3
"""The layer wall: every #include of src/ (and of the tools, which build on parts of it) must
stay within its layer and the layers below it, and only the platform and app/ may reach into
the platform's backends.

    tests/layers/wall.py [ROOT]            checks the tree at ROOT (default: this repository)
    tests/layers/wall.py --expect ROOT     checks that exactly the lines marked "// refused" in
                                           the tree at ROOT are refused (the wall's own test)

Each include is resolved as the compiler resolves it: a quoted one beside the including file
first, then from src/ (the one include root of the project's own code); an angle one from src/
only. So "../" or any other spelling that reaches a file of src/ is judged by the file it
reaches. Each refusal names the file, the line and the two layers; the exit status is 1 when
there is any.
"""
import os
import re
import sys

# The layers of src/, bottom up: a file may include the files of its own layer and of the
# layers before it. Layers on one line, parted by "|", stand side by side and may not include
# one another. An entry is a folder or a single file; a file belongs to the longest that holds it.
LAYERS = [
    "platform interface = platform/Platform.h platform/Files.h",
    "engine = engine",
    "game core = game/core",
    "actors = game/actors",
    "player = game/player",
    "enemies = game/enemies",
    "stage = game/stage",
    "shell = game/shell",
    "app = app",
]

# The inside of the platform, bottom up by the same rule: its shared parts and its backends.
# They may include the platform's interface and one another; of the layers above, only the top
# one (app/) may include them.
BACKENDS = [
    "platform common = platform/common",
    "platform native = platform/native",
    "SDL backend = platform/sdl | headless backend = platform/headless | web backend = platform/web",
]

# Folders outside src/ whose includes of src/ are bound too, and the layer they build on (they
# see that layer and those below it; the top layer sees everything). The tests, the benchmarks
# and the fuzz targets drive the whole program and are bound by nothing.
BOUND = {
    "tools/musicc": "engine",      # the music format
    "tools/tonegen": "engine",     # the tone format
    "tools/sfxgen": "engine",      # the WAV writer
    "tools/sheetc": "engine",      # nothing of src/ yet: its formats are its own
    "tools/glyphatlas": "app",     # the label styles and the desktop's font renderer
    "tools/settingsdoc": "shell",  # the settings' table
}

SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include(?:_next)?\s*(?:"([^"]*)"|<([^>]*)>|(.*))')


class Layer:
    def __init__(self, name, paths, level, backend):
        self.name, self.paths, self.level, self.backend = name, paths, level, backend


def parse_layers():
    layers = []
    for backend, table in ((False, LAYERS), (True, BACKENDS)):
        for level, line in enumerate(table):
            for entry in line.split("|"):
                name, paths = entry.split("=")
                layers.append(Layer(name.strip(), paths.split(), level, backend))
    return layers


def layer_of(layers, rel):
    """The layer of `rel` (a path relative to src/), or None."""
    best, length = None, -1
    for layer in layers:
        for path in layer.paths:
            if (rel == path or rel.startswith(path + "/")) and len(path) > length:
                best, length = layer, len(path)
    return best


def refusal(source, target, top):
    """Why a file of layer `source` may not include one of layer `target`, or None."""
    if source is target:
        return None
    if target.backend and not source.backend:
        return None if source.level == top else f"{source.name} reaches past the platform interface into {target.name}"
    if source.backend and not target.backend:
        return None if target.level == 0 else f"{source.name} reaches up to {target.name}"
    if target.level > source.level:
        return f"{source.name} reaches up to {target.name}"
    if target.level == source.level:
        return f"{source.name} reaches across to {target.name}"
    return None


def bound_refusal(folder, layer, target, top):
    """Why `folder`, bound to `layer`, may not include a file of `target`, or None."""
    if layer.level == top:
        return None
    if target.backend:
        return f"{folder} (on {layer.name}) reaches past the platform interface into {target.name}"
    if target.level > layer.level:
        return f"{folder} (on {layer.name}) reaches up to {target.name}"
    return None


def source_files(folder):
    for here, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(here, name)


def check(root):
    """Every refusal under `root` as (path relative to root, line number, message)."""
    layers = parse_layers()
    top = len(LAYERS) - 1
    named = {layer.name: layer for layer in layers if not layer.backend}
    src = os.path.join(root, "src")
    found = []

    def resolve(including, quoted, spelled):
        candidates = [os.path.dirname(including)] if quoted else []
        for base in candidates + [src]:
            path = os.path.normpath(os.path.join(base, spelled))
            if os.path.isfile(path):
                return path
        return None

    def scan(path, judge):
        rel_path = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, angled, other = match.groups()
                if quoted is None and angled is None:
                    found.append((rel_path, number, f"an include the wall cannot read: {other.strip()}"))
                    continue
                target = resolve(path, quoted is not None, quoted if quoted is not None else angled)
                if target is None:
                    continue  # a system or library header
                why = judge(target)
                if why:
                    spelled = f'"{quoted}"' if quoted is not None else f"<{angled}>"
                    found.append((rel_path, number, f"{spelled} ({os.path.relpath(target, root)}): {why}"))

    def in_src(target):
        rel = os.path.relpath(target, src)
        return None if rel.startswith("..") else rel.replace(os.sep, "/")

    for path in source_files(src):
        source = layer_of(layers, in_src(path))
        if source is None:
            found.append((os.path.relpath(path, root), 1, "in no layer: place its folder in the wall's table"))
            continue

        def judge(target, source=source):
            rel = in_src(target)
            if rel is None:
                return f"{source.name} reaches out of src/"
            layer = layer_of(layers, rel)
            return refusal(source, layer, top) if layer else "reaches a file in no layer"

        scan(path, judge)

    tools = os.path.join(root, "tools")
    for path in source_files(tools):
        rel_path = os.path.relpath(path, root).replace(os.sep, "/")
        folder = next((f for f in BOUND if rel_path.startswith(f + "/")), None)

        def judge(target, folder=folder):
            rel = in_src(target)
            if rel is None:
                return None
            if folder is None:
                return "a tool folder bound to no layer reaches into src/: bind it in the wall's table"
            layer = layer_of(layers, rel)
            if layer is None:
                return "reaches a file in no layer"
            return bound_refusal(folder, named[BOUND[folder]], layer, top)

        scan(path, judge)
    return found


def main(argv):
    expect = "--expect" in argv
    args = [a for a in argv if a != "--expect"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "..", ".."))
    found = check(root)
    if not expect:
        for path, number, why in found:
            print(f"{path}:{number}: {why}")
        if found:
            print(f"{len(found)} includes break the layers (the order: tests/layers/wall.py)")
        return 1 if found else 0
    # The wall's own test: the refusals must be exactly the marked lines.
    marked = set()
    for folder in ("src", "tools"):
        for path in source_files(os.path.join(root, folder)):
            with open(path, encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    if "// refused" in line:
                        marked.add((os.path.relpath(path, root), number))
    refused = {(path, number) for path, number, _ in found}
    wrong = [f"{p}:{n}: refused, but not marked: {why}" for p, n, why in found if (p, n) not in marked]
    wrong += [f"{p}:{n}: marked, but let through" for p, n in sorted(marked - refused)]
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
