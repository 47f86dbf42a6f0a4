// TXAllgCls: the main program's client of the text server. One object per
// editor: it knows the thirteen own document kinds (one bit each) with their
// DocType codes, extensions, descriptions, filters and editor settings,
// configures a Textora server for a kind, hands it the document variables
// (GetFelder), opens a file or starts a new document, and answers the
// server's events while the editor is open.
//
// Lifetime: EditTxFile connects the object to its server; from then on the
// object keeps itself alive until the server's OnClosed (or the server
// dies), so a caller may drop its reference at once. What OnClosed lets go
// of is released after the event has returned (ReleaseClosedClients), never
// inside the server's own dispatch.
//
// Record files opened by a handler or by GetFelder are closed on every
// path, a failure included; the project's .PLV is only ever read here and is
// opened read-only.
#pragma once

#include "core/TextoraVar.h"
#include "platform/base/Variant.h"
#include "textdoc/DokumentVermerk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace address {
class ADRV3Cls;
}
namespace com {
struct Arg;
}
namespace textserver::proxy {
class TextoraCls;
}

namespace documents {

using TextoraPtr = std::shared_ptr<textserver::proxy::TextoraCls>;

// The known document kinds (KnownDocument), one bit each.
enum KnownDocument : std::int32_t {
    KD_LV_DECKBLATT = 1,
    KD_RE_DECKBLATT = 2,
    KD_VORLAGE = 4,
    KD_TEXTDOKUMENT = 8,
    KD_SIGE_TEXT = 16,
    KD_BSPPROT = 32,
    KD_SB_DRUCKVORLAGE = 64,
    KD_AD_DRUCKVORLAGE = 128,
    KD_ET_DRUCKVORLAGE = 256,
    KD_YQ4KMA = 512,
    KD_YQ4KMR = 1024,
    KD_YQ4KMZ = 2048,
    KD_RKF = 4096,
};

// The installation's identification text that the main window sets when it
// loads (document variable 9); empty until then.
extern std::string gInstallationsText;

// The object that receives the saved callback: the document manager and the
// template manager implement it.
class TextoraSavedTarget {
public:
    virtual ~TextoraSavedTarget() = default;
    // After the editor with this index saved filePath.
    virtual void OnTextoraDocumentSaved(std::int32_t& index, std::string& filePath) = 0;
};

class TXAllgCls : public std::enable_shared_from_this<TXAllgCls> {
public:
    // Creates the address store and opens it read-only (102); the opening's
    // result is not checked (a missing store answers no address).
    TXAllgCls();
    // Drops the server and closes the address store.
    ~TXAllgCls();
    TXAllgCls(const TXAllgCls&) = delete;
    TXAllgCls& operator=(const TXAllgCls&) = delete;

    // The document variables of a document-type bit set; the count. With a
    // count above 0 FelderV3 is made 1..count (element 0 unused) and filled;
    // with 0 it is left as passed.
    std::int16_t GetFelder(const std::int32_t& Aktion, std::vector<core::TEXTORA_VAR>& FelderV3);

    // Sets up an editor: Action 1 opens FilePath (missing file: 0), Action 2
    // starts a new document of whichDocument (0: 0). A null Tx gets a new
    // server. 1 when the editor was set up. Errors of the server reach the
    // caller; what was done stays done. A print run (SBDruckAktiv) answers 0
    // for a file the server could not read; from a Word or RTF file
    // (DefaultFormat neither INTERNAL nor TEMPLATE) it makes the fields of
    // the kind whichDocument (0: serial letter) from their names in the text
    // and answers 2 when there was none.
    base::Variant EditTxFile(std::int32_t Action, const std::string& FilePath, std::int32_t whichDocument,
                             bool bUseDocTemplate, const std::string& TemplateFile, const base::Variant& DefaultDir,
                             TextoraPtr& Tx, std::int32_t SaveMode, bool bPredefinedVars,
                             const std::string& DocTypeDesc, std::int32_t InvisibleMenuItems, bool bHide,
                             std::int32_t DefaultFormat, const std::string& DefaultExt,
                             const std::string& DefaultExtDesc, bool bUseStdDocType, bool SBDruckAktiv);

    // Filter pairs "desc (ext)|*ext" for the flags 1, 8, 2, 4, 0x1000 in that
    // order, joined by "|"; no flag: "".
    static std::string GetFileFilters(std::int32_t Which);
    // Row of a single kind bit; any other value gives 0 / "" / "".
    static std::int32_t GetFileTypeForKnownDocument(std::int32_t KnownDocument);
    static std::string GetFileDescForKnownDocument(std::int32_t KnownDocument);
    static std::string GetFileExtensionForKnownDocument(std::int32_t KnownDocument);
    // False for 0 (with the warning box when bShowErrorMsg); True otherwise.
    static bool IsDocTypeValid(std::int32_t lDocType, bool bShowErrorMsg);
    static std::string DefaultExtension() { return ".ZTD"; }

    std::int32_t Index() const noexcept { return m_Index; }
    void setIndex(std::int32_t i) noexcept { m_Index = i; }
    // The object told after each save; kept until this object ends.
    void SetTxDokuVWObjRef(std::shared_ptr<TextoraSavedTarget> Ref) { m_TxDokuVWObjRef = std::move(Ref); }

    // The message shown when the server of an open editor dies: the
    // document (its last opened or saved path; "" a new one) was not saved.
    static std::string ServerLostText(const std::string& document);
    // The same for a document whose file was written after its last open
    // or save that the client heard of (the server died after its rename):
    // the file holds that later save.
    static std::string ServerLostText(const std::string& document, bool writtenSince);

    // The server of the open editor; null before EditTxFile and after OnClosed.
    const TextoraPtr& Server() const noexcept { return m_Textora; }
    bool SBDruckAktiv() const noexcept { return m_SBDruckAktiv; }

    // Releases the servers and clients dropped by OnClosed since the last
    // call; run by the main loop when idle and before every EditTxFile.
    static void ReleaseClosedClients();

    // The editor settings of a DocType on a server (none: nothing).
    void DokTypEinstellungen(std::int32_t DocType, const TextoraPtr& Tx);
    // "" for an empty or the home-country code, else the print-language
    // country name in upper case.
    std::string LandName(const std::string& code);

    // The handlers of the server's events.
    void m_Textora_BeforeLoadingText();
    void m_Textora_OnUpdateVarValue(std::int16_t ID, std::int16_t nTXFieldID, std::string& Value);
    void m_Textora_OnInsertTextModule(std::string& strRTFText);
    void m_Textora_OnChangeAdrMatch(std::string& CurMatch, std::string& NewMatch, bool& bValid);
    void m_Textora_OnDocumentSaved(std::string& FilePath);
    void m_Textora_OnClosed();

    // Rebuilds the table of table variable 524 ("s") or 537 (any other id)
    // at the field from the project's text store.
    void TabellenVarEinfuegen(std::string& Value, std::int16_t nTXFieldID, std::int16_t ID);

private:
    void connect(const TextoraPtr& tx);
    void onEvent(std::int32_t id, std::vector<com::Arg>& args);
    // GetFelder(docType) handed to the server when it gives any variable.
    void addVars(const TextoraPtr& tx, std::int32_t docType);
    // Turns the names of the variables of docType standing as text in the
    // main text into fields (a main document read from a Word or RTF
    // file); the number of fields made.
    std::int32_t FelderAusNamen(const TextoraPtr& tx, std::int32_t docType);
    // Drops the server as on OnClosed.
    void drop();
    // Tells the user that the server of an open editor has died.
    void serverLostMessage();

    TextoraPtr m_Textora;
    std::unique_ptr<address::ADRV3Cls> m_ADR;
    std::shared_ptr<TextoraSavedTarget> m_TxDokuVWObjRef;
    std::int32_t m_Index = 0;
    std::string m_DocPath; // the editor's document as last opened or saved; "" a new one
    DateiStand m_DocStamp; // its file as it was then
    // The document becomes path, its file as it is now.
    void setDocPath(const std::string& path);
    bool m_SBDruckAktiv = false;
    std::shared_ptr<TXAllgCls> self_;  // held while connected
};

} // namespace documents
