#pragma once
#include "app/main_window_state.h"
#include "engine/engine_state.h"
#include "settings/settings.h"

namespace tandrell {

// Everything the program keeps for its whole run; made once at start, survives the restart loop.
struct ProgramState {
  SharedState shared;
  EngineState engine;
  MainWindowState main;
  bool endNow = false;  // the editor wait saw the main window go: end at once
};

}  // namespace tandrell
