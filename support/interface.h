#pragma once

namespace tandrell {

// The base of the program's service interfaces (the file system, the settings file, the
// windowing backend and its windows, the program runner, the instance guard): each is used
// through references and pointers only and never copied, since a copy would slice off the
// implementation, and each is destroyed through the interface.
class Interface {
 public:
  Interface(const Interface&) = delete;
  Interface& operator=(const Interface&) = delete;
  virtual ~Interface() = default;

 protected:
  Interface() = default;
};

}  // namespace tandrell
