// Every registered form on the test backend, loaded as a user opens it: no
// text it shows may be an unresolved text number ("?N?<n>?N?" for a number
// the language file lacks, "?T?<n>?T?" for a blank one). The sweep reads
// the form's caption, every control's caption and text, tool tips, menu
// items, list and combo items, list-view columns and items, tab captions,
// tool-bar tips, grid cells and headers, the common dialogs' titles and
// filters, and the message boxes and dialogs that loading the form showed.
#include "FormSweep.h"

#include "platform/comctl/ListView.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/TabStrip.h"
#include "platform/comctl/ToolBar.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace {

using formsweep::OpenFault;

// Faults of forms that the folders' own changes mend; the lead takes a row
// out when the fault is gone.
const std::vector<OpenFault> kFaultsStillOpen = {
};

bool unresolved(const std::string& text) {
    return text.find("?N?<") != std::string::npos || text.find("?T?<") != std::string::npos;
}

// Every text a loaded form shows, each with where it stands.
void formTexts(const forms::Form& f, const std::function<void(const std::string&, const std::string&)>& seen) {
    seen("Caption", f.Caption());
    for (forms::Control* c : f.Controls()) {
        const std::string at = c->Name() + (c->Index() >= 0 ? "(" + std::to_string(c->Index()) + ")" : "");
        seen(at, c->windowText());
        seen(at + ".ToolTipText", c->ToolTipText());
        if (auto* l = dynamic_cast<const forms::ListControl*>(c))
            for (std::int32_t i = 0; i < l->ListCount(); ++i) seen(at + ".List(" + std::to_string(i) + ")", l->List(i));
        if (auto* d = dynamic_cast<const forms::CommonDialog*>(c)) {
            seen(at + ".DialogTitle", d->DialogTitle);
            seen(at + ".Filter", d->Filter);
        }
        if (auto* lv = dynamic_cast<const comctl::ListView*>(c)) {
            for (std::int32_t i = 1; i <= lv->ColumnHeaders().Count(); ++i)
                seen(at + ".ColumnHeaders(" + std::to_string(i) + ")", lv->ColumnHeaders().Item(i).Text());
            for (std::int32_t i = 1; i <= std::min<std::int32_t>(lv->ListItems().Count(), 200); ++i) {
                const auto& item = lv->ListItems().Item(i);
                seen(at + ".ListItems(" + std::to_string(i) + ")", item.Text());
                for (std::int32_t k = 1; k < lv->ColumnHeaders().Count(); ++k)
                    seen(at + ".ListItems(" + std::to_string(i) + ").SubItems(" + std::to_string(k) + ")", item.SubItems(k));
            }
        }
        if (auto* ts = dynamic_cast<const comctl::TabStrip*>(c))
            for (std::int32_t i = 1; i <= ts->Tabs().Count(); ++i) {
                seen(at + ".Tabs(" + std::to_string(i) + ")", ts->Tabs().Item(i).Caption());
                seen(at + ".Tabs(" + std::to_string(i) + ").ToolTipText", ts->Tabs().Item(i).ToolTipText());
            }
        if (auto* tb = dynamic_cast<const comctl::ToolBar*>(c))
            for (std::int32_t i = 1; i <= tb->Tools().Count(); ++i) {
                const auto& tool = tb->Tools().Item(base::Variant(i));
                seen(at + ".Tools(" + std::to_string(i) + ")", tool.Caption());
                seen(at + ".Tools(" + std::to_string(i) + ").ToolTipText", tool.ToolTipText());
            }
        if (auto* sb = dynamic_cast<const comctl::StatusBar*>(c))
            for (int i = 0; i < sb->paneCount(); ++i) seen(at + ".Pane(" + std::to_string(i) + ")", sb->paneText(i));
        if (auto* ss = dynamic_cast<const grid::Spread*>(c))
            for (std::int32_t r = 0; r <= std::min<std::int32_t>(ss->MaxRows(), 300); ++r)
                for (std::int32_t k = 0; k <= std::min<std::int32_t>(ss->MaxCols(), 60); ++k)
                    seen(at + ".Cell(" + std::to_string(k) + ", " + std::to_string(r) + ")", ss->cellText(k, r));
    }
}

TEST(Formkatalog, EveryRegisteredFormShowsItsTextsResolved) {
    formsweep::registerAll();
    ASSERT_FALSE(forms::formCatalogue().empty());
    forms::TestBackend ui;
    // The sweep judges what was shown, so unexpected dialogs get their
    // harmless answer; an error escaping a handler is a fault of the form.
    std::vector<std::string> escaped;
    ui.setFailureSink([&escaped](const std::string& m) {
        if (m.rfind("error escaped", 0) == 0) escaped.push_back(m);
    });
    formsweep::Environment env;
    ASSERT_TRUE(env.start());
    std::vector<std::string> faults, stillOpen, gone;
    for (const auto& entry : forms::formCatalogue()) {
        SCOPED_TRACE(entry.name);
        if (entry.needsProject) {
            ASSERT_TRUE(env.openProject());
        }
        // Each form in a process of its own: a form that brings the process
        // down is reported, and the sweep goes on with the next one.
        const std::vector<std::string> found = formsweep::inChild([&] {
            const std::size_t shownBefore = ui.shown().size();
            escaped.clear();
            std::vector<std::string> lines;
            std::shared_ptr<forms::Form> f;
            try {
                f = entry.make();
                f->Show();
            } catch (const std::exception& e) {
                lines.push_back(std::string("loading raised: ") + e.what());
            } catch (const forms::ProgramEnd&) {
                lines.push_back("loading ended the program");
            }
            if (f)
                formTexts(*f, [&](const std::string& where, const std::string& text) {
                    if (unresolved(text)) lines.push_back(where + ": \"" + text + "\"");
                });
            for (std::size_t i = shownBefore; i < ui.shown().size(); ++i) {
                const auto& s = ui.shown()[i];
                for (const std::string* t : {&s.caption, &s.text})
                    if (unresolved(*t)) lines.push_back("shown " + s.name + ": \"" + *t + "\"");
            }
            for (const auto& e : escaped) lines.push_back(e);
            return lines;
        });
        for (const auto& line : found)
            (formsweep::isOpen(kFaultsStillOpen, entry.name, line) ? stillOpen : faults).push_back(entry.name + ": " + line);
    }
    for (const auto& open : kFaultsStillOpen) {
        const std::string prefix = std::string(open.form) + ": ";
        if (std::none_of(stillOpen.begin(), stillOpen.end(), [&](const std::string& l) {
                return l.rfind(prefix, 0) == 0 && l.find(open.fault) != std::string::npos;
            }))
            gone.push_back(prefix + open.fault);
    }
    EXPECT_TRUE(faults.empty()) << "unresolved texts:\n" << formsweep::lines(faults);
    if (!stillOpen.empty()) std::cout << "faults still open (other folders):\n" << formsweep::lines(stillOpen);
    if (!gone.empty()) std::cout << "mended, their rows can go:\n" << formsweep::lines(gone);
}

} // namespace
