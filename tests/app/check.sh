# Sourced by the app checks: check NAME STATUS COMMAND... runs the command into $tmp/out and
# sets fail=1 when it ends with another status; says NAME TEXT checks that output for TEXT.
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
says() {  # name, text the last check's output must hold
    grep -q "$2" "$tmp/out" && echo "ok   $1" || { echo "FAIL $1: no \"$2\""; cat "$tmp/out"; fail=1; }
}
