#!/usr/bin/env bash
# Times a real Twyn, driven through the harness, side by side with rsync -rt and cp -rp on the
# same trees, and prints medians, ratios, the Twyn's peak memory and its system calls per file.
# Beside them it times the bare loop of a crash-safe copy of the small files (bench/copy_floor.cpp):
# the least a fresh Twyn of them can cost here.
# With --gui it also times the same fresh Twyn in the real Qt window under Xvfb and openbox.
#
#   bench/run.sh [--runs N] [--small-only] [--gui] [--no-strace]
#                [--harness PATH] [--program PATH]
#
#   --runs N       timed runs of each case (default 3); the medians are reported
#   --small-only   only the tree of small files
#   --gui          also the real window: Enter on Twyn to the "Done" box, and start to the main
#                  window mapped (needs Xvfb, openbox, xdotool, xprop)
#   --no-strace    skip the untimed runs under strace
#
# Trees: 20 directories x 300 files of 4 KiB, and 20 files of 32 MiB. Needs about 1.4 GiB of
# free space in $TMPDIR (or /tmp).
#
# Every Twyn counts only when it did the whole job: exit status 0, a transcript (or, in the real
# window, a set of windows) with the "Done" box and no message box, and Dir 2 equal to Dir 1
# afterwards (names, sizes, bytes, modification times to the second). Anything else stops the
# script with status 1 and says why.
set -euo pipefail
export LC_ALL=C

root="$(cd "$(dirname "$0")/.." && pwd)"
runs=3
harness="$root/build/app/tandrell-harness"
program="$root/build/app/tandrell"
small_only=0
gui=0
use_strace=1
usage="usage: $0 [--runs N] [--small-only] [--gui] [--no-strace] [--harness PATH] [--program PATH]"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="${2:?$usage}"; shift 2 ;;
    --harness) harness="${2:?$usage}"; shift 2 ;;
    --program) program="${2:?$usage}"; shift 2 ;;
    --small-only) small_only=1; shift ;;
    --gui) gui=1; shift ;;
    --no-strace) use_strace=0; shift ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
[ -x "$harness" ] || { echo "no harness at $harness: build first (scripts/build.sh)" >&2; exit 2; }
need=(rsync cp awk diff find /usr/bin/time "${CXX:-c++}")
[ "$use_strace" -eq 1 ] && need+=(strace)
if [ "$gui" -eq 1 ]; then
  [ -x "$program" ] || { echo "no program at $program: build first (scripts/build.sh)" >&2; exit 2; }
  need+=(Xvfb openbox xdotool xprop stdbuf)
fi
for tool in "${need[@]}"; do
  command -v "$tool" > /dev/null ||
    { echo "$tool is missing: scripts/install-deps.sh installs it" >&2; exit 2; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/tandrell-bench-XXXXXX")"
gui_pids=()  # the program, openbox and Xvfb while --gui runs, stopped on the way out
cleanup() {
  local pid
  for pid in "${gui_pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  for pid in "${gui_pids[@]}"; do wait "$pid" 2> /dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {  # WHAT...: a run that must not count; stops the benchmark
  echo >&2
  echo "bench: FAILED: $*" >&2
  exit 1
}

progress() { printf '[%4ds] %s\n' "$SECONDS" "$*" >&2; }

# Seconds since T0 (an $EPOCHREALTIME), and other arithmetic on decimals.
since() { awk -v a="$EPOCHREALTIME" -v b="$1" 'BEGIN { printf "%.6f", a - b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.0f", s * 1000 }'; }
median() { sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# --- trees ---------------------------------------------------------------------------------
# Every stamp of Dir 1 is set to a moment well in the past, with a fraction of a second and an
# odd second, so a copy that loses or rounds the seconds shows in the comparison. Each update
# round moves them forward by 10 s: always clearly newer than the last copy, never in the future.
stamp_base=$(( $(date +%s) - 86400 ))
stamp_base=$(( stamp_base | 1 ))
stamp_round=0
stamp_files() {  # DIR: sets the stamp of every file below DIR to the current round's
  find "$1" -type f -exec touch -d "@$(( stamp_base + 10 * stamp_round )).5" {} +
}

# DIR: 20 directories (DIR and 19 below it) of 300 files of 4 KiB. That is exactly as much as
# one Twyn takes (20 directories, 300 files in each); a refusal ("Capacity Exceeded") fails the
# benchmark instead of passing for a fast run.
make_small_tree() {
  local dir="$1" d
  for d in "" $(seq -f "sub%02g" 1 19); do
    mkdir -p "$dir/$d"
    head -c $((4096 * 300)) /dev/urandom | split -b 4096 -a 3 -d --additional-suffix=.dat - "$dir/$d/f"
  done
  stamp_files "$dir"
}

make_large_tree() {  # DIR: 20 files of 32 MiB
  local dir="$1" i
  mkdir -p "$dir"
  for i in $(seq -f "%02g" 1 20); do head -c $((32 << 20)) /dev/urandom > "$dir/big$i.dat"; done
  stamp_files "$dir"
}

# One line per entry below DIR: type, path, and for files the size and the stamp to the second.
listing() {
  (cd "$1" && find . -mindepth 1 \( -type f -printf 'f\t%P\t%s\t%T@\n' \) -o -printf '%y\t%P\n') |
    awk -F'\t' -v OFS='\t' '$1 == "f" { sub(/\..*/, "", $4) } { print }' | sort
}

# Dir 2 must hold exactly what Dir 1 holds: the same names, sizes, stamps to the second and
# bytes. BACKUPS=1: besides, one backup ("~" name) of every file, of the same size, and nothing
# else.
compare_trees() {  # SRC DST BACKUPS WHAT
  local src="$1" dst="$2" backups="$3" what="$4"
  listing "$src" > "$work/list1"
  listing "$dst" > "$work/list2.all"
  # A backup's name is the file's with its last three characters replaced by "~" and the
  # first two of them: f000.dat -> f000.~da.
  grep -v -P '^f\t[^\t]*~[^/\t]{2}\t' "$work/list2.all" > "$work/list2" || true
  if ! cmp -s "$work/list1" "$work/list2"; then
    diff "$work/list1" "$work/list2" | head -20 >&2
    fail "$what: Dir 2 differs from Dir 1 in names, sizes or stamps (< Dir 1, > Dir 2; first lines above)"
  fi
  if [ "$backups" -eq 1 ]; then
    awk -F'\t' -v OFS='\t' '$1 == "f" {
        n = $2; k = length(n); n = substr(n, 1, k - 3) "~" substr(n, k - 2, 2)
        print $1, n, $3 }' "$work/list1" | sort > "$work/backups.want"
    grep -P '^f\t[^\t]*~[^/\t]{2}\t' "$work/list2.all" | cut -f1-3 | sort > "$work/backups.got" || true
    if ! cmp -s "$work/backups.want" "$work/backups.got"; then
      diff "$work/backups.want" "$work/backups.got" | head -20 >&2
      fail "$what: the backups in Dir 2 are not one of every file (< expected, > found)"
    fi
  elif grep -q -P '^f\t[^\t]*~[^/\t]{2}\t' "$work/list2.all"; then
    fail "$what: backups in Dir 2 where none were asked for"
  fi
  if ! diff -r -q -x '*~??' "$src" "$dst" > "$work/bytes" 2>&1; then
    head -20 "$work/bytes" >&2
    fail "$what: the bytes of Dir 2 differ from Dir 1"
  fi
}

# Device, inode and stamp of every file below DIR: a Twyn with nothing to do must leave them.
identities() { (cd "$1" && find . -type f -printf '%P %D %i %T@\n') | sort; }

# --- the Twyn through the harness -----------------------------------------------------------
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

# The user presses Twyn, then Enter on "Done", then Done in the main window.
printf 'click 111\nkey enter\nclick 1\n' > "$work/script"

# A harness run did the whole Twyn: status 0, its transcript ends the script cleanly, the "Done"
# box came, and no other window or message box (a refusal, an error, a failed copy) did.
check_transcript() {  # STATUS TRANSCRIPT WHAT
  local rc="$1" t="$2" what="$3" bad
  bad=$(grep -E '^(message |-> |mismatch |exhausted )' "$t" | head -5 || true)
  [ -z "$bad" ] || fail "$what: the program said:"$'\n'"$bad"
  bad=$(grep -E '^window ' "$t" |
        grep -v -E '^window (DIALOG_TANDREL(SEP|DIR1|BAT)|DIALOG_TRANSFERSTATUS|DIALOG_BACKUPSTATUS|DIALOG_DONE) ' |
        head -5 || true)
  [ -z "$bad" ] || fail "$what: unexpected windows:"$'\n'"$bad"
  [ "$rc" -eq 0 ] || fail "$what: the harness ended with status $rc; transcript ends:"$'\n'"$(tail -5 "$t")"
  grep -q -x 'window DIALOG_DONE "Done"' "$t" || fail "$what: no \"Done\" box in the transcript"
  [ "$(tail -n 1 "$t")" = "exit 0" ] || fail "$what: the transcript does not end with exit 0"
}

# harness_twyn CDIR DDIR BACKUP WHAT [WRAPPER...]: one Twyn; the seconds in $secs, the
# transcript in $work/transcript. The time includes the program's start and end.
secs=0
harness_twyn() {
  local c="$1" d="$2" backup="$3" what="$4" t0 rc=0
  shift 4
  write_settings "$work/settings" "$backup"
  mkdir -p "$d/src"
  t0=$EPOCHREALTIME
  "$@" "$harness" --settings "$work/settings" --drive "c=$c" --drive "d=$d" \
    --script "$work/script" > "$work/transcript" 2> "$work/stderr" || rc=$?
  secs=$(since "$t0")
  check_transcript "$rc" "$work/transcript" "$what"
}

peak_kib=0
timed_twyn() {  # CDIR DDIR BACKUP WHAT: harness_twyn under /usr/bin/time, noting the peak memory
  harness_twyn "$@" /usr/bin/time -f "%M" -o "$work/peak"
  local p
  p=$(tail -n 1 "$work/peak")
  [ "$p" -gt "$peak_kib" ] && peak_kib=$p
  return 0
}

timed() {  # COMMAND...: its seconds in $secs
  local t0
  t0=$EPOCHREALTIME
  "$@" > /dev/null || fail "$* ended with status $?"
  secs=$(since "$t0")
}

# --- the Twyn in the real window ------------------------------------------------------------
# Xvfb on a free display, openbox on it, and a watcher of the window manager's list of client
# windows. The watcher stamps each change of the list as it comes, so no polling delay enters
# a time (xdotool's own --sync polls only every half second).
gui_display=""
gui_start() {
  local deadline
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" \
    > "$work/xvfb.log" 2>&1 &
  gui_pids+=($!)
  deadline=$(( SECONDS + 20 ))
  until [ -s "$work/display" ]; do
    [ $SECONDS -lt $deadline ] || fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
    sleep 0.05
  done
  gui_display=":$(head -n 1 "$work/display")"
  export DISPLAY="$gui_display"
  openbox --sm-disable > "$work/openbox.log" 2>&1 &
  gui_pids+=($!)
  until xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id'; do
    [ $SECONDS -lt $deadline ] || fail "openbox did not start: $(tail -3 "$work/openbox.log")"
    sleep 0.05
  done
  # Ends by itself when Xvfb goes.
  coproc WATCH {
    stdbuf -oL xprop -root -spy _NET_CLIENT_LIST 2> /dev/null |
      while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done
  }
  # The program's settings: $XDG_CONFIG_HOME/tandrell/TANDRELL.INI and its drives folder.
  mkdir -p "$work/xdg/tandrell/drives" "$work/runtime"
  chmod 700 "$work/runtime"
}

# Reads the watcher until a list of client windows, changed after T0, holds a window named
# NAME (PRESENT=1) or none (PRESENT=0). Any window not among the program's expected ones (the
# main window, the progress boxes, "Done") fails the run: a message box, a refusal, an error.
# Sets $event_time to the moment of that change and $event_window to the window found.
declare -A window_name
event_time=0
event_window=""
gui_wait() {  # NAME PRESENT T0 TIMEOUT WHAT
  local name="$1" present="$2" t0="$3" timeout="$4" what="$5"
  local deadline=$(( SECONDS + timeout )) ts line id found rc
  while :; do
    [ $SECONDS -lt $deadline ] ||
      fail "$what: the windows did not change as expected within $timeout s (waiting for \"$name\")"
    rc=0
    IFS=' ' read -r -t 1 -u "${WATCH[0]}" ts line || rc=$?
    if [ $rc -gt 128 ]; then  # nothing new for a second: is the program still there?
      kill -0 "$gui_pid" 2> /dev/null ||
        fail "$what: the program ended while waiting for \"$name\": $(tail -3 "$work/program.log")"
      continue
    fi
    [ $rc -eq 0 ] || fail "$what: the watcher of the windows ended"
    # A change from before T0 belongs to an earlier step.
    awk -v a="$ts" -v b="$t0" 'BEGIN { exit !(a >= b) }' || continue
    found=""
    for id in $(grep -o -E '0x[0-9a-f]+' <<< "$line" || true); do
      if [ -z "${window_name[$id]+set}" ]; then
        window_name[$id]=$(xdotool getwindowname "$id" 2> /dev/null || echo "?")
      fi
      case "${window_name[$id]}" in
        "Tandrell 3.0" | "Twyn Status" | "Creating Backups" | "Done") ;;
        "?") ;;  # gone again before its name could be read
        *) fail "$what: the program showed a window \"${window_name[$id]}\"" ;;
      esac
      [ "${window_name[$id]}" = "$name" ] && found=$id
    done
    if { [ "$present" -eq 1 ] && [ -n "$found" ]; } || { [ "$present" -eq 0 ] && [ -z "$found" ]; }; then
      event_time=$ts
      event_window=$found
      return 0
    fi
  done
}

# One fresh Twyn in the real window: start, wait for the main window, Enter (Twyn), wait for
# "Done", Enter, Escape (ends the program). Sets $gui_map (start to main window mapped),
# $gui_secs (Enter to "Done") and notes the peak memory in $gui_peak_kib.
gui_map=0
gui_secs=0
gui_pid=0
gui_peak_kib=0
gui_twyn() {  # CDIR DDIR WHAT
  local c="$1" d="$2" what="$3" t0 t1 pid main rc=0 deadline p
  local cfg="$work/xdg/tandrell"
  write_settings "$cfg" 0
  rm -f "$cfg/drives/"*
  ln -s "$c" "$cfg/drives/c:"
  ln -s "$d" "$cfg/drives/d:"
  mkdir -p "$d/src"
  window_name=()
  t0=$EPOCHREALTIME
  env -u WAYLAND_DISPLAY DISPLAY="$gui_display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/xdg" \
    XDG_RUNTIME_DIR="$work/runtime" /usr/bin/time -f "%M" -o "$work/gui-peak" "$program" \
    >> "$work/program.log" 2>&1 &
  pid=$!
  gui_pid=$pid
  gui_pids+=("$pid")
  gui_wait "Tandrell 3.0" 1 "$t0" 30 "$what (start)"
  gui_map=$(awk -v a="$event_time" -v b="$t0" 'BEGIN { printf "%.6f", a - b }')
  main=$event_window
  # The key goes to the focused window: make sure it is the main window.
  xdotool windowactivate --sync "$main" > /dev/null 2>&1 || xdotool windowfocus --sync "$main"
  t1=$EPOCHREALTIME
  xdotool key Return
  gui_wait "Done" 1 "$t1" 300 "$what (Twyn)"
  gui_secs=$(awk -v a="$event_time" -v b="$t1" 'BEGIN { printf "%.6f", a - b }')
  xdotool windowactivate --sync "$event_window" > /dev/null 2>&1 || true
  t1=$EPOCHREALTIME
  xdotool key Return
  gui_wait "Done" 0 "$t1" 30 "$what (closing \"Done\")"
  xdotool windowactivate --sync "$main" > /dev/null 2>&1 || true
  xdotool key Escape
  deadline=$(( SECONDS + 30 ))
  while kill -0 "$pid" 2> /dev/null; do
    [ $SECONDS -lt $deadline ] || fail "$what: the program did not end after Escape"
    sleep 0.05
  done
  wait "$pid" || rc=$?
  unset 'gui_pids[-1]'
  [ "$rc" -eq 0 ] || fail "$what: the program ended with status $rc: $(tail -3 "$work/program.log")"
  p=$(tail -n 1 "$work/gui-peak")
  [ "$p" -gt "$gui_peak_kib" ] && gui_peak_kib=$p
  return 0
}

# --- system calls ---------------------------------------------------------------------------
# From the summary of `strace -f -c` of a run over FILES files: $calls_per_file, $calls_failing
# (the calls that returned an error, per file) and $calls_top (the most frequent, per file).
# Everything the process did is counted, its start and end included.
calls_per_file=0
calls_failing=0
calls_top=""
strace_summary() {  # STRACE-OUTPUT FILES
  # Rows: % time, seconds, usecs/call, calls, [errors,] name; then "total".
  calls_per_file=$(awk -v n="$2" '$NF == "total" { printf "%.1f", $4 / n }' "$1")
  calls_failing=$(awk -v n="$2" '$NF == "total" { printf "%.1f", (NF == 6 ? $5 : 0) / n }' "$1")
  # The five most frequent calls that come at least once in twenty files.
  calls_top=$(awk -v n="$2" '
      $1 ~ /^[0-9.]+$/ && $NF != "total" && NF >= 5 && $4 / n >= 0.05 { print $4, $NF }' "$1" |
    sort -k1,1nr | head -5 |
    awk -v n="$2" '{ printf "%s%s %.1f", (NR > 1 ? ", " : ""), $2, $1 / n }')
  [ -n "$calls_per_file" ] || fail "no summary from strace in $1"
}

# --- the cases ------------------------------------------------------------------------------
declare -A result
bench_case() {  # NAME SRC-ROOT (holding src/)
  local name="$1" src="$2" i
  local fresh=() noop=() update=() rs_fresh=() rs_noop=() cp_fresh=() gui_fresh=() gui_maps=()
  local floor=()
  for i in $(seq 1 "$runs"); do
    progress "$name files, run $i of $runs"
    # Each fresh copy removes its own target just before it, so that each meets the disk and
    # the memory in the same state: on a virtual machine the time since memory was freed alone
    # can make the kernel's copy of the large files several times slower.
    rm -rf "$work/d"; sync
    timed_twyn "$src" "$work/d" 0 "$name files, fresh copy, run $i"; fresh+=("$secs")
    compare_trees "$src/src" "$work/d/src" 0 "$name files, fresh copy, run $i"
    identities "$work/d/src" > "$work/ids.before"
    timed_twyn "$src" "$work/d" 0 "$name files, nothing to do, run $i"; noop+=("$secs")
    compare_trees "$src/src" "$work/d/src" 0 "$name files, nothing to do, run $i"
    identities "$work/d/src" > "$work/ids.after"
    cmp -s "$work/ids.before" "$work/ids.after" ||
      fail "$name files, nothing to do, run $i: files of Dir 2 were written again"
    # The same fresh Twyn in the real window, next to the one through the harness, so that
    # both meet the disk in the same state (not after the other tools' gigabyte of writes).
    if [ "$gui" -eq 1 ]; then
      rm -rf "$work/g"; sync
      gui_twyn "$src" "$work/g" "$name files, fresh copy in the real window, run $i"
      gui_fresh+=("$gui_secs"); gui_maps+=("$gui_map")
      compare_trees "$src/src" "$work/g/src" 0 "$name files, fresh copy in the real window, run $i"
    fi
    # Every file of Dir 1 becomes newer: an update with backups.
    stamp_round=$(( stamp_round + 1 ))
    stamp_files "$src/src"
    timed_twyn "$src" "$work/d" 1 "$name files, update with backups, run $i"; update+=("$secs")
    compare_trees "$src/src" "$work/d/src" 1 "$name files, update with backups, run $i"
    rm -rf "$work/r"; sync
    timed rsync -rt "$src/src/" "$work/r/"; rs_fresh+=("$secs")
    timed rsync -rt "$src/src/" "$work/r/"; rs_noop+=("$secs")
    if [ "$name" = small ]; then
      rm -rf "$work/fl"; sync
      timed "$work/copy-floor" "$src/src" "$work/fl"; floor+=("$secs")
      compare_trees "$src/src" "$work/fl" 0 "$name files, the bare copy loop, run $i"
    fi
    rm -rf "$work/cp"; sync
    timed cp -rp "$src/src" "$work/cp"; cp_fresh+=("$secs")
    local shown
    shown=$(printf 'Twyn %.3f s, nothing to do %.3f s, update %.3f s; rsync %.3f s, nothing to do %.3f s; cp %.3f s' \
      "${fresh[-1]}" "${noop[-1]}" "${update[-1]}" "${rs_fresh[-1]}" "${rs_noop[-1]}" "${cp_fresh[-1]}")
    if [ ${#floor[@]} -gt 0 ]; then shown+=$(printf '; bare copy loop %.3f s' "${floor[-1]}"); fi
    [ "$gui" -eq 1 ] && shown+=$(printf '; real window %.3f s, mapped after %.0f ms' \
      "${gui_fresh[-1]}" "$(ms "${gui_maps[-1]}")")
    progress "  $shown"
  done
  result[$name.fresh]=$(printf '%s\n' "${fresh[@]}" | median)
  result[$name.noop]=$(printf '%s\n' "${noop[@]}" | median)
  result[$name.update]=$(printf '%s\n' "${update[@]}" | median)
  result[$name.rsync]=$(printf '%s\n' "${rs_fresh[@]}" | median)
  result[$name.rsyncnoop]=$(printf '%s\n' "${rs_noop[@]}" | median)
  result[$name.cp]=$(printf '%s\n' "${cp_fresh[@]}" | median)
  if [ ${#floor[@]} -gt 0 ]; then result[$name.floor]=$(printf '%s\n' "${floor[@]}" | median); fi
  if [ "$gui" -eq 1 ]; then
    result[$name.gui]=$(printf '%s\n' "${gui_fresh[@]}" | median)
    result[$name.guimap]=$(printf '%s\n' "${gui_maps[@]}" | median)
  fi

  if [ "$use_strace" -eq 1 ] && [ "$name" = small ]; then
    local files
    files=$(find "$src/src" -type f | wc -l)
    progress "$name files, system calls (untimed runs under strace)"
    rm -rf "$work/d" "$work/r" "$work/cp"; sync
    harness_twyn "$src" "$work/d" 0 "$name files, fresh copy under strace" \
      strace -f -c -S calls -o "$work/strace.fresh"
    compare_trees "$src/src" "$work/d/src" 0 "$name files, fresh copy under strace"
    strace_summary "$work/strace.fresh" "$files"
    result[calls.fresh]=$calls_per_file; result[calls.fresh.top]=$calls_top
    result[calls.fresh.failing]=$calls_failing
    harness_twyn "$src" "$work/d" 0 "$name files, nothing to do under strace" \
      strace -f -c -S calls -o "$work/strace.noop"
    compare_trees "$src/src" "$work/d/src" 0 "$name files, nothing to do under strace"
    strace_summary "$work/strace.noop" "$files"
    result[calls.noop]=$calls_per_file; result[calls.noop.top]=$calls_top
    result[calls.noop.failing]=$calls_failing
    strace -f -c -S calls -o "$work/strace.cp" cp -rp "$src/src" "$work/cp"
    strace_summary "$work/strace.cp" "$files"
    result[calls.cp]=$calls_per_file; result[calls.cp.top]=$calls_top
    result[calls.cp.failing]=$calls_failing
    rsync -rt "$src/src/" "$work/r/"
    strace -f -c -S calls -o "$work/strace.rsync" rsync -rt "$src/src/" "$work/r/"
    strace_summary "$work/strace.rsync" "$files"
    result[calls.rsyncnoop]=$calls_per_file; result[calls.rsyncnoop.top]=$calls_top
    result[calls.rsyncnoop.failing]=$calls_failing
    result[calls.files]=$files
  fi
}

progress "building the bare copy loop and the trees in $work ..."
"${CXX:-c++}" -std=c++20 -O2 -o "$work/copy-floor" "$root/bench/copy_floor.cpp" ||
  fail "bench/copy_floor.cpp did not build"
make_small_tree "$work/small/src"
# Trees a user twyns were not written in the last instant: let the folders' stamps settle.
sleep 3
[ "$gui" -eq 1 ] && gui_start
bench_case small "$work/small"
if [ "$small_only" -eq 0 ]; then
  make_large_tree "$work/large/src"
  sleep 3
  bench_case large "$work/large"
fi

# --- the report -----------------------------------------------------------------------------
# Rows: label, Twyn's seconds, the other's seconds. The same rows in both formats.
rows=()
row() { rows+=("$1"$'\t'"$2"$'\t'"$3"); }
row "small files, fresh copy, vs \`rsync -rt\`" "${result[small.fresh]}" "${result[small.rsync]}"
row "small files, fresh copy, vs \`cp -rp\`" "${result[small.fresh]}" "${result[small.cp]}"
row "small files, nothing to do, vs \`rsync -rt\`" "${result[small.noop]}" "${result[small.rsyncnoop]}"
row "small files, update with backups, vs \`rsync -rt\` (fresh)" "${result[small.update]}" "${result[small.rsync]}"
if [ "$gui" -eq 1 ]; then
  row "small files, fresh copy in the real window, vs the harness" "${result[small.gui]}" "${result[small.fresh]}"
fi
if [ "$small_only" -eq 0 ]; then
  row "large files, fresh copy, vs \`rsync -rt\`" "${result[large.fresh]}" "${result[large.rsync]}"
  row "large files, fresh copy, vs \`cp -rp\`" "${result[large.fresh]}" "${result[large.cp]}"
  row "large files, nothing to do, vs \`rsync -rt\`" "${result[large.noop]}" "${result[large.rsyncnoop]}"
  row "large files, update with backups, vs \`cp -rp\` (fresh)" "${result[large.update]}" "${result[large.cp]}"
  if [ "$gui" -eq 1 ]; then
    row "large files, fresh copy in the real window, vs the harness" "${result[large.gui]}" "${result[large.fresh]}"
  fi
fi

calls=()
call_row() {  # LABEL KEY
  calls+=("$1"$'\t'"${result[calls.$2]}"$'\t'"${result[calls.$2.failing]}"$'\t'"${result[calls.$2.top]}")
}
if [ "$use_strace" -eq 1 ]; then
  call_row "fresh Twyn" fresh
  call_row "\`cp -rp\`" cp
  call_row "no-op Twyn" noop
  call_row "\`rsync -rt\`, nothing to do" rsyncnoop
fi

echo
printf 'Median of %d runs, seconds (ratio: Twyn / other; below 1 is faster):\n\n' "$runs"
echo "| case | Twyn | other tool | ratio |"
echo "|---|---|---|---|"
for r in "${rows[@]}"; do
  IFS=$'\t' read -r label a b <<< "$r"
  printf '| %s | %.3f | %.3f | %s |\n' "$label" "$a" "$b" "$(ratio "$a" "$b")"
done
echo
if [ ${#calls[@]} -gt 0 ]; then
  printf 'System calls per file of the small files (%d files; from `strace -f -c`, start-up included):\n\n' "${result[calls.files]}"
  echo "| | system calls per file | of which failed | the most frequent |"
  echo "|---|---|---|---|"
  for r in "${calls[@]}"; do
    IFS=$'\t' read -r label n failed top <<< "$r"
    printf '| %s | %s | %s | %s |\n' "$label" "$n" "$failed" "$top"
  done
  echo
fi
if [ -n "${result[small.floor]:-}" ]; then
  printf 'The bare loop of a crash-safe copy (bench/copy_floor.cpp: list, open, unnamed temporary,\n'
  printf 'copy, stamp, link) took %.3f s for the small files: %s x `cp -rp`; the fresh Twyn took\n' \
    "${result[small.floor]}" "$(ratio "${result[small.floor]}" "${result[small.cp]}")"
  printf '%s x the loop.\n\n' "$(ratio "${result[small.fresh]}" "${result[small.floor]}")"
fi
printf 'Peak memory of the headless Twyn: %s MiB.\n' "$(mib "$peak_kib")"
if [ "$gui" -eq 1 ]; then
  printf 'The real window runs under Xvfb and openbox and is timed from Enter on Twyn until the\n'
  printf '"Done" box is mapped; the harness from its start to its end. The main window is mapped\n'
  printf '%s ms after the start (median), and the program peaks at %s MiB.\n' \
    "$(ms "${result[small.guimap]}")" "$(mib "$gui_peak_kib")"
fi
