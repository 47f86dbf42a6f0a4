// The run of the serial e-mail dialog: input checks, the merge of one letter
// per recipient, the send phase through the chosen engine, the counters,
// progress bar, status caption and send log.
#include "address/ADRMailFrm.h"

#include "address/ADRMailEinstellungen.h"
#include "address/ADRMailFrm_p.h"
#include "address/ADRMailVersand.h"
#include "platform/base/CodePage.h"
#include "core/RegAccess.h"
#include "core/Tracing.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/mail/SmtpEngine.h"
#include "textserver/TextoraProxy.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

using adrmail::res;
using adrmail::text;

namespace {

namespace fs = std::filesystem;

std::string jetzt()
{
    return base::CStr(base::Variant::date(base::Now()));
}

// The file part of a path.
std::string dateiName(const std::string& path)
{
    // Only '/' separates folders: "/home/x/Liste.pdf" gives "Liste.pdf", a path without a slash
    // comes back whole, and one ending in a slash gives "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name the merged letter is attached under, used as a file name in the
// temp folder: it must stay a plain name there.
std::string sichererName(std::string name, const std::string& fallback)
{
    // The cast to unsigned matters: where char is signed, the bytes of a UTF-8 umlaut are
    // negative, would compare below 0x20 and turn into '_'. So "Angebot 3/4" becomes "Angebot
    // 3_4", while "Grüße" stays as it is.
    for (char& c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    // "." and ".." pass the character loop unchanged but name folders, so they are replaced just
    // like an empty name.
    if (name.empty() || name == "." || name == "..")
        return fallback;
    return name;
}

// Reads the bytes unchanged. A file that cannot be opened gives "" rather than an error, so the
// caller tests the letter's size before it reads.
std::string leseDatei(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

// ------------------------------------------------------------ input checks

bool ADRMailFrm::CheckInputs()
{
    try {
        // In these tests the condition comes first and the question second; && short-circuits, so
        // a box appears only when something is actually missing. Any answer but Yes ends the run
        // before anything is merged.
        const std::int32_t ask = forms::vbYesNo + forms::vbQuestion;
        if (Im(0).Text().empty() && forms::MsgBox(text(27645, {}), ask, res(780)) != forms::vbYes)
            return false;
        for (std::int32_t i = 1; i <= ListViewAttachments.ListItems().Count(); ++i) {
            // The key is the path as chosen; the tag, lower-cased, names
            // another or no file on a case-sensitive file system.
            const std::string& path = ListViewAttachments.ListItems().Item(i).Key();
            // With the error_code overload a path that cannot be examined counts as missing and
            // leads to the question, instead of throwing out of the checks.
            std::error_code ec;
            if (!fs::exists(path, ec) && forms::MsgBox(text(27650, {path}), ask, res(780)) != forms::vbYes)
                return false;
        }
        // Type 1 sends the merged letter as an attachment, so it needs an attachment name and a
        // covering text; otherwise the letter itself is the body and neither field is used.
        if (optMailType(1).Value()) {
            if (Im(1).Text().empty()) {
                if (forms::MsgBox(text(27655, {}), ask, res(780)) != forms::vbYes)
                    return false;
                // The default is written into the field itself because RunSteps reads the
                // attachment name from there.
                Im(1).setText(m_DefaultAttachmentName);
            }
            if (TxMailText.text().empty() && forms::MsgBox(text(27660, {}), ask, res(780)) != forms::vbYes)
                return false;
        }
        // Server, sender and passwords are checked for the integrated engine alone; a run through
        // another engine starts without them.
        if (ui::GetOptionIndex(*this, "optSendEngine") == 0) {
            const std::int32_t warnAsk = forms::vbYesNo + forms::vbExclamation;
            // Unlike the other gaps, a missing server cannot be waved through: the user is taken
            // to the field and the run ends. Blanks alone count as missing.
            if (base::Trim(Im(2).Text()).empty()) {
                selectTab("SETTINGS");
                forms::MsgBox(text(27665, {}), forms::vbOKOnly + forms::vbExclamation, res(14870));
                ui::L_SetFocus(Im(2));
                return false;
            }
            if (base::Trim(m_SenderName).empty()) {
                if (forms::MsgBox(text(27670, {}), warnAsk, res(14870)) != forms::vbYes)
                    return false;
                const std::string name =
                    base::CStr(ui::ShowInputBox(res(27675), res(27680), base::Variant(std::string()), 40, ""));
                if (name.empty())
                    return false;
                // Kept in the member for this run and stored in the registry's common section as
                // well. The sender address below is handled the same way.
                m_SenderName = name;
                core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName", base::Variant(name));
            }
            if (base::Trim(m_SenderEmail).empty()) {
                if (forms::MsgBox(lang::YQ4AllgemCls::S_ErsetzeMehrfach(res(27685) + " " + res(27690),
                                                                       std::vector<base::Variant>{}),
                                  warnAsk, res(14870)) != forms::vbYes)
                    return false;
                const std::string address =
                    base::CStr(ui::ShowInputBox(res(27695), res(27700), base::Variant(std::string()), 60, ""));
                if (address.empty())
                    return false;
                m_SenderEmail = address;
                core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail", base::Variant(address));
            }
            // A password that is not stored is asked for each time the
            // dialog needs it; it lives only in this dialog.
            auto frage = [](std::string& password, bool saved, std::int32_t label) {
                // With the save flag set nothing is asked, even if the password is blank; the run
                // then goes on with what the member holds.
                if (!base::Trim(password).empty() || saved)
                    return true;
                password = base::CStr(
                    ui::ShowInputBox(res(26555), res(label), base::Variant(std::string()), 255, "", std::string("*")));
                return !password.empty();
            };
            // At most one password is asked for: mode 0 needs the SMTP one, mode 1 the POP one,
            // and without authentication neither.
            if (m_Authentication && m_AuthMode == 0 && !frage(m_SmtpPassword, m_SaveSmtpPassword, 29340))
                return false;
            if (m_Authentication && m_AuthMode == 1 && !frage(m_PopPassword, m_SavePopPassword, 29345))
                return false;
        }
        return true;
    } catch (const base::RuntimeError& e) {
        // An error during the checks is reported here and then looks like a refusal to the caller,
        // so the run ends with -1.
        core::GlobalErrorMessage(e.number(), e.description(), "ADRMailFrm.CheckInputs");
        return false;
    }
}

// ------------------------------------------------------------------- the run

std::int32_t ADRMailFrm::InternalSendMails(const std::vector<MailDestination>& Destinations, std::int32_t NumDests,
                                           bool IsTest)
{
    // Reset ahead of the early returns, so that after -2 or -1 the counters do not still show the
    // previous run. m_LetterFiles is not touched until RunSteps is about to merge.
    m_Cancel = false;
    m_HandedOver = 0;
    m_Sent = 0;
    m_Skipped = 0;
    std::int32_t result = 1;
    if (NumDests <= 0)
        return -2;
    if (!CheckInputs())
        return -1;
    m_IsTest = IsTest;
    m_Running = true;
    // RunSteps indexes Destinations up to the number it gets, so the number is capped at the
    // list's size: 5 asked for with 3 entries gives a run of 3. It turns standard exceptions into
    // a result, so m_Running is cleared after an error too.
    RunSteps(Destinations, std::min<std::int32_t>(NumDests, static_cast<std::int32_t>(Destinations.size())), result);
    m_Running = false;
    return result;
}

void ADRMailFrm::runButtons(bool running)
{
    cmd(1).setVisible(!running);
    cmd(9).setVisible(running);
    // Cancel appears disabled; RunSteps enables it once the merge is done and sending begins.
    if (running)
        cmd(9).setEnabled(false);
    cmd(0).setEnabled(!running);
    cmd(2).setEnabled(!running);
}

void ADRMailFrm::RunSteps(const std::vector<MailDestination>& Destinations, std::int32_t NumDests,
                          std::int32_t& Result)
{
    // Declared outside the try so that the handler can end a send phase that was under way.
    // versand is set only between BeginSend's preparation and EndSend, which tells the handler
    // whether there is anything to end.
    std::int16_t engine = 1;
    std::unique_ptr<ADRMailVersand> versand;
    try {
        selectTab("STATE");
        // Subject, attachment name, engine and server are taken once, so typing in the fields
        // while the loop lets events through does not alter the mails still to come.
        const std::string subject = Im(0).Text();
        std::string attachmentName = Im(1).Text();
        const std::int16_t mailType = ui::GetOptionIndex(*this, "optMailType");
        const std::int16_t mailFormat = ui::GetOptionIndex(*this, "optMailFormat");
        const std::int16_t docFormat = ui::GetOptionIndex(*this, "optSBDocFormat");
        engine = ui::GetOptionIndex(*this, "optSendEngine");
        const std::string server = Im(2).Text();
        const bool attach = mailType == 1;
        lblNumDests.setCaption(std::to_string(NumDests));
        lblNumSentMails.setCaption("0");
        lblNumSendFailures.setCaption("0");
        lblNumSkippedDests.setCaption("0");
        // The mail program only hands mails over: its counter says so.
        L(6).setCaption(res(engine == 0 || engine == 2 ? 27425 : 27880) + ":");

        m_Log.BeginLog();
        WriteLog(text(27705, {jetzt()}) + "\n", true, true);
        WriteLog(text(27710, {std::to_string(NumDests)}));
        WriteLog(text(27715, {res(attach ? 27460 : 27455)}));
        WriteLog("");
        SetStatusText(res(27720));

        std::string body;
        if (attach) {
            // The order matches the option indexes in GetDocStoreFormat: "Brief" with index 3
            // becomes "Brief.pdf". An index outside 0 to 3 adds no extension.
            const char* ext[] = {".txt", ".rtf", ".html", ".pdf"};
            if (docFormat >= 0 && docFormat <= 3)
                attachmentName += ext[docFormat];
            const int format = mailFormat == 2 ? wordproc::fmtHtml : mailFormat == 1 ? wordproc::fmtRtf
                                                                                     : wordproc::fmtAnsiText;
            // As an attachment run uses one covering text for everybody, it is built once here;
            // otherwise body is filled from each letter inside the loop.
            body = TxMailText.save(format, false);
            // Plain text comes in the ANSI code page; the mail takes UTF-8.
            if (format == wordproc::fmtAnsiText)
                body = base::fromAnsi(body);
        }
        // Parallel lists: names[k] is the name under which the file paths[k] is attached, so both
        // must grow together.
        std::vector<std::string> paths, names;
        const std::int32_t listed = ListViewAttachments.ListItems().Count();
        if (listed + (attach ? 1 : 0) >= 1) {
            WriteLog("\n" + res(27635) + ":");
            for (std::int32_t k = 1; k <= listed; ++k) {
                const std::string& path = ListViewAttachments.ListItems().Item(k).Key();
                paths.push_back(path);
                names.push_back(dateiName(path));
                WriteLog("    - " + path);
            }
            if (attach) {
                // An empty slot for the merged letter, filled anew for each recipient through
                // back(). It must therefore stay the last entry: with two listed files it is index
                // 2.
                paths.emplace_back();
                names.emplace_back();
            }
            WriteLog("");
        }
        runButtons(true);

        ADRMailZugang zugang;
        zugang.SmtpServer = server;
        zugang.SenderEmail = m_SenderEmail;
        zugang.SenderName = m_SenderName;
        zugang.Authentication = m_Authentication;
        zugang.AuthMode = m_AuthMode;
        zugang.SmtpUser = m_SmtpUser;
        zugang.SmtpPassword = m_SmtpPassword;
        zugang.Pop3Server = m_Pop3Server;
        zugang.PopUser = m_PopUser;
        zugang.PopPassword = m_PopPassword;
        zugang.CaFile = ADRMail_CaDatei();

        // Shared ending for runs that stop before the send phase. Close and test mail are enabled
        // only after the log is finished, as at the other ends of a run.
        auto earlyFinish = [&](const std::string& pending) {
            forms::Screen().setMousePointer(forms::vbDefault);
            cmd(9).setVisible(false);
            cmd(1).setVisible(true);
            WriteLog(pending);
            FinishLog();
            cmd(0).setEnabled(true);
            cmd(2).setEnabled(true);
        };

        // The server is tried before the merge, so that an unusable one is noticed before any
        // letter is produced.
        if (engine == 0) {
            SetStatusText(res(27725));
            forms::Screen().setMousePointer(forms::vbHourglass);
            mail::SmtpEngine check;
            check.setCaFile(zugang.CaFile);
            const bool usable = check.CheckServer(server);
            forms::Screen().setMousePointer(forms::vbDefault);
            if (!usable) {
                selectTab("SETTINGS");
                forms::MsgBox(text(27730, {server}), forms::vbOKOnly + forms::vbExclamation, res(14870));
                ui::L_SetFocus(Im(2));
                // Reported as -1, the value of a cancelled run; the reason has already been shown
                // in the message above and goes into the log.
                Result = -1;
                earlyFinish(res(27735) + " " + server);
                return;
            }
        }

        SetStatusText(res(27740));
        WriteLog(text(27745, {std::to_string(NumDests)}) + "\n", true, true);
        // One empty slot per recipient, laid out before the merge starts because the letters are
        // saved while it runs. A slot still "" afterwards means that recipient has no letter. This
        // also drops the previous run's names.
        m_LetterFiles.assign(static_cast<std::size_t>(NumDests), std::string());
        InitProgressBar(NumDests);
        // Caught by this method's own handler, so a dialog without a text server ends with result
        // 0 and restored buttons.
        if (!m_Textora)
            base::raiseError(91, "ADRMailFrm.InternalSendMails");
        com::Args refs;
        const std::int32_t merged = base::CLng(
            m_Textora->method("SerialReplacement", {com::Value(base::Variant(NumDests))}, &refs).variant);
        // 1 means the merge went through and -1 that it was cancelled; other values count as
        // failure. Either way the send phase is not entered.
        if (merged != 1) {
            if (merged == -1) {
                WriteLog(text(27750, {}));
                Result = -1;
            } else {
                WriteLog(text(27755, {}));
                Result = 0;
            }
            earlyFinish("");
            return;
        }

        versand = std::make_unique<ADRMailVersand>(zugang);
        versand->BeginSend(engine);
        SetStatusText(res(27760));
        WriteLog(res(27760) + "\n", true, true, true);
        InitProgressBar(NumDests);
        cmd(9).setEnabled(true);

        // passed is the part of skipped that had no usable letter, and it alone affects the
        // result. Of 5 recipients, one without a letter and one without an address give skipped 2,
        // passed 1 and, if the other three go out, -3; with the missing address alone the result
        // stays 1.
        std::int32_t sent = 0, failed = 0, skipped = 0, passed = 0;
        for (std::int32_t i = 1; i <= NumDests; ++i) {
            const MailDestination& d = Destinations[static_cast<std::size_t>(i - 1)];
            const std::string& letter = m_LetterFiles[static_cast<std::size_t>(i - 1)];
            bool passedOver = false;
            if (attach) {
                const std::string copy = m_TempPath + sichererName(attachmentName, m_DefaultAttachmentName);
                std::error_code ec;
                // All recipients share this one path. The old copy is removed first, so that if
                // the new one cannot be made the mail fails rather than carrying the previous
                // recipient's letter.
                fs::remove(copy, ec);
                // The copy's outcome is not tested: a missing copy fails the
                // mail at its attachment.
                if (!letter.empty())
                    fs::copy_file(letter, copy, fs::copy_options::overwrite_existing, ec);
                paths.back() = copy;
                // The mail shows the name as typed; only the temp file uses the cleaned form.
                names.back() = attachmentName;
            } else if (letter.empty()) {
                WriteLog(text(27770, {d.Alias}));
                passedOver = true;
            } else {
                std::error_code ec;
                const auto size = fs::file_size(letter, ec);
                // ec has to be tested as well: on failure file_size returns the largest possible
                // value, which would pass as a non-empty letter.
                if (ec || size < 1) {
                    WriteLog(text(27765, {d.Alias}));
                    passedOver = true;
                } else {
                    body = leseDatei(letter);
                    // A plain-text letter is saved in the ANSI code page; the
                    // mail takes UTF-8.
                    if (GetDocStoreFormat("optSBDocFormat") == wordproc::fmtAnsiText)
                        body = base::fromAnsi(body);
                }
            }
            // Settled before the address is looked at, so a recipient lacking both letter and
            // address is counted once.
            if (passedOver) {
                ++passed;
                // A recipient without a letter is skipped like one without an
                // address: the summary counts him.
                ++skipped;
                lblNumSkippedDests.setCaption(std::to_string(skipped));
            } else {
                if (base::Trim(d.Address).empty()) {
                    ++skipped;
                    lblNumSkippedDests.setCaption(std::to_string(skipped));
                    WriteLog(text(27790, {d.Alias}));
                } else {
                    WriteLog(text(27775, {d.Alias, d.Address}));
                    const ADRMailErgebnis r =
                        versand->Senden(engine, d.Alias, d.Address, subject, body, mailFormat, paths, names);
                    if (r.Status == 1) {
                        if (r.Uebergeben) {
                            ++m_HandedOver;
                            lblNumSentMails.setCaption(std::to_string(m_HandedOver));
                            WriteLog(text(27875, {d.Alias, d.Address}));
                        } else {
                            ++sent;
                            lblNumSentMails.setCaption(std::to_string(sent));
                            WriteLog(text(27785, {d.Alias, d.Address}));
                        }
                    } else {
                        // A failed mail does not stop the loop. -3 remains the result unless a
                        // cancel or an error later replaces it.
                        ++failed;
                        lblNumSendFailures.setCaption(std::to_string(failed));
                        WriteLog(text(27780, {d.Alias, d.Address, r.ErrorText}));
                        Result = -3;
                    }
                }
            }
            StepProgressBar(i);
            // Lets the click on the cancel button be handled; without it m_Cancel could not change
            // during the loop. A click during mail 3 of 10 still counts mail 3, while 4 to 10
            // appear in no counter. A cancel during the last mail also gives -1.
            forms::DoEvents();
            if (m_Cancel) {
                Result = -1;
                break;
            }
        }
        versand->EndSend(engine);
        // Emptied so that an error in the closing steps below does not make the handler end the
        // send phase a second time.
        versand.reset();
        // A run is a success only for what reached a recipient or the mail
        // program: with nothing sent it says so, with letters passed over
        // that not all went.
        if (Result == 1 && sent == 0 && m_HandedOver == 0)
            Result = -4;
        else if (Result == 1 && passed > 0)
            Result = -3;
        for (const std::string& f : m_LetterFiles)
            if (!f.empty()) {
                std::error_code ec;
                // Deletion failures are ignored and the names stay in m_LetterFiles, so after such
                // a run LetterFiles() lists paths whose files are normally gone.
                fs::remove(f, ec);
            }
        SetStatusText(res(Result == -1 ? 14870 : 1350));
        cmd(9).setVisible(false);
        cmd(1).setVisible(true);
        WriteLog("\n" + jetzt() + " " + res(27795) + "\n", true, true);
        WriteLog("Zusammenfassung\n", true, true);
        WriteLog(text(27800, {std::to_string(NumDests)}));
        // For the mail program the line is written even at 0, so the log shows that nothing was
        // taken over.
        if (m_HandedOver > 0 || engine == 1)
            WriteLog(text(27890, {std::to_string(m_HandedOver)}));
        WriteLog(text(27805, {std::to_string(sent)}));
        WriteLog(text(27810, {std::to_string(failed)}));
        WriteLog(text(27815, {std::to_string(skipped)}));
        // Published only here: a run ended by an error leaves both at 0, whereas m_HandedOver is
        // counted directly and keeps its value.
        m_Sent = sent;
        m_Skipped = skipped;
        FinishLog();
        cmd(0).setEnabled(true);
        cmd(2).setEnabled(true);
    } catch (const std::exception& e) {
        const auto* re = dynamic_cast<const base::RuntimeError*>(&e);
        const std::int32_t number = re ? re->number() : 5;
        const std::string description = re ? re->description() : e.what();
        forms::Screen().setMousePointer(forms::vbDefault);
        if (versand)
            versand->EndSend(engine);
        core::GlobalErrorMessage(number, description, "ADRMailFrm.InternalSendMails");
        const std::string line = text(27820, {description});
        // Overrides a -3 from an earlier failed mail: an error that ends the run is always
        // reported as 0.
        Result = 0;
        cmd(9).setVisible(false);
        cmd(1).setVisible(true);
        WriteLog(line);
        FinishLog();
        cmd(0).setEnabled(true);
        cmd(2).setEnabled(true);
    }
}

// ------------------------------------------------------- progress and status

void ADRMailFrm::InitProgressBar(std::int32_t Max)
{
    // Keeps the bar's maximum within 32768. 1000 letters give factor 1 and maximum 1000; 65536
    // give factor 2 and maximum 32768, and StepProgressBar divides by the same factor, so letter
    // 65536 lands exactly at the end.
    const double q = Max / 32768.0;
    m_ProgressFactor = q >= 1 ? q : 1;
    ProgressBar1.setValue(0);
    ProgressBar1.setMin(0);
    // At least 1, so that the range is not empty when Max is 0.
    ProgressBar1.setMax(std::max(1.0, std::round(Max / m_ProgressFactor)));
}

void ADRMailFrm::StepProgressBar(std::int32_t Value)
{
    try {
        ProgressBar1.setValue(std::round(Value / m_ProgressFactor));
        ProgressBar1.Refresh();
    } catch (const base::RuntimeError&) {
        // A value outside the bar (380) only leaves the bar where it was.
    }
}

void ADRMailFrm::SetStatusText(const std::string& Text)
{
    Frm(3).setCaption(res(27525) + " - " + Text);
    Frm(3).RefreshFrame();
}

std::int32_t ADRMailFrm::GetDocStoreFormat(const std::string& group) const
{
    switch (ui::GetOptionIndex(*this, group)) {
    case 1: return wordproc::fmtRtf;
    case 2: return wordproc::fmtHtml;
    case 3: return wordproc::fmtPdf;
    // Index 0 and a group with no recognised choice both mean plain text.
    default: return wordproc::fmtAnsiText;
    }
}
