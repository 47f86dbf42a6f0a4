// ADRMailFrm: the modal serial e-mail dialog. The serial-letter manager
// creates it, hands over the text server that holds the main document
// (setTextora), adds every recipient (AddDestination), sets the callback
// that fills a letter's fields (OnBeforePrintingLetter) and shows it.
//
// A run (test mail or send all) has the text server merge one letter per
// recipient without printing; each merged letter is saved into a new temp
// file readable only by its owner (m_LetterFiles, element i for recipient
// i), and then one mail per recipient goes out through the chosen engine:
// 0 the integrated SMTP engine, 1 the user's mail program (which only gets
// a compose window: counted and logged as handed over, never as sent),
// 2 Outlook, which this system does not have (never offered). Every run
// writes the send log.
//
// While a run is under way the close and test-mail buttons are disabled,
// the cancel button stands in place of send all, and the dialog cannot be
// closed. The cancel button is enabled only in the send phase; a cancel
// takes effect after the mail under way.
//
// The settings (test address, server, engine, log-on data) are read when
// the dialog loads and written when it unloads; the passwords go to the
// secret store only while their save flag is set.
#pragma once

#include "address/ADRMailSendebericht.h"
#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/Panel3D.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/TextControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace textserver::proxy {
class TextoraCls;
}
namespace com {
struct Arg;
}

// One recipient: e-mail address and display name.
struct MailDestination {
    std::string Address;
    std::string Alias;
};

class ADRMailFrm : public forms::Form {
public:
    using TextoraPtr = std::shared_ptr<textserver::proxy::TextoraCls>;

    ADRMailFrm();
    ~ADRMailFrm() override;

    // Appends one recipient; nothing is checked here.
    void AddDestination(const std::string& strAddress, const std::string& strAlias);
    void RemoveAllDestinations();
    std::int32_t NumDests() const { return static_cast<std::int32_t>(m_Destinations.size()); }
    const std::vector<MailDestination>& Destinations() const { return m_Destinations; }

    // The text server whose letters the run merges. The dialog takes its
    // events while it holds it; events it does not answer go on to the
    // handler the server had before, which gets its place back when the
    // server is replaced or the dialog ends.
    void setTextora(TextoraPtr tx);
    const TextoraPtr& Textora() const { return m_Textora; }
    // Called once per merged letter before its fields are refreshed
    // (letter number from 1, Skip by reference): the opener sets the
    // letter's field values.
    std::function<void(std::int32_t CurLetter, bool& Skip)> OnBeforePrintingLetter;

    // The send log: the last run's log is saved when the run ends.
    void FinishLog();
    void ShowLog();

    // The merged letters of the last run: element i - 1 holds letter i's
    // temp file, "" when it was not saved. The files are deleted at the end
    // of a run that reached its send phase.
    const std::vector<std::string>& LetterFiles() const { return m_LetterFiles; }
    // Mails of the last run that the mail program took over (engine 1).
    std::int32_t HandedOver() const { return m_HandedOver; }
    // Mails of the last run sent, and recipients skipped (no letter, an
    // empty letter, no address).
    std::int32_t Sent() const { return m_Sent; }
    std::int32_t Skipped() const { return m_Skipped; }
    // The run behind the two send buttons: 1 every recipient handled and
    // nothing failed, -1 cancelled, -2 no recipient, -3 a mail failed or a
    // recipient's letter was missing or empty, -4 no mail went at all, 0 the
    // merge failed or an error ended the run.
    std::int32_t InternalSendMails(const std::vector<MailDestination>& Destinations, std::int32_t NumDests,
                                   bool IsTest);

    // ---- controls ---------------------------------------------------------
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    comctl::TabStrip TabStrip1{this, "TabStrip1", {60, 480, 6180, 3840}};
    forms::ControlArray<comctl::Panel3D> Panels{this, "Panels"};
    forms::ControlArray<widgora::YQFrame> Frm{this, "Frm"};
    forms::ControlArray<forms::OptionButton> optMailType{this, "optMailType"};
    forms::ControlArray<forms::OptionButton> optMailFormat{this, "optMailFormat"};
    forms::ControlArray<forms::OptionButton> optSBDocFormat{this, "optSBDocFormat"};
    forms::ControlArray<forms::OptionButton> optSendEngine{this, "optSendEngine"};
    comctl::ListView ListViewAttachments{this, "ListViewAttachments"};
    wordproc::TextControl TxMailText{this, "TxMailText"};
    forms::ProgressBar ProgressBar1{this, "ProgressBar1"};
    widgora::YQLabel lblNumDests{this, "lblNumDests"};
    widgora::YQLabel lblNumSentMails{this, "lblNumSentMails"};
    widgora::YQLabel lblNumSendFailures{this, "lblNumSendFailures"};
    widgora::YQLabel lblNumSkippedDests{this, "lblNumSkippedDests"};
    forms::ControlArray<forms::CommandButton> cmd{this, "cmd"};
    forms::CommonDialog ComDlg{this, "ComDlg"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    // Layout and texts.
    void BuildTabs();
    void ShowPage(const std::string& key, bool visible);
    void InitAttachmentList();
    void Sprachzuweisung();
    void SaveLoadSettings(bool Save);
    void EditAdvancedSettings();
    void CloseDialog();

    // Option handlers.
    void optMailType_Click(std::int16_t Index);
    void optSendEngine_Click(std::int16_t Index);

    // Commands.
    void CmdAddAttachmentProc();
    void CmdRemoveAttachmentProc();
    void CmdEditTextProc();
    void CmdLoadTextProc();
    void CmdSaveTextProc();
    void CmdSendTestMailProc();
    void CmdSendAllProc();
    // The message of a run's result.
    void ShowResult(std::int32_t result, bool test);

    // The text server's events.
    void onTextoraEvent(std::int32_t id, std::vector<com::Arg>& args);
    void m_Textora_AfterLetterPrinted(std::int32_t CurLetter, bool& Cancel);
    void releaseTextora();

    // The run.
    bool CheckInputs();
    void RunSteps(const std::vector<MailDestination>& Destinations, std::int32_t NumDests, std::int32_t& Result);
    void InitProgressBar(std::int32_t Max);
    void StepProgressBar(std::int32_t Value);
    void SetStatusText(const std::string& Text);
    std::int32_t GetDocStoreFormat(const std::string& group) const;
    void WriteLog(const std::string& Text, bool NewLine = true, bool Bold = false, bool NewPage = false);
    void runButtons(bool running);
    void selectTab(const std::string& key);

    std::vector<MailDestination> m_Destinations;
    std::vector<std::string> m_LetterFiles;
    bool m_IsTest = false;
    bool m_Cancel = false;
    bool m_Running = false;
    double m_ProgressFactor = 1;
    bool m_Loaded = false;
    std::string m_DefaultAttachmentName;
    std::string m_TestAddress;
    std::string m_SenderName;
    std::string m_SenderEmail;
    std::string m_TempPath;
    std::int16_t m_AuthMode = 0;
    bool m_Authentication = false;
    std::string m_SmtpUser;
    std::string m_SmtpPassword;
    std::string m_Pop3Server;
    std::string m_PopUser;
    std::string m_PopPassword;
    bool m_SaveSmtpPassword = false;
    bool m_SavePopPassword = false;
    std::int32_t m_HandedOver = 0;
    std::int32_t m_Sent = 0;
    std::int32_t m_Skipped = 0;

    TextoraPtr m_Textora;
    // The server's handler before this dialog took its events.
    std::function<void(std::int32_t, std::vector<com::Arg>&)> m_PreviousHandler;
    ADRMailSendebericht m_Log;
};

// The program's one serial e-mail dialog, released when it unloads.
extern forms::FormRef<ADRMailFrm> gADRMailFrm;
