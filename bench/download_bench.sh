#!/usr/bin/env bash
# The update's download run and package extraction beside curl and unzip, in one run:
#   bench/download_bench.sh [build-dir]      (default: build-bench, configured Release with benchmarks)
# - through a link-emulating relay (bench/link_relay.py: 2 MiB/s per connection, 100 ms from the
#   server's bytes to the client's) in front of nginx on 127.0.0.1: 200 files of 1 MB and 2,000 of
#   4 KB, the client's run and `curl --parallel --parallel-max 10` over the same addresses;
# - the extraction of a package of the same 2,000 files of 4 KB beside `unzip` of that package;
# - the main thread's longest and 99th-percentile frame of work during the updates;
# - a scale run: a package of SCALE_FILES files of 100 KB (default 20,000, about 2 GB) extracted,
#   then every file updated from nginx, with the local index writes that landed, their bytes and
#   the peak memory, beside a run of 2,000 such files (memory flat in the number of files), unzip
#   and curl.
# Each side of the first three runs RUNS times (default 3), interleaved; the median counts. Every
# figure is given as a ratio to its peer and to the design's ceiling: RequestSize transfers refilled
# once per frame at GameFrameRate (10 x 30 = 300 files per second).
# Environment: RUNS, SCALE_FILES (0 skips the scale run), RELAY_RATE (bytes/s), RELAY_DELAY (s),
# PARTS (default "large small extract scale": which of the runs above to make).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
RUNS="${RUNS:-3}"
SCALE_FILES="${SCALE_FILES:-20000}"
SCALE_SIZE=102400
RELAY_RATE="${RELAY_RATE:-2097152}"
RELAY_DELAY="${RELAY_DELAY:-0.1}"
PARTS=" ${PARTS:-large small extract scale} "
part() { [[ "$PARTS" == *" $1 "* ]]; }

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_BENCH=ON -DCLIENT_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" --target download_bench -j6 >/dev/null
BENCH="$BUILD/bench/download_bench"

WORK="$(mktemp -d /tmp/download-bench-XXXXXX)"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
chmod 755 "$WORK"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"

# ---- the served tree: android/v12/r7/<set>/<file>, and <set>.list beside it ----
TREE="$WORK/tree"
REL="$TREE/android/v12/r7"
make_set() {  # name count bytes
  local set=$1 count=$2 bytes=$3
  mkdir -p "$REL/$set"
  python3 - "$REL" "$set" "$count" "$bytes" "$TREE/$set.list" <<'PY'
import hashlib, os, sys
rel, name, count, size, listing = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
lines = []
for i in range(count):
    file = "%s/f%05d" % (name, i)
    data = os.urandom(size)
    with open(os.path.join(rel, file), "wb") as f:
        f.write(data)
    lines.append("%s|%s|%d" % (file, hashlib.md5(data).hexdigest(), size))
with open(listing, "w") as f:
    f.write("\n".join(lines))
PY
}
# The package of a set: assets/files.txt (the set's list), assets/versiontime.txt and the files.
make_package() {  # set zip-path method(deflated|stored)
  python3 - "$REL" "$1" "$TREE/$1.list" "$2" "$3" <<'PY'
import os, sys, zipfile
rel, name, listing, out, method = sys.argv[1:6]
kind = zipfile.ZIP_DEFLATED if method == "deflated" else zipfile.ZIP_STORED
with zipfile.ZipFile(out, "w", kind, compresslevel=6 if kind == zipfile.ZIP_DEFLATED else None) as z:
    z.writestr("assets/versiontime.txt", "1001")
    z.write(listing, "assets/files.txt")
    for line in open(listing).read().split("\n"):
        file = line.split("|")[0]
        z.write(os.path.join(rel, file), "assets/" + file)
PY
}
make_set large 200 1048576
make_set small 2000 4096
make_package small "$WORK/small.zip" deflated
chmod -R a+rX "$TREE"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# ---- nginx on a free port, with its own configuration ----
PORT=$(free_port)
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
PIDS+=($!)
for _ in $(seq 100); do
  if curl -s -o /dev/null "http://127.0.0.1:$PORT/large.list"; then break; fi
  sleep 0.05
done
curl -s -o /dev/null "http://127.0.0.1:$PORT/large.list" || { echo "nginx did not start:"; cat "$WORK/nginx/logs/"*; exit 1; }

# ---- the relay in front of it ----
python3 "$ROOT/bench/link_relay.py" --upstream "127.0.0.1:$PORT" --rate "$RELAY_RATE" --delay "$RELAY_DELAY" \
  > "$WORK/relay.port" &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/relay.port" ] && break; sleep 0.05; done
RELAY_PORT=$(cat "$WORK/relay.port")
[ -n "$RELAY_PORT" ] || { echo "the relay did not start"; exit 1; }
NGINX_BASE="http://127.0.0.1:$PORT/"
RELAY_BASE="http://127.0.0.1:$RELAY_PORT/"

# ---- one run of each side ----
bench_json() {  # filter, then environment assignments -> the benchmark's JSON entry on one line
  local filter=$1; shift
  env "$@" "$BENCH" --benchmark_filter="$filter" --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
if b.get("error_occurred"): sys.exit("download_bench: " + b.get("error_message", "failed"))
print(json.dumps(b))'
}
ours() {  # set base -> JSON
  bench_json "BM_Download/$1/" DOWNLOAD_BENCH_BASE="$2" DOWNLOAD_BENCH_TREE="$TREE"
}
theirs() {  # set base parallel -> seconds
  local out="$WORK/curl-out"
  rm -rf "$out"; mkdir -p "$out"
  awk -F'|' -v base="${2}android/v12/r7/" -v out="$out" \
    '{ n = $1; gsub("/", "_", n); print "url = \"" base $1 "\""; print "output = \"" out "/" n "\"" }' \
    "$TREE/$1.list" > "$WORK/curl.cfg"
  local t0 t1
  t0=$(date +%s.%N)
  curl --parallel --parallel-max "$3" -s --no-progress-meter -K "$WORK/curl.cfg" >/dev/null 2>&1 || { echo "curl failed" >&2; exit 1; }
  t1=$(date +%s.%N)
  rm -rf "$out"
  python3 -c "print($t1 - $t0)"
}
unzip_seconds() {  # zip -> seconds
  local out="$WORK/unzip-out" t0 t1
  rm -rf "$out"
  t0=$(date +%s.%N)
  unzip -q -o "$1" -d "$out"
  t1=$(date +%s.%N)
  rm -rf "$out"
  python3 -c "print($t1 - $t0)"
}

# Results go to one JSON file per figure; the report at the end reads them all.
RESULTS="$WORK/results"
mkdir -p "$RESULTS"
for set in large small; do
  part "$set" || continue
  for i in $(seq "$RUNS"); do
    ours "$set" "$RELAY_BASE" > "$RESULTS/relay-$set-ours-$i.json"
    theirs "$set" "$RELAY_BASE" 10 > "$RESULTS/relay-$set-curl-$i.txt"
  done
done
for i in $(seq "$RUNS"); do
  part extract || break
  bench_json BM_Scale DOWNLOAD_BENCH_TREE="$TREE" DOWNLOAD_BENCH_PACKAGE="$WORK/small.zip" DOWNLOAD_BENCH_SET=small \
    > "$RESULTS/extract-small-ours-$i.json"
  unzip_seconds "$WORK/small.zip" > "$RESULTS/extract-small-unzip-$i.txt"
done

# ---- scale: SCALE_FILES files of 100 KB, and 2,000 of them for the memory comparison ----
scale_run() {  # set count -> results scale-<set>-*.json/txt
  local set=$1 count=$2
  make_set "$set" "$count" "$SCALE_SIZE"
  chmod -R a+rX "$TREE"
  make_package "$set" "$WORK/$set.zip" stored
  bench_json BM_Scale DOWNLOAD_BENCH_TREE="$TREE" DOWNLOAD_BENCH_PACKAGE="$WORK/$set.zip" DOWNLOAD_BENCH_SET="$set" \
    DOWNLOAD_BENCH_BASE="$NGINX_BASE" > "$RESULTS/scale-$set-ours.json"
  unzip_seconds "$WORK/$set.zip" > "$RESULTS/scale-$set-unzip.txt"
  theirs "$set" "$NGINX_BASE" 10 > "$RESULTS/scale-$set-curl.txt"
  rm -rf "${REL:?}/$set" "$WORK/$set.zip"
}
if [ "$SCALE_FILES" -gt 0 ] && part scale; then
  # The tree, the package, the writable copy and unzip's copy are on disk at once.
  need_kb=$(( SCALE_FILES * SCALE_SIZE / 1024 * 4 + 1048576 ))
  free_kb=$(df -Pk "$WORK" | awk 'NR == 2 { print $4 }')
  if [ "$free_kb" -lt "$need_kb" ]; then
    echo "scale run skipped: $((free_kb / 1048576)) GB free in $WORK, $((need_kb / 1048576)) GB needed"
  else
    scale_run scale2k 2000
    scale_run scale "$SCALE_FILES"
  fi
fi
echo "machine: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"

python3 - "$RESULTS" "$TREE" "$RELAY_RATE" "$RELAY_DELAY" <<'PY'
import glob, json, math, os, statistics, sys
results, tree, rate, delay = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])

def js(pattern):
    return [json.load(open(f)) for f in sorted(glob.glob(os.path.join(results, pattern)))]
def nums(pattern):
    return [float(open(f).read()) for f in sorted(glob.glob(os.path.join(results, pattern)))]
def median_run(runs, key):
    # The run whose figure is the median (the lower middle one for an even count).
    ordered = sorted(runs, key=lambda r: r[key])
    return ordered[(len(ordered) - 1) // 2]
def listed(set_name):
    lines = [l for l in open(os.path.join(tree, set_name + ".list")).read().split("\n") if l]
    return len(lines), sum(int(l.split("|")[2]) for l in lines), len("\n".join(l.rsplit("|", 1)[0] for l in lines))

missed = []
def goal(text, met):
    print(("  goal met:     " if met else "  goal NOT met: ") + text)
    if not met: missed.append(text)

first = js("relay-large-ours-1.json") or js("extract-small-ours-1.json")
fps = int(first[0]["frame_rate"]) if first and "frame_rate" in first[0] else 30
request_size = int(first[0]["request_size"]) if first and "request_size" in first[0] else 10
ceiling = request_size * fps
frame_ms = 1000.0 / fps
print(f"design ceiling: RequestSize {request_size} x GameFrameRate {fps} = {ceiling} files/s; a frame is {frame_ms:.1f} ms")

longest = []
for set_name, label in (("large", "1 MB"), ("small", "4 KB")):
    runs = js(f"relay-{set_name}-ours-*.json")
    if not runs: continue
    files, total, _ = listed(set_name)
    ours = median_run(runs, "seconds")
    curl_s = statistics.median(nums(f"relay-{set_name}-curl-*.txt"))
    ours_s = ours["seconds"]
    # The best any run that looks at its transfers once a frame can do over this link: each slot
    # turns over in whole frames, at least the round trip (delay + body at the link's rate).
    trip = delay + (total / files) / rate
    quantised = request_size / (math.ceil(trip * fps - 1e-9) / fps)
    print(f"{files} x {label} through the relay ({rate / 1048576:.0f} MiB/s per connection, {delay * 1000:.0f} ms), "
          f"median of {len(runs)}:")
    print(f"  client        {ours_s:8.3f} s  {files / ours_s:8.1f} files/s  {total / ours_s / 1048576:7.2f} MB/s"
          f"  ({int(ours['frames'])} frames, {ours['frames'] * request_size / files:.2f} frames per slot turn)")
    print(f"  curl          {curl_s:8.3f} s  {files / curl_s:8.1f} files/s  {total / curl_s / 1048576:7.2f} MB/s")
    print(f"  time ratio to curl {ours_s / curl_s:.3f}x; rate {files / ours_s / ceiling:.3f}x of the design ceiling,"
          f" {files / ours_s / quantised:.3f}x of whole-frame turns over this link ({quantised:.1f} files/s)")
    print(f"  all runs: client " + " ".join(f"{r['seconds']:.3f}" for r in runs) +
          " s; curl " + " ".join(f"{x:.3f}" for x in nums(f"relay-{set_name}-curl-*.txt")) + " s")
    print(f"  longest frame of main-thread work: " + " ".join(f"{r['longest_frame_ms']:.1f}" for r in runs) +
          f" ms; p99 frame " + " ".join(f"{r['p99_frame_ms']:.2f}" for r in runs) +
          f" ms (mean frame {ours['mean_frame_ms']:.2f} ms)")
    print(f"  index written {ours['index_bytes'] / 1e3:.0f} kB in {int(ours['index_writes'])} writes landed"
          f" ({int(ours['index_skipped'])} of {int(ours['index_handed_in'])} handed in superseded before written)")
    longest += [r["longest_frame_ms"] for r in runs]
    if set_name == "small":
        goal(f"4 KB files over the relay at <= 1.1x curl's time ({ours_s / curl_s:.3f}x)", ours_s / curl_s <= 1.1)

runs = js("extract-small-ours-*.json")
if runs:
    files, total, _ = listed("small")
    ours = median_run(runs, "extract_seconds")
    unzip_s = statistics.median(nums("extract-small-unzip-*.txt"))
    s = ours["extract_seconds"]
    print(f"extraction of {files} x 4 KB from the package, median of {len(runs)}:")
    print(f"  client        {s:8.3f} s  {files / s:8.1f} files/s  ({int(ours['extract_frames'])} frames)")
    print(f"  unzip         {unzip_s:8.3f} s  {files / unzip_s:8.1f} files/s")
    print(f"  time ratio to unzip {s / unzip_s:.2f}x; rate {files / s / ceiling:.3f}x of the design ceiling")
    print(f"  all runs: client " + " ".join(f"{r['extract_seconds']:.3f}" for r in runs) +
          " s; unzip " + " ".join(f"{x:.3f}" for x in nums("extract-small-unzip-*.txt")) + " s")
    print(f"  longest frame of main-thread work: " + " ".join(f"{r['extract_longest_frame_ms']:.1f}" for r in runs) +
          f" ms; p99 frame " + " ".join(f"{r['extract_p99_frame_ms']:.2f}" for r in runs) +
          f" ms (mean frame {ours['extract_mean_frame_ms']:.2f} ms)")
    longest += [r["extract_longest_frame_ms"] for r in runs]

scale = {}
for set_name in ("scale2k", "scale"):
    r = js(f"scale-{set_name}-ours.json")
    if r: scale[set_name] = (r[0], nums(f"scale-{set_name}-unzip.txt")[0], nums(f"scale-{set_name}-curl.txt")[0])
for set_name, (r, unzip_s, curl_s) in scale.items():
    files, total, index_size = listed(set_name)
    # The run's write interval for this many entries: the index is written every that many files and after the last.
    interval = files // 2 + 1 if files <= 10 else files // 4 + 1 if files <= 20 else 10 if files <= 1000 else 20
    writes_allowed = math.ceil(files / interval)
    print(f"scale: {files} x 100 KB ({total / 1e9:.2f} GB), one run:")
    print(f"  extraction    {r['extract_seconds']:8.3f} s  {files / r['extract_seconds']:8.1f} files/s;"
          f" unzip {unzip_s:.3f} s: {r['extract_seconds'] / unzip_s:.2f}x unzip's time,"
          f" {files / r['extract_seconds'] / ceiling:.3f}x of the design ceiling")
    if "check_seconds" in r:
        print(f"  unchanged     {r['check_seconds']:8.3f} s  {r['check_mb_per_second']:8.1f} MB/s: an update whose list"
              f" matches the install, every file hashed again and none fetched; longest frame"
              f" {r['check_longest_frame_ms']:.1f} ms")
    print(f"  update        {r['update_seconds']:8.3f} s  {files / r['update_seconds']:8.1f} files/s;"
          f" curl {curl_s:.3f} s: {r['update_seconds'] / curl_s:.2f}x curl's time,"
          f" {files / r['update_seconds'] / ceiling:.3f}x of the design ceiling")
    print(f"  index written {r['index_bytes'] / 1e6:8.1f} MB in {int(r['index_writes'])} writes landed"
          f" = {r['index_bytes'] / index_size:.0f}x the final index ({index_size / 1e6:.2f} MB);"
          f" the write interval ({interval}) calls for {writes_allowed}, {int(r['index_handed_in'])} handed in,"
          f" {int(r['index_skipped'])} superseded before written")
    print(f"  bytes written by the process during the update {r['update_io_write_bytes'] / 1e9:.2f} GB"
          f" = {r['update_io_write_bytes'] / total:.2f}x the files' bytes")
    print(f"  longest frame of work: extraction {r['extract_longest_frame_ms']:.1f} ms, update {r['update_longest_frame_ms']:.1f} ms"
          f" ({r['update_longest_frame_ms'] / frame_ms:.2f}x a frame); p99 frame: extraction"
          f" {r['extract_p99_frame_ms']:.2f} ms, update {r['update_p99_frame_ms']:.2f} ms")
    print(f"  peak memory   {r['peak_rss_mb']:8.1f} MB (+{r['rss_growth_mb']:.1f} MB during the run)")
    longest += [r["extract_longest_frame_ms"], r["update_longest_frame_ms"]]
if "scale2k" in scale and "scale" in scale:
    small_peak, big_peak = scale["scale2k"][0]["peak_rss_mb"], scale["scale"][0]["peak_rss_mb"]
    n_small, n_big = listed("scale2k")[0], listed("scale")[0]
    print(f"peak memory {small_peak:.1f} MB with {n_small} files, {big_peak:.1f} MB with {n_big}:"
          f" {big_peak / small_peak:.2f}x for {n_big / n_small:.0f}x the files")
if longest:
    m = max(longest)
    print(f"longest frame of main-thread work in any run: {m:.1f} ms = {m / frame_ms:.2f}x a frame ({frame_ms:.1f} ms),"
          f" {m / 5:.2f}x the 5 ms goal")
if missed:
    print(f"download_bench: {len(missed)} goal(s) not met", file=sys.stderr)
PY
