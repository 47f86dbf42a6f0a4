// The Entrel control: properties, events, persistence, engine life cycle,
// message and input routing, painting of the client area and the frame.
#include "controls/entrel/EntrelCtrl.h"

#include "controls/entrel/CanvasFont_p.h"
#include "controls/entrel/MaskEditEngine.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <cstdio>
#include <sstream>

namespace entrel {

namespace {
// Keeps the property values and passes them, along with messages and input, to an edit engine that
// exists only once the window has been created. Until then setters just store their values and
// text waits in storedText_; OnCreate builds the engine from them and sets the text last. The
// engine type depends on the mask, so a new mask means a new engine, and buildEngine hands it the
// stored settings again. The engine uses this control as its host, and its notifications come back
// through WindowProc, which raises the events. Drawing goes through a buffer filled from the
// engine's paint plan, while the frame is painted separately.
int liveCount = 0;

// References to system colours, not colour values; gfx::resolveColor turns them into the RGB that
// the engine paints with.
constexpr std::uint32_t kSysWindow = 0x80000005;
constexpr std::uint32_t kSysWindowText = 0x80000008;
constexpr unsigned WM_SETTEXT = 0x000C;

// The first character of a UTF-8 text as one ANSI byte; 0 for "".
unsigned char firstAnsi(const std::string& utf8)
{
    const std::string ansi = base::toAnsi(utf8);
    return ansi.empty() ? 0 : static_cast<unsigned char>(ansi[0]);
}

// Six parts separated by semicolons, the flags as 0 or 1: a font that is only bold ends in
// ";1;0;0;0". fontFromText relies on this order and count.
std::string fontToText(const EntrelFont& f)
{
    std::ostringstream out;
    out << f.name << ';' << base::generalText(f.size, 6) << ';' << f.bold << ';' << f.italic << ';' << f.underline << ';' << f.strikethrough;
    return out.str();
}

// Gives either the complete saved font or def, never a mixture. Empty text yields no parts and so
// returns def, which is how a property bag without a font entry gets the default.
EntrelFont fontFromText(const std::string& text, const EntrelFont& def)
{
    EntrelFont f = def;
    std::istringstream in(text);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(in, part, ';'))
        parts.push_back(part);
    if (parts.size() != 6)
        return def; // not a saved font: the default stays
    try {
        f.name = parts[0];
        // The number has to use up the whole part: a size such as "12x" stops early and counts as
        // damaged.
        if (base::readDecimal(parts[1], f.size) != parts[1].size() || parts[1].empty())
            return def; // a damaged size: the default font
        f.bold = parts[2] == "1";
        f.italic = parts[3] == "1";
        f.underline = parts[4] == "1";
        f.strikethrough = parts[5] == "1";
    } catch (const std::exception&) {
        return def; // a damaged size: the default font
    }
    return f;
}
} // namespace

CEntrelCtrl::CEntrelCtrl(EntrelWindow& window) : window_(window)
{
    ++liveCount;
}

// The engine goes first because it holds this control as its host, and the control's members are
// still intact at this point.
CEntrelCtrl::~CEntrelCtrl()
{
    engine_.reset();
    --liveCount;
}

int CEntrelCtrl::liveControls()
{
    return liveCount;
}

// Does not return, so lines after a call are not reached. Setters that fall back to a valid value
// therefore store it before calling this.
void CEntrelCtrl::invalidValue(const char* property)
{
    throw base::RuntimeError(380, "Ungültiger Eigenschaftswert", std::string("Entrel.") + property);
}

// With AutoUpdate off the change is stored but not shown until something else repaints, for
// example Refresh.
void CEntrelCtrl::repaintIfAutoUpdate()
{
    if (autoUpdate_)
        window_.invalidate();
}

// --- life cycle ---------------------------------------------------------------

void CEntrelCtrl::OnResetState()
{
    controls::PropertyBag empty;
    DoPropExchange(empty, true);
    window_.invalidate();
}

// Loads or saves the properties; both halves have to use the same names. Loading writes the fields
// directly and not through the setters, so there is no error and no repaint for each value. The
// default colours are resolved first: a control without saved colours keeps the RGB of the moment,
// not a reference to the system colour.
void CEntrelCtrl::DoPropExchange(controls::PropertyBag& bag, bool loading)
{
    const std::uint32_t windowText = gfx::resolveColor(kSysWindowText);
    const std::uint32_t windowColour = gfx::resolveColor(kSysWindow);
    if (loading) {
        backColor_ = static_cast<std::uint32_t>(bag.readInt("BackColor", static_cast<std::int32_t>(windowColour)));
        font_ = fontFromText(bag.readString("Font", {}), EntrelFont{});
        enabled_ = bag.readBool("Enabled", true);
        appearance_ = static_cast<std::int16_t>(bag.readInt("Appearance", 1));
        borderStyle_ = static_cast<std::int16_t>(bag.readInt("BorderStyle", 1));
        maxLength_ = static_cast<std::int16_t>(bag.readInt("MaxLength", 0));
        readOnly_ = bag.readBool("ReadOnly", false);
        useFillChar_ = bag.readBool("UseFillChar", false);
        justification_ = static_cast<std::int16_t>(bag.readInt("Justification", 0));
        verticalAlign_ = static_cast<std::int16_t>(bag.readInt("VerticalAlign", 1));
        insert_ = bag.readBool("Insert", true);
        foreColor_ = static_cast<std::uint32_t>(bag.readInt("MyForeColor", static_cast<std::int32_t>(windowText)));
        // Read after the stock entry, this one decides the background.
        backColor_ = static_cast<std::uint32_t>(bag.readInt("MyBackColor", static_cast<std::int32_t>(windowColour)));
        fillChar_ = bag.readString("FillChar", "_");
        autoUpdate_ = bag.readBool("AutoUpdate", true);
        mask_ = bag.readString("Mask", {});
        passwordChar_ = bag.readString("PasswordChar", {});
        contextMenu_ = bag.readBool("ContextMenu", true);
        overwritePasteMode_ = static_cast<std::int16_t>(bag.readInt("OverwritePasteMode", 0));
        storedText_ = bag.readString("Text", {});
        if (engine_) {
            // Loaded into a live control: the engine follows at once.
            buildEngine();
            setText(storedText_);
        }
        return;
    }
    const EngineRect client = window_.clientRect();
    bag.write("_Version", 0x10000);
    // 2540 HIMETRIC units make an inch, so 96 pixels give 2540 and 100 pixels give 2645, rounded
    // down. The client rectangle leaves out the frame. This entry, like the version and stock
    // entries, is not read back on loading.
    bag.write("_ExtentX", client.width() * 2540 / 96); // HIMETRIC at 96 dpi
    bag.write("_ExtentY", client.height() * 2540 / 96);
    bag.write("_StockProps", 0x45); // back colour, font, enabled
    bag.write("BackColor", static_cast<std::int32_t>(backColor_));
    bag.write("Font", fontToText(font_));
    bag.write("Enabled", enabled_ ? 1 : 0);
    bag.write("Appearance", appearance_);
    bag.write("BorderStyle", borderStyle_);
    bag.write("MaxLength", maxLength_);
    bag.write("ReadOnly", readOnly_ ? 1 : 0);
    bag.write("UseFillChar", useFillChar_ ? 1 : 0);
    bag.write("Justification", justification_);
    bag.write("VerticalAlign", verticalAlign_);
    bag.write("Insert", insert_ ? 1 : 0);
    bag.write("MyForeColor", static_cast<std::int32_t>(foreColor_));
    // Written with the same value as BackColor; loading lets this entry win.
    bag.write("MyBackColor", static_cast<std::int32_t>(backColor_));
    bag.write("FillChar", fillChar_);
    bag.write("AutoUpdate", autoUpdate_ ? 1 : 0);
    bag.write("Mask", mask_);
    bag.write("PasswordChar", passwordChar_);
    bag.write("ContextMenu", contextMenu_ ? 1 : 0);
    bag.write("OverwritePasteMode", overwritePasteMode_);
    bag.write("Text", Text()); // with a mask: literals and fill characters included
}

// Replaces the engine by one that fits the mask: free text when it is empty, otherwise a mask
// engine. The old text is not carried over; callers that need it set it afterwards. If the mask is
// refused, this throws and leaves engine_ empty, which setMask relies on.
void CEntrelCtrl::buildEngine()
{
    // Asked before the old engine goes, so that the new one can be given the focus again at the
    // end.
    const bool hadFocus = engine_ && engine_->HasFocus();
    engine_.reset();
    const bool savedAutoUpdate = autoUpdate_;
    // Keeps the setters below from repainting a half-configured engine; one repaint follows at the
    // end.
    autoUpdate_ = false;
    building_ = true; // a mask engine clears itself while it is made: reported below
    try {
        const unsigned char fill = firstAnsi(fillChar_);
        if (mask_.empty())
            engine_ = std::make_unique<CTextEditEngine>(static_cast<EngineHost*>(this), insert_, maxLength_, readOnly_, useFillChar_,
                                                        justification_, verticalAlign_, fill);
        else
            engine_ = std::make_unique<CMaskEditEngine>(static_cast<EngineHost*>(this), insert_, maxLength_, readOnly_, useFillChar_,
                                                        justification_, verticalAlign_, fill, base::toAnsi(mask_));
    } catch (const std::exception& e) {
        // Both flags have to be put back before throwing, or the control would go on holding back
        // notifications and repaints.
        building_ = false;
        autoUpdate_ = savedAutoUpdate;
        throw base::RuntimeError(380, "Ungültiger Eigenschaftswert", std::string("Entrel.Mask: ") + e.what());
    }
    building_ = false;
    engine_->setSystemColours(window_.highlightColour(), window_.greyTextColour());
    engine_->SetEnabled(enabled_);
    engine_->OnSize();
    applyBorder(); // appearance and border-style handlers
    engine_->SetBackColor(gfx::resolveColor(backColor_));
    engine_->OnFontChanged();
    // The property says insert, the engine wants overwrite, so the value is turned round here, in
    // setInsert and when reading back in WindowProc.
    engine_->SetOverwrite(!insert_);
    engine_->SetPasswordChar(firstAnsi(passwordChar_));
    engine_->SetContextMenu(contextMenu_);
    engine_->SetForeColor(gfx::resolveColor(foreColor_));
    engine_->SetOverwritePasteMode(overwritePasteMode_);
    if (engine_->isMask())
        engine_->NotifyChange(); // the one change of the new, empty mask text
    if (hadFocus)
        engine_->OnSetFocus();
    autoUpdate_ = savedAutoUpdate;
    if (autoUpdate_)
        window_.invalidate();
}

// AutoUpdate is off around buildEngine, so its closing repaint is skipped; setText at the end asks
// for the repaint once the stored text is in place.
void CEntrelCtrl::OnCreate()
{
    const bool savedAutoUpdate = autoUpdate_;
    autoUpdate_ = false;
    buildEngine();
    autoUpdate_ = savedAutoUpdate;
    applyBorder();
    engine_->SetContextMenu(contextMenu_);
    engine_->SetOverwritePasteMode(overwritePasteMode_);
    setText(storedText_);
}

// Only the focus is given up. The engine stays, so Text and the other getters still answer after
// the window has gone.
void CEntrelCtrl::OnDestroy()
{
    if (engine_ && engine_->HasFocus())
        engine_->OnKillFocus();
}

// --- properties -----------------------------------------------------------------

void CEntrelCtrl::applyBorder()
{
    stockBorder_ = borderStyle_ == 1 && appearance_ == 0;
    stockAppearance_ = borderStyle_ == 1 && appearance_ != 0;
    modified_ = true;
    window_.repaintFrame();
    if (engine_)
        engine_->OnSize(); // the client area changes with the frame
}

// The pixels taken on each side: 2 for the sunken edge, 1 for the single line, 0 without a frame.
int CEntrelCtrl::frameWidth() const
{
    return stockAppearance_ ? 2 : stockBorder_ ? 1 : 0;
}

void CEntrelCtrl::setAppearance(std::int16_t v)
{
    appearance_ = v;
    applyBorder();
    modified_ = true;
    if (borderStyle_ == 1 && v != 0 && v != 1)
        invalidValue("Appearance"); // the stock appearance refuses it; the property keeps it
}

void CEntrelCtrl::setBorderStyle(std::int16_t v)
{
    if (v != 0 && v != 1) {
        // A refused value still has an effect: the style falls back to 1 and the frame is updated
        // before the error is raised.
        borderStyle_ = 1;
        applyBorder();
        invalidValue("BorderStyle");
    }
    borderStyle_ = v;
    applyBorder();
}

void CEntrelCtrl::setMaxLength(std::int16_t v)
{
    if (v < 0) {
        maxLength_ = 0;
        invalidValue("MaxLength");
    }
    maxLength_ = v;
    if (engine_) {
        engine_->SetMaxLength(v);
        repaintIfAutoUpdate();
    }
}

void CEntrelCtrl::setMask(const std::string& mask)
{
    // Kept for the case that the engine refuses the new mask.
    const std::string old = mask_;
    mask_ = mask;
    if (!engine_)
        return; // built with it at window creation
    if (mask.empty() && !engine_->isMask())
        return; // an empty mask on free text keeps the text
    try {
        buildEngine();
    } catch (const base::RuntimeError&) {
        mask_ = old;
        // buildEngine drops the old engine before it tries the new mask, so after a refusal there
        // is none left. The error still reaches the caller once the old mask is back in use.
        if (!engine_)
            buildEngine(); // the old mask was valid: the control keeps working
        throw;
    }
}

void CEntrelCtrl::setReadOnly(bool v)
{
    readOnly_ = v;
    if (engine_)
        engine_->SetReadOnly(v);
}

void CEntrelCtrl::setUseFillChar(bool v)
{
    useFillChar_ = v;
    if (engine_)
        engine_->SetUseFillChar(v);
}

void CEntrelCtrl::setJustification(std::int16_t v)
{
    justification_ = v;
    if (engine_) {
        engine_->SetJustification(v);
        repaintIfAutoUpdate();
    }
}

void CEntrelCtrl::setVerticalAlign(std::int16_t v)
{
    verticalAlign_ = v;
    if (engine_) {
        engine_->SetVerticalAlign(v);
        repaintIfAutoUpdate();
    }
}

std::string CEntrelCtrl::Text() const
{
    return engine_ ? base::fromAnsi(engine_->GetText(false)) : storedText_;
}

// Without an engine the text waits in storedText_, as the caller gave it, and OnCreate applies it.
// With one, the engine decides what it keeps, so Text need not return exactly what was set here.
void CEntrelCtrl::setText(const std::string& text)
{
    modified_ = true;
    if (!engine_) {
        storedText_ = text;
        return;
    }
    engine_->SetText(base::toAnsi(text));
    repaintIfAutoUpdate();
}

std::int32_t CEntrelCtrl::SelStart() const
{
    return engine_ ? engine_->GetSelStart() : 0;
}

void CEntrelCtrl::setSelStart(std::int32_t v)
{
    // Refused before anything changes, with or without an engine.
    if (v < 0)
        invalidValue("SelStart");
    if (engine_)
        engine_->SetSelStart(v);
}

std::int32_t CEntrelCtrl::SelLength() const
{
    return engine_ ? engine_->GetSelLength() : 0;
}

void CEntrelCtrl::setSelLength(std::int32_t v)
{
    if (engine_)
        engine_->SetSelLength(v);
}

std::string CEntrelCtrl::SelText() const
{
    return engine_ ? base::fromAnsi(engine_->GetSelText()) : std::string();
}

// Without an engine there is no selection, so the text is dropped and not kept for later.
void CEntrelCtrl::setSelText(const std::string& text)
{
    if (!engine_)
        return;
    engine_->ReplaceSel(base::toAnsi(text), false, true);
    repaintIfAutoUpdate();
}

void CEntrelCtrl::setInsert(bool v)
{
    insert_ = v;
    if (engine_)
        engine_->SetOverwrite(!v);
}

void CEntrelCtrl::setForeColor(std::uint32_t c)
{
    foreColor_ = c;
    if (engine_) {
        engine_->SetForeColor(gfx::resolveColor(c));
        repaintIfAutoUpdate();
    }
}

// The property keeps the whole string, but the engine gets only its first ANSI character: "ab"
// fills with "a". An empty string puts "_" back in both places and then raises the error.
void CEntrelCtrl::setFillChar(const std::string& c)
{
    if (c.empty()) {
        fillChar_ = "_";
        if (engine_)
            engine_->SetFillChar('_');
        invalidValue("FillChar");
    }
    fillChar_ = c;
    if (engine_) {
        engine_->SetFillChar(firstAnsi(c));
        repaintIfAutoUpdate();
    }
}

std::string CEntrelCtrl::RawData() const
{
    return engine_ ? base::fromAnsi(engine_->GetRawData()) : storedText_;
}

void CEntrelCtrl::setRawData(const std::string& raw)
{
    if (!engine_) {
        storedText_ = raw;
        return;
    }
    engine_->SetRawData(base::toAnsi(raw));
    repaintIfAutoUpdate();
}

// Whatever value is given, the assignment ends in error 383.
void CEntrelCtrl::setHWnd(std::int32_t)
{
    base::raiseError(383, "Entrel.hWnd");
}

// Empty text is allowed here, unlike for the fill character, and reaches the engine as 0.
void CEntrelCtrl::setPasswordChar(const std::string& c)
{
    passwordChar_ = c;
    if (engine_) {
        engine_->SetPasswordChar(firstAnsi(c));
        repaintIfAutoUpdate();
    }
}

void CEntrelCtrl::setContextMenu(bool v)
{
    contextMenu_ = v;
    if (engine_)
        engine_->SetContextMenu(v);
}

void CEntrelCtrl::setOverwritePasteMode(std::int16_t v)
{
    overwritePasteMode_ = v;
    if (engine_)
        engine_->SetOverwritePasteMode(v);
}

void CEntrelCtrl::setBackColor(std::uint32_t c)
{
    backColor_ = c;
    // Repaints whatever AutoUpdate says, unlike setForeColor.
    window_.invalidate();
    if (engine_)
        engine_->SetBackColor(gfx::resolveColor(c));
}

// The order matters: the window reads font_ back in fontChanged, and the engine measures text
// through the window. The engine must come last, or it would lay out the text with the old font's
// sizes.
void CEntrelCtrl::setFont(const EntrelFont& f)
{
    font_ = f;
    window_.fontChanged();
    if (engine_)
        engine_->OnFontChanged();
    window_.invalidate();
}

void CEntrelCtrl::setEnabled(bool v)
{
    enabled_ = v;
    window_.invalidate();
    if (engine_)
        engine_->SetEnabled(v);
    // The frame's colour depends on enabled_, so the frame is repainted as well as the text.
    window_.repaintFrame();
}

void CEntrelCtrl::AboutBox()
{
    window_.showAboutBox("Info über Entrel Control", "Entrel Control, Version 1.0");
}

void CEntrelCtrl::Refresh()
{
    window_.invalidate();
}

std::vector<std::pair<std::string, std::int32_t>> CEntrelCtrl::predefinedValues(int dispid)
{
    switch (dispid) {
    case DISPID_Appearance:
        return {{"0 - 2D", 0}, {"1 - 3D", 1}};
    case DISPID_BorderStyle:
        return {{"0 - Kein", 0}, {"1 - Fest Einfach", 1}};
    case DISPID_Justification:
        return {{"0 - Links", 0}, {"1 - Zentriert", 1}, {"2 - Rechts", 2}};
    case DISPID_VerticalAlign:
        return {{"0 - Oben", 0}, {"1 - Mitte", 1}, {"2 - Unten", 2}};
    default:
        return {};
    }
}

// Looks the current value up in the list of predefinedValues, so both show the same words:
// appearance 1 gives "1 - 3D". A value outside the list, or a property without one, gives an empty
// string.
std::string CEntrelCtrl::displayString(int dispid) const
{
    std::int32_t value = 0;
    switch (dispid) {
    case DISPID_Appearance:
        value = appearance_;
        break;
    case DISPID_BorderStyle:
        value = borderStyle_;
        break;
    case DISPID_Justification:
        value = justification_;
        break;
    case DISPID_VerticalAlign:
        value = verticalAlign_;
        break;
    default:
        return {};
    }
    for (const auto& [text, v] : predefinedValues(dispid))
        if (v == value)
            return text;
    return {};
}

// --- messages and input ---------------------------------------------------------------

long CEntrelCtrl::WindowProc(unsigned message, long wParam, long lParam)
{
    switch (message) {
    case WM_TEXTBOX_CHANGED:
        modified_ = true;
        if (Change)
            Change();
        return 0;
    case WM_TEXTBOX_INSERTCHANGED:
        // The engine can switch the mode itself, so the property is read back before the event; a
        // handler then sees the new value.
        insert_ = engine_ ? !engine_->GetOverwrite() : insert_;
        if (InsertChange)
            InsertChange();
        return 0;
    case WM_TEXTBOX_BEFORECOMMAND: {
        // Starts at 0, so a command goes ahead when there is no handler or the handler leaves it
        // alone.
        std::int16_t cancel = 0;
        if (BeforeContextMenuCommand)
            BeforeContextMenuCommand(static_cast<std::int32_t>(lParam), cancel);
        return cancel;
    }
    case WM_TEXTBOX_AFTERCOMMAND:
        if (AfterContextMenuCommand)
            AfterContextMenuCommand(static_cast<std::int32_t>(lParam));
        return 0;
    case WM_SETTEXT:
        setText(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 1;
    default:
        return 0;
    }
}

// The handler comes before the engine and may change the code or set it to 0; with 0 the engine
// does not see the key. The code is returned so that the window can report a key set to 0 as
// swallowed.
std::int16_t CEntrelCtrl::onKeyDown(std::int16_t keyCode, std::int16_t shift)
{
    if (KeyDown)
        KeyDown(keyCode, shift);
    if (keyCode != 0 && engine_)
        engine_->HandleKeyDown(keyCode, shift);
    return keyCode;
}

void CEntrelCtrl::onChar(std::int16_t keyAscii)
{
    if (KeyPress)
        KeyPress(keyAscii);
    if (keyAscii != 0 && engine_)
        engine_->HandleKeyPress(static_cast<unsigned char>(keyAscii & 0xFF));
}

void CEntrelCtrl::onKeyUp(std::int16_t keyCode, std::int16_t shift)
{
    if (KeyUp)
        KeyUp(keyCode, shift);
    // The engine gets this even when the handler has set the code to 0, unlike in onKeyDown.
    if (engine_)
        engine_->HandleKeyUp(keyCode, shift);
}

// The engine acts before the event is raised, so a handler finds the caret and selection as the
// click left them. Buttons other than left and right reach only the event.
void CEntrelCtrl::onMouseDown(std::int16_t button, std::int16_t shift, int x, int y)
{
    if (engine_) {
        if (button == 1)
            engine_->OnLButtonDown(x, y);
        else if (button == 2)
            engine_->OnRButtonDown();
    }
    if (button == 1)
        leftPressed_ = true;
    if (MouseDown)
        MouseDown(button, shift, x, y);
}

void CEntrelCtrl::onMouseMove(std::int16_t button, std::int16_t shift, int x, int y)
{
    if (engine_)
        engine_->OnMouseMove(x, y);
    if (MouseMove)
        MouseMove(button, shift, x, y);
}

// Click follows MouseUp and needs a left press noted by onMouseDown and a release inside the
// client area; dragging out and letting go raises none. The second press of a double click arrives
// as onDblClick and does not set leftPressed_, so its release raises no second Click.
void CEntrelCtrl::onMouseUp(std::int16_t button, std::int16_t shift, int x, int y)
{
    if (engine_) {
        if (button == 1)
            engine_->OnLButtonUp();
        else if (button == 2)
            engine_->OnRButtonUp();
    }
    if (MouseUp)
        MouseUp(button, shift, x, y);
    const EngineRect client = window_.clientRect();
    // The right and bottom edges are outside: with a width of 96, x = 95 is over the control and x
    // = 96 is not.
    const bool over = x >= client.left && x < client.right && y >= client.top && y < client.bottom;
    if (button == 1 && leftPressed_ && over && Click)
        Click();
    if (button == 1)
        leftPressed_ = false;
}

void CEntrelCtrl::onDblClick()
{
    if (engine_)
        engine_->OnLButtonDblClk();
    if (DblClick)
        DblClick();
}

// With a buddy window set, the wheel goes there and this control raises no MouseWheel event; the
// buddy's answer is returned.
long CEntrelCtrl::onMouseWheel(int keyState, int delta)
{
    if (wheelBuddy_ != 0) {
        // Packs the message's wParam again, the delta in the high word and the keys in the low
        // one. The cast to 16 bits keeps a negative delta out of the key bits: -120 becomes
        // 0xFF88, and so 0xFF880000 without keys.
        const long wParam = static_cast<long>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(delta)) << 16) |
                                              static_cast<std::uint16_t>(keyState));
        return window_.forwardMessage(wheelBuddy_, 0x020A, wParam, 0);
    }
    if (MouseWheel)
        MouseWheel(static_cast<std::int16_t>(keyState & 0xFFFF), static_cast<std::int16_t>(delta));
    return 0;
}

void CEntrelCtrl::onSetFocus()
{
    if (engine_)
        engine_->OnSetFocus();
}

void CEntrelCtrl::onKillFocus()
{
    if (engine_)
        engine_->OnKillFocus();
}

void CEntrelCtrl::onSize()
{
    if (engine_)
        engine_->OnSize();
}

void CEntrelCtrl::onTimer(int id)
{
    if (engine_)
        engine_->OnTimer(id);
}

bool CEntrelCtrl::onSetCursor(int hitTest)
{
    return engine_ && engine_->OnSetCursor(hitTest);
}

// Shows the menu and runs the chosen entry through onCommand, the same path that WM_COMMAND takes;
// 0 means that nothing was chosen.
void CEntrelCtrl::onContextMenu(int screenX, int screenY)
{
    if (!engine_)
        return;
    const int id = engine_->ShowContextMenu(screenX, screenY);
    if (id != 0)
        onCommand(id);
}

void CEntrelCtrl::onCommand(int id)
{
    // The command runs whatever AutoUpdate says; only the redraw depends on it, and on the engine
    // reporting true.
    if (engine_ && engine_->OnCommand(id) && autoUpdate_)
        engine_->Redraw();
}

// --- painting ----------------------------------------------------------------------

void CEntrelCtrl::OnDraw(gfx::Canvas& canvas, const gfx::Rect& invalid)
{
    if (!engine_ || invalid.isEmpty())
        return;
    const int scroll = engine_->scrollOffset();
    // The invalid part in logical text coordinates.
    const gfx::Rect logical{invalid.left + scroll, invalid.top, invalid.right + scroll, invalid.bottom};
    gfx::Image buffer(invalid.width(), invalid.height(), engine_->backColour());
    if (buffer.isNull())
        return; // no memory for the buffer: this paint shows nothing new
    std::unique_ptr<gfx::Canvas> mem = gfx::createImageCanvas(buffer);
    if (!mem)
        return;
    mem->setMapMode(gfx::MapMode::Text);
    // Moves the origin so that the corner of the logical rectangle lands on the buffer's pixel
    // 0,0; in the example above, text position 40 is drawn at 0.
    mem->setViewportOrg({-logical.left, -logical.top});
    mem->intersectClipRect(logical.left, logical.top, logical.right, logical.bottom);
    gfx::Brush back;
    back.color = engine_->backColour();
    mem->fillRect(logical, back);

    // The plan holds finished pieces with their own colours, so nothing about selection or
    // disabled text is decided here. An empty plan leaves just the background.
    const PaintPlan plan = engine_->BuildPaintPlan();
    if (!plan.pieces.empty()) {
        const gfx::Font oldFont = mem->selectFont(detail::canvasFontOf(font_, *mem));
        const gfx::Color oldBk = mem->bkColor();
        const gfx::Color oldText = mem->textColor();
        const gfx::BkMode oldMode = mem->setBkMode(gfx::BkMode::Transparent);
        for (const PaintPiece& piece : plan.pieces) {
            gfx::Rect r{piece.rect.left, piece.rect.top, piece.rect.right, piece.rect.bottom};
            gfx::Brush pieceBack;
            pieceBack.color = piece.back;
            mem->fillRect(r, pieceBack);
            mem->setBkColor(piece.back);
            mem->setTextColor(piece.fore);
            mem->drawText(base::fromAnsi(piece.text), r, plan.format);
        }
        mem->setBkMode(oldMode);
        mem->setTextColor(oldText);
        mem->setBkColor(oldBk);
        mem->selectFont(oldFont);
    }
    // Ends the drawing on the buffer before the buffer is used as the source of the copy.
    mem.reset();
    // The caller's mapping puts the client area's pixels where they belong.
    const int saved = canvas.saveDC();
    gfx::Rect dest = invalid;
    canvas.drawImage(dest, buffer, {0, 0, invalid.width(), invalid.height()});
    canvas.restoreDC(saved);
}

// Paints the frame in window coordinates, starting at the outer corner. The result tells whether
// the style's frame was handled here (true, also when there is none) or the classic one was used
// (false).
bool CEntrelCtrl::OnNcPaint(gfx::Canvas& canvas, int width, int height)
{
    const gfx::Rect outer{0, 0, width, height};
    if (!window_.visualStyles()) {
        // The platform's own frames: a flat single line or a sunken edge.
        if (stockBorder_) {
            gfx::Brush black;
            black.color = 0;
            canvas.frameRect(outer, black);
        } else if (stockAppearance_) {
            canvas.drawEdge(outer, gfx::edge::Sunken, gfx::edge::BfRect);
        }
        return false;
    }
    if (borderStyle_ == 0)
        return true; // no frame at all
    gfx::Brush line;
    line.color = window_.themeBorderColour(enabled_).value_or(0); // black when the style has none
    canvas.frameRect(outer, line);
    // The second line, one pixel further in, has the system's window colour; with the outer line
    // it fills the 2 pixels that frameWidth reserves for this appearance.
    if (appearance_ != 0) {
        gfx::Brush inner;
        inner.color = gfx::resolveColor(kSysWindow);
        canvas.frameRect({1, 1, width - 1, height - 1}, inner);
    }
    return true;
}

} // namespace entrel
