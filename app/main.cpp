// culprit-dash: the game and its tools, as subcommands.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/Commands.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The system's message-bus library, which SDL starts with its video, keeps a buffer it never
// frees when no display answers; the leak checker of the sanitized build is told it is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
#endif

int main(int argc, char** argv) {
  CLI::App app{"Culprit Dash: a one-finger 3D arcade game, with its headless tools"};
  app.require_subcommand(0, 1);
  // every option's default is shown by --help (subcommands take this from here)
  app.option_defaults()->always_capture_default();
  bool version = false;
  app.add_flag("--version", version, "Print the version record and the commit this program was built from");
  cd::RegisterCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cd::ReportCommandLineError(app, argc, argv, e);
  }
  if (version) return cd::PrintVersion();
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
    return 0;
  }
  return cd::LastResult();
}
