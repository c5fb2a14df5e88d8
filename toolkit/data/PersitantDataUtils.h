// File operations on the application's private data folder (of the current world's platform).
// The record forms LoadData<T> / SaveData<T> are defined in toolkit/data/DataSerialize.h.
#pragma once
#include <optional>
#include <string>

namespace Nerak::Toolkit {

class PersitantDataUtils {
 public:
  // What a load found, for callers that must tell a missing file from an unreadable one.
  enum class LoadStatus {
    Loaded,
    Missing,
    KeptAside,      // unreadable; moved beside itself under a new name
    LeftInPlace,    // unreadable and could not be moved: must not be overwritten
  };

  // The private data folder, "/", subPath.
  static std::string GetFullPersitantPath(const std::string& subPath);

  // Reads and deserializes the file; false when it is missing or cannot be read. A file that
  // cannot be read is first kept aside (see LoadStatus) and the place logged, so that writing
  // initial data afterwards never destroys the player's only copy.
  template <class T>
  static bool LoadData(const std::string& subPath, std::optional<T>& obj, LoadStatus* status = nullptr);
  // The record a save-file text holds (unknown members ignored, missing ones left at their
  // defaults); false with the reason when the text is not such a record. No file is touched.
  template <class T>
  static bool Deserialize(const std::string& text, const std::string& fileName, std::optional<T>& obj,
                          std::string& error);
  // Serializes to compact JSON and replaces the file atomically; a failure is logged.
  template <class T>
  static void SaveData(const std::string& subPath, const T& obj);
  // Deletes the file if it exists.
  static void RemoveData(const std::string& subPath);

  // ---- text level, used by the record forms ----
  // The file's text; none when missing (status Missing) or unreadable.
  static std::optional<std::string> ReadText(const std::string& subPath, LoadStatus* status);
  // After a failed deserialization: moves the file aside and logs where.
  static LoadStatus KeepAside(const std::string& subPath);
  static bool WriteText(const std::string& subPath, const std::string& text);
  // A path that stays inside the data folder (relative, no ".." part); otherwise logs and false.
  static bool CheckSubPath(const std::string& subPath);
};

}  // namespace Nerak::Toolkit
