#!/usr/bin/env bash
# The VST3 bundle in the real host on this machine (Ardour 7, headless), one case per call:
#   iids     every interface ID shared with the host is found in the host's binaries
#   scan     the scanner finds the plug-in; its cache entry has our class ID, vendor, category,
#            versions and channel counts
#   defaults | model3 | model7 | bypass | mono
#            a session with the plug-in on a stereo track, parameters set in plain values,
#            two seconds recorded, saved, exported through the plug-in, and compared with the
#            offline renderer run over the recorded take at the same settings; the session's
#            state chunk is decoded and checked; model3 also exports copies of the session
#            without the parameter ports and without the chunk; mono runs Model 3 on a mono
#            track (both outputs of the export against the renderer over the mono take);
#            bypass also moves the region 300 frames later and finds the take there exactly.
#            Every comparison with the take or the render is placed by the region's position,
#            start and length in the saved session.
# VG_KEEP_SCRATCH=1 keeps the scratch folder; VG_KEEP_SCRATCH=DIR copies it there on a failure.
# Usage: vg_ardour_test.sh CASE BUNDLE RENDERER WAVTOOL
set -euo pipefail
case_name=$1 bundle=$2 render=$3 wavtool=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=vg_scratch.sh
source "$here/vg_scratch.sh"
scanner=/usr/lib/ardour7/ardour-vst3-scanner

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in ardour7-lua ardour7-export; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs ardour)"
done
[ -x "$scanner" ] || fail "$scanner is missing (scripts/setup.sh installs ardour)"
[ -f "$bundle/Contents/x86_64-linux/VelvetGrindVST3.so" ] || fail "no bundle at $bundle"

if [ "$case_name" = iids ]; then
  exec "$wavtool" iids "$scanner" /usr/lib/ardour7/*.so*
fi

scratch=$(mktemp -d)
# A failing run's scratch folder holds the take, the export, the expected render, the session.
keep_scratch() { vg_finish_scratch $? "$scratch" "$case_name"; }
trap keep_scratch EXIT
export XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache XDG_DATA_HOME=$scratch/data
export VST3_PATH=$scratch/vst3 VG_PRESET_DIR=$scratch/presets HOME=$scratch/home
mkdir -p "$VST3_PATH" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$VG_PRESET_DIR" "$HOME"
cp -r "$bundle" "$VST3_PATH/"
# The host trusts a cache entry only when the module is older than the cache, in whole seconds.
find "$VST3_PATH" -exec touch -d '-1 minute' {} +
scan_log=$(LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -v "$VST3_PATH/VelvetGrindVST3.vst3" 2>&1)
grep -q "Found Plugin: Velvet Grind$" <<<"$scan_log" || { echo "$scan_log"; fail "scanner did not find the plug-in"; }

if [ "$case_name" = scan ]; then
  cache=$(find "$XDG_CACHE_HOME" -name '*.v3i' | head -1)
  [ -n "$cache" ] || fail "no scanner cache file"
  for want in 'uid="05D1888AE3BFFCEE45452C85939C4405"' 'name="Velvet Grind"' 'vendor="Quorvale"' \
              'category="Fx"' 'version="1.0.0.4"' 'sdk-version="VST 3.5.1"' 'n_inputs="2"' \
              'n_outputs="2"'; do
    grep -qF "$want" "$cache" || { cat "$cache"; fail "cache entry lacks $want"; }
  done
  echo "scan: ok"
  exit 0
fi

# Settings: Ardour parameter index=plain value; renderer options; expected state values
# (control values in index order). The engine's output keeps a trace of how a signal started:
# the renderer alone, run over a steady sine with and without a 70 ms fade-in, differs for as long
# as the sine lasts (Over Drive about 1e-5, Metal Tone a few 1e-2). The host starts the plug-in on
# a faded-in take, the renderer on the take itself, so the rows allow for that trace (measured
# here: 1e-6 to 5e-5 for Treble Booster and Over Drive, up to 2e-2 for Metal Tone); the
# own host's end-to-end test is the bit-exact comparison.
tolerance=1e-3
inputs=2
case $case_name in
  defaults) params=(); opts=(); comp="1.000000 0.000000 0.425000 1.000000 0.816000 0.180000 0.618000 0.325000" ;;
  model3) params=(1=3 2=70 3=50 4=30); opts=(-m 3 -k 1=70 -k 2=50 -k 3=30)
          comp="1.000000 0.428571 0.700000 0.500000 0.300000 0.180000 0.618000 0.325000" ;;
  model7) params=(1=7 2=15 3=85 4=40 5=60 6=25 7=90)
          opts=(-m 7 -k 1=15 -k 2=85 -k 3=40 -k 4=60 -k 5=25 -k 6=90); tolerance=5e-2
          comp="1.000000 1.000000 0.150000 0.850000 0.400000 0.600000 0.250000 0.900000" ;;
  mono) params=(1=3 2=70 3=50 4=30); opts=(-m 3 -k 1=70 -k 2=50 -k 3=30); inputs=1
        comp="1.000000 0.428571 0.700000 0.500000 0.300000 0.180000 0.618000 0.325000" ;;
  bypass) params=(0=0); opts=(--bypass)
          comp="0.000000 0.000000 0.425000 1.000000 0.816000 0.180000 0.618000 0.325000" ;;
  *) fail "unknown case $case_name" ;;
esac

sess=$scratch/sess
session_log=$(VG_RECORD_US=3000000 VG_TRACK_INPUTS=$inputs ardour7-lua "$here/vg_session.lua" "$sess" sess "${params[@]}" 2>&1) || true
grep -q "^VG-OK" <<<"$session_log" || { echo "$session_log" | grep -v '^$' | tail -20; fail "session"; }
grep "^VG-PARAM" <<<"$session_log" || true

export_session() {  # export_session DIR OUT
  # The host's exporter now and then fails to start when several run at once, and on a loaded
  # machine it can hang for good before the first sample (its main thread waits for the disk
  # thread inside the export start; seen twice in twelve parallel runs). Each try is bounded;
  # one more try after a failure or a hang, which writes the file anew.
  local log rc=0
  log=$(timeout -k 5 "$export_timeout" ardour7-export -b float -o "$2" "$1" sess 2>&1) || rc=$?
  if [ "$rc" != 0 ]; then
    [ "$rc" = 124 ] && echo "export of $1 hung for ${export_timeout} s; trying once more" >&2
    echo "$log" | tail -5 >&2
    rm -f "$2"
    rc=0
    log=$(timeout -k 5 "$export_timeout" ardour7-export -b float -o "$2" "$1" sess 2>&1) || rc=$?
    [ "$rc" = 0 ] || { echo "$log" | tail -20; fail "export of $1 (exit $rc)"; }
  fi
  [ -s "$2" ] || fail "export wrote nothing"
}
export_timeout=${VG_EXPORT_TIMEOUT:-60}
maxdiff() {  # maxdiff A B [AT FROM LENGTH]: the comparison line to stderr, the difference to stdout
  local line
  line=$("$wavtool" compare "$1" "$2" 1.0 0.1 64 "${@:3}") || { echo "$line" >&2; echo inf; return; }
  echo "$line" >&2
  awk '{print $4}' <<<"$line"
}
below() { awk -v d="$1" -v t="$2" 'BEGIN { exit !(d <= t) }'; }

# Where the take plays in the export: the export covers the session range, the track's one
# region sits at its position and plays its length from its start in the take. A take that starts
# late on a loaded machine moves the region, so the comparisons with the take and the render
# (both indexed from the take's first frame) are aligned by these numbers, not by a guess.
to_frames() {  # audio time in the session file (superclock ticks) -> frames at 48 kHz
  case $1 in a*) ;; *) fail "session time $1 is not audio time" ;; esac
  local ticks=${1#a}
  (( ticks % 5880 == 0 )) || fail "session time $1 is not on a frame"
  echo $((ticks / 5880))
}
region_of() {  # region_of SESSION_FILE: "AT FROM LENGTH" of the track's one region, in frames
  # On a loaded machine the host sometimes ends the take with a second, empty capture: a region
  # of length 0 at the end of the take (its export equals the take's). Empty regions play
  # nothing and are passed over; more than one region that plays is a different take layout and
  # fails with the list.
  local all regions start length position range
  all=$(sed -n '/<Playlists>/,/<\/Playlists>/p' "$1" | grep -o '<Region [^>]*>' || true)
  regions=$(grep -v ' length="a0@' <<<"$all" || true)
  [ "$(grep -c '<Region ' <<<"$regions")" = 1 ] || { echo "$all" >&2; fail "the track does not hold one region that plays"; }
  [ "$regions" = "$all" ] || echo "empty regions passed over: $(grep -c ' length="a0@' <<<"$all")" >&2
  start=$(sed -n 's/.* start="\([^"]*\)".*/\1/p' <<<"$regions")
  length=$(sed -n 's/.* length="\([^"@]*\)@[^"]*".*/\1/p' <<<"$regions")
  position=$(sed -n 's/.* length="[^"@]*@\([^"]*\)".*/\1/p' <<<"$regions")
  range=$(sed -n 's/.*<Location [^>]* start="\([^"]*\)"[^>]*flags="IsSessionRange".*/\1/p' "$1")
  [ -n "$start" ] && [ -n "$length" ] && [ -n "$position" ] && [ -n "$range" ] ||
    { echo "$regions" >&2; fail "region or session range not found in $1"; }
  echo "$(( $(to_frames "$position") - $(to_frames "$range") )) $(to_frames "$start") $(to_frames "$length")"
}
region=($(region_of "$sess/sess.ardour"))
[ "${#region[@]}" = 3 ] || fail "region of the session"
echo "region at ${region[0]} plays ${region[2]} frames of the take from ${region[1]}"

audio=$sess/interchange/sess/audiofiles
if [ "$inputs" = 1 ]; then
  cp "$audio/Take1_VT-1.wav" "$scratch/take.wav" || fail "no recorded take"
else
  "$wavtool" merge "$audio/Take1_VT-1%L.wav" "$audio/Take1_VT-1%R.wav" "$scratch/take.wav" ||
    fail "no recorded take"
fi
export_session "$sess" "$scratch/export.wav"
if [ "$inputs" = 1 ]; then  # the mono track's two outputs, each compared with the mono render
  "$wavtool" split "$scratch/export.wav" "$scratch/export.wav" "$scratch/export-right.wav" ||
    fail "export is not stereo"
fi
"$render" -q -b 512 "${opts[@]}" "$scratch/take.wav" "$scratch/expected.wav" || fail "renderer"

d=$(maxdiff "$scratch/export.wav" "$scratch/expected.wav" "${region[@]}")
below "$d" "$tolerance" || fail "export differs from the renderer by $d"
if [ "$inputs" = 1 ]; then
  d=$(maxdiff "$scratch/export-right.wav" "$scratch/expected.wav" "${region[@]}")
  below "$d" "$tolerance" || fail "the right output differs from the renderer by $d"
fi
d=$(maxdiff "$scratch/export.wav" "$scratch/take.wav" "${region[@]}")
if [ "$case_name" = bypass ]; then
  below "$d" 1e-7 || fail "bypassed export differs from the take by $d"
  # The alignment follows the session: the region moved 300 frames later, the export plays the
  # take there, and the comparison placed by the session file finds it exactly.
  cp -r "$sess" "$scratch/moved"
  perl -pi -e 'if (/<Playlists>/../<\/Playlists>/) { s/( length="a\d+)\@a(\d+)"/$1."\@a".($2 + 1764000)."\""/e }' \
    "$scratch/moved/sess.ardour"
  moved=($(region_of "$scratch/moved/sess.ardour"))
  [ "${moved[*]}" = "$((region[0] + 300)) ${region[1]} ${region[2]}" ] || fail "region not moved: ${moved[*]}"
  export_session "$scratch/moved" "$scratch/moved.wav"
  d=$(maxdiff "$scratch/moved.wav" "$scratch/take.wav" "${moved[@]}")
  below "$d" 1e-7 || fail "the moved region's export differs from the take by $d"
else
  below "$d" 1e-3 && fail "export equals the take: the plug-in did not run"
fi

# The saved state: 'VST3' + our class ID, 'Comp' = the eight control values, 'Cont' = one 0.
sed -n 's:.*<chunk>\(.*\)</chunk>.*:\1:p' "$sess/sess.ardour" | base64 -d > "$scratch/chunk.bin"
chunk=$("$wavtool" chunk "$scratch/chunk.bin") || fail "chunk: $chunk"
echo "$chunk"
grep -qx "header VST3 cid 05D1888AE3BFFCEE45452C85939C4405" <<<"$chunk" || fail "chunk header"
grep -qx "Comp 32 $comp" <<<"$chunk" || fail "component state"
grep -qx "Cont 1 0" <<<"$chunk" || fail "controller state"

if [ "$case_name" = model3 ]; then
  # The chunk alone restores: every parameter port removed, the export is the same.
  cp -r "$sess" "$scratch/noports"
  sed -i '/<vst3 /,/<\/vst3>/{/<Port id=/d}' "$scratch/noports/sess.ardour"
  grep -q '<Port id=' "$scratch/noports/sess.ardour" && fail "ports not removed"
  export_session "$scratch/noports" "$scratch/noports.wav"
  d=$(maxdiff "$scratch/noports.wav" "$scratch/export.wav")
  below "$d" 1e-7 || fail "without ports the export differs by $d"
  # Without the chunk the host restores from the ports (plain values through the parameter
  # objects' conversions): the export is the same again.
  cp -r "$sess" "$scratch/nochunk"
  sed -i '/<chunk>/d' "$scratch/nochunk/sess.ardour"
  grep -q '<chunk>' "$scratch/nochunk/sess.ardour" && fail "chunk not removed"
  export_session "$scratch/nochunk" "$scratch/nochunk.wav"
  d=$(maxdiff "$scratch/nochunk.wav" "$scratch/export.wav")
  below "$d" 1e-5 || fail "without the chunk the export differs by $d"
fi
echo "$case_name: ok"
