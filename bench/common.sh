# Sourced by the benchmark scripts, with $script set to the script's name:
# reads their options (--install, --reps N, --cold) into $install, $reps and
# $cold, sets
# $repo, $build (BUILD_DIR, or build/) and $out (bench/out/), and stops
# with a message when the build has not been configured.

usage() {
  echo "usage: bench/$script [--install] [--reps N] [--cold]" >&2
  exit 2
}

install=0
reps=7
cold=0
while (($#)); do
  case $1 in
    --install) install=1 ;;
    --cold) cold=1 ;;
    --reps)
      (($# >= 2)) || usage
      reps=$2
      shift
      ;;
    *) usage ;;
  esac
  shift
done

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$repo/build}
out=$repo/bench/out

if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "$script: no build in $build; configure it first:" \
    "cmake --preset default" >&2
  exit 1
fi
