// The forms of lang/, each made by its default constructor.
#include "lang/FormCatalogue.h"

#include "lang/RechtschreibFrm.h"
#include "platform/forms/FormCatalogue.h"

namespace lang {

void registerForms() {
    forms::registerForm<lang::RechtschreibFrm>("lang", "RechtschreibFrm");
}

} // namespace lang
