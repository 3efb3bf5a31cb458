#!/usr/bin/env bash
# The executable and its data folder: one running game per folder, and a clear stop when the
# folder cannot be written.
set -u
bin="$1"
tmp=$(mktemp -d)
first=""
cleanup() {
    [ -n "$first" ] && kill -9 "$first" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail=0
. "$(dirname "$0")/check.sh"

check "first start" 0 "$bin" --headless --frames 5 --data-dir "$tmp/d"

# A long run holds the folder; wait until it has taken it (it writes its process id into the
# lock file once it holds it: probing with flock here could take the lock just as it tries).
"$bin" --headless --frames 1000000000 --data-dir "$tmp/d" >"$tmp/first.out" 2>&1 &
first=$!
for _ in $(seq 100); do
    [ "$(cat "$tmp/d/instance.lock" 2>/dev/null)" = "$first" ] && break
    sleep 0.1
done
if [ "$(cat "$tmp/d/instance.lock" 2>/dev/null)" != "$first" ]; then
    echo "FAIL the running game never took the folder"; cat "$tmp/first.out"; fail=1
fi
check "second instance refused" 2 "$bin" --headless --frames 5 --data-dir "$tmp/d"
says "second instance explains" "in use"
kill -9 "$first"
wait "$first" 2>/dev/null
first=""
check "start after a killed run" 0 "$bin" --headless --frames 5 --data-dir "$tmp/d"

# A read-only folder with saves in it: root writes through permissions, so mount it read-only.
mkdir -p "$tmp/ro"
if [ "$(id -u)" = 0 ]; then
    if unshare -m true 2>/dev/null; then
        check "read-only folder" 2 unshare -m sh -c \
            'mount --bind "$1" "$2" && mount -o remount,bind,ro "$2" && exec "$3" --headless --frames 5 --data-dir "$2"' \
            sh "$tmp/d" "$tmp/ro" "$bin"
        says "read-only folder explained" "cannot be written"
    else
        echo "skip read-only folder: no mount namespace here"
    fi
else
    cp -r "$tmp/d/." "$tmp/ro/"
    chmod 555 "$tmp/ro"
    check "read-only folder" 2 "$bin" --headless --frames 5 --data-dir "$tmp/ro"
    says "read-only folder explained" "cannot be written"
    chmod 755 "$tmp/ro"
fi
exit $fail
