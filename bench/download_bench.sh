#!/usr/bin/env bash
# The update's download run against nginx on 127.0.0.1, beside curl fetching the same addresses.
#   bench/download_bench.sh [build-dir]      (default: build-bench, configured Release with benchmarks)
# Sets: 200 files of 1 MB and 2,000 files of 4 KB. Each side runs three times; the median counts.
# Goals: large files, verified, at >= 0.8x curl's throughput; small files at >= 0.95x of
# RequestSize x frame rate files per second; peak memory not growing with the file size.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
RUNS=3

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_BENCH=ON -DCLIENT_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target download_bench -j8 >/dev/null
BENCH="$BUILD/bench/download_bench"

WORK="$(mktemp -d /tmp/download-bench-XXXXXX)"
NGINX_PID=""
cleanup() {
  if [ -n "$NGINX_PID" ]; then kill "$NGINX_PID" 2>/dev/null || true; wait "$NGINX_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
chmod 755 "$WORK"

# ---- the served tree: android/v12/r7/<set>/<file>, and <set>.list beside it ----
TREE="$WORK/tree"
REL="$TREE/android/v12/r7"
make_set() {  # name count bytes prefix
  local set=$1 count=$2 bytes=$3 prefix=$4
  mkdir -p "$REL/$set"
  python3 - "$REL/$set" "$count" "$bytes" "$prefix" <<'PY'
import os, sys
folder, count, size, prefix = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
for i in range(count):
    with open(os.path.join(folder, "%s%04d" % (prefix, i)), "wb") as f:
        f.write(os.urandom(size))
PY
  (cd "$REL" && md5sum "$set"/* | awk '{ print $2 "|" $1 }' | while IFS='|' read -r name md5; do
     echo "$name|$md5|$(stat -c %s "$name")"; done) > "$TREE/$set.list"
}
make_set large 200 1048576 f
make_set small 2000 4096 s
chmod -R a+rX "$TREE"

# ---- nginx on a free port, with its own configuration ----
start_nginx() {
  PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  mkdir -p "$WORK/nginx/logs"
  cat > "$WORK/nginx/nginx.conf" <<CONF
worker_processes 2;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/logs/error.log warn;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  client_body_temp_path $WORK/nginx/body;
  proxy_temp_path $WORK/nginx/proxy;
  fastcgi_temp_path $WORK/nginx/fastcgi;
  uwsgi_temp_path $WORK/nginx/uwsgi;
  scgi_temp_path $WORK/nginx/scgi;
  server {
    listen 127.0.0.1:$PORT;
    root $TREE;
    location / { }
  }
}
CONF
  nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" -g 'daemon off;' 2>>"$WORK/nginx/logs/stderr.log" &
  NGINX_PID=$!
  for _ in $(seq 100); do
    if curl -s -o /dev/null "http://127.0.0.1:$PORT/large.list"; then return 0; fi
    sleep 0.05
  done
  echo "nginx did not start:"; cat "$WORK/nginx/logs/"*; exit 1
}

# ---- one side's run ----
ours() {  # set -> "seconds files_per_second bytes_per_second peak_rss_mb rss_growth_mb frame_rate request_size"
  DOWNLOAD_BENCH_BASE="http://127.0.0.1:$PORT/" DOWNLOAD_BENCH_TREE="$TREE" \
    "$BENCH" --benchmark_filter="BM_Download/$1/" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
if b.get("error_occurred"): sys.exit("download_bench: " + b.get("error_message", "failed"))
print(b["real_time"] / 1000.0, b["files_per_second"], b["bytes_per_second"], b["peak_rss_mb"], b["rss_growth_mb"],
      int(b["frame_rate"]), int(b["request_size"]))'
}
theirs() {  # set parallel -> seconds
  local out="$WORK/curl-out"
  rm -rf "$out"; mkdir -p "$out"
  awk -F'|' -v base="http://127.0.0.1:$PORT/android/v12/r7/" -v out="$out" \
    '{ n = $1; gsub("/", "_", n); print "url = \"" base $1 "\""; print "output = \"" out "/" n "\"" }' \
    "$TREE/$1.list" > "$WORK/curl.cfg"
  local t0 t1
  t0=$(date +%s.%N)
  curl --parallel --parallel-max "$2" -s --no-progress-meter -K "$WORK/curl.cfg" >/dev/null 2>&1 || { echo "curl failed" >&2; exit 1; }
  t1=$(date +%s.%N)
  python3 -c "print($t1 - $t0)"
}
median() { python3 -c 'import statistics, sys; print(statistics.median(float(x) for x in sys.argv[1:]))' "$@"; }

measure() {  # label set -> prints a result line; sets OURS_* and CURL_S
  local set=$2 a=() c=() line
  for _ in $(seq $RUNS); do
    line=$(ours "$set"); a+=("$line")
    # curl runs as many transfers at once as the update does.
    c+=("$(theirs "$set" "$(echo "$line" | cut -d' ' -f7)")")
  done
  local secs=() ; for l in "${a[@]}"; do secs+=("$(echo "$l" | cut -d' ' -f1)"); done
  OURS_S=$(median "${secs[@]}")
  CURL_S=$(median "${c[@]}")
  for l in "${a[@]}"; do
    if [ "$(echo "$l" | cut -d' ' -f1)" = "$OURS_S" ]; then OURS_LINE="$l"; fi
  done
}

GOALS_MISSED=0
goal() {  # description met(1/0)
  if [ "$2" = 1 ]; then echo "  goal met:     $1"; else echo "  goal NOT met: $1"; GOALS_MISSED=$((GOALS_MISSED + 1)); fi
}

report() {  # label set -> prints the figures, then "ratio" lines for the goals
  python3 - "$1" "$2" "$OURS_S" "$CURL_S" $OURS_LINE "$TREE/$2.list" <<'PY'
import sys
label, which, ours_s, curl_s = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
_, fps_files, bps, peak, growth, rate, size = sys.argv[5:12]
lines = open(sys.argv[12]).read().split("\n")
files = len([l for l in lines if l])
total = sum(int(l.split("|")[2]) for l in lines if l)
ours_bps, curl_bps = total / ours_s, total / curl_s
print(f"{label}: {files} files, {total / 1048576:.1f} MB")
print(f"  download run  {ours_s:8.3f} s  {ours_bps / 1048576:8.1f} MB/s  {files / ours_s:8.1f} files/s"
      f"  peak RSS {float(peak):.1f} MB (+{float(growth):.1f} MB during the run)")
print(f"  curl          {curl_s:8.3f} s  {curl_bps / 1048576:8.1f} MB/s  {files / curl_s:8.1f} files/s")
print(f"  ratio to curl {ours_bps / curl_bps:8.2f}x")
print(f"ratio-curl {ours_bps / curl_bps:.4f}")
if which == "small":
    cap = int(size) * int(rate)
    print(f"  ratio to RequestSize x frame rate ({size} x {rate} = {cap} files/s) {files / ours_s / cap:8.2f}x")
    print(f"ratio-cap {files / ours_s / cap:.4f}")
PY
}
at_least() { python3 -c "import sys; print(1 if float(sys.argv[1]) >= float(sys.argv[2]) else 0)" "$1" "$2"; }

start_nginx
measure "200 x 1 MB" large
LARGE_PEAK=$(echo "$OURS_LINE" | cut -d' ' -f4)
REQUEST_SIZE=$(echo "$OURS_LINE" | cut -d' ' -f7)
OUT=$(report "200 x 1 MB, loopback" large)
echo "$OUT" | grep -v '^ratio-'
RATIO=$(echo "$OUT" | sed -n 's/^ratio-curl //p')
goal "large files, verified, at >= 0.8x curl's throughput (${RATIO}x)" "$(at_least "$RATIO" 0.8)"
measure "2,000 x 4 KB" small
SMALL_PEAK=$(echo "$OURS_LINE" | cut -d' ' -f4)
OUT=$(report "2,000 x 4 KB, loopback" small)
echo "$OUT" | grep -v '^ratio-'
RATIO=$(echo "$OUT" | sed -n 's/^ratio-cap //p')
goal "small files at >= 0.95x of RequestSize x frame rate files per second (${RATIO}x)" "$(at_least "$RATIO" 0.95)"
python3 -c "print(f'peak memory: {float($LARGE_PEAK):.1f} MB with 1 MB files, {float($SMALL_PEAK):.1f} MB with 4 KB files')"
# Holding the transfers in flight in memory would cost RequestSize x 1 MB more with the large files.
GROWTH=$(python3 -c "print(float($LARGE_PEAK) - float($SMALL_PEAK))")
goal "peak memory not growing with the file size (+${GROWTH} MB with 1 MB files; limit ${REQUEST_SIZE} MB)" \
  "$(python3 -c "print(1 if $GROWTH < $REQUEST_SIZE else 0)")"
if [ "$GOALS_MISSED" -ne 0 ]; then echo "download_bench: $GOALS_MISSED goal(s) not met" >&2; exit 1; fi
