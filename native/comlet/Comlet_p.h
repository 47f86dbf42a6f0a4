// Private to Comlet: the live-object count, and the hidden window through
// which a worker's reports reach the client's thread.
//
// A worker never touches a window: it puts its report into the window's
// mailbox and posts the report's message code to the window's handle. The
// window, on the client's thread, takes one report per message, in order.
// A report whose window went meanwhile stays in the mailbox, which the
// last holder (window or worker) frees.
#pragma once

#include "platform/forms/Forms.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace comlet::detail {

void objektDazu();
void objektWeg();

template <class Bericht>
class Postfach {
public:
    void legen(Bericht b)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        berichte_.push_back(std::move(b));
    }
    std::optional<Bericht> nehmen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (berichte_.empty())
            return std::nullopt;
        Bericht b = std::move(berichte_.front());
        berichte_.pop_front();
        return b;
    }

private:
    std::mutex mutex_;
    std::deque<Bericht> berichte_;
};

// The hidden window: a form that is loaded and never shown; each message
// from first to last goes to the handler.
class VerstecktesFenster : public forms::Form {
public:
    VerstecktesFenster(std::string name, forms::UINT first, forms::UINT last,
                       std::function<void(forms::UINT)> handler)
        : forms::Form(std::move(name)), first_(first), last_(last), handler_(std::move(handler))
    {
        setBorderStyle(forms::vbBSNone);
        setClientSize(1500, 1500);  // 100 x 100 pixels
        forms::Load(*this);
    }
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override
    {
        if (msg >= first_ && msg <= last_) {
            handler_(msg);
            return 0;
        }
        return forms::Form::WindowProc(msg, wParam, lParam);
    }

private:
    forms::UINT first_, last_;
    std::function<void(forms::UINT)> handler_;
};

// A UTF-8 text as the module's 8-bit text, the ANSI code page's bytes ("€"
// 0x80 in Windows-1252); nullopt when a character has no byte there.
std::optional<std::string> achtBit(const std::string& utf8);
// For tests: wait until the search's or the reader's worker has ended
// (nothing when none runs); its reports then wait for the event loop.
void sucheAbwarten();
void leserAbwarten();

// The number of characters of a UTF-8 text.
std::size_t zeichen(const std::string& utf8);

} // namespace comlet::detail
