// The events of the print server, as an observer interface: a client
// derives from PrevoraEvents, overrides what it handles and subscribes to a
// PrevoraCls instance. Events are raised synchronously from inside the
// client's own calls (StartDoc, NewPage, output that breaks the page,
// EndDoc), so handlers may call back into the server. Parameters are by
// reference: a handler's answer (PageSettingsChanged's Result) goes back.
//
// An error escaping a handler is written to the error log and raised once
// as Error (an error escaping the Error handler is only logged); the page
// or the call that raised the event completes.
#pragma once

#include "printserver/PrevoraTypes.h"

#include <cstdint>
#include <string>

namespace prevora {

class PrevoraEvents {
public:
    virtual ~PrevoraEvents() = default;
    virtual void Error(PREVORA_ERRORS& ErrorCode) {}
    virtual void PreviewClosed() {}
    virtual void EndPage(PREVORA_PAGETYPE& PageType) {}
    virtual void NewPage(PREVORA_PAGETYPE& PageType) {}
    // Action 1 printer, paper or orientation changed in the print dialog,
    // 2 page set-up, 3 printer set-up; Result True (-1) asks the server to
    // remember the choice instead of printing.
    virtual void PageSettingsChanged(std::int32_t& Action, std::int32_t& Result) {}
    virtual void PrintingCanceled() {}
    virtual void AfterPrintDocumentCanceled() {}
    virtual void PrintRTF(std::int32_t& hdc, std::string& VarName, std::int32_t& X1, std::int32_t& Y1,
                          std::int32_t& X2, std::int32_t& Y2) {}
    virtual void LayoutThumbNails(std::int16_t& NumberX) {}
    virtual void UserEvent() {}
};

} // namespace prevora
