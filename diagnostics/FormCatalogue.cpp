// The forms of diagnostics/: the dialogs made by their default
// constructors; the main window with an empty report of its own, the
// tracing and product-options dialogs with an empty product of their own
// (each kept alive with its form).
#include "diagnostics/FormCatalogue.h"

#include "diagnostics/CAboutDlg.h"
#include "diagnostics/CFileChoiceDlg.h"
#include "diagnostics/CMailInfoDlg.h"
#include "diagnostics/CMainFrame.h"
#include "diagnostics/CProductChoiceDlg.h"
#include "diagnostics/CProductOptionsDialog.h"
#include "diagnostics/CTraceOptionsDialog.h"
#include "diagnostics/CUpdateServiceDlg.h"
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/Product.h"
#include "platform/forms/FormCatalogue.h"

#include <memory>

namespace diagnostics {

namespace {

struct MainFrameWithReport {
    CDiagvelDoc doc;
    CMainFrame frame{doc};
};

template <class Dialog>
struct DialogWithProduct {
    CProduct product;
    Dialog dialog{product};
};

template <class Holder, class FormOf>
std::shared_ptr<forms::Form> held(FormOf formOf)
{
    auto holder = std::make_shared<Holder>();
    return std::shared_ptr<forms::Form>(holder, formOf(*holder));
}

} // namespace

void registerForms() {
    forms::registerForm<diagnostics::CAboutDlg>("diagnostics", "CAboutDlg");
    forms::registerForm<diagnostics::CFileChoiceDlg>("diagnostics", "CFileChoiceDlg");
    forms::registerForm<diagnostics::CMailInfoDlg>("diagnostics", "CMailInfoDlg");
    forms::registerForm<diagnostics::CProductChoiceDlg>("diagnostics", "CProductChoiceDlg");
    forms::registerForm<diagnostics::CUpdateServiceDlg>("diagnostics", "CUpdateServiceDlg");
    forms::registerForm({"diagnostics", "CMainFrame", [] {
                             return held<MainFrameWithReport>([](MainFrameWithReport& h) { return &h.frame; });
                         }});
    forms::registerForm({"diagnostics", "CTraceOptionsDialog", [] {
                             using H = DialogWithProduct<CTraceOptionsDialog>;
                             return held<H>([](H& h) { return &h.dialog; });
                         }});
    forms::registerForm({"diagnostics", "CProductOptionsDialog", [] {
                             using H = DialogWithProduct<CProductOptionsDialog>;
                             return held<H>([](H& h) { return &h.dialog; });
                         }});
}

} // namespace diagnostics
