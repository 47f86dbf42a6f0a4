// The insert-table dialog.
#include "textserver/TXInsertTabFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "platform/wordproc/TextControl.h"
#include "textserver/TextoraBas.h"

#include <cmath>
#include <string>

namespace textserver {
namespace {

// The leading number of an entry, rounded half to even; text without one is 0.
double entryValue(const std::string& text)
{
    return base::roundHalfEven(base::Val(text));
}

} // namespace

TXInsertTabFrm::TXInsertTabFrm() : Form("TXInsertTabFrm")
{
    setClientSize(4125, 1110);
    setKeyPreview(true);
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    // The labels take "Anzahl der Spalten:" whole; the combos stay left
    // of the buttons.
    Lb.add(0, {120, 160, 1620, 255});
    Lb.add(1, {120, 640, 1620, 255});
    Cmd.add(0, {2760, 120, 1245, 375});
    Cmd.add(1, {2760, 600, 1245, 375});
    // Enter confirms; Esc is not the cancel key here.
    Cmd[0].setDefault(true);
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) { Cmd_Click(index); });
}

void TXInsertTabFrm::Form_Load()
{
    const lang::YQ4SpracheCls& s = lang::Sprache();
    TextoraBas::CenterFormOnEditor(*this);
    setCaption(s.ResS(6730));
    Lb[0].setCaption(s.ResS(23820) + ":");
    Lb[1].setCaption(s.ResS(23825) + ":");
    Cmd[0].setCaption(s.ResS(820));
    Cmd[1].setCaption(s.ResS(815));
    for (int i = 1; i <= 12; ++i)
        cboCols.AddItem(std::to_string(i));
    for (int i = 1; i <= 100; ++i)
        cboRows.AddItem(std::to_string(i));
    cboCols.setListIndex(1);
    cboRows.setListIndex(1);
}

void TXInsertTabFrm::Cmd_Click(std::int16_t index)
{
    if (index == 0 && TxControlRef) {
        const double cols = entryValue(cboCols.Text());
        const double rows = entryValue(cboRows.Text());
        // Entries beyond what a table can hold are refused here; the
        // dialog stays open for a correction. Others (0 for a text
        // without a number) go to the control, which may refuse them.
        if (cols > wordproc::TextControl::maxTableColumns || rows > wordproc::TextControl::maxTableRows ||
            cols < -32768 || rows < -32768) {
            forms::MsgBox("Eine Tabelle kann höchstens " + std::to_string(wordproc::TextControl::maxTableColumns) +
                              " Spalten und " + std::to_string(wordproc::TextControl::maxTableRows) +
                              " Zeilen haben.",
                          forms::vbExclamation + forms::vbSystemModal);
            return;
        }
        TxControlRef->insertTable(static_cast<std::int32_t>(rows), static_cast<std::int32_t>(cols), -1);
    }
    forms::Unload(*this);
}

void TXInsertTabFrm::Form_Unload(std::int16_t&)
{
    TxControlRef = nullptr;
}

} // namespace textserver
