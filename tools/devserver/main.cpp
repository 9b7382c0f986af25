// devserver: the local gate, content network and JSON service the client talks to in development.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "DevServer.h"
#include "WsEcho.h"
#include "platform/engine/Text.h"

namespace {

const char* kUsage =
    "usage: devserver [--root DIR] [--port N] [--ws-port N] [--rate BYTES] [--quiet]\n"
    "       devserver --help\n"
    "\n"
    "Serves on 127.0.0.1:\n"
    "  GET  /ReqAndroidHotfixSuffix  the gate: {\"code\":0,\"param\":\"<folder string>\"}, the folder string\n"
    "                                being DIR/android/serverresourcedir.txt (code 9999 when it is missing)\n"
    "  GET  /<path>                  the files under DIR (a packer release's server/ folder)\n"
    "  POST /api/sample              the sample game's JSON request: checks the \"md5\" cookie against\n"
    "                                the body and answers {\"code\":0,\"cmd\":...,\"playerid\":...}\n"
    "  ws://127.0.0.1:<ws port>/     a websocket echo (text as text, binary as binary) on a second port\n"
    "\n"
    "Options:\n"
    "  --root DIR    the tree to serve (default: the current folder)\n"
    "  --port N      the port (default 8080); 0 picks a free one\n"
    "  --rate BYTES  limits each file reply to BYTES per second (default: no limit)\n"
    "  --quiet       no request log on standard error\n"
    "  --ws-port N   the websocket echo's port (default 0: a free one)\n"
    "\n"
    "Prints \"devserver listening on http://127.0.0.1:<port>/\" on standard output once it accepts\n"
    "connections, then \"devserver websocket echo on ws://127.0.0.1:<port>/\"; SIGINT or SIGTERM stops\n"
    "it (exit status 0).\n";

// Both bounds are inclusive, and out is written only on success: with lo 0 and hi 65535, "65535"
// is stored while "65536" returns false. Callers test for a null argument first, because a
// string_view cannot be built from a null pointer.
bool ParseLong(std::string_view text, long& out, long lo, long hi) {
  auto v = engine::ParseInt<long>(text);
  if (!v || *v < lo || *v > hi) return false;
  out = *v;
  return true;
}

// Returns the exit status for wrong usage, 2, so main can write "return Usage(...)"; failures
// after the options were accepted return 1.
int Usage(const std::string& why) {
  std::fprintf(stderr, "devserver: %s\n%s", why.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  devserver::Options options;
  int wsPort = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Moves i onto the option's value, so the loop's own ++i then lands on the next option. The
    // value is taken whatever it looks like: "--root --quiet" makes "--quiet" the folder. Null
    // means the option came last.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--root") {
      const char* v = value();
      if (!v) return Usage("--root needs a folder");
      options.root = v;
    } else if (arg == "--port") {
      const char* v = value();
      long port = 0;
      if (!v || !ParseLong(v, port, 0, 65535)) return Usage("--port needs a number from 0 to 65535");
      options.port = static_cast<int>(port);
    } else if (arg == "--ws-port") {
      const char* v = value();
      long port = 0;
      if (!v || !ParseLong(v, port, 0, 65535)) return Usage("--ws-port needs a number from 0 to 65535");
      wsPort = static_cast<int>(port);
    } else if (arg == "--rate") {
      const char* v = value();
      long rate = 0;
      if (!v || !ParseLong(v, rate, 1, 1L << 40)) return Usage("--rate needs a positive number of bytes");
      options.rate = rate;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  // With ec passed, a path that is missing or cannot be examined gives false instead of an
  // exception, so both end in the same message.
  std::error_code ec;
  if (!std::filesystem::is_directory(options.root, ec)) {
    std::fprintf(stderr, "devserver: %s is not a folder\n", options.root.string().c_str());
    return 1;
  }

  // Signals go to the waiting thread below, never into the server's threads.
  sigset_t signals;
  // The mask has to be set before the first thread starts, since new threads inherit it. sigwait
  // also needs these signals blocked; otherwise their default action would end the process before
  // the shutdown code ran.
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the client has already closed then fails with an error in that call
  // instead of ending the whole process.
  signal(SIGPIPE, SIG_IGN);

  devserver::DevServer server(options);
  // Binding on the main thread gives the real port when 0 was asked for, and lets a failure return
  // before there is a thread to stop and join.
  const int port = server.Bind();
  if (port < 0) {
    std::fprintf(stderr, "devserver: cannot listen on 127.0.0.1:%d\n", options.port);
    return 1;
  }

  // A plain bool is enough: the listener thread writes it, and main reads it only after join(),
  // which orders the two.
  bool served = true;
  std::thread listener([&] {
    served = server.Run();
    // The signal is blocked, so it stays pending if Run fails before main has reached sigwait, and
    // is picked up there.
    if (!served) kill(getpid(), SIGTERM);  // wakes the wait below
  });
  std::unique_ptr<devserver::WsEchoServer> echo;
  try {
    echo = std::make_unique<devserver::WsEchoServer>(wsPort);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devserver: cannot listen for websockets on 127.0.0.1:%d: %s\n", wsPort, e.what());
    // The thread must be joined on this path too, because destroying a joinable std::thread calls
    // std::terminate. Stop comes first, as join waits for Run to return.
    server.Stop();
    listener.join();
    return 1;
  }
  std::printf("devserver listening on http://127.0.0.1:%d/\n", port);
  std::printf("devserver websocket echo on %s\n", echo->Url("/").c_str());
  // Standard output is usually fully buffered when it is a pipe, so without the flush a script
  // waiting for these lines would see nothing until exit.
  std::fflush(stdout);

  int sig = 0;
  // Returns for a user's signal and for the listener's own SIGTERM alike. The signal number is not
  // looked at; served tells the two cases apart after the join.
  sigwait(&signals, &sig);
  server.Stop();
  listener.join();
  if (!served) {
    std::fprintf(stderr, "devserver: the server stopped with an error\n");
    return 1;
  }
  return 0;
}
