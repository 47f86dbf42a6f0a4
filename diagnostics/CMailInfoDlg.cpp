/*
 * Moves four texts between public strings and the text boxes: Form_Load copies the strings in, and
 * ok() copies the trimmed texts back. The caller sets the strings before the form loads, which
 * lets known details appear filled in, and reads them after confirmed() turns true. Cancel leaves
 * the strings as they were.
 */
#include "diagnostics/CMailInfoDlg.h"

#include "platform/base/Strings.h"

#include "diagnostics/OptionDialogs_p.h"

namespace diagnostics {

namespace {

std::string trimmed(const std::string& s)
{
    const char* blanks = " \t\r\n\v\f";
    const std::size_t first = s.find_first_not_of(blanks);
    // Empty or wholly blank text ends here; otherwise first would be npos below and substr would
    // throw std::out_of_range.
    if (first == std::string::npos)
        return {};
    // For " ab " first is 1 and the last kept index is 2, so the length is 2 - 1 + 1 = 2.
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

} // namespace

CMailInfoDlg::CMailInfoDlg() : Form("CMailInfoDlg")
{
    detail::setUpOptionDialog(*this, "Protokoll senden", 296, 194, okButton, cancelButton);
    company.setScrollBars(0);
    problem.setMultiLine(true);
    problem.setScrollBars(2);
    okButton.Click = [this] { ok(); };
    cancelButton.Click = [this] {
        confirmed_ = false;
        Hide();
    };
}

void CMailInfoDlg::Form_Load()
{
    setCaption("Protokoll senden");
    intro.setCaption("Für die Bearbeitung Ihres Problems sind folgende Angaben notwendig. Bitte füllen Sie alle "
                     "Felder sorgfältig aus.\nMails mit unvollständigen Angaben werden von der Hotline nicht "
                     "bearbeitet!");
    intro.setWordWrap(true);
    companyLabel.setCaption("&Firmenname");
    contactLabel.setCaption("&Ansprechperson");
    phoneLabel.setCaption("&Telefonnummer");
    problemLabel.setCaption("&Kurze Beschreibung des Problems");
    company.setText(m_strCompany);
    contact.setText(m_strContact);
    phone.setText(m_strPhone);
    problem.setText(m_strProblem);
}

// The focus on the contact person when the company is known already,
// else on the company, the first field.
void CMailInfoDlg::Form_Activate()
{
    if (base::Trim(company.Text()).empty())
        company.SetFocus();
    else
        contact.SetFocus();
}

void CMailInfoDlg::ok()
{
    const std::string c = trimmed(company.Text()), p = trimmed(contact.Text()), t = trimmed(phone.Text()),
                      d = trimmed(problem.Text());
    if (c.empty() || p.empty() || t.empty() || d.empty()) {
        forms::MsgBox("Bitte füllen Sie alle Eingabefelder aus.", forms::vbExclamation, std::string("Fehlende Angaben"));
        return;
    }
    // The strings change together and only after all four texts passed, so a refused OK leaves the
    // previous values in place.
    m_strCompany = c;
    m_strContact = p;
    m_strPhone = t;
    m_strProblem = d;
    confirmed_ = true;
    Hide();
}

} // namespace diagnostics
