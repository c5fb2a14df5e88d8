// Key-value preferences persisted as one JSON object, and printing of platform calls.
#include "engine/Platform.h"

#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/Log.h"

namespace engine {

Platform::~Platform() = default;

double Platform::WallClock() const {
  using namespace std::chrono;
  // Seconds on a monotonic clock whose zero point is unspecified, so only the difference between
  // two readings means something.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string ToString(const PlatformValue& v) {
  return std::visit(
      [](auto&& x) -> std::string {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, std::monostate>) return "none";
        else if constexpr (std::is_same_v<V, bool>) return x ? "true" : "false";
        else if constexpr (std::is_same_v<V, std::string>) return "\"" + x + "\"";
        else if constexpr (std::is_same_v<V, std::vector<int64_t>> || std::is_same_v<V, std::vector<int32_t>>) {
          std::string s = "[";
          for (size_t i = 0; i < x.size(); ++i) s += (i ? ", " : "") + std::to_string(x[i]);
          return s + "]";
        } else return fmt::format("{}", x);
      },
      v);
}

std::string ToString(const PlatformCall& c) {
  // The dot appears only when there is a target: channel "a", target "b", name "c" give "a:b.c(",
  // and an empty target gives "a:c(".
  std::string s = c.channel + ":" + c.target + (c.target.empty() ? "" : ".") + c.name + "(";
  for (size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + ToString(c.args[i]);
  return s + ")";
}

bool IsWebAddress(const std::string& url) {
  std::string lower;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    // Spaces, control characters and DEL refuse the whole address. The unsigned copy matters:
    // std::tolower is undefined for the negative values a plain char can hold for bytes above
    // 0x7f.
    if (u <= 0x20 || u == 0x7f) return false;
    lower.push_back(static_cast<char>(std::tolower(u)));
  }
  size_t host = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
  return host > 0 && host < lower.size() && lower[host] != '/';
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

bool Preferences::Parse(const std::string& text, std::vector<std::pair<std::string, std::string>>& entries,
                        std::string& error) {
  // Cleared before parsing, so a failed parse leaves no entries from an earlier one.
  entries.clear();
  Json j;
  try {
    j = ParseJsonText(text);
  } catch (const JsonTextError& e) {
    error = e.what();
    return false;
  }
  if (!j.is_object()) {
    error = "the preferences are one JSON object of texts";
    return false;
  }
  // members that are not texts were never written by this store: left out
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it->is_string()) entries.emplace_back(it.key(), it->get<std::string>());
  return true;
}

std::string Preferences::Serialize(const std::vector<std::pair<std::string, std::string>>& entries) {
  Json j = Json::object();
  for (auto& [k, v] : entries) j[k] = v;
  // a text that is not valid UTF-8 is mended rather than losing every preference
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Preferences::Load() {
  // An empty path makes a store that lives in memory only: nothing is loaded, and Save reports
  // success without writing.
  if (file_.empty()) return;
  std::error_code ec;
  // exists() follows links and is false for a dangling one; the second test keeps such a link from
  // passing for a first run with no file.
  if (!std::filesystem::exists(file_, ec) && !std::filesystem::is_symlink(file_, ec)) return;
  std::string err;
  auto text = ReadFile(file_, &err, kMaxDataFileBytes);
  // When the read fails, Parse is not called, so err still holds the read's reason for the log.
  if (text && Parse(*text, entries_, err)) return;
  entries_.clear();
  // The result can be ignored here because a failed move sets unreadableInPlace_, which Save
  // checks before it writes.
  MoveUnreadableAside(err);
}

bool Preferences::MoveUnreadableAside(const std::string& reason) {
  auto aside = KeepAside(file_);
  if (aside.empty()) {
    // never write over the only copy: saving waits until the file can be moved (said once)
    if (!unreadableInPlace_)
      log::Error("The preferences file {0} could not be read ({1}) and could not be moved aside; it is left in "
                 "place and the preferences are not saved over it",
                 file_.string(), reason);
    unreadableInPlace_ = true;
    return false;
  }
  unreadableInPlace_ = false;
  log::Error("The preferences file {0} could not be read ({1}); it was kept as {2} and the preferences start empty",
             file_.string(), reason, aside.string());
  return true;
}

std::optional<std::string> Preferences::GetString(const std::string& key) const {
  for (auto& [k, v] : entries_)
    if (k == key) return v;
  return std::nullopt;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
  auto v = GetString(key);
  return v ? *v : fallback;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  for (auto& [k, v] : entries_)
    if (k == key) {
      // Setting an equal value leaves dirty_ alone, so the next Save has no file to write on its
      // account.
      if (v != value) { v = value; dirty_ = true; }
      return;
    }
  entries_.emplace_back(key, value);
  dirty_ = true;
}

bool Preferences::HasKey(const std::string& key) const { return GetString(key).has_value(); }

void Preferences::DeleteKey(const std::string& key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->first == key) {
      entries_.erase(it);
      dirty_ = true;
      return;
    }
}

void Preferences::DeleteAll() {
  if (!entries_.empty()) dirty_ = true;
  entries_.clear();
}

bool Preferences::Save() {
  if (!dirty_ || file_.empty()) return true;
  if (unreadableInPlace_) {
    std::error_code ec;
    // The move is tried again at each save with changes, and is skipped if the file has gone
    // meanwhile. On failure dirty_ stays set, so the changes wait for a later Save.
    bool there = std::filesystem::exists(file_, ec) || std::filesystem::is_symlink(file_, ec);
    if (there && !MoveUnreadableAside("")) {
      saveError_ = "an unreadable preferences file is in the way and cannot be moved aside";
      return false;
    }
    unreadableInPlace_ = false;
  }
  std::string err;
  if (!WriteFileAtomic(file_, Serialize(entries_), &err)) {
    // once per fault, not at every change
    if (saveError_ != err) log::Error("The preferences could not be saved: {0}", err);
    saveError_ = err;
    return false;
  }
  // Forgetting the last error lets the same fault be logged again if it returns after a good save.
  // dirty_ is cleared only here, once the write has succeeded, so a failed save is repeated by the
  // next call.
  saveError_.clear();
  dirty_ = false;
  return true;
}

}  // namespace engine
