// The assignment picker.
#include "address/ADRZuOrdFrm.h"

#include "address/ADRV3Cls.h"
#include "address/Zuordnung_p.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "ui/FormLayout.h"

namespace address {

// Lets the user pick one entry per table and keeps the picks as entry numbers in a static array
// shared by all instances. Form_Load fills the tree and turns each stored number into the text of
// its entry, held as a value on the table's node. Choosing an entry only replaces that text.
// Form_Unload turns the texts back into numbers, and only if the choice was accepted. The class
// pointer, the section and the ten numbers must therefore be set before the form loads.
std::array<std::int16_t, 10> ADRZuOrdFrm::zuo_{};

ADRZuOrdFrm::ADRZuOrdFrm() : Form("ADRZuOrdFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(4980, 2535);
    setKeyPreview(true);
    setCaption("Zuordnungen");
    SmartUI.setBorderStyle(1);
    SmartUI.setLineStyle(comctl::tvwRootLines);
    SmartUI.setHideSelection(false);
    SmartUI.setTabIndex(0);
    Cmd.add(0, {3960, 1800, 975, 315}).setCaption("&Ok");
    Cmd.add(1, {3960, 2160, 975, 315}).setCaption("&Abbrechen");
    Cmd(0).setTabIndex(1);
    Cmd(1).setTabIndex(2);
    // Both buttons just unload. The flag alone decides whether Form_Unload writes the numbers
    // back.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0)
            übernehmen_ = true;
        forms::Unload(*this);
    });
    // A node without a parent is a table row, and clicking one chooses nothing.
    SmartUI.NodeClick = [this](comctl::Node& n) {
        if (n.Parent())
            wähle(n);
    };
    SmartUI.KeyDown = [this](std::int16_t& k, std::int16_t) {
        comctl::Node* n = SmartUI.SelectedItem();
        if ((k == forms::vbKeyReturn || k == forms::vbKeySpace) && n && n->Parent())
            wähle(*n);
    };
}

std::int16_t ADRZuOrdFrm::pZuo(std::int32_t n)
{
    // Error 9 is Basic's "subscript out of range". Callers count from 1, so n = 10 reaches element
    // 9.
    if (n < 1 || n > 10)
        base::raiseError(9, "pZuo(" + std::to_string(n) + ")");
    return zuo_[std::size_t(n - 1)];
}

void ADRZuOrdFrm::setPZuo(std::int32_t n, std::int16_t wert)
{
    if (n < 1 || n > 10)
        base::raiseError(9, "pZuo(" + std::to_string(n) + ")");
    zuo_[std::size_t(n - 1)] = wert;
}

void ADRZuOrdFrm::Form_Load()
{
    // Cleared on each load, otherwise an earlier OK on the same object would make a later cancel
    // write its choice.
    übernehmen_ = false;
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    auto& s = lang::Sprache();
    setCaption(s.ResS(9540));
    Cmd(0).setCaption(s.ResS(820));
    Cmd(1).setCaption(s.ResS(815));
    SmartUI.setHeight(ScaleHeight());
    SmartUI.Nodes().Clear();
    // Without an address class the tree stays empty, and accepting then sets all ten numbers to 0.
    if (adr_)
        adr_->GetZuordTab(sektion_, SmartUI);
    std::vector<comctl::Node*> tabellen;
    // Next() moves between siblings, so starting at the first node collects the tables and not
    // their entries. A table's position in this list is what ties it to its number.
    for (comctl::Node* n = SmartUI.Nodes().Count() ? &SmartUI.Nodes().Item(1) : nullptr; n; n = n->Next())
        tabellen.push_back(n);
    if (!tabellen.empty())
        tabellen.front()->setExpanded(true);
    for (std::size_t n = 1; n <= 10 && n <= tabellen.size(); ++n) {
        const std::int16_t wert = zuo_[n - 1];
        comctl::Node& tabelle = *tabellen[n - 1];
        tabelle.Tag = tabelle.Text();  // the table's name, before the choice is shown
        // A stored value beyond the table's entries (the file was edited)
        // names no entry: the table shows none chosen and the value stays.
        if (wert > 0 && wert <= tabelle.Children()) {
            // Entry numbers count from 1: for 3 the walk starts at the first child and takes two
            // steps. The check above guarantees that these steps stay within the children.
            comctl::Node* e = tabelle.Child();
            for (int i = 1; i < wert; ++i)
                e = e->Next();
            tabelle.setValue(zuordnungsWert, base::Variant(e->Text()));
        }
        zeigeWahl(tabelle);
    }
    // Tables after the tenth have no stored number, but their entries can still be clicked.
    // zeigeWahl() then needs the name in Tag. Such a choice is displayed but not written back.
    for (std::size_t n = 10; n < tabellen.size(); ++n)
        tabellen[n]->Tag = tabellen[n]->Text();
    if (!tabellen.empty())
        SmartUI.setSelectedItem(tabellen.front());
}

void ADRZuOrdFrm::wähle(comctl::Node& eintrag)
{
    comctl::Node& tabelle = *eintrag.Parent();
    // The entry's text is stored, not its number. Form_Unload finds the number by searching the
    // children.
    tabelle.setValue(zuordnungsWert, base::Variant(eintrag.Text()));
    zeigeWahl(tabelle);
}

void ADRZuOrdFrm::zeigeWahl(comctl::Node& tabelle)
{
    const base::Variant wert = tabelle.Value(zuordnungsWert);
    const std::string gewählt = wert.isEmpty() ? std::string() : base::CStr(wert);
    // The row is rebuilt from Tag each time, so a second choice replaces the first instead of
    // being appended: Tag "A" with choice "B" reads "A: B".
    tabelle.setText(gewählt.empty() ? tabelle.Tag : tabelle.Tag + ": " + gewählt);
}

void ADRZuOrdFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyEscape) {
        // Esc takes the choice, as OK does.
        KeyCode = 0;
        übernehmen_ = true;
        forms::Unload(*this);
    }
}

void ADRZuOrdFrm::Form_Unload(std::int16_t&)
{
    // Any way of closing that did not set the flag leaves the array as it was.
    if (!übernehmen_)
        return;
    std::vector<comctl::Node*> tabellen;
    for (comctl::Node* n = SmartUI.Nodes().Count() ? &SmartUI.Nodes().Item(1) : nullptr; n; n = n->Next())
        tabellen.push_back(n);
    for (std::size_t n = 1; n <= 10; ++n) {
        // Numbers without a table are reset: with four tables, values 5 to 10 become 0.
        if (tabellen.size() < n) {
            zuo_[n - 1] = 0;
            continue;
        }
        const base::Variant wert = tabellen[n - 1]->Value(zuordnungsWert);
        // No choice on the node means the old number stays, including one too large for the table.
        if (wert.isEmpty())
            continue;
        const std::string w = base::CStr(wert);
        int i = 0;
        // The search runs through all children without stopping. For entries A, B, A and the
        // choice A the result is 3. If no text matches, the old number stays.
        for (comctl::Node* e = tabellen[n - 1]->Child(); e; e = e->Next()) {
            ++i;
            if (e->Text() == w)
                zuo_[n - 1] = std::int16_t(i);  // the last equal entry wins
        }
    }
}

} // namespace address
