// The one error type of the platform layer: a classic runtime error number
// (5, 9, 13, 52, 53, 55, 57, 61, 70, 75, 76 ...) with its description and what
// was being done to which object when it happened.
#pragma once

#include <stdexcept>
#include <string>

namespace base {

class RuntimeError : public std::runtime_error {
public:
    // description empty: the runtime's standard text for number is used.
    RuntimeError(int number, std::string description = {}, std::string context = {});

    int number() const noexcept { return number_; }
    // The runtime's text for the number ("Datei nicht gefunden" for 53).
    const std::string& description() const noexcept { return description_; }
    // What was being done, e.g. "Open /home/a/Plan.PSG"; may be empty.
    const std::string& context() const noexcept { return context_; }

private:
    int number_;
    std::string description_;
    std::string context_;
};

// The standard description of a runtime error number, as the German runtime
// gives it; unknown numbers give "Anwendungs- oder objektdefinierter Fehler".
std::string errorDescription(int number);

// Throws RuntimeError(number) with the standard description and a context.
[[noreturn]] void raiseError(int number, std::string context = {});

} // namespace base
