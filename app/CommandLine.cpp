// What the command line says when it cannot be read: sentences that name the option or the
// command, the value and what it should have been, with the nearest names for a misspelt one.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "engine/Names.h"

namespace cd {

CLI::Validator WholeNumber(long long min, long long max) {
  std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        errno = 0;
        char* end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || end != text.c_str() + text.size()) return "\"" + text + "\" is not a whole number";
        if (errno == ERANGE || v < min || v > max) return text + " is out of range: it takes a whole number " + range;
        return "";
      },
      range);
}

namespace {

std::vector<std::string> OptionNames(const CLI::App& cmd) {
  std::vector<std::string> out;
  for (const CLI::Option* o : cmd.get_options()) {
    for (const std::string& l : o->get_lnames()) out.push_back("--" + l);
    for (const std::string& s : o->get_snames()) out.push_back("-" + s);
  }
  return out;
}

// The name of a command for messages: "culprit-dash" or "culprit-dash simulate".
std::string Called(const CLI::App& app, const CLI::App* cmd) {
  return cmd ? "culprit-dash " + cmd->get_name() : std::string("culprit-dash");
}

// What was not expected, in sentences: unknown options with the nearest ones, an unknown
// command with the nearest ones, arguments a command does not take.
std::string Unexpected(CLI::App& app, CLI::App* cmd, int argc, char** argv) {
  std::vector<std::string> commands;
  for (const CLI::App* c : app.get_subcommands({})) commands.push_back(c->get_name());
  std::string out;
  auto sentence = [&out](const std::string& s) { out += (out.empty() ? "" : "\n") + ("error: " + s); };
  bool afterUnknownOption = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (cmd && arg == cmd->get_name() && !afterUnknownOption) continue;
    if (arg.size() > 1 && arg[0] == '-') {
      std::string name = arg.substr(0, arg.find('='));
      const CLI::App& owner = cmd ? *cmd : app;
      if (owner.get_option_no_throw(name)) {
        afterUnknownOption = false;
        const CLI::Option* o = owner.get_option_no_throw(name);
        if (o->get_type_size() > 0 && arg.find('=') == std::string::npos) ++i;  // its value
        continue;
      }
      std::vector<std::string> known = OptionNames(owner);
      sentence(Called(app, cmd) + " has no option " + name + engine::DidYouMeanAmong(name, known, "its options"));
      afterUnknownOption = true;
      continue;
    }
    if (afterUnknownOption) continue;  // most likely the unknown option's value
    if (!cmd) {
      std::string s = engine::Suggest(arg, commands);
      std::string list;
      for (const std::string& c : commands) list += (list.empty() ? "" : ", ") + c;
      sentence("there is no command \"" + arg + "\"" + (s.empty() ? "" : "; " + s) + " The commands are " + list + ".");
      return out;
    }
    sentence(Called(app, cmd) + " takes no argument \"" + arg + "\"");
  }
  return out.empty() ? "error: unexpected arguments" : out;
}

}  // namespace

int ReportCommandLineError(CLI::App& app, int argc, char** argv, const CLI::ParseError& e) {
  if (e.get_exit_code() == 0) return app.exit(e);  // --help
  // the command the line was for: the first argument that names one
  CLI::App* cmd = nullptr;
  for (int i = 1; i < argc && !cmd; ++i)
    for (CLI::App* c : app.get_subcommands({}))
      if (c->get_name() == argv[i]) cmd = c;
  std::string what = e.what();
  std::string text;
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    text = Unexpected(app, cmd, argc, argv);
  } else if (dynamic_cast<const CLI::ValidationError*>(&e) || dynamic_cast<const CLI::ConversionError*>(&e)) {
    text = "error: " + what;  // "--levels: "abc" is not a whole number"
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    text = "error: " + what.substr(0, what.find(':')) + " needs a value";
  } else if (dynamic_cast<const CLI::RequiredError*>(&e) && what.size() > 12 &&
             what.compare(what.size() - 12, 12, " is required") == 0) {
    text = "error: " + Called(app, cmd) + " needs its " + what.substr(0, what.size() - 12) + " argument";
  } else {
    text = "error: " + what;
  }
  std::cerr << text << "\n" << Called(app, cmd) << " --help lists what it takes, with the defaults.\n";
  return 2;
}

}  // namespace cd
