# Sourced by the Ardour test drivers: what happens to a run's scratch folder at its end.
# VG_KEEP_SCRATCH=1 keeps the folder of every run; VG_KEEP_SCRATCH=DIR copies the folder of a
# failing run into DIR/PREFIX.XXXXXX; otherwise the folder is removed.
# Usage: vg_finish_scratch RC SCRATCH PREFIX
vg_finish_scratch() {
  local rc=$1 scratch=$2 prefix=$3
  if [ "${VG_KEEP_SCRATCH:-}" = 1 ]; then
    echo "scratch kept: $scratch" >&2
    return
  fi
  if [ "$rc" != 0 ] && [ -n "${VG_KEEP_SCRATCH:-}" ]; then
    mkdir -p "$VG_KEEP_SCRATCH"
    local kept
    kept=$(mktemp -d "$VG_KEEP_SCRATCH/$prefix.XXXXXX")
    cp -r "$scratch/." "$kept/" && echo "scratch of the failing run: $kept" >&2
  fi
  rm -rf "$scratch"
}
