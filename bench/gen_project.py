#!/usr/bin/env python3
"""Generates a synthetic Object Pascal project for the unit-walk benchmark.

    bench/gen_project.py OUT_DIR UNITS [--folders 50] [--seed 1]

OUT_DIR receives P.DPR, P.DOF (SearchPath lists the folders lib00;lib01;...)
and UNITS units spread over the folders. Unit i names units 2i+1 and 2i+2
in its uses clauses, so every unit is reachable from unit 0, which P.DPR
names; each unit also names a few other project units at random and a few
runtime units (Windows, SysUtils, ...) that are not in the project, like a
Delphi project whose library sources are not on its search path. Names in
uses clauses and file names on disk differ in letter case.

The output depends only on UNITS, --folders and --seed, so runs on
different machines read the same text. OUT_DIR is replaced when it holds an
earlier generated project; any other non-empty folder is left alone.
"""

import argparse
import os
import random
import shutil
import sys

MARKER = ".generated"

RUNTIME_UNITS = [
    "Windows", "Messages", "SysUtils", "Classes", "Graphics", "Controls",
    "Forms", "Dialogs", "StdCtrls", "ExtCtrls", "ComCtrls", "Menus", "DB",
    "DBTables", "Printers", "IniFiles", "Registry", "Buttons", "Grids",
]

PREFIXES = [
    "Stock", "Order", "Invoice", "Ledger", "Customer", "Supplier", "Report",
    "Print", "Tax", "Price", "Batch", "Label", "Barcode", "Shelf", "Store",
    "Account", "Payment", "Delivery", "Route", "Vendor", "Item", "Catalog",
    "Audit", "Budget", "Cash", "Discount", "Employee", "Shift", "Till",
]

SUFFIXES = [
    "Data", "Util", "View", "Dlg", "Calc", "Form", "Query", "Cache", "Rules",
    "Codes", "List", "Export", "Import", "Check", "Types", "Consts", "Frame",
    "Edit", "Lookup", "Totals",
]

FORM_SUFFIXES = ("View", "Dlg", "Form", "Frame", "Edit", "Lookup")

# Comment text; none of it may hold the letters of the uses keyword, since
# the scanner would take such a line for a uses clause.
REMARKS = [
    "Totals are kept in whole cents to avoid rounding drift.",
    "Called once per record, so keep it cheap.",
    "The caller owns the list and frees it.",
    "Zero means no limit.",
    "Kept for files written by version 1.x.",
    "Negative amounts are credit notes.",
    "Sorted by code, then by date.",
    "Do not change the order: the report layout depends on it.",
    "Returns -1 when nothing matches.",
    "The codes are upper case in the database.",
    "Checked again by the server; this only saves a round trip.",
    "Week numbers follow the local calendar.",
    "Rounded half away from zero, like the old till software.",
    "An empty name stands for every branch.",
]

CRLF = "\r\n"


def unit_names(count, rng):
    names = []
    for i in range(count):
        prefix = rng.choice(PREFIXES)
        suffix = rng.choice(SUFFIXES)
        names.append(f"{prefix}{suffix}{i}")
    return names


def spelled(name, rng):
    """The name as one source file happens to spell it."""
    r = rng.random()
    if r < 0.6:
        return name
    if r < 0.85:
        return name.lower()
    return name.upper()


def file_name(name, rng):
    r = rng.random()
    if r < 0.6:
        return name + ".pas"
    if r < 0.85:
        return name.lower() + ".pas"
    return name.upper() + ".PAS"


def uses_clause(names, rng):
    """A uses clause over one or more lines, 60 columns or so a line."""
    if not names:
        return []
    lines = ["uses"]
    line = " "
    for k, name in enumerate(names):
        item = " " + name + ("," if k + 1 < len(names) else ";")
        if len(line) + len(item) > 60 and line.strip():
            lines.append(line)
            line = " "
        line += item
    lines.append(line)
    # Now and then a one-line clause, as older code has it.
    if len(lines) == 2 and rng.random() < 0.5:
        return ["uses" + lines[1][1:]]
    return lines


def routine(unit, k, used_projects, rng):
    """One routine of `unit`: its declaration line and its body lines."""
    kind = rng.randrange(4)
    name = f"{unit}{['Total', 'Check', 'Format', 'Update'][kind]}{k}"
    body = []
    if rng.random() < 0.5:
        body.append("{ " + rng.choice(REMARKS) + " }")
    if kind == 0:
        decl = f"function {name}(First, Last: Integer): Integer;"
        body += [decl, "var", "  I: Integer;", "begin", "  Result := 0;",
                 "  for I := First to Last do",
                 f"    Inc(Result, I mod {rng.randint(3, 97)});"]
        if used_projects and rng.random() < 0.7:
            other = rng.choice(used_projects)
            body.append(f"  Inc(Result, {other}Total0(First, Last));")
        body += ["end;"]
    elif kind == 1:
        decl = f"function {name}(const Code: string): Boolean;"
        longest = rng.randint(4, 12)
        body += [decl, "begin",
                 f"  // codes are {longest} characters at most",
                 f"  Result := (Code <> '') and (Length(Code) <= {longest});",
                 "  if Result and (Code[1] = '#') then",
                 "    Result := False;", "end;"]
    elif kind == 2:
        decl = f"function {name}(Amount: Currency): string;"
        body += [decl, "begin",
                 "  if Amount < 0 then",
                 "    Result := '(' + FormatFloat('#,##0.00', -Amount) + ')'",
                 "  else",
                 "    Result := FormatFloat('#,##0.00', Amount);", "end;"]
    else:
        decl = f"procedure {name}(List: TStrings; const Prefix: string);"
        body += [decl, "var", "  I: Integer;", "begin",
                 "  List.BeginUpdate;", "  try",
                 "    for I := 0 to List.Count - 1 do",
                 "      if Copy(List[I], 1, Length(Prefix)) <> Prefix then",
                 "        List[I] := Prefix + List[I];", "  finally",
                 "    List.EndUpdate;", "  end;", "end;"]
    return decl, body


def unit_text(index, names, children, extras, rng):
    name = names[index]
    project_used = children + extras
    rng.shuffle(project_used)
    runtime = rng.sample(RUNTIME_UNITS, rng.randint(2, 5))
    if "SysUtils" not in runtime:
        runtime.insert(0, "SysUtils")
    if "Classes" not in runtime:
        runtime.insert(0, "Classes")
    # Runtime units mostly above, project units on either side.
    split = rng.randint(0, len(project_used))
    interface_used = runtime + [names[j] for j in project_used[:split]]
    impl_used = [names[j] for j in project_used[split:]]
    if rng.random() < 0.3:
        impl_used.append(rng.choice(["Printers", "IniFiles", "Registry"]))
    is_form = name.endswith(FORM_SUFFIXES)

    target = rng.randint(40, 150)
    lines = [f"unit {name};", ""]
    lines.append("{ " + name + ": " + rng.choice(REMARKS) + " }")
    lines += ["", "interface", ""]
    lines += uses_clause([spelled(n, rng) for n in interface_used], rng)
    lines += ["", "const", f"  {name}Version = {rng.randint(1, 9)};",
              f"  Max{name}Items = {rng.randint(10, 5000)};", "", "type"]
    if is_form:
        lines += [f"  T{name} = class(TForm)", "    CodeEdit: TEdit;",
                  "    OKButton: TButton;",
                  "    procedure OKButtonClick(Sender: TObject);", "  end;"]
    else:
        lines += [f"  T{name}Rec = record", "    Id: Integer;",
                  "    Code: string[12];", "    Amount: Currency;", "  end;"]
    lines.append("")

    # The implementation part's opening and the unit's end, so that the
    # routines can fill the file up to its target size.
    impl_head = ["", "implementation", ""]
    if impl_used:
        impl_head += uses_clause([spelled(n, rng) for n in impl_used], rng)
        impl_head.append("")
    if is_form:
        impl_head += ["{$R *.DFM}", "",
                      f"procedure T{name}.OKButtonClick(Sender: TObject);",
                      "begin", "  if CodeEdit.Text <> '' then",
                      "    ModalResult := mrOK;", "end;", ""]
    ending = []
    if rng.random() < 0.2:
        ending += ["{$IFDEF DEBUG}", "initialization",
                   f"  Assert({name}Version > 0);", "{$ENDIF}"]
    ending.append("end.")

    # Every unit has a Total0 routine, so that its users can call one.
    total0 = f"function {name}Total0(First, Last: Integer): Integer;"
    routines = [(total0, [total0, "begin",
                          f"  Result := (Last - First) * {rng.randint(2, 9)};",
                          "end;"])]
    used_names = [names[j] for j in project_used]
    size = len(lines) + len(impl_head) + len(ending) + 1 + 5
    while True:
        decl, body = routine(name, len(routines), used_names, rng)
        if size + 1 + len(body) + 1 > target and len(routines) > 1:
            break
        routines.append((decl, body))
        size += 1 + len(body) + 1

    lines += [decl for decl, _ in routines]
    lines += impl_head
    for _, body in routines:
        lines += body + [""]
    lines += ending
    for line in lines:
        if "USES" in line.upper() and not line.startswith("uses"):
            raise AssertionError(f"{name}: stray keyword in {line!r}")
    return CRLF.join(lines) + CRLF


def dof_text(folders):
    search_path = ";".join(folders)
    lines = [
        "[Compiler]", "A=1", "B=0", "C=1", "D=1", "H=1", "I=1", "J=1",
        "O=1", "P=1", "V=1", "X=1", "ShowHints=1", "ShowWarnings=1",
        "[Linker]", "MapFile=0", "ConsoleApp=1", "MinStackSize=16384",
        "MaxStackSize=1048576", "ImageBase=4194304",
        "[Directories]", "OutputDir=", "UnitOutputDir=dcu",
        f"SearchPath={search_path}", "Packages=", "Conditionals=",
    ]
    return CRLF.join(lines) + CRLF


def dpr_text(names, roots, rng):
    used = ["Forms", "SysUtils"] + [spelled(names[i], rng) for i in roots]
    lines = ["program P;", ""]
    lines += uses_clause(used, rng)
    lines += ["", "{$R *.RES}", "", "begin", "  Application.Initialize;",
              "  Application.Run;", "end."]
    return CRLF.join(lines) + CRLF


def generate(out_dir, count, folder_count, seed):
    rng = random.Random(seed)
    names = unit_names(count, rng)
    folders = [f"lib{f:02d}" for f in range(folder_count)]

    if os.path.isdir(out_dir) and os.listdir(out_dir):
        if not os.path.exists(os.path.join(out_dir, MARKER)):
            sys.exit(f"{out_dir} is not empty and was not generated here")
        shutil.rmtree(out_dir)
    for folder in folders:
        os.makedirs(os.path.join(out_dir, folder))

    for i in range(count):
        children = [j for j in (2 * i + 1, 2 * i + 2) if j < count]
        wanted = rng.randint(3, 8)
        extras = set()
        while len(children) + len(extras) < min(wanted, count - 1):
            j = rng.randrange(count)
            if j != i and j not in children:
                extras.add(j)
        text = unit_text(i, names, children, sorted(extras), rng)
        path = os.path.join(out_dir, rng.choice(folders),
                            file_name(names[i], rng))
        with open(path, "w", newline="") as f:
            f.write(text)

    roots = [0] + rng.sample(range(count), min(4, count))
    roots = list(dict.fromkeys(roots))
    with open(os.path.join(out_dir, "P.DPR"), "w", newline="") as f:
        f.write(dpr_text(names, roots, rng))
    with open(os.path.join(out_dir, "P.DOF"), "w", newline="") as f:
        f.write(dof_text(folders))
    with open(os.path.join(out_dir, MARKER), "w") as f:
        f.write(f"units={count} folders={folder_count} seed={seed}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("units", type=int)
    parser.add_argument("--folders", type=int, default=50)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.units < 1 or not 1 <= args.folders <= 100:
        parser.error("need at least 1 unit and 1 to 100 folders")
    generate(args.out_dir, args.units, args.folders, args.seed)


if __name__ == "__main__":
    main()
