#pragma once
#include <memory>

#include "platform/ui.h"

namespace tandrell {

// The desktop side of one run of the program: the Qt application object, the windowing
// services on it and the single-copy guard. Make exactly one, in main(), before anything else
// that shows a window; `argc` and `argv` must outlive it. Including this header brings in no
// Qt header.
class QtPlatform {
 public:
  QtPlatform(int& argc, char** argv);
  ~QtPlatform();
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  Ui& ui();
  InstanceGuard& instanceGuard();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tandrell
