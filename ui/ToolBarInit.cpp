// L_ToolBarInit: the definition table of a window's tool bar turned into
// tools, and the registration of the main window's tool image list.
#include "ui/ToolBarInit.h"

#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/comctl/ToolBar.h"

namespace ui {

namespace {

comctl::ImageList* gToolImageList = nullptr;

// The tool-bar style codes of the five tool kinds.
constexpr std::int16_t kCodeButton = 100;
constexpr std::int16_t kCodeCheck = 101;
constexpr std::int16_t kCodeGroup = 102;
constexpr std::int16_t kCodeSeparator = 103;
constexpr std::int16_t kCodePlaceholder = 108;

// Column c of row i, Empty where the table has no such column.
base::Variant cell(const base::Variant& table, std::int32_t i, std::int32_t c) {
    if (c > table.ubound(2)) return {};
    return table.at(i, c);
}

// The tool style of a style code; the code itself for anything else, which
// the bar then refuses.
std::int16_t toolStyleOf(const base::Variant& code) {
    if (code == base::Variant(kCodeButton)) return static_cast<std::int16_t>(comctl::ToolStyle::Button);
    if (code == base::Variant(kCodeCheck)) return static_cast<std::int16_t>(comctl::ToolStyle::Check);
    if (code == base::Variant(kCodeGroup)) return static_cast<std::int16_t>(comctl::ToolStyle::ButtonGroup);
    if (code == base::Variant(kCodeSeparator)) return static_cast<std::int16_t>(comctl::ToolStyle::Separator);
    if (code == base::Variant(kCodePlaceholder)) return static_cast<std::int16_t>(comctl::ToolStyle::Placeholder);
    if (code.isNumberType() && code.numberValue() >= -32768 && code.numberValue() <= 32767)
        return static_cast<std::int16_t>(code.numberValue());
    base::raiseError(380, "L_ToolBarInit: Art " + base::CStr(code));
}

// Column 4's kind (0 or Empty, 1 to 4) as its style code; anything else
// stays as it is.
base::Variant kindCode(const base::Variant& kind) {
    if (kind.isEmpty() || kind == base::Variant(std::int16_t{0})) return base::Variant(kCodeButton);
    if (kind == base::Variant(std::int16_t{1})) return base::Variant(kCodeCheck);
    if (kind == base::Variant(std::int16_t{2})) return base::Variant(kCodeGroup);
    if (kind == base::Variant(std::int16_t{3})) return base::Variant(kCodeSeparator);
    if (kind == base::Variant(std::int16_t{4})) return base::Variant(kCodePlaceholder);
    return kind;
}

// One tool of a definition row, its kind given as style code.
void addTool(comctl::ToolBar& ToBa, const base::Variant& number, const base::Variant& key,
             const std::string& caption, const base::Variant& code, const base::Variant& image,
             const std::string& tip, const base::Variant& width) {
    comctl::Tool& tool = ToBa.Tools().Add(number, key, caption, toolStyleOf(code), image);
    tool.setToolTipText(tip);
    if (width > base::Variant(std::int16_t{0})) {
        tool.setWidth(base::CSng(width));
        tool.setWidthMode(comctl::tbrWidthFixed);
    }
}

} // namespace

void SetToolImageList(comctl::ImageList* list) { gToolImageList = list; }
comctl::ImageList* ToolImageList() { return gToolImageList; }

void L_ToolBarInit(std::int16_t Modus, comctl::ToolBar& ToBa, base::Variant& Definition, const std::string&) {
    if (Modus != 1) return;  // only mode 1 builds; no window uses the others
    if (!Definition.isArray()) base::raiseError(13, "L_ToolBarInit");
    ToBa.setImageList(gToolImageList);
    const std::int32_t last = Definition.ubound(1);
    for (std::int32_t i = 1; i <= last; ++i) {
        base::Variant& kind = Definition.at(i, 4);
        kind = kindCode(kind);
        addTool(ToBa, Definition.at(i, 1), Definition.at(i, 2), base::CStr(Definition.at(i, 3)), kind,
                Definition.at(i, 5), base::CStr(Definition.at(i, 6)), cell(Definition, i, 8));
    }
}

void L_ToolBarInit(comctl::ToolBar& ToBa, std::span<const ToolRow> rows) {
    ToBa.setImageList(gToolImageList);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ToolRow& r = rows[i];
        addTool(ToBa, base::Variant(static_cast<std::int16_t>(i + 1)),
                r.key.empty() ? base::Variant() : base::Variant(r.key), {},
                kindCode(base::Variant(r.kind)), r.image != 0 ? base::Variant(r.image) : base::Variant(),
                std::string(r.tip), {});
    }
}

} // namespace ui
