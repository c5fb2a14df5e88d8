// The ears of the world: the mix is heard only through an enabled listener on an active object.
// With none (or with it disabled) sources still play through their clips, silently.
#pragma once
#include "engine/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
  ~AudioListener() override;
  template <class V> void VisitFields(V&) {}

 private:
  bool registered_ = false;
};

}  // namespace engine
