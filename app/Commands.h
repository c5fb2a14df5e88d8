// Subcommands of the culprit-dash executable; each registers itself on the command line.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Validator;
class ParseError;
}

namespace cd {

using CommandSetup = std::function<void(CLI::App&)>;
// Adds a subcommand; called from each command's source at start-up.
bool AddCommand(CommandSetup setup);
void RegisterCommands(CLI::App& app);
// Exit code of the command that ran.
int LastResult();
void SetResult(int code);

// A whole number from min to max; anything else is refused with a sentence that says why
// ("\"abc\" is not a whole number").
CLI::Validator WholeNumber(long long min, long long max);

// A command line that could not be read, told on stderr as sentences (an unknown option with the
// nearest ones, a value that is not a number, a missing argument); returns the exit code.
int ReportCommandLineError(CLI::App& app, int argc, char** argv, const CLI::ParseError& e);

// culprit-dash --version: the version record of the content with the build's stamp.
int PrintVersion();

// The end of a run whose progress could not all be saved ("path: reason" each): one message per
// file on stderr, and exit code 3; 0 when the list is empty.
int ReportUnsaved(const std::vector<std::string>& unsaved);

}  // namespace cd
