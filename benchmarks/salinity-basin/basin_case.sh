# shellcheck shell=bash disable=SC2154  # bin, work, n, cards and name come from the sourcing script
# The runs shared by the benchmarks on the flow benchmark's tidal basin (salinity-basin and
# sediment), sourced by their run scripts. They set `bin` (absolute), `work`, `n` (cells per side),
# `cards` (the card file to start from) and `name` (the case's name in the table).

run_case() {  # label, extra cards → processor seconds of the run on stdout
  local folder=$work/$1
  mkdir -p "$folder"
  "$bin/flow_basin_inputs" "$folder" "$n"
  { grep -v END_PARAMETERS "$cards"; printf '%s\n' "${@:2}" END_PARAMETERS; } \
    >"$folder/basin.qlcards"
  # Processor time, not wall time: the machine may be shared with other work.
  (cd "$folder" && OMP_NUM_THREADS=1 /usr/bin/time -f "%U %S" -o cpu "$bin/QUENLO2D" basin.qlcards \
    </dev/null >console.txt 2>&1) || {
    echo "ERROR: QUENLO2D failed; see $folder/console.txt" >&2
    tail -3 "$folder/console.txt" >&2
    return 1
  }
  read -r user system <"$folder/cpu"
  echo "scale=4; $user + $system" | bc
}

row() { printf '%-40s | %-28s | %12s | %s\n' "$name" "$1" "$2" "$3"; }

# Each case is run twice, alternately, keeping the faster: a shared machine slows runs at random.
best() { echo "if ($1 < $2) $1 else $2" | bc; }
