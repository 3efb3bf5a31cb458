# Sourced by the app checks: check NAME STATUS COMMAND... runs the command into $tmp/out and
# sets fail=1 when it ends with another status.
check() {  # name, expected status, command...
    local name=$1 want=$2
    shift 2
    "$@" >"$tmp/out" 2>&1
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL $name: status $got, wanted $want"; cat "$tmp/out"; fail=1
    else
        echo "ok   $name"
    fi
}
