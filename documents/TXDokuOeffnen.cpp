// Opening the document manager's entries by their kind.
#include "documents/TXDokuOeffnen.h"

#include "documents/TXAllgCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "printserver/PrevoraCls.h"

namespace documents {

// Judges by the name alone and does not touch the file, so a true result says nothing about its
// existence or content.
bool IsValidTextoraFile(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::size_t first = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot at or before the name's first character is no extension: "/a.ztd/notes" and "/x/.ztd"
    // both give false, while "/x/brief.ztd" goes on with ".ZTD".
    if (dot == std::string::npos || dot <= first)
        return false;
    const std::string ext = base::UCase(path.substr(dot));
    return ext == ".ZTD" || ext == ".DBRE" || ext == ".ZTV" || ext == ".DBLV" || ext == ".SGTD";
}

TXDokuEditoren::TXDokuEditoren(std::shared_ptr<TextoraSavedTarget> target) : target_(std::move(target)) {}

TXDokuEditoren::~TXDokuEditoren() = default;

std::int32_t TXDokuEditoren::OpenSelectedDocuments(bool all, const std::vector<std::string>& selected,
                                                   const std::optional<std::string>& focused)
{
    // With all set, the results of the single opens are dropped and 0 is returned, even if the
    // desktop failed on one; the user has then seen the message from open.
    if (all) {
        for (const std::string& p : selected)
            open(p);
        return 0;
    }
    return focused ? open(*focused) : 0;
}

std::int32_t TXDokuEditoren::open(const std::string& path)
{
    if (IsValidTextoraFile(path)) {
        OpenTextDocument(path);
        return 0;
    }
    // The length test keeps size() - 4 from wrapping below zero on a short path. Unlike the text
    // check, this one compares only the last four characters, so a file named just ".zdd" counts
    // as well.
    if (path.size() >= 4 && base::LCase(path.substr(path.size() - 4)) == ".zdd") {
        OpenPrintDocument(path);
        return 0;
    }
    // The desktop's opener, started with the path as its one argument; when
    // it fails the user learns it here, not only on the standard error.
    const std::string ansi = base::toAnsi(path);
    const std::int32_t result = MyShellExecute(ansi.c_str(), "open", nullptr, nullptr, 5);
    // 0 is the failure value here; it is shown to the user and also returned.
    if (result == 0) {
        const auto slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        forms::MsgBox("Die Datei \u201E" + name +
                          "\u201C konnte nicht geöffnet werden: Der Desktop hat kein Programm für Dateien dieser "
                          "Art, oder das Programm hat das Öffnen mit einem Fehler beendet.",
                      forms::vbExclamation, lang::Sprache().ResS(780));
    }
    return result;
}

void TXDokuEditoren::OpenTextDocument(const std::string& path)
{
    // The folder is passed on to the editor, so without one no client is started.
    if (!currentFolder_)
        return;
    forms::Screen().setMousePointer(forms::vbHourglass);
    auto client = std::make_shared<TXAllgCls>();
    TextoraPtr none;
    // The pointer is set back on both ways out; an error would otherwise leave the hourglass
    // standing. The error itself goes on to the caller, and the client does not join the
    // collection.
    try {
        client->EditTxFile(1, path, 0, false, "", base::Variant(*currentFolder_), none, 2, true, "",
                           aktion_ == 1 ? 1024 : 0, false, 3, "", "", true, false);
    } catch (...) {
        forms::Screen().setMousePointer(forms::vbDefault);
        throw;
    }
    // Joins the collection also when the file was missing.
    keep(client);
    forms::Screen().setMousePointer(forms::vbDefault);
}

void TXDokuEditoren::keep(const std::shared_ptr<TXAllgCls>& client)
{
    // Added before the count is read, so the first client gets Index 1. Since clients are only
    // appended or all dropped by clear, an Index keeps matching its position.
    editors_.push_back(client);
    client->setIndex(static_cast<std::int32_t>(editors_.size()));
    client->SetTxDokuVWObjRef(target_);
}

void TXDokuEditoren::OpenPrintDocument(const std::string& path)
{
    // Each call creates its own print-server object, so a second document does not replace the
    // first in its preview.
    auto pp = prevora::PrevoraCls::create();
    pp->LoadDocument(path, false, path, true);
}

} // namespace documents
