// The game's item types and transaction units: coins, skins, best score and level index, each a
// category with a string id; the three keys the game uses have the empty id.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/data/TUTypeStrId.h"
#include "toolkit/data/TransactionUnit.h"

enum class SavedDataTUCategory : int32_t {
  CURRENCY = 0,
  SKIN = 1,
  BEST_SCORE_DEFAULT = 10,
  PLAYER_LEVEL = 11,
};

class SavedDataTUType : public Nerak::Toolkit::Inventory::TUTypeStrId<SavedDataTUCategory> {
 public:
  SavedDataTUType() = default;
  SavedDataTUType(SavedDataTUCategory category, std::optional<std::string> id)
      : TUTypeStrId(category, std::move(id)) {}

  static const SavedDataTUType CURRENCY;
  static const SavedDataTUType BEST_SCORE_DEFAULT;
  // Named for what it counts; its category is PLAYER_LEVEL.
  static const SavedDataTUType LEVEL_IDX;

  // Coins, best score and level index are one item each, under the empty id: a key of those
  // categories with any other id (or none) would hide the player's count behind a stranger, so
  // a save file holding one is unreadable. "" when the key is sound.
  static std::string KeyProblem(const SavedDataTUType& key);
};

inline const SavedDataTUType SavedDataTUType::CURRENCY{SavedDataTUCategory::CURRENCY, ""};
inline const SavedDataTUType SavedDataTUType::BEST_SCORE_DEFAULT{SavedDataTUCategory::BEST_SCORE_DEFAULT, ""};
inline const SavedDataTUType SavedDataTUType::LEVEL_IDX{SavedDataTUCategory::PLAYER_LEVEL, ""};

inline std::string SavedDataTUType::KeyProblem(const SavedDataTUType& key) {
  switch (key.type) {
    case SavedDataTUCategory::CURRENCY:
    case SavedDataTUCategory::BEST_SCORE_DEFAULT:
    case SavedDataTUCategory::PLAYER_LEVEL:
      if (key.id != std::string()) return "the category " + std::to_string(static_cast<int32_t>(key.type)) +
                                          " holds one item, whose id is \"\"";
      return "";
    default: return "";
  }
}

class SavedDataTU : public Nerak::Toolkit::Inventory::TransactionUnit<SavedDataTUType> {
 public:
  SavedDataTU() = default;
  SavedDataTU(SavedDataTUCategory cat, std::optional<std::string> id, int32_t count)
      : TransactionUnit(SavedDataTUType(cat, std::move(id)), count) {}
  SavedDataTU(SavedDataTUType type, int32_t count) : TransactionUnit(std::move(type), count) {}
};

class SavedDataTUList : public Nerak::Toolkit::Inventory::TransactionUnitList<SavedDataTU> {};
