// Routes errors escaping event handlers to GlobalErrorMessage.
#include "app/Fehlerfalle.h"

#include "core/Tracing.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"

namespace app {

// Installs one error handler that passes a base::RuntimeError on with its own number and
// description, and reports other std::exception objects as number 5 with what(); where goes
// through unchanged.
void FehlerfalleEinrichten() {
    forms::setErrorHandler([](const std::exception& e, const std::string& where) {
        if (auto* re = dynamic_cast<const base::RuntimeError*>(&e))
            core::GlobalErrorMessage(re->number(), re->description(), where);
        else
            core::GlobalErrorMessage(5, e.what(), where);
    });
}

} // namespace app
