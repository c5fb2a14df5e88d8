// culprit-dash: the game and its tools, as subcommands.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/Commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Culprit Dash: a one-finger 3D arcade game, with its headless tools"};
  app.require_subcommand(0, 1);
  cd::RegisterCommands(app);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
    return 0;
  }
  return cd::LastResult();
}
