// Places for the content checks.
#include "engine/Validation.h"

#include "engine/GameObject.h"

namespace engine {

std::string Validation::PathOf(const GameObject& go) {
  std::string p = go.name;
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

}  // namespace engine
