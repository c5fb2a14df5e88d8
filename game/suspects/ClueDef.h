// The catalogue of suspect traits: every trait by name with its picture, and the trait categories
// that say which traits exclude each other, which every suspect must have and which count as clues.
#pragma once
#include <string>
#include <vector>

#include "engine/Content.h"

class ClueDef : public engine::Asset {
 public:
  struct Description {
    std::string name;  // the trait's key everywhere
    std::string icon;  // content path of the trait's picture, shown by the hint display
    template <class V> void VisitFields(V& v) {
      v("name", name);
      v("icon", icon);
    }
  };

  // One trait category.
  struct DescriptionList {
    std::string name = "category";  // authoring label only
    bool isMandatory = false;       // every suspect gets one trait of it before any free draw
    bool countAsClue = true;        // false: its traits may be shown but are never clues
    std::vector<std::string> list;  // trait names; a trait may belong to several categories
    template <class V> void VisitFields(V& v) {
      v("name", name);
      v("isMandatory", isMandatory);
      v("countAsClue", countAsClue);
      v("list", list);
    }
  };

  std::vector<Description> descriptions;
  std::vector<DescriptionList> incompatiblesDescriptions;

  template <class V> void VisitFields(V& v) {
    v("descriptions", descriptions);
    v("incompatiblesDescriptions", incompatiblesDescriptions);
  }
};
