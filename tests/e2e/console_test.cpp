// The client's terminal: the panel's status line in place on a terminal, plain lines otherwise,
// with log lines and script output kept apart from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Console.h"

namespace {

std::string Contents(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

struct Files {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  ~Files() {
    std::fclose(out);
    std::fclose(err);
  }
};

TEST(Console, StatusLine) {
  struct Case {
    std::string text;
    float progress;
    std::string prompt;
    std::string line;
  };
  const Case cases[] = {
      {"Installing:42.50%", 0.425f, "", "Installing:42.50%  [########------------] 42%"},
      {"", 0, "", "...  [--------------------] 0%"},
      {"Update", 2.f, "", "Update  [####################] 100%"},
      {"Update", -1.f, "Restart?", "Update  [--------------------] 0%  | Restart?"},
  };
  for (const auto& c : cases) EXPECT_EQ(client::Console::StatusLine(c.text, c.progress, c.prompt), c.line);
}

TEST(Console, PlainLinesWhenTheTextChanges) {
  Files f;
  {
    client::Console console(f.out, f.err, /*errIsTerminal=*/false);
    console.SetStatus("Check for Updates", 0, "");
    console.SetStatus("Check for Updates", 0.5f, "");  // same text: nothing new
    console.LogLine(engine::LogLevel::Info, "a log line");
    console.SetStatus("Downloading:(1/2) 50.00%", 0.5f, "");
    console.Print("sample: Main");
    console.EndStatus();
  }
  EXPECT_EQ(Contents(f.err),
            "[panel] Check for Updates  [--------------------] 0%\n"
            "[I] a log line\n"
            "[panel] Downloading:(1/2) 50.00%  [##########----------] 50%\n");
  EXPECT_EQ(Contents(f.out), "sample: Main\n");
}

TEST(Console, TerminalRedrawsInPlace) {
  Files f;
  {
    client::Console console(f.out, f.err, /*errIsTerminal=*/true);
    console.SetStatus("Update", 0, "");
    console.SetStatus("Update", 0, "");  // unchanged: not drawn again
    console.LogLine(engine::LogLevel::Warning, "careful");
    console.Print("sample: hi");
    console.LogLine(engine::LogLevel::Debug, "hidden");  // below the default level
    console.EndStatus();
    console.LogLine(engine::LogLevel::Error, "after");
  }
  const std::string line = "Update  [--------------------] 0%";
  EXPECT_EQ(Contents(f.err), "\r\x1b[K" + line +                       // drawn
                                 "\r\x1b[K[W] careful\n\r\x1b[K" + line +  // log above, redrawn
                                 "\r\x1b[K\r\x1b[K" + line +               // cleared for stdout, redrawn
                                 "\n"                                      // the last state stays
                                 "[E] after\n");
  EXPECT_EQ(Contents(f.out), "sample: hi\n");
}

}  // namespace
