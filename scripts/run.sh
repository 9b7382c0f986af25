#!/usr/bin/env bash
# Installs, builds, packs the sample game and runs the client against a local development server:
# the client starts from a fresh data folder with the packaged v1, updates it to v2 from the server
# and runs the game's scripts. Extra arguments go to the client (e.g. --log-level warning).
# Exit status: the client's.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${CLIENT_BUILD_DIR:-$root/build}  # another build folder for the run, if wanted
run=$build/run

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLIENT_TESTS=OFF
cmake --build "$build" -j "${CLIENT_BUILD_JOBS:-$(nproc)}"

# The two releases: v1 is installed with the client, v2 waits on the resource server.
rm -rf "$run"
mkdir -p "$run"
content/sample/make-releases.sh "$build/tools/pack/pack" "$run/releases"

server_pid=""
stop_server() {
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT

"$build/tools/devserver/devserver" --root "$run/releases/v2/server" --port 0 >"$run/server.out" 2>"$run/server.log" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|^devserver listening on http://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$run/server.out")
  [ -n "$port" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    cat "$run/server.log" >&2
    echo "run.sh: the development server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run.sh: the development server did not report its port" >&2
  exit 1
fi
ws_port=""
for _ in $(seq 100); do
  ws_port=$(sed -n 's|^devserver websocket echo on ws://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$run/server.out")
  [ -n "$ws_port" ] && break
  sleep 0.1
done
if [ -z "$ws_port" ]; then
  echo "run.sh: the development server did not report its websocket port" >&2
  exit 1
fi

# Release settings: no debug mode, the update on, both content addresses and the gate on the server,
# and the game server (the websocket echo).
cat >"$run/settings.json" <<EOF
{
  "DebugMode": false,
  "UpdateMode": true,
  "LogMode": true,
  "UpdateWebUrl": "http://127.0.0.1:$port/",
  "BackUpWebUrl": "",
  "ModeUrl": "http://127.0.0.1:$port",
  "ServerIp": "127.0.0.1",
  "ServerPort": $ws_port
}
EOF

echo "run.sh: development server on http://127.0.0.1:$port/ serving v2, websocket echo on port $ws_port; client data in $run/data"
set +e
"$build/apps/client/client" --package "$run/releases/v1/package.zip" --data-dir "$run/data" \
  --settings "$run/settings.json" "$@"
status=$?
set -e

stop_server
echo "run.sh: what the development server was asked:"
sed 's/^/  /' "$run/server.log"
echo "run.sh: the client exited with status $status"
exit "$status"
