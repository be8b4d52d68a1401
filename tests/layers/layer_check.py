#!/usr/bin/env python3
"""Fails on an #include "..." against the direction of the layers.

The client: app -> forms -> controls -> service -> utils. A file in one of
these folders of src/ (src/utils/gui counts as utils) includes only its own
layer and the layers to its right; the tests of a layer (tests/<layer>/)
include their layer and below, their own folder and the test support.

The server: each folder of server/ is a library, and SERVER_EDGES lists
which folder may include which (root: the files at server/ itself). The
folders build on service and utils and never on a client layer; the table
itself must stay free of cycles.

Usage: layer_check.py PROJECT_ROOT. Prints one line per wrong include
(file:line) and exits 1 when there is any. With --edges it prints the
server folder edges the includes make today instead.
"""

import os
import re
import sys

LAYERS = ["app", "forms", "controls", "service", "utils"]

# What the server's folders may include of each other ("root": the files at
# server/ itself: start-up, options, the dispatcher and the registry of every
# handler). A folder missing here includes no other folder.
SERVER_EDGES = {
    "root": {"accounting", "demo", "mail", "methods", "net", "sql", "sqlite", "postgres", "storage", "web"},
    "methods": {"accounting", "catalog", "documents", "storage"},
    "demo": {"accounting", "assets", "catalog", "storage"},
    "catalog": {"accounting", "assets", "storage"},
    "accounting": {"documents", "storage"},
    "sql": {"storage"},
    "sqlite": {"sql", "storage"},
    "postgres": {"sql", "storage"},
    "net": {"storage"},
    "mail": {"storage"},
}

# Test helpers every test may include besides its own folder: the seams and
# the fake server, the real application server started for a test, and the
# database file prepared for it.
TEST_SUPPORT = ("tests/support/", "tests/server/appserverprocess.h", "tests/server/prepareddatabase.h")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = (".h", ".cpp")


def resolve(root, source, name):
    """The included file as a path from the root, or None (generated files)."""
    here = os.path.dirname(source)
    for base in (here, "src", "", "tests/support", "tests/server"):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def client_layer(path):
    """The client layer a path under src/ belongs to, else None."""
    parts = path.split("/")
    if len(parts) > 2 and parts[0] == "src" and parts[1] in LAYERS:
        return parts[1]
    return None


def server_folder(path):
    """The folder of server/ a path belongs to ("root" at its top), else None."""
    parts = path.split("/")
    if parts[0] != "server":
        return None
    return parts[1] if len(parts) > 2 else "root"


def below(layer, target):
    """Whether `layer` may include `target`: the same layer or one to its right."""
    return LAYERS.index(target) >= LAYERS.index(layer)


def client_rule(source, target):
    layer = client_layer(source)
    if client_layer(target) and below(layer, client_layer(target)):
        return None
    return f"{layer} may include only " + ", ".join(LAYERS[LAYERS.index(layer):])


def test_rule(source, target):
    layer = source.split("/")[1]
    if client_layer(target) and below(layer, client_layer(target)):
        return None
    if target.startswith(f"tests/{layer}/") or target.startswith(TEST_SUPPORT):
        return None
    return f"tests/{layer} may include only " + ", ".join(LAYERS[LAYERS.index(layer):]) + \
        f", tests/{layer} and the test support"


def support_rule(source, target):
    if target.startswith("src/") or target.startswith("tests/support/"):
        return None
    return "the test support may include only src/ and itself"


def server_rule(source, target):
    folder = server_folder(source)
    if client_layer(target) in ("service", "utils"):
        return None
    other = server_folder(target)
    if other is not None and (other == folder or other in SERVER_EDGES.get(folder, set())):
        return None
    allowed = sorted(SERVER_EDGES.get(folder, set()))
    return f"server/{folder} may include only itself, " + \
        "".join(f"server/{f}, " for f in allowed) + "service and utils"


def server_test_rule(source, target):
    if server_folder(target) or client_layer(target) in ("service", "utils"):
        return None
    if target.startswith("tests/server/") or target.startswith(TEST_SUPPORT):
        return None
    return "tests/server may include only server, service, utils and test support"


def rule_for(path):
    """The rule a file's includes follow, or None for a file not checked."""
    parts = path.split("/")
    if client_layer(path):
        return client_rule
    if parts[0] == "tests" and len(parts) > 2:
        if parts[1] in LAYERS:
            return test_rule
        if parts[1] == "support":
            return support_rule
        if parts[1] == "server":
            return server_test_rule
    if server_folder(path):
        return server_rule
    return None


def cycle(edges):
    """A cycle of the table as a list of folders, or None."""
    done = set()

    def visit(node, trail):
        if node in trail:
            return trail[trail.index(node):] + [node]
        if node in done:
            return None
        for nxt in sorted(edges.get(node, ())):
            found = visit(nxt, trail + [node])
            if found:
                return found
        done.add(node)
        return None

    for start in sorted(edges):
        found = visit(start, [])
        if found:
            return found
    return None


def sources(root):
    for top in ("src", "server", "tests"):
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/")


def server_edges(root):
    """The folder edges the server's includes make today."""
    edges = {}
    for path in sources(root):
        folder = server_folder(path)
        if folder is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for line in f:
                m = INCLUDE.match(line)
                target = resolve(root, path, m.group(1)) if m else None
                other = server_folder(target) if target else None
                if other and other != folder:
                    edges.setdefault(folder, set()).add(other)
    return edges


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = os.path.abspath(args[0] if args else ".")
    if "--edges" in sys.argv:
        # What the table would be if it followed the code as it is.
        edges = server_edges(root)
        for folder in sorted(edges):
            print(f"{folder}: {' '.join(sorted(edges[folder]))}")
        print("cycle:", cycle(edges))
        return 0
    faults = []
    loop = cycle(SERVER_EDGES)
    if loop:
        faults.append("server folder table has a cycle: " + " -> ".join(loop))
    for path in sources(root):
        rule = rule_for(path)
        if rule is None:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1))
                if target is None:
                    continue   # generated: moc output
                why = rule(path, target)
                if why:
                    faults.append(f"{path}:{number}: includes {target}: {why}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layers")
        return 1
    print("includes follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
