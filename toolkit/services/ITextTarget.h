// What a component that shows text offers to the toolkit: localized texts and counters write
// through it without knowing the widget. The screens' text facade implements it.
#pragma once
#include <string>

namespace Nerak::Toolkit {

class ITextTarget {
 public:
  virtual ~ITextTarget() = default;
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace Nerak::Toolkit
