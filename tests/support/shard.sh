# Sourced by script tests that ctest runs as parts side by side: CUPCAKE_SHARD=K/N makes a part take every
# N-th case from the K-th; unset, a run takes every case. in_shard N is true when case N is this part's;
# mine counts one more case and is true when it is this part's.
in_shard() {
    local shard="${CUPCAKE_SHARD:-1/1}"
    [ $((($1 - 1) % ${shard#*/})) -eq $((${shard%/*} - 1)) ]
}
case_number=0
mine() {
    case_number=$((case_number + 1))
    in_shard "$case_number"
}
