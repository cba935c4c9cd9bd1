# Sourced by the benchmark scripts: makes $out/fpc/PP.DPR, a project over
# the Free Pascal compiler of Debian package fpc-source-3.2.2, installing
# the package first when $install is 1. Sets $fpc_project to the project,
# or to "" (with a note on stderr) when the sources are not installed.
# Makes $out/fpide/FP.DPR as well, and sets $fpide_project to it: the text
# mode IDE (packages/ide/fp.pas), whose search path names the 8 folders of
# its units found in the sources (345 units, 578 missing), a walk with a
# long search path.
#
# The project's folder cannot be the read-only source tree, so PP.DPR is a
# copy of the main file and PP.DOF points at the sources. The folders are
# those compiler/Makefile.fpc gives an x86_64 compiler: x86_64 and systems
# (COMPILERSOURCEDIR), x86 (-Fux86) and the compiler folder itself. Other
# processors' folders, llvm and utils are not part of that compiler, and
# the runtime library comes precompiled, so its units stay missing like
# the VCL's in a Delphi project.

# Installs Debian packages, through sudo when not root.
apt_install() {
  if ((EUID == 0)); then
    apt-get install -y "$@"
  else
    sudo apt-get install -y "$@"
  fi
}

fpc=/usr/share/fpcsrc/3.2.2
if [[ ! -f $fpc/compiler/pp.pas && $install == 1 ]]; then
  apt_install fpc-source-3.2.2
fi
fpc_project=
fpide_project=
if [[ -f $fpc/compiler/pp.pas ]]; then
  mkdir -p "$out/fpc"
  cp "$fpc/compiler/pp.pas" "$out/fpc/PP.DPR"
  win=Z:${fpc//\//\\}\\compiler
  printf '[Directories]\r\nOutputDir=\r\nUnitOutputDir=\r\nSearchPath=%s\r\n' \
    "$win\\x86_64;$win\\x86;$win\\systems;$win" >"$out/fpc/PP.DOF"
  fpc_project=$out/fpc/PP.DPR

  mkdir -p "$out/fpide"
  cp "$fpc/packages/ide/fp.pas" "$out/fpide/FP.DPR"
  search_path=
  for folder in packages/ide packages/fv/src compiler compiler/x86_64 \
    compiler/x86 compiler/systems packages/regexpr/src packages/chm/src; do
    search_path+="${search_path:+;}Z:${fpc//\//\\}\\${folder//\//\\}"
  done
  printf '[Directories]\r\nOutputDir=\r\nUnitOutputDir=\r\nSearchPath=%s\r\n' \
    "$search_path" >"$out/fpide/FP.DOF"
  fpide_project=$out/fpide/FP.DPR
else
  echo "$(basename "$0"): $fpc is not installed (Debian package" \
    "fpc-source-3.2.2); skipping the fpc-3.2.2 case. --install installs it." >&2
fi
