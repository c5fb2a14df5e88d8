// The light of a scene: one directional light (the sun, shining along its object's forward axis)
// and the sky, which gives the background gradient, the hemisphere ambient light and the fog
// towards the horizon. The renderer uses the first enabled one of each; without them it uses these
// defaults. Colours are sRGB.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class DirectionalLight : public Component {
 public:
  Color color{1.f, 0.97f, 0.9f, 1.f};
  float intensity = 1.f;
  template <class V> void VisitFields(V& v) {
    v("color", color);
    v("intensity", intensity);
  }
};

class Sky : public Component {
 public:
  Color topColor{0x7C / 255.f, 0xC8 / 255.f, 1.f, 1.f};
  Color horizonColor{0xDD / 255.f, 0xF3 / 255.f, 1.f, 1.f};
  Color groundColor{0.55f, 0.62f, 0.5f, 1.f};  // ambient light from below
  float ambientIntensity = 0.55f;
  float fogStart = 40.f;  // distance from the camera where fog begins
  float fogEnd = 140.f;   // distance where only the horizon colour is left
  template <class V> void VisitFields(V& v) {
    v("topColor", topColor);
    v("horizonColor", horizonColor);
    v("groundColor", groundColor);
    v("ambientIntensity", ambientIntensity);
    v("fogStart", fogStart);
    v("fogEnd", fogEnd);
  }
};

}  // namespace engine
