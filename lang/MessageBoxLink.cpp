// Routes the language library's message boxes to the installed handler.
#include "lang/MessageBoxLink.h"

#include "platform/forms/Runtime.h"

namespace lang {

namespace {
MessageBoxHandler& handlerSlot()
{
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return old;
}

std::int16_t showMessageBox(const std::string& prompt, std::int16_t style, const std::string& title)
{
    if (handlerSlot())
        return handlerSlot()(prompt, style, title);
    // An explicit title, also when empty: an empty title shows an empty bar.
    return forms::MsgBox(prompt, style, title);
}

} // namespace lang
