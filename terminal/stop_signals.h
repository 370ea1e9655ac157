// SIGINT and SIGTERM as a descriptor to poll, for a mode with no terminal set up that ends
// on them in its own time (the radio followed for a script): the handler only wakes it.
#pragma once

namespace durvo {

// While it lives, SIGINT and SIGTERM (each unless it was ignored when this began, as in a
// job a shell started in the background) make fd() readable instead of ending the process.
// The dispositions and the pipe are put back and closed when it ends. One at a time.
class StopSignals {
 public:
  StopSignals();  // throws std::system_error when the pipe cannot be made
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  int fd() const;
  // Whether one of the signals has come.
  bool came() const;
};

}  // namespace durvo
