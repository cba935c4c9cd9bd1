#!/usr/bin/env python3
"""Makes the exact-mode benchmark's projects over installed sources.

  gen_exact_projects.py OUT

OUT/lazbuild/LAZBUILD.DPR: Lazarus's lazbuild.lpr (Debian lazarus-ide),
with a .DOF whose search path is what lazbuild hands the compiler for its
.lpi: the project's own folders, those of the packages it requires (read
from their .lpk files, for Linux, x86_64 and the nogui widget set), and
the unit folders of fpc.cfg, where the runtime library lies precompiled.

OUT/castle/CASTLEENGINE.DPR: Castle Game Engine's library
(deprecated_library/castleengine.lpr of Debian castle-game-engine-src),
whose search path names every folder of the engine's sources for Linux
(castle_base.lpk, which would name them, is not in the Debian package),
and fpc.cfg's unit folders.

A project whose sources are not installed is left out with a note on
stderr. The main files are copies, as the source trees are read-only.
"""

import glob
import os
import shutil
import sys
import xml.etree.ElementTree as ET

LAZARUS = "/usr/lib/lazarus/2.2.6"
CASTLE = "/usr/src/castle-game-engine-7.0"
FPC_UNITS = "/usr/lib/x86_64-linux-gnu/fpc/3.2.2/units/x86_64-linux"
MACROS = {"TargetOS": "linux", "TargetCPU": "x86_64", "LCLWidgetType": "nogui"}


def win(path):
    return "Z:" + path.replace("/", "\\")


def expand(value):
    for name, text in MACROS.items():
        value = value.replace("$(" + name + ")", text)
    return value


def folders_of(base, value):
    result = []
    for entry in expand(value or "").replace("\\", "/").split(";"):
        entry = entry.strip()
        if entry and "$(" not in entry:
            result.append(os.path.normpath(os.path.join(base, entry)))
    return result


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


def lazbuild(out):
    lpi = os.path.join(LAZARUS, "ide", "lazbuild.lpi")
    if not os.path.isfile(lpi):
        sys.stderr.write("gen_exact_projects.py: %s is not installed "
                         "(lazarus-ide); skipping lazbuild\n" % lpi)
        return
    packages = {}
    for lpk in glob.glob(LAZARUS + "/**/*.lpk", recursive=True):
        packages.setdefault(os.path.basename(lpk)[:-4].lower(), lpk)

    def search_paths(options, base):
        paths = options.find("SearchPaths") if options is not None else None
        if paths is None:
            return [], []
        get = lambda tag: (paths.find(tag).get("Value")
                           if paths.find(tag) is not None else "")
        return (folders_of(base, get("OtherUnitFiles")),
                folders_of(base, get("IncludeFiles")))

    ide = os.path.dirname(lpi)
    root = ET.parse(lpi).getroot()
    units, includes = search_paths(root.find("CompilerOptions"), ide)
    folders = [ide] + units + includes
    todo = [p.get("Value") for p in root.iter("PackageName")]
    done = set()
    while todo:
        name = todo.pop(0).lower()
        if name in done or name not in packages:
            continue
        done.add(name)
        lpk = packages[name]
        base = os.path.dirname(lpk)
        package = ET.parse(lpk).getroot().find("Package")
        units, includes = search_paths(package.find("CompilerOptions"), base)
        folders += [base] + units + includes
        required = package.find("RequiredPkgs")
        if required is not None:
            todo += [p.get("Value") for p in required.iter("PackageName")]
    write_project(os.path.join(out, "lazbuild"), "LAZBUILD",
                  os.path.join(ide, "lazbuild.lpr"),
                  folders + fpc_unit_folders())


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
    lazbuild(sys.argv[1])
    castle(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
