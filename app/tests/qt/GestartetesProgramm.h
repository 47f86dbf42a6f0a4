// The started program on the Qt backend (offscreen) for the tests that walk
// a user's road through it: real widgets, keys to the widget that has the
// focus and clicks at points of the widgets, through Qt's test input. The
// fixture installs the program folder into a temporary folder, fixes the
// clock (01.01.2027) and the start checks' machine queries, starts and ends
// the program (also again in the same process), and offers the steps every
// road shares: a new project, clicks on controls and tools, screenshots into
// the build folder's screens/.
#pragma once

#include "app/Einrichtung.h"
#include "app/MDIMain.h"
#include "app/QuickMenue.h"
#include "platform/comctl/TabStrip.h"
#include "app/modSGSolo.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/MessageBoxLink.h"
#include "platform/base/Clock.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/testing/QtTesting.h"
#include "platform/comctl/ToolBar.h"
#include "project/frmNeuesProjekt.h"
#include "ui/YQ4SatzNewFrm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace korvaneqt {

namespace fs = std::filesystem;
namespace qt = qtbackend::test;

inline forms::Form* geladen(const std::string& name)
{
    for (forms::Form* f : forms::Forms())
        if (f->Name() == name)
            return f;
    return nullptr;
}

inline std::string dateiLesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Little-endian integers and an IEEE double at an offset of a record.
inline void i16(std::string& s, std::size_t at, int16_t v)
{
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}
inline void i32(std::string& s, std::size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + std::size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
}
inline void f64(std::string& s, std::size_t at, double v)
{
    uint64_t b = 0;
    std::memcpy(&b, &v, 8);
    for (int i = 0; i < 8; ++i)
        s[at + std::size_t(i)] = char((b >> (8 * i)) & 0xFF);
}
inline int32_t leseI32(const std::string& s, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(s[at + std::size_t(i)])) << (8 * i);
    return int32_t(v);
}
// A text field: the Windows-1252 bytes, blank-padded to its width.
inline void text(std::string& s, std::size_t at, std::size_t breite, const std::string& ansi)
{
    std::string t = ansi;
    t.resize(breite, ' ');
    s.replace(at, breite, t);
}

// Day 0 of the records is 01.01.1980, the clock's serial day 29221; the
// fixed clock stands at 01.01.2027.
constexpr int32_t kTag0 = 29221;
constexpr int32_t kHeute = 17167;

class GestartetesProgramm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* r = std::getenv("CUSTRA_REGISTRY_DIR"))
            altReg_ = r;
        altOrdner_ = fs::current_path();
        setenv("CUSTRA_REGISTRY_DIR", (tmp_ / "reg").c_str(), 1);
        base::setFixedClock(double(kTag0 + kHeute) + 0.4);
        std::string fehler;
        ASSERT_TRUE(app::ProgrammordnerEinrichten(CUSTRA_BINARY_DIR "/bin", (tmp_ / "Korvane").string(), fehler))
            << fehler;
        // The system-version warning depends on the machine's kernel; every
        // other message is a real message box that the test answers.
        altBox_ = lang::setMessageBoxHandler([](const std::string& p, std::int16_t s, const std::string& t) {
            if (p.find("Betriebssystemversion") != std::string::npos)
                return std::int16_t(lang::vbOK);
            return forms::MsgBox(p, s, t);
        });
        saved_ = app::startUmgebung();
        app::startUmgebung().ProzessAnzahl = [](const std::string&) { return 1; };
        app::startUmgebung().Tageszeit = [this] { return zeit_ += 1.0; };
        savedQM_ = app::quickMenüUmgebung();
        app::quickMenüUmgebung().BrowserDa = [] { return true; };
        app::quickMenüUmgebung().MailDa = [] { return true; };
        app::quickMenüUmgebung().RegistriertesProgramm = [](const std::string&) { return std::string(); };
        app::quickMenüUmgebung().Starten = [](const std::string&, const std::vector<std::string>&) { return false; };
        core::AktProjekt.clear();
    }
    void TearDown() override
    {
        beenden();
        textServerBeenden();
        // A file dialog or the program changed the working folder, maybe
        // into this test's folder, which goes with the test.
        std::error_code ec;
        fs::current_path(altOrdner_, ec);
        app::startUmgebung() = saved_;
        app::quickMenüUmgebung() = savedQM_;
        lang::setMessageBoxHandler(altBox_);
        core::setMainWindowLink(nullptr);
        core::AktProjekt.clear();
        base::clearFixedClock();
        if (altReg_)
            setenv("CUSTRA_REGISTRY_DIR", altReg_->c_str(), 1);
        else
            unsetenv("CUSTRA_REGISTRY_DIR");
    }

    // ---- the program ---------------------------------------------------------

    // Starts the program: the runtime on the Qt backend, the set-up, the
    // start routine; the main window is shown.
    void starten()
    {
        session_ = std::make_unique<qtbackend::Session>();
        app::ProgrammEinrichten();
        app::Main();
        qtbackend::processEvents();
        ASSERT_NE(geladen("MDIMain"), nullptr);
    }
    // Unloads every window and ends the runtime.
    void beenden()
    {
        if (!session_)
            return;
        // A window that an earlier one closed with itself (the main window
        // its MDI children, the address window its contact query) is gone
        // already: outside every handler it is deleted at once.
        for (forms::Form* f : forms::Forms()) {
            const auto jetzt = forms::Forms();
            if (std::find(jetzt.begin(), jetzt.end(), f) != jetzt.end())
                forms::Unload(*f);
        }
        session_.reset();
        core::setMainWindowLink(nullptr);
    }
    // A text server of this test whose editor the road left open stays,
    // as the user's would; it goes with the test, so that it keeps no
    // output of the test open after the test has ended.
    static void textServerBeenden()
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/proc", ec)) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(e.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t close = line.rfind(')');
            const std::size_t open = line.find('(');
            if (open == std::string::npos || close == std::string::npos || line.substr(open + 1, close - open - 1) != "Textora")
                continue;
            std::istringstream rest(line.substr(close + 2));
            char state = 0;
            int ppid = 0;
            rest >> state >> ppid;
            if (ppid != ::getpid())
                continue;
            const pid_t pid = std::stoi(name);
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // The program ends and starts again in the same process: every window
    // and the runtime go, the start routine runs again.
    void neuStarten()
    {
        beenden();
        starten();
    }

    // ---- steps of the road ---------------------------------------------------

    // "Neues Projekt": the name typed into the dialog, "OK" clicked.
    void neuesProjekt(const std::string& name)
    {
        qt::whenModalShown([name] {
            auto* f = dynamic_cast<project::frmNeuesProjekt*>(geladen("frmNeuesProjekt"));
            if (!f) {
                ADD_FAILURE() << "frmNeuesProjekt is not shown";
                return;
            }
            EXPECT_EQ(qt::focusName(), "frmNeuesProjekt.E1");
            qt::type(name);
            klicken(f->Cmd(0));
        });
        app::MainWin().menProjekt_Click(0);
        qtbackend::processEvents();
        ASSERT_EQ(core::AktProjekt, core::glPrjPf + name);
    }

    // A file dialog (open or save) answered as a user does: the name typed
    // into its name field, Enter. then runs once the next modal window is
    // shown after it (a message box the command shows), if given.
    static void dateiWaehlen(const std::string& name, std::function<void()> danach = {})
    {
        qt::whenModalShown([name, danach] {
            qt::type(name);
            // A name that matches a file drops down the dialog's completion
            // list: Enter takes the entry, as a user takes it, before the
            // Enter that confirms the dialog.
            qtbackend::processEvents();
            if (qt::popupShown())
                qt::key(forms::vbKeyReturn);
            if (danach)
                qt::whenModalShown(danach);
            qt::key(forms::vbKeyReturn);
        });
    }
    // The message box shown now: its text checked, its button pressed.
    static std::function<void()> meldungBestaetigen(const std::string& enthaelt, const std::string& knopf = "OK")
    {
        return [enthaelt, knopf] {
            EXPECT_NE(qt::messageBoxText().find(enthaelt), std::string::npos) << qt::messageBoxText();
            EXPECT_TRUE(qt::pressMessageBoxButton(knopf)) << knopf;
        };
    }
    // The print dialog shown now: the PDF printer chosen by its first
    // letter, OK, the PDF's file typed into the file dialog that follows.
    static std::function<void()> pdfDrucker(const std::string& pdf)
    {
        return [pdf] {
            // The print dialog lives in its own library: its controls are
            // found by name.
            forms::Form* druck = geladen("CUserPrintDialog");
            if (!druck) {
                ADD_FAILURE() << "CUserPrintDialog is not shown";
                return;
            }
            auto* drucker = dynamic_cast<forms::ComboBox*>(steuerelement(*druck, "C1139"));
            forms::Control* ok = steuerelement(*druck, "C1");
            if (!drucker || !ok) {
                ADD_FAILURE() << "the print dialog has no printer list or OK button";
                return;
            }
            klicken(*drucker);
            if (qt::popupShown())
                qt::key(forms::vbKeyEscape);
            qt::type("C");
            EXPECT_EQ(drucker->Text(), "Custra PDF");
            dateiWaehlen(pdf);
            klicken(*ok);
        };
    }
    // The next new-record dialog gets match typed and "OK"; an empty match
    // cancels it.
    static void neuerMatchcode(const std::string& match)
    {
        qt::whenModalShown([match] {
            auto* d = dynamic_cast<ui::YQ4SatzNewFrm*>(geladen("YQ4SatzNewFrm"));
            if (!d) {
                ADD_FAILURE() << "no new-record dialog";
                return;
            }
            if (match.empty()) {
                klicken(d->CMD1(1));
                return;
            }
            qt::type(match);
            klicken(d->CMD1(0));
        });
    }

    // ---- input ------------------------------------------------------------------

    // A control of a form by its name (and index in its array), for forms
    // whose classes live in libraries of their own.
    static forms::Control* steuerelement(forms::Form& form, const std::string& name, int16_t index = -1)
    {
        for (forms::Control* c : form.Controls())
            if (c->Name() == name && c->Index() == index)
                return c;
        return nullptr;
    }

    static void klicken(const forms::Control& c)
    {
        const auto info = qtbackend::widgetInfo(c);
        // An option or check box takes clicks on its mark and caption only.
        const bool marke = dynamic_cast<const forms::OptionButton*>(&c) || dynamic_cast<const forms::CheckBox*>(&c);
        qt::clickAt(c, marke ? 8 : info.width / 2, info.height / 2);
        qtbackend::processEvents();
    }
    static void klickeWerkzeug(comctl::ToolBar& leiste, const std::string& id)
    {
        ASSERT_TRUE(leiste.Tools().exists(id));
        comctl::Tool& t = leiste.Tools()(id);
        const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
        qt::clickAt(leiste, int((t.Left() + t.actualWidth() / 2) / px), int((t.Top() + t.Height() / 2) / py));
        qtbackend::processEvents();
    }
    // A click into the middle of tab i (1 ..) of a tab strip's row.
    static void klickeReiter(comctl::TabStrip& reiter, std::int32_t i)
    {
        const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
        const int y = reiter.tabRowHeightPixels() / 2, breite = qtbackend::widgetInfo(reiter).width;
        const comctl::Tab* ziel = &reiter.Tabs().Item(i);
        int von = -1, bis = -1;
        for (int x = 0; x < breite; ++x)
            if (reiter.HitTest(x * px, y * py) == ziel) {
                if (von < 0)
                    von = x;
                bis = x;
            }
        ASSERT_GE(von, 0) << "tab " << i << " is not on the row";
        qt::clickAt(reiter, (von + bis) / 2, y);
        qtbackend::processEvents();
    }
    static void bild(forms::Form& f, const std::string& name)
    {
        const std::string ordner = CUSTRA_BINARY_DIR "/screens";
        fs::create_directories(ordner);
        qtbackend::processEvents();
        EXPECT_TRUE(qtbackend::saveFormImage(f, ordner + "/" + name + ".png"));
    }


    base::test::TempFolder ordner_{"korvane-weg"};
    fs::path tmp_{ordner_.path()};
    std::optional<std::string> altReg_;
    fs::path altOrdner_;  // the working folder before the test
    lang::MessageBoxHandler altBox_;
    app::StartUmgebung saved_;
    app::QuickMenüUmgebung savedQM_;
    double zeit_ = 0;
    std::unique_ptr<qtbackend::Session> session_;
};

} // namespace korvaneqt
