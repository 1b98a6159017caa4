#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace fltk {

// The application object: its title, the idle event with its done flag, and the message loop.
class Application {
  public:
    // The handler sets `done` to false to be called again as soon as no event is pending;
    // true lets the loop wait for the next event first (see WakeAt).
    using IdleHandler = std::function<void(bool& done)>;
    // Microseconds of a monotonic clock; tests hand in one they step.
    using Clock = std::function<uint64_t()>;

    explicit Application(Clock clock = DefaultClock());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The time on the application's clock.
    uint64_t Now() const { return clock_(); }

    void SetTitle(const std::string& title) { title_ = title; }

    // Replaces the idle handler; an empty function removes it.
    void SetIdleHandler(IdleHandler handler) { idle_ = std::move(handler); }

    // Called by an idle handler that sets `done` to true: the wait for the next event ends at
    // `time` on the application's clock at the latest, and the handler runs again then. Input
    // that comes during the wait is handled at once.
    void WakeAt(uint64_t time) { wakeAt_ = time; }

    // Asks the message loop to end on its next turn.
    void Terminate() { terminated_ = true; }

    // Calls `readable` from the loop's waits whenever `fd` can be read, until StopWatching:
    // the loop sleeps while nothing comes. The handler must read what came, or stop watching at
    // the end of the file, or the loop would call it again at once.
    void WatchReadable(int fd, std::function<void()> readable);
    void StopWatching(int fd);

    // Runs until the main window reports that it is closed, Terminate is called, or a
    // termination signal asks the main window to close (through `closeMainWindow`).
    // An exception that escapes the idle handler is shown in the error box and the loop goes on.
    void Run(const std::function<bool()>& mainWindowOpen,
             const std::function<void()>& closeMainWindow);

    // One turn of that loop: pending events, the idle handler, then the wait it asked for.
    // False once the loop has ended.
    bool Turn(const std::function<bool()>& mainWindowOpen,
              const std::function<void()>& closeMainWindow);

    // The error box with the application title; the full-stop rule applies to the text. The
    // error's cause, when it has one, follows the text on standard error.
    void ShowException(const std::exception& error) const;

    // Errors go to standard error only, for runs whose start-up no one watches: a box would
    // wait for a click that never comes.
    void ShowErrorsOnStandardErrorOnly() { boxes_ = false; }

  private:
    static Clock DefaultClock();
    static void FdReadable(int fd, void* application);

    Clock clock_;
    std::string title_;
    IdleHandler idle_;
    std::map<int, std::function<void()>> watches_;
    std::optional<uint64_t> wakeAt_;
    bool terminated_ = false;
    bool closeRequested_ = false;
    bool boxes_ = true;
};

// How long the loop waits for an event, in seconds: until `wakeAt` when an idle handler asked
// for it, and never longer than `longest`, so that a termination signal is seen in time.
double EventWaitSeconds(uint64_t now, std::optional<uint64_t> wakeAt, double longest);

// Lets the toolkit handle every pending event (repaints, input) without waiting.
void ProcessPendingMessages();

// The text that the error box shows for an exception message: a full stop is appended when the
// last character sorts after ".".
std::string WithFullStop(const std::string& message);

}  // namespace fltk
