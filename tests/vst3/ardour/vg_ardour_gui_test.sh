#!/usr/bin/env bash
# The VST3 bundle's own editor in the real host's GUI (Ardour 7 under its own Xvfb, no window
# manager), one case per call:
#   editor      a session with the plug-in on a stereo track opens with the plug-in's own editor
#               (the session asks for its window at load); the screenshot of that window holds
#               the offscreen picture of the editor in the session's state, pixel for pixel
#   footswitch  the same, then a click on the foot switch sent through the X server: the window
#               shows the offscreen picture of the editor after that click (the LED off), and
#               the session saved from the host has the effect off in its state chunk
#   model3      as editor, for a session saved with Model 3 (Over Drive) and its three knobs
#               turned: the editor at load shows the restored state
#   shortcuts   the host's keys (ctrl+s saves, ctrl+q quits) reach the host with the pointer over
#               the editor, as they do over the host's own parts of the window
# The other cases send the host's keys with the pointer on the host's tool bar of the window.
# Every run leaves its screenshots (the screen, and the plug-in window cut out of it) in
# VG_SCREENSHOTS when set. VG_KEEP_SCRATCH=1 keeps the scratch folder; VG_KEEP_SCRATCH=DIR
# copies it there on a failure (the host's and the server's logs, the session, the pictures).
# Usage: vg_ardour_gui_test.sh CASE BUNDLE EDITORPIC WAVTOOL
set -euo pipefail
case_name=$1 bundle=$2 editorpic=$3 wavtool=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=vg_scratch.sh
source "$here/vg_scratch.sh"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
title="VT: Velvet Grind (by Quorvale) [VST3]"

fail() { echo "FAIL: $*" >&2; exit 1; }
case $case_name in editor|footswitch|shortcuts|model3) ;; *) fail "unknown case $case_name" ;; esac
for tool in ardour ardour7-lua Xvfb xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ -x "$scanner" ] || fail "$scanner is missing (scripts/setup.sh installs ardour)"
[ -f "$bundle/Contents/x86_64-linux/VelvetGrindVST3.so" ] || fail "no bundle at $bundle"

scratch=$(mktemp -d)
xvfb_pid='' ardour_pid=''
stop() {  # stop PID: TERM, then KILL after 5 s; only the processes this script started
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}
finish() {
  local rc=$?
  stop "$ardour_pid"
  stop "$xvfb_pid"
  vg_finish_scratch "$rc" "$scratch" "gui-$case_name"
}
trap finish EXIT
export XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data
export VST3_PATH=$scratch/vst3 VG_PRESET_DIR=$scratch/presets HOME=$scratch/home
mkdir -p "$VST3_PATH" "$XDG_CONFIG_HOME/ardour7" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" \
         "$VG_PRESET_DIR" "$HOME"
cp -r "$bundle" "$VST3_PATH/"
# The host trusts a cache entry only when the module is older than the cache, in whole seconds.
find "$VST3_PATH" -exec touch -d '-1 minute' {} +
scan_log=$(LD_LIBRARY_PATH=/usr/lib/ardour7 timeout -k 5 60 "$scanner" -f -v "$VST3_PATH/VelvetGrindVST3.vst3" 2>&1) || true
grep -q "Found Plugin: Velvet Grind$" <<<"$scan_log" || { echo "$scan_log"; fail "scanner did not find the plug-in"; }

# Settings: Ardour parameter index=plain value; the state chunk's control values they give.
params=()
comp="1.000000 0.000000 0.425000 1.000000 0.816000 0.180000 0.618000 0.325000"
if [ "$case_name" = model3 ]; then
  params=(1=3 2=70 3=50 4=30)
  comp="1.000000 0.428571 0.700000 0.500000 0.300000 0.180000 0.618000 0.325000"
fi
sess=$scratch/sess
session_log=$(timeout -k 5 60 ardour7-lua "$here/vg_gui_session.lua" "$sess" sess "${params[@]}" 2>&1) || true
grep -q "^VG-OK" <<<"$session_log" || { echo "$session_log" | grep -v '^$' | tail -20; fail "session"; }
ids=($(sed -n 's/^VG-IDS \([0-9]*\) \([0-9]*\)$/\1 \2/p' <<<"$session_log"))
[ "${#ids[@]}" = 2 ] || fail "no route and processor IDs"
route=${ids[0]} processor=${ids[1]}
session_file=$sess/sess.ardour
# The host reopens every window the session marks visible once it has started; custom-ui asks
# for the plug-in's own view. Engine hints of another device would ask about the device.
grep -q '^  <Extra>' "$session_file" && fail "the session already has an Extra node"
perl -0pi -e 's/\n\s*<EngineHints [^>]*\/>//;
  s{</Session>\s*$}{  <Extra>\n    <UI>\n      <Window name="P-'"$route-$processor"'" visible="1" custom-ui="1"/>\n    </UI>\n  </Extra>\n</Session>\n}' \
  "$session_file"
grep -q "<Window name=\"P-$route-$processor\"" "$session_file" || fail "window entry not added"
grep -q '<EngineHints' "$session_file" && fail "engine hints left in the session"
sed -n 's:.*<chunk>\(.*\)</chunk>.*:\1:p' "$session_file" | base64 -d > "$scratch/chunk.bin"
chunk=$("$wavtool" chunk "$scratch/chunk.bin") || fail "chunk: $chunk"
grep -qx "Comp 32 $comp" <<<"$chunk" || { echo "$chunk"; fail "the session's state is not the one set"; }

# No first-run wizard (.a7), the dummy backend started without the audio set-up dialog.
: > "$XDG_CONFIG_HOME/ardour7/.a7"
cat > "$XDG_CONFIG_HOME/ardour7/config" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="" device="Silence" input-device="" output-device="" sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0" active="1" use-buffered-io="0" midi-option="" lru="1"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF

# The offscreen pictures of the same state: as the session restores, and after the click.
"$editorpic" render "$scratch/expected.png" "$scratch/chunk.bin" > "$scratch/editor.txt" ||
  fail "offscreen picture"
foot=($(sed -n 's/^footswitch \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$scratch/editor.txt"))
[ "${#foot[@]}" = 2 ] || fail "no place of the foot switch"
foot_x=${foot[0]} foot_y=${foot[1]}
size=($(sed -n 's/^size \([0-9]*\) \([0-9]*\)$/\1 \2/p' "$scratch/editor.txt"))
[ "${#size[@]}" = 2 ] || fail "no size of the editor"
editor_w=${size[0]} editor_h=${size[1]}
if [ "$case_name" = footswitch ]; then
  "$editorpic" render "$scratch/expected-off.png" "$scratch/chunk.bin" --click-foot-switch >/dev/null ||
    fail "offscreen picture after the click"
fi

# An own server on a free display; every process bounded so that nothing outlives the row.
timeout -k 5 110 Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
display=$(head -1 "$scratch/display")
[ -n "$display" ] || { cat "$scratch/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=:$display

timeout -k 5 90 ardour -n -a "$session_file" >"$scratch/ardour.log" 2>&1 &
ardour_pid=$!
window=''
for _ in $(seq 300); do
  window=$(xwininfo -root -children 2>/dev/null | grep -F "\"$title\":" | awk '{print $1}' | head -1) || true
  [ -n "$window" ] && break
  kill -0 "$ardour_pid" 2>/dev/null || { tail -20 "$scratch/ardour.log"; fail "the host ended before the window showed"; }
  sleep 0.1
done
[ -n "$window" ] || { tail -20 "$scratch/ardour.log"; fail "no window titled \"$title\" after 30 s"; }
geometry() {  # the window's absolute left, top, width, height
  xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                                /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

shots=0
grab() {  # grab NAME: the whole screen to NAME.png, the plug-in window cut out to NAME-window.png
  local g
  g=($(geometry))
  import -window root "$scratch/$1.png"
  convert "$scratch/$1.png" -crop "${g[2]}x${g[3]}+${g[0]}+${g[1]}" +repage "$scratch/$1-window.png"
  if [ -n "${VG_SCREENSHOTS:-}" ]; then
    mkdir -p "$VG_SCREENSHOTS"
    cp "$scratch/$1.png" "$VG_SCREENSHOTS/$case_name-$1.png"
    cp "$scratch/$1-window.png" "$VG_SCREENSHOTS/$case_name-$1-window.png"
  fi
  shots=$((shots + 1))
}
# wait_for_picture NAME EXPECTED: screenshots until the plug-in window holds the picture
# exactly (the host draws its own parts of the window as it starts up; at most 15 s). Sets
# found_x, found_y (screen) and prints the last comparison.
wait_for_picture() {
  local line g until=$((SECONDS + 15))
  while :; do
    g=($(geometry))
    grab "$1"
    line=$("$editorpic" find "$scratch/$1.png" "$2" "${g[@]}") || line="not found"
    case $line in *" differing 0 of "*) break ;; esac
    kill -0 "$ardour_pid" 2>/dev/null || { tail -20 "$scratch/ardour.log"; fail "the host ended"; }
    [ "$SECONDS" -lt "$until" ] || break
    sleep 0.3
  done
  echo "$1: window ${g[*]}, picture $line" >&2
  case $line in
    *" differing 0 of "*) ;;
    *) fail "the plug-in window does not show the offscreen picture $(basename "$2") (the host's generic panel?): $line" ;;
  esac
  read -r _ found_x found_y _ <<<"$line"
}
wait_for_picture editor "$scratch/expected.png"

# point X Y: the pointer there (xdotool's own --sync waits for good when it is there already).
point() {
  xdotool mousemove "$1" "$2"
  for _ in $(seq 50); do
    [ "$(xdotool getmouselocation | cut -d' ' -f1-2)" = "x:$1 y:$2" ] && return
    sleep 0.1
  done
  fail "the pointer did not move to $1 $2"
}
# key WHERE KEYS: keys to the plug-in window, focused first (no window manager gives focus
# here), with the pointer on the host's tool bar at the window's top (WHERE=host) or over the
# middle of the editor (WHERE=editor).
key() {
  if [ "$1" = host ]; then
    local g
    g=($(geometry))
    point $((g[0] + 2)) $((g[1] + 2))
  else
    point $((found_x + editor_w / 2)) $((found_y + editor_h / 2))
  fi
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers "$2"
}
# save WHERE: ctrl+s; the session file is written anew (at most 10 s); its chunk decoded.
save() {
  local before saved=''
  before=$(stat -c %i.%y "$session_file")
  key "$1" ctrl+s
  for _ in $(seq 100); do
    [ "$(stat -c %i.%y "$session_file")" != "$before" ] && tail -c 20 "$session_file" | grep -q '</Session>' &&
      { saved=1; break; }
    sleep 0.1
  done
  [ -n "$saved" ] || fail "the host did not save the session after ctrl+s with the pointer over the $1"
  sed -n 's:.*<chunk>\(.*\)</chunk>.*:\1:p' "$session_file" | base64 -d > "$scratch/saved-chunk.bin"
  chunk=$("$wavtool" chunk "$scratch/saved-chunk.bin") || fail "chunk: $chunk"
  echo "$chunk" >&2
}

where=host
case $case_name in
  footswitch)
    point $((found_x + foot_x)) $((found_y + foot_y))
    xdotool click 1
    wait_for_picture clicked "$scratch/expected-off.png"
    save host
    grep -q "^Comp 32 0.000000 " <<<"$chunk" || fail "the saved state has the effect on"
    ;;
  shortcuts)
    # With no text field of the editor focused, the host's keys are the host's, wherever the
    # pointer is.
    where=editor
    save editor
    ;;
esac

# Quit from the plug-in window: the host ends by itself (no save dialog) with exit 0.
key "$where" ctrl+q
rc=0
for _ in $(seq 150); do kill -0 "$ardour_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$ardour_pid" 2>/dev/null && { tail -20 "$scratch/ardour.log"; fail "the host still runs 15 s after ctrl+q with the pointer over the $where"; }
wait "$ardour_pid" || rc=$?
ardour_pid=''
[ "$rc" = 0 ] || { tail -20 "$scratch/ardour.log"; fail "the host did not quit cleanly (exit $rc)"; }
echo "$case_name: ok ($shots screenshots)"
