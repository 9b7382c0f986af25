// Websocket messages from a local server through the network manager's queue into a Lua function,
// beside a bare Beast client reading the same server; ByteBuffer write and read speed; the idle
// cost of the worker thread manager.
#include <utility>  // before Asio: Boost 1.74 needs it under C++20

#include <benchmark/benchmark.h>
#include <time.h>

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "WsEcho.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/lua/Stack.h"
#include "platform/lua/State.h"
#include "services/ByteBuffer.h"
#include "services/Lua_NetworkManager.h"
#include "services/Lua_ThreadManager.h"

namespace {
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// Both websocket benchmarks use these two values, so their msgs/s figures describe the same load.
// Each iteration runs until this many messages have come back, so a server that sent fewer would
// keep it from finishing.
constexpr int kMessages = 20000;
constexpr int kSize = 64;

// Built on the first call and shared by every benchmark that asks for its address or port; a run
// filtered to the buffer benchmarks never constructs it.
devserver::WsEchoServer& Server() {
  static devserver::WsEchoServer server;
  return server;
}

// The scripts' road: a flood of kMessages arrives through the queue, drained once per frame.
// With fps > 0 the frame loop is paced at that rate; "late" counts drains that left events queued.
void ScriptRoad(benchmark::State& state, int fps) {
  engine::Log::SetEnabled(false);
  engine::Engine e;
  auto net = e.CreateObject("GameManager")->AddComponent<AppFramework::Lua_NetworkManager>();
  luab::State lua;
  AppFramework::Register_Lua_NetworkManager(lua.L());
  luab::Push(lua.L(), net);
  lua_setglobal(lua.L(), "net");
  // The handler is in place before the socket connects, so no event can arrive without it. Events
  // of another type pass through the queue but do not advance the count that ends an iteration.
  lua.DoString("seen = 0; net.OnSocketMsg = function(ev) if ev.type == 2 then seen = seen + 1 end end");
  lua.DoString("ws = net:CreateSocket('" + Server().Url("/") + "'); ws:Connect()");
  // Runs once per frame, so it must pop what it pushes; otherwise the Lua stack would grow with
  // every poll.
  auto seen = [&] {
    lua_getglobal(lua.L(), "seen");
    int n = static_cast<int>(lua_tonumber(lua.L(), -1));
    lua_pop(lua.L(), 1);
    return n;
  };
  int64_t total = 0, frames = 0, late = 0;
  const auto step = std::chrono::duration<double>(fps > 0 ? 1.0 / fps : 0);
  for (auto _ : state) {
    // The count is reset in the same chunk that sends the request, before any Step of this
    // iteration can deliver a reply.
    lua.DoString("seen = 0; ws:Send('flood:" + std::to_string(kMessages) + ":" + std::to_string(kSize) + "')");
    auto next = std::chrono::steady_clock::now();
    while (seen() < kMessages) {
      e.Step();
      ++frames;
      if (net->m_events->Count() > 0) ++late;
      if (fps > 0) {
        // The deadline moves on from the previous deadline, not from the current time. At 60 fps a
        // frame that takes 20 ms misses its 16.7 ms mark, sleep_until returns at once, and the
        // next frame still aims for 33.3 ms.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
        std::this_thread::sleep_until(next);
      }
    }
    total += kMessages;
  }
  lua.DoString("ws:Close()");
  // kIsRate divides the total by the measured time: three iterations taking 1.5 s give 60000 / 1.5
  // = 40000. The two counters below are plain sums over all iterations.
  state.counters["msgs/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["queued_after_drain"] = static_cast<double>(late);
}

void BM_ScriptRoadUnthrottled(benchmark::State& state) { ScriptRoad(state, 0); }
void BM_ScriptRoad60fps(benchmark::State& state) { ScriptRoad(state, 60); }

void BM_BareBeastClient(benchmark::State& state) {
  boost::asio::io_context io;
  websocket::stream<beast::tcp_stream> ws(io);
  beast::get_lowest_layer(ws).connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"),
                                                    static_cast<unsigned short>(Server().port())));
  ws.handshake("127.0.0.1", "/");
  beast::flat_buffer buffer;
  int64_t total = 0;
  for (auto _ : state) {
    ws.write(boost::asio::buffer("flood:" + std::to_string(kMessages) + ":" + std::to_string(kSize)));
    for (int i = 0; i < kMessages; ++i) {
      ws.read(buffer);
      benchmark::DoNotOptimize(buffer.data());
      // read appends to the buffer, so each message is dropped before the next; otherwise the
      // buffer would gather the whole flood, 20000 * 64 bytes per iteration.
      buffer.consume(buffer.size());
    }
    total += kMessages;
  }
  ws.close(websocket::close_code::normal);
  state.counters["msgs/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// One payload of ints, doubles and strings, as a game message might be.
void BM_ByteBufferWrite(benchmark::State& state) {
  const std::string text(32, 'n');
  int64_t bytes = 0;
  for (auto _ : state) {
    AppFramework::ByteBuffer b;
    for (int i = 0; i < 1000; ++i) {
      b.WriteInt(i);
      b.WriteDouble(i * 0.5);
      b.WriteString(text);
    }
    bytes += static_cast<int64_t>(b.stream->bytes.size());
    benchmark::DoNotOptimize(b.ToBytes());
  }
  state.SetBytesProcessed(bytes);
}

// The layout carries no type tags, so the reads must repeat the order of the writes. The payload
// is built once outside the timed loop, and each iteration opens a new reader because reading
// moves the position.
void BM_ByteBufferRead(benchmark::State& state) {
  AppFramework::ByteBuffer w;
  const std::string text(32, 'n');
  for (int i = 0; i < 1000; ++i) {
    w.WriteInt(i);
    w.WriteDouble(i * 0.5);
    w.WriteString(text);
  }
  const std::string payload = w.ToBytes();
  int64_t bytes = 0;
  for (auto _ : state) {
    AppFramework::ByteBuffer r(payload);
    for (int i = 0; i < 1000; ++i) {
      benchmark::DoNotOptimize(r.ReadInt());
      benchmark::DoNotOptimize(r.ReadDouble());
      benchmark::DoNotOptimize(r.ReadString());
    }
    bytes += static_cast<int64_t>(payload.size());
  }
  state.SetBytesProcessed(bytes);
}

// The same from a script: what a Lua caller pays per call through the binding.
void BM_ByteBufferScript(benchmark::State& state) {
  luab::State lua;
  AppFramework::Register_ByteBuffer(lua.L());
  lua.DoString(R"(
    text = string.rep('n', 32)
    function roundtrip()
      local b = ByteBuffer.New()
      for i = 1, 1000 do b:WriteInt(i); b:WriteDouble(i * 0.5); b:WriteString(text) end
      local r = ByteBuffer.New(b:ToBytes())
      for i = 1, 1000 do r:ReadInt(); r:ReadDouble(); r:ReadString() end
    end
  )");
  // Fetched once, so the timed loop does not look up the global by name.
  auto fn = lua.GetFunction("roundtrip");
  for (auto _ : state) fn.Call();
  // One record is an int, a double, a 2-byte length and 32 characters, 46 bytes. A call writes and
  // reads 1000 of them, 92000 bytes; this formula must follow any change to the script.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1000 * (4 + 8 + 2 + 32) * 2);
}

// This clock sums the CPU time of all threads in the process, which is how the worker's cost shows
// up while the calling thread sleeps.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The worker with no events: CPU of the whole process while the main thread sleeps.
void BM_WorkerIdle(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Engine e;
  auto threads = e.CreateObject("GameManager")->AddComponent<AppFramework::Lua_ThreadManager>();
  e.Step();  // starts the worker
  double cpu = 0, wall = 0;
  uint64_t passes = 0;
  for (auto _ : state) {
    uint64_t p0 = threads->passes();
    double c0 = ProcessCpuSeconds();
    auto w0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cpu += ProcessCpuSeconds() - c0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    passes += threads->passes() - p0;
  }
  // With 2 s of wall time, 0.02 s of CPU time reads as 1. Several busy threads could push it above
  // 100.
  state.counters["cpu_%_of_a_core"] = 100 * cpu / wall;
  state.counters["passes/s"] = static_cast<double>(passes) / wall;
}

}  // namespace

// Wall time is used because the loop also waits for messages from the server, which the main
// thread's CPU time would not show.
BENCHMARK(BM_ScriptRoadUnthrottled)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScriptRoad60fps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_BareBeastClient)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ByteBufferWrite);
BENCHMARK(BM_ByteBufferRead);
BENCHMARK(BM_ByteBufferScript);
BENCHMARK(BM_WorkerIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK_MAIN();
