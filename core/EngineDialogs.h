// How the record-file engine reaches the user and the clock without knowing
// the windows: the error dialog (Error01Frm), the message boxes by text
// number (MyMsgBox), plain message boxes built from language texts (ResS),
// the busy mouse pointer; and today's day number. The windows register their
// implementations at start-up; tests register scripted ones.
//
// Without a registered link the engine behaves as if the user had chosen the
// safe answer: the error dialog answers cancel, message boxes answer OK,
// and ResS gives the number-not-found form "?N?<nr>?N?".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// What the engine hands to Error01Frm for one showing.
struct EngineErrorReport {
    bool errorGiven = false;     // an error object was given (ErrObj)
    int32_t errorNumber = 0;     // its number
    std::string errorText;       // its description
    std::string ErrInProc;       // procedure context, pieces separated by "|"
    std::string IntErrMld;       // own message when no error object was given
    int16_t IntErrNr = 0;        // own number when no error object was given
    std::string Buttons;         // four-character button code ("1101", "1111")
};

// Error01Frm's answers (ErrAntw).
inline constexpr int16_t ErrAntwAbbrechen = 0;
inline constexpr int16_t ErrAntwWiederholen = 1;
inline constexpr int16_t ErrAntwIgnorieren = 2;

// Message-box style flags and results used by the engine.
inline constexpr int16_t MsgCritical = 16;
inline constexpr int16_t MsgInformation = 64;
inline constexpr int16_t MsgResultOK = 1;

class EngineDialogs {
public:
    virtual ~EngineDialogs() = default;
    // Shows Error01Frm modally and returns ErrAntw (0 cancel, 1 retry,
    // 2 ignore).
    virtual int16_t errorDialog(const EngineErrorReport& report) = 0;
    // MyMsgBox(titleNr, textNr, options, fields...): "{1}".."{4}" of the
    // message text are replaced by fields. Returns the message-box result.
    virtual int16_t myMsgBox(int32_t titleNr, int32_t textNr, int16_t options,
                             const std::vector<std::string>& fields) = 0;
    // A message box with a text composed by the engine.
    virtual int16_t msgBox(const std::string& text, int16_t options, const std::string& title) = 0;
    // The screen text of a number (ResS).
    virtual std::string resS(int32_t textNr) = 0;
    // Hourglass on (true) or back to the default pointer (false).
    virtual void setBusy(bool busy) {}
    // The documents-folder synchronisation's options dialog
    // (PrjvwAbgleichOptFrm): shows it with the project name, the "Ok Alle"
    // switch and syncMode preselected; afterwards syncMode holds the chosen
    // option and dialogResult 1 (OK), 10 (OK for all) or 0 (closed without
    // a button). The default leaves both as they came.
    virtual void syncOptionsDialog(const std::string& prjName, bool showOkAll, int16_t& syncMode,
                                   int32_t& dialogResult) {}
    // The replace dialog (DateiUberschrDlgFrm) for one file: true when the
    // user chose to replace destFile by sourceFile. The default keeps the
    // existing file.
    virtual bool replaceFileDialog(const std::string& sourceFile, const std::string& destFile,
                                   const std::string& destFolder) { return false; }
};

// The registered link, or nullptr; registering nullptr removes it.
EngineDialogs* engineDialogs();
void setEngineDialogs(EngineDialogs* dialogs);

// Forwarders that apply the defaults above when nothing is registered.
int16_t Engine_ErrorDialog(const EngineErrorReport& report);
int16_t Engine_MyMsgBox(int32_t titleNr, int32_t textNr, int16_t options,
                        const std::vector<std::string>& fields = {});
int16_t Engine_MsgBox(const std::string& text, int16_t options, const std::string& title);
std::string Engine_ResS(int32_t textNr);
void Engine_SetBusy(bool busy);
void Engine_SyncOptionsDialog(const std::string& prjName, bool showOkAll, int16_t& syncMode,
                              int32_t& dialogResult);
bool Engine_ReplaceFileDialog(const std::string& sourceFile, const std::string& destFile,
                              const std::string& destFolder);

// Today's day number (days since 1 January 1980) of the runtime's clock,
// as the record files store it; tests fix it with base::setFixedClock.
int32_t Engine_Today();

} // namespace core
