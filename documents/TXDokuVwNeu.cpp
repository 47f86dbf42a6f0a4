// New documents of the document manager: own text documents (named in the
// save dialog, opened in a new editor and saved there at once) and empty
// office documents, which LibreOffice writes headless with a profile of its
// own into a private temporary folder; the new file then replaces the
// target in one rename, so an existing file of that name is only lost once
// its successor exists.
#include "documents/TXDokuVwFrm.h"
#include "documents/TXDokVorlAuswFrm.h"

#include "core/FilePaths.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "documents/TXAllgCls.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/Office.h"
#include "platform/files/Paths.h"
#include "platform/forms/Runtime.h"
#include "textserver/TextoraProxy.h"
#include "ui/Call02Bas.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

namespace fs = std::filesystem;

namespace documents {

namespace {

std::function<std::optional<std::string>()>& templateChoice()
{
    static std::function<std::optional<std::string>()> choice;
    return choice;
}

std::string folderOf(const comctl::Node& node)
{
    std::string p = node.Key();
    if (p.empty() || p.back() != '/')
        p += '/';
    return p;
}

// The office kinds LibreOffice stands in for: extension of the new file,
// the flat OpenDocument source it is converted from and the export filter.
struct OfficeKind {
    const char* ext;        // appended to the entered name
    const char* mimetype;   // of the empty flat source document
    const char* body;       // its body element
    const char* sourceExt;  // flat OpenDocument extension
    const char* filter;     // --convert-to argument
    const char* module;     // the LibreOffice library that proves the component
};
constexpr OfficeKind kOffice[] = {
    {".DOC", "text", "text", ".fodt", "doc:MS Word 97", "libswlo.so"},
    {".XLS", "spreadsheet", "spreadsheet", ".fods", "xls:MS Excel 97", "libsclo.so"},
    {".PPT", "presentation", "presentation", ".fodp", "ppt:MS PowerPoint 97", "libsdlo.so"},
};

[[noreturn]] void fail(int number, const std::string& what)
{
    throw base::RuntimeError(number, what, "CreateOfficeDocumentProc");
}

// Writes an empty document of kind at target (replacing a file there only
// once the new one exists).
void makeEmptyOfficeDocument(const OfficeKind& kind, const std::string& target)
{
    if (files::officeProgram().empty())
        fail(429, "LibreOffice ist nicht installiert.");
    files::PrivateFolder tmp("custra-office-");
    const std::string source = tmp.path() + "/neu" + kind.sourceExt;
    {
        std::ofstream out(source, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument."
            << kind.mimetype << "\"><office:body><office:" << kind.body << "/></office:body></office:document>\n";
        if (!out)
            fail(75, "Die Vorlage des neuen Dokuments kann nicht geschrieben werden.");
    }
    files::OfficeJob job;
    job.source = source;
    job.filter = kind.filter;
    job.outDir = tmp.path() + "/aus";
    job.profile = core::glTmpPf.empty() ? tmp.path() + "/profil" : core::glTmpPf + "LibreOffice-Profil";
    const std::string made = files::convertInKeptOffice(
        job,
        {"LibreOffice ist nicht installiert.", "LibreOffice hat kein neues Dokument erzeugt.",
         "LibreOffice hat das neue Dokument nicht rechtzeitig erzeugt."},
        "CreateOfficeDocumentProc");
    files::replaceWithFile(made, target, "CreateOfficeDocumentProc");
}

} // namespace

void setTemplateChoice(std::function<std::optional<std::string>()> choice) { templateChoice() = std::move(choice); }

// ------------------------------------------------------------ text documents

void TXDokuVwFrm::CreateTxDocumentProc(std::int32_t Kind, const std::string& TemplateFile)
{
    if (!currentNode_)
        return;
    auto& s = lang::Sprache();
    const std::string folder = folderOf(*currentNode_);
    std::string path;
    std::int32_t kind = Kind;
    auto client = std::make_shared<TXAllgCls>();
    TextoraPtr tx;
    try {
        ComDlg.CancelError = true;
        ComDlg.DialogTitle = s.ResS(25485);
        ComDlg.Filter = TXAllgCls::GetFileFilters(aktion_ != 0 ? 12 : 7);
        if (Kind == defaultTxKind_)
            ComDlg.FilterIndex = 1;
        else if (Kind == KD_RE_DECKBLATT)
            ComDlg.FilterIndex = 2;
        else if (Kind == KD_VORLAGE)
            ComDlg.FilterIndex = aktion_ == 0 ? 3 : 2;
        ComDlg.Flags = 526342;
        ComDlg.InitDir = Kind == KD_VORLAGE ? core::glDocVorlPf : folder;
        ComDlg.FileName.clear();
        ComDlg.DefaultExt.clear();
        ComDlg.ShowSave();
        switch (ComDlg.FilterIndex) {
        case 1:
            kind = defaultTxKind_;
            break;
        case 2:
            kind = aktion_ == 0 ? KD_RE_DECKBLATT : KD_VORLAGE;
            break;
        case 3:
            kind = KD_VORLAGE;
            break;
        default:
            break;
        }
        path = ComDlg.FileName;
        // A name typed without extension gets the chosen kind's; the dialog
        // asked about the name as typed, so a file of the completed name is
        // asked about here.
        if (core::GetFileExt(path).empty()) {
            path += TXAllgCls::GetFileExtensionForKnownDocument(kind);
            if (addon::Exist(path) != 0 &&
                forms::MsgBox(lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                                  "´{1}´ ist bereits vorhanden.¶¶Soll die Datei ersetzt werden?",
                                  std::vector<base::Variant>{base::Variant(fs::path(path).filename().string())}),
                              forms::vbYesNo | forms::vbExclamation, s.ResS(25485)) != forms::vbYes)
                return;
        }
        tx = std::make_shared<textserver::proxy::TextoraCls>();
        client->EditTxFile(2, path, kind, true, TemplateFile, base::Variant(folder), tx, 2, true, s.ResS(25490),
                           aktion_ == 1 ? 1024 : 0, false, 3, "", "", true, false);
        const com::Value saved =
            tx->method("SaveDocument", {com::Value(base::Variant(path)), com::Value(base::Variant(std::int32_t{3}))});
        // The editor keeps the document when this first save fails: the
        // user is told, so the document is not taken for stored.
        if (base::CLng(saved.variant) != 1)
            forms::MsgBox(lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                              "Das neue Dokument konnte nicht als ´{1}´ gespeichert werden.¶¶Es bleibt im Editor "
                              "geöffnet; speichern Sie es dort unter einem anderen Namen.",
                              std::vector<base::Variant>{base::Variant(path)}),
                          forms::vbExclamation, s.ResS(780));
    } catch (const base::RuntimeError&) {
        // Cancel in the dialog (32755) and failures of the client or the
        // server end the command without a message; what was done stays.
        return;
    }
    tx.reset();
    editors_.keep(client);
    RefreshProc();
}

void TXDokuVwFrm::NewFromTemplateProc()
{
    // The template choice dialog, unless another choice is registered.
    auto& choice = templateChoice();
    std::optional<std::string> file;
    if (choice) {
        file = choice();
    } else {
        std::string gewaehlt;
        if (ShowTXDokVorlAuswFrm(gewaehlt))
            file = gewaehlt;
    }
    if (!file)
        return;
    CreateTxDocumentProc(defaultTxKind_, *file);
}

// ------------------------------------------------------------ office documents

bool TXDokuVwFrm::IsOfficeKindAvailable(std::int16_t Kind)
{
    // Project, Publisher and Visio have no counterpart here.
    if (Kind < 0 || Kind > 2)
        return false;
    const std::string folder = files::officeProgramFolder();
    std::error_code ec;
    return !folder.empty() && fs::exists(folder + "/" + kOffice[Kind].module, ec);
}

void TXDokuVwFrm::CreateOfficeDocumentProc(std::int16_t Kind)
{
    auto& s = lang::Sprache();
    const std::string name =
        base::CStr(ui::ShowInputBox(s.ResS(31615), s.ResS(31620), base::Variant(std::string()), 255, "F"));
    if (name.empty())
        return;
    try {
        if (Kind < 0 || Kind > 2)
            fail(429, "Für diese Dokumentart ist kein Programm vorhanden.");
        if (!currentNode_)
            fail(91, {});
        const OfficeKind& kind = kOffice[Kind];
        const std::string path = core::PathJoin(currentNode_->Key(), name + kind.ext);
        if (addon::Exist(path) != 0 &&
            s.MyMsgBox(31630, 31625, 68, base::Variant(name)) != forms::vbYes)
            return;
        makeEmptyOfficeDocument(kind, path);
        const std::string ansi = base::toAnsi(path);
        MyShellExecute(ansi.c_str(), "open", nullptr, nullptr, 5);
        RefreshProc();
    } catch (const base::RuntimeError& e) {
        core::GlobalErrorMessage(e.number(), e.description(), "TXDokuVwFrm.CreateOfficeDocumentProc");
    }
}

} // namespace documents
