// Key-value preferences persisted as one JSON object, and printing of platform calls.
#include "engine/Platform.h"

#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

Platform::~Platform() = default;

double Platform::WallClock() const {
  using namespace std::chrono;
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
  std::string s = c.channel + ":" + c.target + (c.target.empty() ? "" : ".") + c.name + "(";
  for (size_t i = 0; i < c.args.size(); ++i) s += (i ? ", " : "") + ToString(c.args[i]);
  return s + ")";
}

bool IsWebAddress(const std::string& url) {
  std::string lower;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
    lower.push_back(static_cast<char>(std::tolower(u)));
  }
  size_t host = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
  return host > 0 && host < lower.size() && lower[host] != '/';
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void Preferences::Load() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  std::string err;
  auto text = ReadFile(file_, &err);
  bool ok = false;
  if (text) {
    try {
      auto j = nlohmann::ordered_json::parse(*text);
      if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
          if (it->is_string()) entries_.emplace_back(it.key(), it->get<std::string>());
        ok = true;
      }
    } catch (const std::exception&) {
    }
  }
  if (!ok) {
    auto aside = KeepAside(file_);
    log::Error("The preferences file {0} could not be read; it was kept as {1} and the preferences start empty",
               file_.string(), aside.string());
  }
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
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (auto& [k, v] : entries_) j[k] = v;
  std::string err;
  if (!WriteFileAtomic(file_, j.dump(), &err)) {
    log::Error("The preferences could not be saved: {0}", err);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
