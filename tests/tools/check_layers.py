#!/usr/bin/env python3
"""Fails on an include that points the wrong way between the layers.

Every quoted include names a file from the repository root, and a folder may
include only from itself and from the layers below it. Usage:
    check_layers.py [REPO_ROOT]
"""
import pathlib
import re
import sys

# Each layer and the layers it may include from (besides itself).
LAYERS = {
    "xml": [],
    "base": [],
    "win32": ["base"],
    "http": ["base", "win32"],
    "game": ["xml", "base"],
    "service/core": ["game", "xml", "base", "http"],
    "service/win": ["service/core", "game", "xml", "base", "http", "win32"],
    "configurator/core": ["game", "xml", "base", "http"],
    "configurator/win": ["configurator/core", "game", "xml", "base", "http", "win32"],
    "tray/core": ["game", "xml", "base"],
    "tray/win": ["tray/core", "game", "xml", "base", "win32"],
}
SOURCE_SUFFIXES = {".h", ".cpp", ".rc", ".in"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative):
    """The longest layer folder that holds the file, or None."""
    best = None
    for layer in LAYERS:
        if relative == layer or relative.startswith(layer + "/"):
            if best is None or len(layer) > len(best):
                best = layer
    return best


def check(root):
    faults = []
    folders = sorted({layer.split("/")[0] for layer in LAYERS} | {"tests", "bench"})
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            own = layer_of(relative)
            if folder in ("service", "configurator", "tray") and own is None:
                faults.append(f"{relative}: outside the program's core/ and win/ folders")
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                line = text.count("\n", 0, match.start()) + 1
                where = f"{relative}:{line}: \"{target}\""
                if not (root / target).is_file():
                    if path.suffix == ".in":
                        continue  # a generated file may include its build-time neighbours
                    faults.append(f"{where} does not name a file from the repository root")
                    continue
                if own is None:
                    continue  # tests and benchmarks may use any layer
                theirs = layer_of(target)
                if theirs is None:
                    faults.append(f"{where} reaches outside the layers")
                elif theirs != own and theirs not in LAYERS[own]:
                    faults.append(f"{where}: {own} may not use {theirs}")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f"layer check: {len(faults)} wrong include(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
