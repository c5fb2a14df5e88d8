// Subcommands of the culprit-dash executable; each registers itself on the command line.
#pragma once
#include <functional>

namespace CLI {
class App;
}

namespace cd {

using CommandSetup = std::function<void(CLI::App&)>;
// Adds a subcommand; called from each command's source at start-up.
bool AddCommand(CommandSetup setup);
void RegisterCommands(CLI::App& app);
// Exit code of the command that ran.
int LastResult();
void SetResult(int code);

}  // namespace cd
