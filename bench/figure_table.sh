# The table of figures the bench scripts print: one row a figure, beside
# its floor or peer, with the target it is held to. Sourced by
# bench/side_by_side.sh and by the scripts it sources when they run on
# their own; `row` adds a row, `print_figures` prints the table, and
# `failed` is 1 once a target does not hold.
# shellcheck disable=SC2034

failed=0
rows=()

# row WHAT VALUE UNIT PEER_NAME PEER_VALUE TARGET
#   TARGET: "ratio<=R" (VALUE / PEER_VALUE at most R times the floor),
#   "times<=R" (the same, for a peer that is no floor: a smaller size, a
#   picture of another shape), "<=N" (VALUE at most N UNIT), or "-" (shown
#   for comparison only).
row() {
  local what=$1 value=$2 unit=$3 peer_name=$4 peer=$5 target=$6 ratio holds
  ratio=$(awk -v v="$value" -v p="$peer" 'BEGIN { if (p + 0 > 0) printf "%.2f", v / p; else print "-" }')
  case $target in
    ratio\<=*)
      holds=$(awk -v r="$ratio" -v t="${target#ratio<=}" 'BEGIN { print (r != "-" && r + 0 <= t + 0) ? "yes" : "no" }')
      target="≤ ${target#ratio<=} × floor"
      ;;
    times\<=*)
      holds=$(awk -v r="$ratio" -v t="${target#times<=}" 'BEGIN { print (r != "-" && r + 0 <= t + 0) ? "yes" : "no" }')
      target="≤ ${target#times<=} ×"
      ;;
    \<=*)
      holds=$(awk -v v="$value" -v t="${target#<=}" 'BEGIN { print (v + 0 <= t + 0) ? "yes" : "no" }')
      target="≤ ${target#<=} $unit"
      ;;
    *)
      holds="-"
      target="-"
      ;;
  esac
  [[ $holds == no ]] && failed=1
  rows+=("| $what | $value $unit | $peer_name: $peer $unit | $ratio | $target | $holds |")
}

print_figures() {
  echo "| figure | paint13 | floor or peer | ratio | target | holds |"
  echo "|---|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
}
