// The editor window's printing: the document's pages rendered by the
// word-processor control onto the print server's pages, for the preview
// or the printer, with the fields showing their contents.
#include "textserver/TextoraFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "native/pagrel/Pagrel.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/com/Dispatch.h"
#include "platform/base/CodePage.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/Runtime.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraEvents.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraSlots.h"

#include <cmath>
#include <filesystem>

namespace textserver {
namespace {

// Twips and tenths of a millimetre (5.67 twips each), halves to even.
std::int32_t roundHalfEven(double v)
{
    return static_cast<std::int32_t>(std::nearbyint(v));
}

// The header or footer distance the dialog gives back: it shows whole
// millimetres, so an untouched distance comes back cut (125 as 120); the
// stored tenths stay unless the user entered another value.
std::int32_t keptDistance(std::int32_t stored, std::int32_t returned)
{
    return returned == stored / 10 * 10 ? stored : returned;
}

} // namespace

void TextoraFrm::PageSetup()
{
    wordproc::TextControl& tx = TXTextControl;
    DocSettings& d = Module().CurrentDoc;
    PageSetupSettings s{};
    s.owner = static_cast<std::int32_t>(hWnd());
    s.flags = 32;
    const wordproc::PageSetup& page = tx.page();
    auto tenths = [](std::int32_t twips) { return static_cast<std::int16_t>(roundHalfEven(twips / 5.67)); };
    s.paperWidth = tenths(page.width);
    s.paperHeight = tenths(page.height);
    s.marginLeft = tenths(page.marginLeft);
    s.marginTop = tenths(page.marginTop);
    s.marginRight = tenths(page.marginRight);
    s.marginBottom = tenths(page.marginBottom);
    s.header = static_cast<std::int16_t>(d.MarginHeader);
    s.footer = static_cast<std::int16_t>(d.MarginFooter);
    s.firstPage = static_cast<std::int16_t>(d.HFFirstPageDifferent != 0 ? -1 : 0);
    s.orientation = static_cast<std::int16_t>(d.Orientation);
    const std::string device = base::toAnsi(forms::Printer().DeviceName());
    if (ShowPageSetupDlg(device.c_str(), &s) != 1)
        return;
    const std::int32_t header = keptDistance(d.MarginHeader, s.header);
    const std::int32_t footer = keptDistance(d.MarginFooter, s.footer);
    auto twips = [](std::int32_t t) { return roundHalfEven(t * 5.67); };
    wordproc::PageSetup p = tx.page();
    p.marginBottom = twips(s.marginBottom);
    p.marginLeft = twips(s.marginLeft);
    p.marginRight = twips(s.marginRight);
    p.marginTop = twips(s.marginTop);
    p.width = twips(s.paperWidth);
    p.height = twips(s.paperHeight);
    tx.setPage(p);
    if (tx.headerFooterParts() > 0) {
        tx.setPartDistance(4, twips(footer));
        tx.setPartDistance(1, twips(header));
        if (s.firstPage != 0) {
            tx.setHeaderFooterParts(15);
            tx.setPartDistance(8, twips(footer));
            tx.setPartDistance(2, twips(header));
        } else {
            tx.setHeaderFooterParts(5);
        }
    }
    d.PageWidth = s.paperWidth;
    d.PageHeight = s.paperHeight;
    d.MarginLeft = s.marginLeft;
    d.MarginTop = s.marginTop;
    d.MarginRight = s.marginRight;
    d.MarginBottom = s.marginBottom;
    d.MarginHeader = header;
    d.MarginFooter = footer;
    d.MarginHeaderFirstPage = header;
    d.MarginFooterFirstPage = footer;
    d.Orientation = s.orientation;
    d.HFFirstPageDifferent = static_cast<std::int16_t>(s.firstPage != 0 ? -1 : 0);
}

// Closing the preview of a print run that ends the editor ends it.
struct TextoraFrm::PreviewWatch : prevora::PrevoraEvents {
    explicit PreviewWatch(TextoraFrm& f) : form(f) {}
    void PreviewClosed() override { form.previewClosed(); }
    TextoraFrm& form;
};

void TextoraFrm::previewClosed()
{
    if (!m_Prevora)
        return;
    m_Prevora->unsubscribe(previewWatch_.get());
    m_Prevora.reset();
    Module().Modified = false;
    forms::Unload(*this);
}

void TextoraFrm::holdUntilPreviewCloses(const std::shared_ptr<prevora::PrevoraCls>& pp)
{
    if (m_Prevora && previewWatch_)
        m_Prevora->unsubscribe(previewWatch_.get());
    m_Prevora = pp;
    if (!previewWatch_)
        previewWatch_ = std::make_shared<PreviewWatch>(*this);
    pp->subscribe(previewWatch_.get());
}

void TextoraFrm::PrintDocProc(bool bPreview, bool bQuitAfterPreview)
{
    std::shared_ptr<prevora::PrevoraCls> pp = prevora::PrevoraCls::create();
    if (bQuitAfterPreview)
        holdUntilPreviewCloses(pp);
    wordproc::TextControl& tx = TXTextControl;
    const std::int32_t pages = tx.pageCount();
    TXFieldsCls& fields = Fields();
    const std::int32_t fieldMode = fields.FieldMode();
    const bool replace = Module().AutoReplaceFieldsOnPrinting;
    // Printing changes nothing in the document: the fields show their
    // contents for the print and their old view after it. Only a refresh
    // of fields that already show their contents may change the text.
    const bool wasModified = Module().Modified;
    const bool refreshesText = replace && fieldMode == FM_CONTENT;
    auto keepModified = [&] {
        if (!refreshesText)
            Module().Modified = wasModified;
    };
    if (replace) {
        if (fieldMode == FM_CONTENT)
            fields.UpdateFields(false);
        else
            fields.setFieldMode(FM_CONTENT);
    }
    pp->setFußZeile(prevora::PP_KEIN_FUSS);
    pp->setKopfHöhe(0);
    pp->setLegendenHöhe(0);
    pp->setFussHöhe(0);
    const DocSettings& d = Module().CurrentDoc;
    const bool portrait = d.Orientation == textserver::Portrait;
    const std::string orientation = portrait ? "H" : "Q";
    const std::string device = base::toAnsi(forms::Printer().DeviceName());
    const std::int32_t paper = GetPaperNumberToPaperSize(device.c_str(), portrait ? d.PageWidth : d.PageHeight,
                                                         portrait ? d.PageHeight : d.PageWidth);
    if (paper > 0) {
        pp->setPaperSize(static_cast<std::int16_t>(paper));
    } else {
        const lang::YQ4SpracheCls& s = lang::Sprache();
        forms::MsgBox(s.ResS(23725) + s.ResS(23730), 4144, s.ResS(780));
    }
    // The print job carries the document's name (the PDF printer proposes
    // it as the file's name and writes it as the title); a document without
    // a name keeps the print server's own.
    if (const std::string stem = std::filesystem::path(Module().DocStoreName).stem().string(); !stem.empty())
        pp->setDocName(stem);
    prevora::PREVORA_PREVIEWMODE mode = bPreview ? prevora::PREV_MODE_BILDSCHIRM : prevora::PREV_MODE_DRUCKER;
    if (pp->StartDoc(mode, 1, "", orientation, prevora::TYPE_NORMAL)) {
        pp->BringToTop(false);
        for (std::int32_t i = 1; i <= pages; ++i) {
            tx.setProperty(26, base::Variant(pp->hdc()));
            tx.invoke(83, {base::Variant(i)});
            if (i < pages)
                pp->NewPage(prevora::TYPE_NORMAL, false);
        }
        if (replace)
            fields.setFieldMode(fieldMode);
        keepModified();
        pp->EndDoc();
        pp->BringToTop(false);
        Module().CurrentDoc.DocPrinted = TextoraBas::GetLocalDateTime();
    } else {
        fields.setFieldMode(fieldMode);
        keepModified();
        if (bQuitAfterPreview) {
            // A cancelled print run of a hidden print editor ends it quietly.
            if (m_Prevora)
                m_Prevora->unsubscribe(previewWatch_.get());
            m_Prevora.reset();
            Module().Modified = false;
            forms::Unload(*this);
        }
    }
}

} // namespace textserver

namespace textserver {
namespace {

// Members of a client's print object, reached by name through automation.
com::Value ppGet(const com::ObjectPtr& pp, const std::string& name)
{
    com::Args none;
    return pp->invoke(pp->idOfName(name), com::InvokeKind::PropertyGet, none);
}

} // namespace

void TextoraFrm::PrintPages(std::int32_t lPageFrom, std::int32_t lPageTo, const com::ObjectPtr& pp, bool bAppend,
                            bool bUsePPFooter, const std::string& PreviewTitle)
{
    if (!pp || !Module().EditorInitialised || base::CBool(ppGet(pp, "Abgebrochen").variant))
        return;
    TXFieldsCls& fields = Fields();
    const std::int32_t fieldMode = fields.FieldMode();
    // The fields show their contents for the print only: the document
    // stays as changed or unchanged as it was.
    const bool wasModified = Module().Modified;
    fields.setFieldMode(FM_CONTENT);
    wordproc::TextControl& tx = TXTextControl;
    const std::int32_t pages = tx.pageCount();
    const std::int32_t from = lPageFrom <= 0 ? 1 : lPageFrom;
    const std::int32_t to = lPageTo > pages ? pages : lPageTo;
    std::shared_ptr<prevora::PrevoraCls> own = prevora::PrevoraCls::create();
    own->setKopfHöhe(base::CLng(ppGet(pp, "KopfHöhe").variant));
    own->setLegendenHöhe(base::CLng(ppGet(pp, "LegendenHöhe").variant));
    own->setFussHöhe(base::CLng(ppGet(pp, "FussHöhe").variant));
    if (bUsePPFooter) {
        own->setFußZeile(static_cast<prevora::PREVORA_FUSSZEILE>(base::CLng(ppGet(pp, "FußZeile").variant)));
        own->setProgram(base::CStr(ppGet(pp, "Program").variant));
        own->setProjekt(base::CStr(ppGet(pp, "Projekt").variant));
        own->setUsDaZe(base::CStr(ppGet(pp, "UsDaZe").variant));
        own->setVer(base::CStr(ppGet(pp, "Ver").variant));
    } else {
        own->setFußZeile(prevora::PP_KEIN_FUSS);
    }
    const std::string orientation = base::CLng(ppGet(pp, "Orientation").variant) == 0 ? "H" : "Q";
    prevora::PREVORA_PREVIEWMODE mode = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    if (own->StartDoc(mode, 1, "", orientation, prevora::TYPE_NORMAL)) {
        for (std::int32_t p = from; p <= to; ++p) {
            if (p > from)
                own->NewPage(prevora::TYPE_NORMAL, false);
            tx.setProperty(26, base::Variant(own->hdc()));
            tx.invoke(83, {base::Variant(p)});
        }
        own->EndDoc();
        const std::string file = own->GenTempFileName("TMP");
        own->SaveDocument(file, prevora::DOCTYPE_ZDD);
        com::Args load{{com::Value(base::Variant(file)), false},
                       {com::Value(base::Variant(bAppend)), false},
                       {com::Value(base::Variant(PreviewTitle)), false},
                       {com::Value(base::Variant(true)), false}};
        pp->invoke(pp->idOfName("LoadDocument"), com::InvokeKind::Method, load);
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    fields.setFieldMode(fieldMode);
    if (fieldMode != FM_CONTENT)
        Module().Modified = wasModified;
    own->Quit();
}

} // namespace textserver

namespace textserver {

// The server's print object as the serial-letter events hand it to the
// client: its page count, cancel state and page break by name.
class PrintObjectRef : public com::Dispatch {
public:
    explicit PrintObjectRef(std::shared_ptr<prevora::PrevoraCls> pp) : pp_(std::move(pp)) {}
    std::int32_t idOfName(const std::string& name) override
    {
        if (name == "PageCount")
            return 1;
        if (name == "Abgebrochen")
            return 2;
        if (name == "NewPage")
            return 3;
        return Dispatch::idOfName(name);
    }
    com::Value invoke(std::int32_t dispid, com::InvokeKind, com::Args& a) override
    {
        switch (dispid) {
        case 1: return com::Value(base::Variant(pp_->PageCount()));
        case 2: return com::Value(base::Variant(pp_->Abgebrochen()));
        case 3:
            pp_->NewPage(a.empty() ? prevora::TYPE_NORMAL
                                   : static_cast<prevora::PREVORA_PAGETYPE>(base::CLng(a[0].value.variant)),
                         a.size() > 1 && base::CBool(a[1].value.variant));
            return {};
        default: throw base::RuntimeError(com::errNoSuchMember, "", "PrevoraCls");
        }
    }

private:
    std::shared_ptr<prevora::PrevoraCls> pp_;
};

std::int32_t TextoraFrm::PrintSerialLetters(std::int32_t numLetters, const std::string& title,
                                            std::int32_t preview, bool bQuitAfterPreviewClosed,
                                            const std::string& drucker, const forms::PrintSettingsBag* settings,
                                            const SerialLetterEvents& events)
{
    std::shared_ptr<prevora::PrevoraCls> pp = prevora::PrevoraCls::create();
    if (settings)
        pp->InitStdSettings(*settings);
    (void)drucker; // the print dialog chooses the printer
    if (bQuitAfterPreviewClosed)
        holdUntilPreviewCloses(pp);
    wordproc::TextControl& tx = TXTextControl;
    const wordproc::PageSetup& page = tx.page();
    const std::string orientation = page.height < page.width ? "Q" : "H";
    auto mode = static_cast<prevora::PREVORA_PREVIEWMODE>(preview);
    // A refused start (a cancelled print dialog) prints nothing and raises
    // no event; the run still counts as done.
    if (!pp->StartDoc(mode, 1, title, orientation, prevora::TYPE_NORMAL)) {
        if (bQuitAfterPreviewClosed) {
            m_Prevora->unsubscribe(previewWatch_.get());
            m_Prevora.reset();
        }
        return 1;
    }
    const auto ref = std::make_shared<PrintObjectRef>(pp);
    TXFieldsCls& fields = Fields();
    const std::int32_t fieldMode = fields.FieldMode();
    fields.setFieldMode(FM_CONTENT);
    bool first = true;
    for (std::int32_t letter = 1; letter <= numLetters && !pp->Abgebrochen(); ++letter) {
        bool skip = false;
        const std::int32_t pagesBefore = pp->PageCount();
        if (events.before)
            events.before(letter, ref, skip);
        if (skip || pp->Abgebrochen())
            continue;
        // A client that started the letter's page itself (a serial-print
        // manager does) gets no second, blank one; otherwise the letter
        // still starts on a page of its own.
        const bool pageStarted = pp->PageCount() != pagesBefore;
        fields.UpdateFields(true);
        const std::int32_t pages = tx.pageCount();
        for (std::int32_t p = 1; p <= pages; ++p) {
            if (!first && !(p == 1 && pageStarted))
                pp->NewPage(prevora::TYPE_NORMAL, false);
            first = false;
            tx.setProperty(26, base::Variant(pp->hdc()));
            tx.invoke(83, {base::Variant(p)});
        }
    }
    fields.setFieldMode(fieldMode);
    pp->EndDoc();
    if (events.done)
        events.done(ref);
    Module().CurrentDoc.DocPrinted = TextoraBas::GetLocalDateTime();
    return 1;
}

} // namespace textserver
