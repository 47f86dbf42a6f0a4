// The tracing dialog of one product.
#include "diagnostics/CTraceOptionsDialog.h"

#include "diagnostics/OptionDialogs_p.h"
#include "diagnostics/Product.h"

namespace diagnostics {

CTraceOptionsDialog::CTraceOptionsDialog(CProduct& product) : Form("CTraceOptionsDialog"), product_(product)
{
    // German captions for the users of this suite (the classic dialog was
    // titled "Dialog" with English labels).
    detail::setUpOptionDialog(*this, "Tracing einstellen", 218, 67, okButton, cancelButton);
    logLabel.setCaption("Protokolldatei:");
    logFile.setScrollBars(1);
    levelLabel.setCaption("Stufe:");
    level.setStyle(2);
    methods.setCaption("Methodenaufrufe");
    methods.setAlignment(forms::vbRightJustify); // text on the left
    okButton.Click = [this] { ok(); };
    cancelButton.Click = [this] {
        confirmed_ = false;
        Hide();
    };
}

void CTraceOptionsDialog::Form_Load()
{
    level.Clear();
    for (const char* item : {"Aus", "Fehler", "Warnungen", "Informationen"})
        level.AddItem(item);
    level.setListIndex(product_.GetTraceLevel());
    methods.setValue(product_.GetTraceMethods() ? forms::vbChecked : forms::vbUnchecked);
    const std::string log = product_.GetTraceLogFile();
    logFile.setText(log.empty() ? product_.GetDefaultTraceLogFile() : log);
}

void CTraceOptionsDialog::ok()
{
    product_.SetTraceLogFile(logFile.Text());
    product_.SetTraceLevel(level.ListIndex() < 0 ? 0 : level.ListIndex());
    product_.SetTraceMethods(methods.Value() == forms::vbChecked);
    confirmed_ = true;
    Hide();
}

} // namespace diagnostics
