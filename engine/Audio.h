// The audio system of a world: mixes every playing source into groups each frame.
#pragma once

namespace engine {

class World;

class AudioSystem {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem();
  // Renders `dt` seconds of the mix.
  void Mix(float dt);

 private:
  World& world_;
};

}  // namespace engine
