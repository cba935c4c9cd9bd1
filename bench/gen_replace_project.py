#!/usr/bin/env python3
"""Generates a project for the replace benchmark.

    bench/gen_replace_project.py OUT_DIR OCCURRENCES [--units 10]

OUT_DIR receives P.DPR, which names the units U0..U(n-1), and the units,
CR LF text. Each unit holds OCCURRENCES / UNITS lines with the word
"Needle" once each, among four lines without it; the word occurs nowhere
else, in any letter case. OUT_DIR is replaced when it holds an earlier
generated project; any other non-empty folder is left alone.
"""

import argparse
import os
import shutil
import sys

MARKER = ".generated"
CRLF = "\r\n"


def unit_text(index, hits):
    lines = [f"unit U{index};", "", "interface", "", "implementation", "",
             f"procedure Sew{index};", "var", "  Stitches: Integer;",
             "begin", "  Stitches := 0;"]
    for k in range(hits):
        lines += [f"  Inc(Stitches, Needle({k}));",
                  f"  if Stitches > {k * 7 + 3} then",
                  "    Stitches := Stitches div 2;",
                  "  { keep the count in range }",
                  "  Dec(Stitches);"]
    lines += ["end;", "", "end."]
    return CRLF.join(lines) + CRLF


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("occurrences", type=int)
    parser.add_argument("--units", type=int, default=10)
    args = parser.parse_args()
    if args.occurrences % args.units:
        sys.exit("gen_replace_project.py: OCCURRENCES must be a multiple of "
                 "--units")
    out = args.out_dir
    if os.path.isdir(out) and os.listdir(out):
        if not os.path.exists(os.path.join(out, MARKER)):
            sys.exit(f"gen_replace_project.py: {out} is not empty and was "
                     "not generated; left alone")
        shutil.rmtree(out)
    os.makedirs(out)
    names = [f"U{i}" for i in range(args.units)]
    with open(os.path.join(out, "P.DPR"), "w", newline="") as f:
        f.write(CRLF.join(["program P;", "", "uses " + ", ".join(names) + ";",
                           "", "begin", "end."]) + CRLF)
    for i in range(args.units):
        with open(os.path.join(out, f"U{i}.pas"), "w", newline="") as f:
            f.write(unit_text(i, args.occurrences // args.units))
    open(os.path.join(out, MARKER), "w").close()


if __name__ == "__main__":
    main()
