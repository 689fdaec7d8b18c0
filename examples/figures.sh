# The figure check of the example scripts (sourced): a figure of the run against the one the
# example's README quotes. A figure beyond its tolerance, or missing, prints FAILED and sets
# figures_failed=1; the script decides how to end.
#   figure <what> <value> <quoted> <tolerance>      passes when |value - quoted| <= tolerance
figure() {
  if awk -v v="$2" -v q="$3" -v t="$4" 'BEGIN { d = v - q; if (d < 0) d = -d; exit !(v != "" && d <= t) }'; then
    printf '  %-52s %10s  quoted %8s +- %s\n' "$1" "$2" "$3" "$4"
  else
    printf '  %-52s %10s  quoted %8s +- %s  FAILED\n' "$1" "${2:-none}" "$3" "$4"
    figures_failed=1
  fi
}
