// The editor window's headers and footers: creating the parts at the
// document's distances, stepping into them and back, selecting them, and
// the part being edited as the control reports it.
#include "textserver/TextoraFrm.h"

#include "platform/base/Error.h"
#include "textserver/TXFieldsCls.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"

namespace textserver {
namespace {

// Tenths of a millimetre to twips: times 5.67, halves to even, in whole
// numbers so that no rounding of binary fractions enters.
std::int32_t tenthsToTwips(std::int32_t tenths)
{
    // Computed in 64 bits, since the product would leave the 32-bit range from about 3.8 million
    // tenths. For 125 it is 70875, which gives 708 remainder 75 and so 709.
    const long long n = static_cast<long long>(tenths) * 567;
    long long q = n / 100;
    long long r = n % 100;
    // Division truncates toward zero, so a negative remainder is moved into 0 to 99 and the
    // quotient lowered to match: -10 gives -56 remainder -70, then -57 remainder 30.
    if (r < 0) {
        r += 100;
        --q;
    }
    // An exact half rounds to the even neighbour: 50 tenths are 283.5 and become 284, 150 are
    // 850.5 and become 850.
    if (r > 50 || (r == 50 && (q & 1) != 0))
        ++q;
    return static_cast<std::int32_t>(q);
}

} // namespace

void TextoraFrm::bindHeaderFooterEvents()
{
    TXTextControl.HeaderFooterActivated = [this](std::int32_t part) {
        // The field is set first, because headerFooterBarFollows reads it.
        m_nActiveHeaderFooter = part;
        Fields().setHeaderFooterActive(part);
        headerFooterBarFollows();
    };
    TXTextControl.MainTextActivated = [this] {
        m_nActiveHeaderFooter = 0;
        Fields().setHeaderFooterActive(0);
        headerFooterBarFollows();
    };
}

void TextoraFrm::InitHeadersAndFooters()
{
    try {
        const DocSettings& d = Module().CurrentDoc;
        const std::int32_t header = tenthsToTwips(d.MarginHeader);
        const std::int32_t footer = tenthsToTwips(d.MarginFooter);
        // The parts are bits: 1 header, 4 footer, 2 and 8 the same for a different first page. So
        // 15 creates all four and 5 the general pair; distances follow once the parts exist.
        if (d.HFFirstPageDifferent != 0) {
            TXTextControl.setHeaderFooterParts(15);
            TXTextControl.setPartDistance(2, header);
            TXTextControl.setPartDistance(8, footer);
        } else {
            TXTextControl.setHeaderFooterParts(5);
        }
        TXTextControl.setPartDistance(1, header);
        TXTextControl.setPartDistance(4, footer);
    } catch (const base::RuntimeError& e) {
        // Without a server object the error is dropped.
        if (const auto& server = Module().ServerObject)
            server->RaiseError(e.number(), "TextoraFrm::InitHeadersAndFooters", e.description());
    }
}

void TextoraFrm::reportPartFailure(std::int32_t nWhat)
{
    if (const auto& server = Module().ServerObject)
        server->RaiseError(0, "TextoraFrm",
                           "Der Bereich " + std::to_string(nWhat) + " konnte nicht aktiviert werden!");
}

void TextoraFrm::EnterHeadersAndFooters(bool bEnter, std::int32_t nWhat)
{
    if (!bEnter) {
        TXTextControl.activatePart(16);
        m_nActiveHeaderFooter = 0;
        return;
    }
    if (TXTextControl.headerFooterParts() == 0)
        InitHeadersAndFooters();
    // Read again, because InitHeadersAndFooters may just have created the parts, or failed without
    // throwing.
    const std::int32_t parts = TXTextControl.headerFooterParts();
    // -1 asks for the first header of the document: the first page's own if there is one,
    // otherwise the general one.
    if (nWhat == -1) {
        const std::int32_t part = (parts & 2) ? 2 : 1;
        TXTextControl.activatePart(part);
        m_nActiveHeaderFooter = part;
        return;
    }
    // Accepts one single part that exists; a combination such as 3 is reported as a failure.
    if ((nWhat == 1 || nWhat == 2 || nWhat == 4 || nWhat == 8) && (parts & nWhat)) {
        TXTextControl.activatePart(nWhat);
        m_nActiveHeaderFooter = nWhat;
        return;
    }
    reportPartFailure(nWhat);
}

void TextoraFrm::SelectHeadersAndFooters(std::int32_t nWhat)
{
    try {
        // The main text, 16, needs no parts, so none are created for it.
        if (TXTextControl.headerFooterParts() == 0 && nWhat != 16)
            InitHeadersAndFooters();
        // A false result and an exception both lead to the same report below.
        if (TXTextControl.selectPart(nWhat))
            return;
    } catch (const base::RuntimeError&) {
    }
    reportPartFailure(nWhat);
}

void TextoraFrm::SwitchBetweenHeaderAndFooter()
{
    // Swaps header and footer of the same kind of page: 1 with 4, 2 with 8.
    switch (m_nActiveHeaderFooter) {
    case 1: m_nActiveHeaderFooter = 4; break;
    case 2: m_nActiveHeaderFooter = 8; break;
    case 4: m_nActiveHeaderFooter = 1; break;
    case 8: m_nActiveHeaderFooter = 2; break;
    default: break;
    }
    TXTextControl.activatePart(m_nActiveHeaderFooter);
}

} // namespace textserver
