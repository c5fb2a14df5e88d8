// How scene components find the game definitions: a CoreDefProvider above them in the hierarchy
// holds the CoreDef, and CoreBehaviour looks it up once and keeps it.
#pragma once
#include <memory>

#include "engine/Component.h"
#include "game/core/GameDefs.h"

class CoreDefProvider : public engine::Component {
 public:
  std::shared_ptr<const ::CoreDef> coreDef;
  template <class V> void VisitFields(V& v) { v("coreDef", coreDef); }
  void Validate(engine::Validation& v) const;  // a scene's provider has its definitions
};

// Base of the game's components that read the definitions. Inside classes derived from it the
// unqualified name CoreDef is this lookup; write ::CoreDef for the type.
class CoreBehaviour : public engine::Component {
 public:
  // The definitions for this component, from the nearest CoreDefProvider on its object or above
  // (inactive ones included), cached after the first lookup. Outside every provider this raises
  // an AuthoringError and the asking operation does not go on.
  const ::CoreDef& CoreDef() const;
  bool hasCachedCoreDef() const { return static_cast<bool>(coreDef); }

  template <class V> void VisitFields(V&) {}

 private:
  mutable std::shared_ptr<const ::CoreDef> coreDef;
};
