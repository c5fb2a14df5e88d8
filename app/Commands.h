// Subcommands of the culprit-dash executable; each registers itself on the command line.
#pragma once
#include <functional>
#include <string>
#include <vector>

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

// The end of a run whose progress could not all be saved ("path: reason" each): one message per
// file on stderr, and exit code 3; 0 when the list is empty.
int ReportUnsaved(const std::vector<std::string>& unsaved);

}  // namespace cd
