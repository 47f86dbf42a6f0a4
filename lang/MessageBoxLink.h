// The message box through which the language library and the start-up
// routines show every box (MyMsgBox, the load messages, GlobalErrorMessage).
// The forms runtime's MsgBox is the default (the test backend answers it by
// script); a tool or test that wants the boxes without a backend installs
// its own handler.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace lang {

// The classic message-box style flags and result codes used here.
inline constexpr std::int16_t vbOKOnly = 0;
inline constexpr std::int16_t vbYesNo = 4;
inline constexpr std::int16_t vbCritical = 16;
inline constexpr std::int16_t vbQuestion = 32;
inline constexpr std::int16_t vbExclamation = 48;
inline constexpr std::int16_t vbInformation = 64;
inline constexpr std::int16_t vbOK = 1;
inline constexpr std::int16_t vbYes = 6;
inline constexpr std::int16_t vbNo = 7;

// Shows prompt with the style word and title; returns the result code.
using MessageBoxHandler =
    std::function<std::int16_t(const std::string& prompt, std::int16_t style, const std::string& title)>;

// Installs a handler (an empty one restores the default) and returns the
// previous one.
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

// Shows a box through the installed handler, else the default.
std::int16_t showMessageBox(const std::string& prompt, std::int16_t style, const std::string& title);

} // namespace lang
