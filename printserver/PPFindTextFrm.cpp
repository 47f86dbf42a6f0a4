// Find text and the document structure: both read the finished pages of
// the preview control, the find dialog marks hits on page overlays.
#include "printserver/PPFindTextFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraFrm.h"

#include <array>

namespace prevora {
namespace {

// Searches the finished pages of the shared preview control for text, and builds the heading tree
// from the tags on the same pages. FindNext keeps its place in LastHitPage and LastHitRun, passes
// it to findTextRun and moves it to the hit found. MarkedPages remembers which pages received a
// mark, so that Form_Unload can empty their overlays. BuildDocStructure works independently of the
// dialog and needs only the window whose tree it refills.
std::string resS(std::int32_t n) { return lang::Sprache().ResS(n); }

forms::FormRef<PPFindTextFrm> gFind;

} // namespace

PPFindTextFrm::PPFindTextFrm() : Form("PPFindTextFrm")
{
    setCaption("Nach Text suchen ...");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setStartUpPosition(forms::vbStartUpScreen);
    // It stays in front of the preview while the user goes through the hits.
    setTopMost(true);
    setClientSize(5685, 945);
    Cmd.add(0, {4200, 180, 1392, 312}).setDefault(true);
    Cmd.add(1, {4200, 540, 1392, 312});
    Cmd(0).Click = [this] { FindNext(); };
    Cmd(1).Click = [this] { forms::Unload(*this); };
    // A changed text makes FindNext rewind before it searches. Toggling the case box has no such
    // handler, so that search goes on from the last hit.
    txtSearchText.Change = [this] { SearchActive = false; };
}

void PPFindTextFrm::Form_Load()
{
    // One byte per page, sized when the dialog loads. FindNext checks against this size before it
    // writes.
    MarkedPages.assign(static_cast<std::size_t>(PreviewCtl().pageCount()), 0);
    txtSearchText.setText("");
    SearchActive = false;
    setCaption(resS(17120));
    Label1.setCaption(resS(18935));
    chkCaseSensitive.setCaption(resS(18940));
    Cmd(0).setCaption(resS(18945));
    Cmd(1).setCaption(resS(815));
}

void PPFindTextFrm::Form_Activate() { txtSearchText.SetFocus(); }

void PPFindTextFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        PrevoraContextHelp(*this);
        return;
    }
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    }
}

void PPFindTextFrm::FindNext()
{
    const std::string what = txtSearchText.Text();
    if (what.empty())
        return;
    if (!SearchActive) {
        // Page 0 with run -1 is the place before the first run of the document.
        LastHitPage = 0;
        LastHitRun = -1;
    }
    SearchActive = true;
    preview::PreviewControl& c = PreviewCtl();
    const preview::TextHit hit = preview::findTextRun(c.pages(), what, chkCaseSensitive.Value() == forms::vbChecked,
                                                      LastHitPage, LastHitRun);
    LastHitPage = static_cast<std::int16_t>(hit.page);
    if (hit.page <= 0) {
        // The dialog is topmost, so it is hidden while the message box is up and shown again
        // afterwards.
        Hide();
        forms::MsgBox(resS(17145) + " '" + what + "' " + resS(17135) + ".", forms::vbInformation, resS(17140));
        LastHitRun = -1;
        Show(forms::vbModeless);
        SearchActive = false;
        return;
    }
    // Pages count from 1 and the vector from 0: a hit on page 3 sets MarkedPages[2] to 255.
    if (hit.page <= static_cast<int>(MarkedPages.size()))
        MarkedPages[static_cast<std::size_t>(hit.page - 1)] = 255;
    LastHitRun = static_cast<long>(hit.run);
    // The page's overlay holds only the latest mark: opening it empties it.
    c.setOverlay(hit.page, {preview::OverlayMark{hit.box, 40, 200}});
    if (PrevoraFrm* w = LoadedPrevoraWindow()) {
        w->VSPrinter.setPageShown(hit.page);
        // The hit and room below it: its own height again and 100 twips.
        gfx::Rect shown = hit.box;
        // A hit from 1000 to 1240 is 240 high, so the area to show ends at 1240 + 240 + 100 =
        // 1580.
        shown.bottom += hit.box.height() + 100;
        w->VSPrinter.scrollIntoView(shown);
        w->UpdatePage_N_of_X();
    }
}

void PPFindTextFrm::Form_Unload(std::int16_t&)
{
    for (std::size_t i = 0; i < MarkedPages.size(); ++i)
        if (MarkedPages[i] == 255)
            PreviewCtl().setOverlay(static_cast<int>(i) + 1, {});
    if (PrevoraFrm* w = LoadedPrevoraWindow())
        w->VSPrinter.Invalidate();
}

PPFindTextFrm& FindTextWindow() { return *gFind; }

void UnloadFindTextWindow()
{
    // exists() has to come first, because using gFind would otherwise create the dialog just to
    // unload it.
    if (gFind.exists() && gFind->isLoaded())
        forms::Unload(*gFind);
}

std::int32_t BuildDocStructure(PrevoraFrm& window)
{
    comctl::TreeView& tree = window.Tree;
    tree.Nodes().Clear();
    tree.setCaption(resS(17175));
    window.StatusBar.setPaneText(0, resS(17110));
    const PREVORA_TEXTTYPE first = PrevoraDocState().FirstHeadingType;
    // The number of levels by which headings move up, so that a document starting with the second
    // or third heading type has its top nodes at tree level 1.
    const int a = first == TT_HEADER2 ? 1 : first == TT_HEADER3 ? 2 : 0;
    const std::string marker = kPdfOutlineTag;
    // The key of the latest node on each tree level, as the parent of the next level.
    std::array<std::string, 5> lastAt{};
    int ordinal = 0;
    const auto& pages = PreviewCtl().pages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const auto& tag : pages[p].tags) {
            if (tag.text.compare(0, marker.size(), marker) != 0)
                continue;
            // After the marker comes the level, a bar and the heading. Only the first bar
            // separates, so the heading may contain more of them; without a bar the text is empty.
            const std::string rest = tag.text.substr(marker.size());
            const auto bar = rest.find('|');
            const std::string level = rest.substr(0, bar);
            const std::string text = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
            const std::string key = std::to_string(ordinal++) + "|" + std::to_string(p + 1);
            if (level != "1" && level != "2" && level != "3" && level != "4")
                continue;
            const int l = level[0] - '0';
            // With a = 1, level 2 becomes tree level 1 and level 3 becomes 2. Level 1 is not
            // greater than a and stays 1, so the result never drops below 1.
            const int treeLevel = a < l ? l - a : l;
            std::string parent;
            // Takes the nearest filled level above, so a level 3 heading directly after a level 1
            // heading becomes its child. If none is filled, the node goes to the top of the tree.
            for (int up = treeLevel - 1; up >= 1 && parent.empty(); --up)
                parent = lastAt[static_cast<std::size_t>(up)];
            tree.Nodes()
                .Add(parent, parent.empty() ? comctl::tvwLast : comctl::tvwChild, key, text)
                .setExpanded(true);
            lastAt[static_cast<std::size_t>(treeLevel)] = key;
            // Forgets the deeper nodes of the previous branch. For the levels 1, 2, 1, 3 the last
            // heading would otherwise hang under the old level 2 node instead of the second level
            // 1 node.
            for (int down = treeLevel + 1; down <= 4; ++down)
                lastAt[static_cast<std::size_t>(down)].clear();
        }
    }
    window.StatusBar.setPaneText(0, resS(17110));
    return 0;
}

} // namespace prevora
