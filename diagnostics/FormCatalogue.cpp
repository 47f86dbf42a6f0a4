// The forms of diagnostics/, each made by its default constructor.
#include "diagnostics/FormCatalogue.h"

#include "diagnostics/CAboutDlg.h"
#include "diagnostics/CFileChoiceDlg.h"
#include "diagnostics/CMailInfoDlg.h"
#include "diagnostics/CProductChoiceDlg.h"
#include "diagnostics/CUpdateServiceDlg.h"
#include "platform/forms/FormCatalogue.h"

namespace diagnostics {

void registerForms() {
    forms::registerForm<diagnostics::CAboutDlg>("diagnostics", "CAboutDlg");
    forms::registerForm<diagnostics::CFileChoiceDlg>("diagnostics", "CFileChoiceDlg");
    forms::registerForm<diagnostics::CMailInfoDlg>("diagnostics", "CMailInfoDlg");
    forms::registerForm<diagnostics::CProductChoiceDlg>("diagnostics", "CProductChoiceDlg");
    forms::registerForm<diagnostics::CUpdateServiceDlg>("diagnostics", "CUpdateServiceDlg");
}

} // namespace diagnostics
