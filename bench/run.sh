#!/usr/bin/env bash
# Times a real Twyn, driven through the harness, side by side with rsync -rt and cp -rp on the
# same trees, and prints medians, ratios and the Twyn's peak memory.
#
#   bench/run.sh [--runs N] [--harness PATH] [--small-only]
#
# Trees: 20 directories x 300 files of 4 KiB, and 20 files of 32 MiB. Needs about 1.4 GiB of
# free space in $TMPDIR (or /tmp).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runs=3
harness="$root/build/app/tandrell-harness"
small_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --harness) harness="$2"; shift 2 ;;
    --small-only) small_only=1; shift ;;
    *) echo "usage: $0 [--runs N] [--harness PATH] [--small-only]" >&2; exit 2 ;;
  esac
done
[ -x "$harness" ] || { echo "no harness at $harness: build first (scripts/build.sh)" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/tandrell-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# --- trees ---------------------------------------------------------------------------------
make_small_tree() {  # DIR: 20 directories (DIR and 19 below it) of 300 files of 4 KiB
  local dir="$1" d
  for d in "" $(seq -f "sub%02g" 1 19); do
    mkdir -p "$dir/$d"
    head -c $((4096 * 300)) /dev/urandom | split -b 4096 -a 3 -d --additional-suffix=.dat - "$dir/$d/f"
  done
}

make_large_tree() {  # DIR: 20 files of 32 MiB
  local dir="$1" i
  mkdir -p "$dir"
  for i in $(seq -f "%02g" 1 20); do head -c $((32 << 20)) /dev/urandom > "$dir/big$i.dat"; done
}

# --- runners -------------------------------------------------------------------------------
# Writes the settings for a Twyn of c:\src (Dir 1 with all subdirectories) onto drive D:.
write_settings() {  # SETTINGSDIR BACKUP(0|1)
  mkdir -p "$1"
  cat > "$1/TANDRELL.INI" <<INI
[TANDRELL]
TwynOnly=0
Add1To2=1
AddBothWays=0
CleanUp=0
ConfirmEveryFile=0
CreateBackup=$2
CreateNewDir=1
SelectSeparate=0
UseDir1=0
UseDir1And=1
UseSubOnly=0
UseBatchFile=0
Incl=0
Excl=1
ExtString=
Path1=c:\\src
Path2=d:\\src
INI
}

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc -l; }

# twyn CDIR DDIR BACKUP -> prints seconds; records peak memory in $work/peak
twyn() {
  local c="$1" d="$2" backup="$3" settings="$work/settings" t
  write_settings "$settings" "$backup"
  mkdir -p "$d/src"
  t=$(now)
  printf 'click 111\nkey enter\nclick 1\n' |
    /usr/bin/time -f "%M" -o "$work/peak" "$harness" --settings "$settings" \
      --drive "c=$c" --drive "d=$d" > /dev/null
  elapsed "$t"
}

timed() { local t; t=$(now); "$@" > /dev/null; elapsed "$t"; }

median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

declare -A result
peak_kib=0
note_peak() { local p; p=$(cat "$work/peak"); [ "$p" -gt "$peak_kib" ] && peak_kib=$p; return 0; }

bench_case() {  # NAME SRC-ROOT (holding src/)
  local name="$1" src="$2" i
  local fresh=() noop=() update=() rs_fresh=() rs_noop=() cp_fresh=()
  for i in $(seq 1 "$runs"); do
    rm -rf "$work/d" "$work/r" "$work/cp"; sync
    fresh+=("$(twyn "$src" "$work/d" 0)"); note_peak
    noop+=("$(twyn "$src" "$work/d" 0)"); note_peak
    # Every file of Dir 1 becomes newer: an update with backups.
    find "$src/src" -type f -exec touch {} +
    update+=("$(twyn "$src" "$work/d" 1)"); note_peak
    rs_fresh+=("$(timed rsync -rt "$src/src/" "$work/r/")")
    rs_noop+=("$(timed rsync -rt "$src/src/" "$work/r/")")
    cp_fresh+=("$(timed cp -rp "$src/src" "$work/cp")")
  done
  result[$name.fresh]=$(printf '%s\n' "${fresh[@]}" | median)
  result[$name.noop]=$(printf '%s\n' "${noop[@]}" | median)
  result[$name.update]=$(printf '%s\n' "${update[@]}" | median)
  result[$name.rsync]=$(printf '%s\n' "${rs_fresh[@]}" | median)
  result[$name.rsyncnoop]=$(printf '%s\n' "${rs_noop[@]}" | median)
  result[$name.cp]=$(printf '%s\n' "${cp_fresh[@]}" | median)
}

ratio() { echo "scale=2; $1 / $2" | bc -l; }

echo "building trees in $work ..."
make_small_tree "$work/small/src"
# Trees a user twyns were not written in the last instant: let the folders' stamps settle.
sleep 3
bench_case small "$work/small"
if [ "$small_only" -eq 0 ]; then
  make_large_tree "$work/large/src"
  sleep 3
  bench_case large "$work/large"
fi

printf '\nmedian seconds of %d runs (ratio: Twyn / other tool; below 1 is faster)\n' "$runs"
printf '%-34s %9s %9s %9s\n' "case" "Twyn" "other" "ratio"
show() { printf '%-34s %9.3f %9.3f %9s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }
show "small: fresh copy vs rsync -rt" "${result[small.fresh]}" "${result[small.rsync]}"
show "small: fresh copy vs cp -rp" "${result[small.fresh]}" "${result[small.cp]}"
show "small: nothing to do vs rsync -rt" "${result[small.noop]}" "${result[small.rsyncnoop]}"
show "small: update+backups vs rsync -rt" "${result[small.update]}" "${result[small.rsync]}"
if [ "$small_only" -eq 0 ]; then
  show "large: fresh copy vs rsync -rt" "${result[large.fresh]}" "${result[large.rsync]}"
  show "large: fresh copy vs cp -rp" "${result[large.fresh]}" "${result[large.cp]}"
  show "large: nothing to do vs rsync -rt" "${result[large.noop]}" "${result[large.rsyncnoop]}"
  show "large: update+backups vs cp -rp" "${result[large.update]}" "${result[large.cp]}"
fi
printf 'peak memory of the Twyn: %.1f MiB\n' "$(echo "$peak_kib / 1024" | bc -l)"
