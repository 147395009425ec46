# The tidal basin of the salinity and sediment benchmarks, run on one thread. Sourced by their
# run scripts, which set `bin` (absolute), `work` and `n` (cells per side) first.
basin_cards=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/basin.qlcards

# run_case LABEL [CARD...]: writes the basin into $work/LABEL with the cards added, runs QUENLO2D
# and prints the run's processor seconds.
run_case() {
  local folder=$work/$1
  mkdir -p "$folder"
  "$bin/flow_basin_inputs" "$folder" "$n"
  { grep -v END_PARAMETERS "$basin_cards"; printf '%s\n' "${@:2}" END_PARAMETERS; } \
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
