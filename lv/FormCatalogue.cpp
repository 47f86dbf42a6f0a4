// The forms of lv/, each made by its default constructor.
#include "lv/FormCatalogue.h"

#include "lv/LVBaumFrm.h"
#include "lv/LVSucheFrm.h"
#include "platform/forms/FormCatalogue.h"

namespace lv {

void registerForms() {
    forms::registerForm<lv::LVBaumFrm>("lv", "LVBaumFrm");
    forms::registerForm<lv::LVSucheFrm>("lv", "LVSucheFrm");
}

} // namespace lv
