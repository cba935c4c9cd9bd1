#!/usr/bin/env python3
"""Makes the exact-mode benchmark's projects over installed sources.

  gen_exact_projects.py OUT

OUT/castle/CASTLEENGINE.DPR: Castle Game Engine's library
(deprecated_library/castleengine.lpr of Debian castle-game-engine-src),
whose search path names every folder of the engine's sources for Linux
(castle_base.lpk, which would name them, is not in the Debian package),
and fpc.cfg's unit folders.

A project whose sources are not installed is left out with a note on
stderr. The main file is a copy, as the source tree is read-only. (The
lazbuild case reads Lazarus's own lazbuild.lpi, as lazbuild does.)
"""

import glob
import os
import shutil
import sys

CASTLE = "/usr/src/castle-game-engine-7.0"
FPC_UNITS = "/usr/lib/x86_64-linux-gnu/fpc/3.2.2/units/x86_64-linux"


def win(path):
    return "Z:" + path.replace("/", "\\")


def fpc_unit_folders():
    # fpc.cfg's -Fu .../units/$fpctarget/* and .../rtl.
    if not os.path.isdir(FPC_UNITS):
        return []
    return sorted(d for d in glob.glob(FPC_UNITS + "/*") if os.path.isdir(d))


def write_project(folder, name, main, search_path):
    os.makedirs(folder, exist_ok=True)
    shutil.copyfile(main, os.path.join(folder, name + ".DPR"))
    unique = []
    for path in search_path:
        if path not in unique and os.path.isdir(path):
            unique.append(path)
    with open(os.path.join(folder, name + ".DOF"), "w", newline="") as dof:
        dof.write("[Directories]\r\nSearchPath=%s\r\n" %
                  ";".join(win(p) for p in unique))


def castle(out):
    main = os.path.join(CASTLE, "deprecated_library", "castleengine.lpr")
    if not os.path.isfile(main):
        sys.stderr.write("gen_exact_projects.py: %s is not installed "
                         "(castle-game-engine-src); skipping castle\n" % main)
        return
    other = ("windows", "android", "ios", "darwin", "macos", "cocoa", "wince",
             "delphi-only",
             "nintendo_switch", "Demos", "Extras", "deprecated_library")
    folders = []
    for dirpath, dirnames, filenames in os.walk(CASTLE):
        dirnames[:] = sorted(d for d in dirnames if d not in other)
        if any(f.endswith((".pas", ".pp", ".inc")) for f in filenames):
            folders.append(dirpath)
    write_project(os.path.join(out, "castle"), "CASTLEENGINE", main,
                  folders + fpc_unit_folders())


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: gen_exact_projects.py OUT\n")
        return 2
    castle(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
