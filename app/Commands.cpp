// The list of subcommands.
#include "app/Commands.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <vector>

namespace cd {

namespace {
std::vector<CommandSetup>& Setups() {
  static std::vector<CommandSetup> s;
  return s;
}
int gResult = 0;  // only the main thread parses and runs one command
}  // namespace

bool AddCommand(CommandSetup setup) {
  Setups().push_back(std::move(setup));
  return true;
}

void RegisterCommands(CLI::App& app) {
  for (auto& s : Setups()) s(app);
}

int LastResult() { return gResult; }
void SetResult(int code) { gResult = code; }

int ReportUnsaved(const std::vector<std::string>& unsaved) {
  for (const std::string& u : unsaved) std::cerr << "error: could not save the game's data to " << u << "\n";
  return unsaved.empty() ? 0 : 3;
}

}  // namespace cd
