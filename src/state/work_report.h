// What a long task (a compilation, a load, a save) tells whoever shows it
// while it runs. The task itself never draws: the layer that owns the screen
// shows the report, the batch assembler prints it, and a task nobody watches
// is given a SilentReport. How a task ended is its returned value.
#pragma once

#include <cstdint>
#include <string_view>

class WorkReport {
 public:
  virtual ~WorkReport() = default;
  // A status text the task reached.
  virtual void Status(std::string_view text) = 0;
  // A step begins under title that passes total lines (0: not known yet).
  virtual void Begin(std::string_view title, int32_t total) = 0;
  // How far the step got: line 0 once its file is open, then the lines it
  // passed, as often as the task says.
  virtual void Progress(int32_t line) = 0;
  // The step ended at line reached.
  virtual void End(int32_t reached) = 0;
};

class SilentReport : public WorkReport {
 public:
  void Status(std::string_view) override {}
  void Begin(std::string_view, int32_t) override {}
  void Progress(int32_t) override {}
  void End(int32_t) override {}
};
