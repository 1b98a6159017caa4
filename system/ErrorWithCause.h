#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace sys {

// An error whose message is the text a person sees in the error box, with the cause behind it
// (the system's reason, the library's own words, the file) for standard error.
class ErrorWithCause : public std::runtime_error {
  public:
    ErrorWithCause(const std::string& message, std::string cause)
        : std::runtime_error(message), cause_(std::move(cause)) {}

    const std::string& cause() const { return cause_; }

  private:
    std::string cause_;
};

// The cause of any error; empty when it carries none.
inline std::string CauseOf(const std::exception& error) {
    const auto* withCause = dynamic_cast<const ErrorWithCause*>(&error);
    return withCause != nullptr ? withCause->cause() : std::string();
}

// The message followed by its cause in brackets, for one line on standard error.
inline std::string MessageWithCause(const std::exception& error) {
    const std::string cause = CauseOf(error);
    return cause.empty() ? std::string(error.what())
                         : std::string(error.what()) + " (" + cause + ")";
}

}  // namespace sys
