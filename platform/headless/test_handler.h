#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui.h"

namespace tandrell::testing {

// A window handler for tests: records every command, runs optional hooks, and otherwise
// behaves like the default handler (1 and 2 end the window).
struct TestHandler : WindowHandler {
  std::function<void(Window&)> onSetUp;
  // Returns true when it handled the command; false falls back to the default handling.
  std::function<bool(Window&, int, Notify)> onCommand;
  std::function<void(Window&)> onDestroying;
  std::vector<std::pair<int, Notify>> commands;
  int destroyed = 0;

  void SetUp(Window& w) override {
    if (onSetUp) onSetUp(w);
  }
  void Command(Window& w, int id, Notify what) override {
    commands.emplace_back(id, what);
    if (onCommand && onCommand(w, id, what)) return;
    WindowHandler::Command(w, id, what);
  }
  void Destroying(Window& w) override {
    ++destroyed;
    if (onDestroying) onDestroying(w);
  }
};

}  // namespace tandrell::testing
