# Shared by the benchmark scripts (sourced, not run).

# Configures the Release benchmark build in $1 and builds every benchmark program; on a failure
# prints the end of the build log and exits.
build_benchmarks() {
    local source_dir build_dir=$1
    source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DQUINDLE_BENCH=ON \
        >"$build_dir/bench-configure.log"
    cmake --build "$build_dir" -j2 --target quindle_benchmarks >"$build_dir/bench-build.log" ||
        { tail -30 "$build_dir/bench-build.log" >&2; exit 1; }
}

# The median of the numbers given as arguments.
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {
    if (NR % 2) print v[(NR+1)/2]; else printf "%.6g\n", (v[NR/2]+v[NR/2+1])/2 }'; }

# The word after the word $1 on each line of standard input ("fps 60.1 frames 120" -> 60.1).
field() { awk -v k="$1" '{for (i = 1; i < NF; i++) if ($i == k) print $(i+1)}'; }

# printf's format $1 applied to the awk expression $2: calc '%.3f' "1 / 3".
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
