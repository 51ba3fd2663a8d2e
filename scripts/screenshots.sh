#!/usr/bin/env bash
# Takes the README's pictures from the real program, on a virtual X server (Xvfb) with a
# window manager (openbox), so that they show the windows as a user sees them, frames included.
#
#   scripts/screenshots.sh [BUILD_DIR]      (default: build; scripts/build.sh makes it)
#
# Writes docs/images/main-window.png and docs/images/confirmation.png. Runs on sample folders
# and a settings folder of its own in a temporary directory; the user's settings, and a copy of
# Tandrell the user may have running, are left alone.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
program=$build/app/tandrell
out=$top/docs/images

for tool in Xvfb openbox xdotool xwininfo xprop import; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshots.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done
[ -x "$program" ] || { echo "screenshots.sh: no program at $program (run scripts/build.sh)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 20 s for a command to succeed.
await() {
  for _ in $(seq 200); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "screenshots.sh: gave up waiting for: $*" >&2
  return 1
}

# The sample: a work folder and its older copy on a portable's disk, drive C: of the program.
disk=$work/disk
mkdir -p "$disk/work/letters" "$disk/work/reports" "$disk/work/sheets" "$disk/laptop/work/letters"
printf 'Quarterly report, revised.\n' >"$disk/work/REPORT.TXT"
printf 'Quarterly report.\n' >"$disk/laptop/work/REPORT.TXT"
touch -d '2026-12-11 16:42:08' "$disk/work/REPORT.TXT"
touch -d '2026-11-02 09:15:00' "$disk/laptop/work/REPORT.TXT"
settings=$work/config/tandrell
mkdir -p "$settings/drives" "$work/run"
chmod 700 "$work/run"
ln -s "$disk" "$settings/drives/c:"
cat >"$settings/TANDRELL.INI" <<'EOF'
[TANDRELL]
TwynOnly=1
Add1To2=0
AddBothWays=0
CleanUp=0
ConfirmEveryFile=1
CreateBackup=0
CreateNewDir=0
SelectSeparate=1
UseDir1=0
UseDir1And=0
UseSubOnly=0
UseBatchFile=0
Incl=0
Excl=1
ExtString=
Path1=c:\work
Path2=c:\laptop\work
EOF

# Takes the picture of a window with the frame the window manager drew around it.
shot() {  # shot WINDOW FILE
  local x y w h left right top bottom
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF}
      /Absolute upper-left Y/ {y = $NF} /^ +Width/ {w = $NF} /^ +Height/ {h = $NF}
      END {print x, y, w, h}')
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | tr -d ',' |
                                     awk '{print $3, $4, $5, $6}')
  import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
    +repage "$2"
}

# A display number nobody uses.
display=
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "screenshots.sh: no free X display number" >&2; exit 1; }
export DISPLAY=$display
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
await xdotool getdisplaygeometry
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
await wm_ready

# The program, with settings and its single-copy socket in the sample's folders.
XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=xcb \
  "$program" >"$work/tandrell.log" 2>&1 &
pids+=($!)
await xdotool search --name '^Tandrell 3\.0$'
main=$(xdotool search --name '^Tandrell 3\.0$' | head -1)
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
sleep 1  # painted
mkdir -p "$out"
shot "$main" "$out/main-window.png"

# Enter presses Twyn (the default button); the newer REPORT.TXT is offered for copying.
xdotool key --clearmodifiers Return
await xdotool search --name '^Twyn Confirmation$'
confirm=$(xdotool search --name '^Twyn Confirmation$' | head -1)
sleep 1
shot "$confirm" "$out/confirmation.png"

# Cancel Twyning (Escape), then "Done" ends the Twyn and Escape on the main window ends the
# program without having copied anything.
xdotool key --clearmodifiers Escape
sleep 0.5
echo "screenshots.sh: wrote $out/main-window.png and $out/confirmation.png"
