// The controller simulator for tests: the real tolmar-sim binary started
// with the given arguments, its device read from its first line of output,
// and stopped with SIGTERM when the object goes. LineEnd is the toolkit's
// side of that line for tests that talk to the simulator themselves.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace tolmar::testing {

class SimulatedController {
  public:
    // Starts tolmar-sim with the arguments (e.g. {"--kind", "tx", "--pace",
    // "none"}) in the current directory and waits up to 5 seconds for its
    // device's path.
    explicit SimulatedController(const std::vector<std::string>& args);
    ~SimulatedController();
    SimulatedController(const SimulatedController&) = delete;
    SimulatedController& operator=(const SimulatedController&) = delete;

    // Whether it printed its device; else error() says what it printed or why not.
    bool started() const { return !device_path_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& device_path() const { return device_path_; }

    // Sends SIGTERM and waits for the end; the exit code, or -1 when it was
    // killed by a signal or did not end within 5 seconds (it is then killed).
    int stop();
    // Waits up to 5 seconds for a simulator that ends by itself; its exit code.
    int wait_exit();

  private:
    pid_t pid_ = -1;
    std::string device_path_;
    std::string error_;
};

class LineEnd {
  public:
    // Opens the device raw at 9600 baud, as the toolkit does; throws
    // std::system_error when it cannot.
    explicit LineEnd(const std::string& device);
    ~LineEnd();
    LineEnd(const LineEnd&) = delete;
    LineEnd& operator=(const LineEnd&) = delete;

    void send(std::string_view bytes);
    // Up to count bytes, waiting at most timeout_ms in all.
    std::string receive(size_t count, int timeout_ms);
    // Everything until nothing more came for quiet_ms.
    std::string receive_until_quiet(int quiet_ms);
    // Programs the line's rate, as the toolkit's Init Serial Port does.
    void set_speed(unsigned speed);

  private:
    int fd_ = -1;
};

}  // namespace tolmar::testing
