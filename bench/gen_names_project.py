#!/usr/bin/env python3
"""Generates a project whose one uses clause names many units that exist
nowhere, like a generated or vendored unit list, for the sorted-list
scaling case of the unit-walk benchmark.

    bench/gen_names_project.py OUT_DIR NAMES [--seed 1]

OUT_DIR receives P.DPR only. The names come in a shuffled order, so each
one lands at a random place of the sorted list of missing units. The
output depends only on NAMES and --seed. OUT_DIR is replaced when it holds
an earlier generated project; any other non-empty folder is left alone.
"""

import argparse
import os
import random
import shutil
import sys

MARKER = ".generated"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("names", type=int)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    if os.path.isdir(args.out_dir) and os.listdir(args.out_dir):
        if not os.path.exists(os.path.join(args.out_dir, MARKER)):
            sys.exit(f"{args.out_dir}: not empty and not generated; left alone")
        shutil.rmtree(args.out_dir)
    os.makedirs(args.out_dir)

    names = [f"Vendor{i:07d}" for i in range(args.names)]
    random.Random(args.seed).shuffle(names)
    with open(os.path.join(args.out_dir, "P.DPR"), "w", newline="\r\n") as f:
        f.write("program P;\n\nuses\n")
        f.write(",\n".join("  " + name for name in names))
        f.write(";\n\nbegin\nend.\n")
    open(os.path.join(args.out_dir, MARKER), "w").close()


if __name__ == "__main__":
    main()
