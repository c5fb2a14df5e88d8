// JSON lines of the SDK reports.
#include "toolkit/monetisation/AnalyticsLog.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/Log.h"

namespace Nerak::Toolkit::Analytics {

// Writes platform calls as JSON lines to a file. The constructor only builds the path; each Append
// formats the call, opens the file, writes and closes it again, so no handle is held between
// reports. Append does not consult IsReport, so choosing the calls is left to its user.
AnalyticsLog::AnalyticsLog(const std::filesystem::path& dataFolder) : path_(dataFolder / FileName) {}

bool AnalyticsLog::IsReport(const engine::PlatformCall& call) {
  return call.channel == "publisher" || call.channel == "analytics" || call.channel == "social";
}

std::string AnalyticsLog::FormatLine(const engine::PlatformCall& call) {
  // The ordered variant keeps keys in insertion order, where plain nlohmann::json would sort them
  // by name.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["channel"] = call.channel;
  j["target"] = call.target;
  j["name"] = call.name;
  nlohmann::ordered_json args = nlohmann::ordered_json::array();
  for (const auto& a : call.args) {
    // An empty value becomes null, and so does a NaN or infinite double, since JSON has no number
    // for them.
    std::visit(
        [&](auto&& x) {
          using V = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<V, std::monostate>)
            args.push_back(nullptr);
          else if constexpr (std::is_same_v<V, double>)
            args.push_back(std::isfinite(x) ? nlohmann::ordered_json(x) : nlohmann::ordered_json(nullptr));
          else
            args.push_back(x);
        },
        a);
  }
  j["args"] = std::move(args);
  // Indent -1 keeps everything on one line, and line breaks inside strings are escaped. Invalid
  // UTF-8 is replaced instead of throwing.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool AnalyticsLog::Append(const engine::PlatformCall& call) {
  std::string line = FormatLine(call) + "\n";
  std::error_code ec;
  // An error here is not examined, because a missing folder makes the open below fail.
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (ok) {
    ssize_t n;
    do {
      n = ::write(fd, line.data(), line.size());
    } while (n < 0 && errno == EINTR);
    ok = n == static_cast<ssize_t>(line.size());
    // The close stands first in the condition so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
  }
  if (!ok && !failureLogged_) {
    failureLogged_ = true;
    engine::log::Error("The analytics log {0} cannot be written: {1}", path_.string(), std::strerror(errno));
  }
  return ok;
}

}  // namespace Nerak::Toolkit::Analytics
