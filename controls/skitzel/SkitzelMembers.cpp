// The drawing control's automation members on objects by index, its
// properties and their persistence.
#include "controls/skitzel/SkitzelCtrl.h"

#include "platform/base/CodePage.h"

#include <cmath>

namespace skitzel {

// Carries out the control's automation calls on the drawing held in m_document. A member that
// edits one object turns the index into a pointer with objectAt, changes the object and then calls
// autoRepaint; an index without an object gives 0, and a wrong kind or point number gives a
// negative code. Calls on the whole drawing go to the document or to free functions of the
// namespace, and the metafile and printing ones also receive the callbacks built by outputHost.
// The two flags and the layer settings are what goes through the property bag.
std::int16_t CSkitzelCtrl::SetBrush(std::int32_t ID, std::int32_t Style, std::int32_t Color, std::int32_t Hatch)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    // Filling is switched on along with the brush, whatever Style says, so a caller need not
    // enable it first.
    o->SetFill(true);
    o->SetLogBrush({Style, static_cast<std::uint32_t>(Color), Hatch});
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::SetPen(std::int32_t ID, std::int32_t Style, std::int16_t Width, std::int32_t Color)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    // The one width goes into both width members of the pen.
    o->SetLogPen({Style, Width, Width, static_cast<std::uint32_t>(Color)});
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::SetFont(std::int32_t ID, std::int32_t Height, std::int32_t Weight, std::int16_t Italic,
                                   std::int16_t Underlined, std::int16_t StrikeOut, const std::string& Name,
                                   std::int32_t Farbe, std::int32_t)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    // Starts from the object's present font so that fields without a parameter here keep their
    // values.
    LogFont f = o->GetLogFont();
    // Points to logical units, rounded half away from zero as MulDiv rounds.
    const long long num = static_cast<long long>(Height) * window_.logPixelsY();
    // Example: 10 points at 96 pixels per inch give 960, and (960 + 36) / 72 is 13, so the height
    // becomes -13. The negative branch rounds the magnitude the same way, because integer division
    // cuts toward zero. The product is formed in 64 bits so that a large Height cannot overflow
    // it.
    const long long mul = num >= 0 ? (num + 36) / 72 : -((-num + 36) / 72);
    // In a logical font a negative height asks for the character height without internal leading,
    // hence the sign change.
    f.height = static_cast<std::int32_t>(-mul);
    f.weight = Weight;
    f.italic = static_cast<std::uint8_t>(Italic & 0xFF);
    f.underline = static_cast<std::uint8_t>(Underlined & 0xFF);
    f.strikeOut = static_cast<std::uint8_t>(StrikeOut & 0xFF);
    // The face field holds 31 characters of the system's code page.
    std::string ansi = base::toAnsi(Name);
    // The cut is made on the converted bytes, not on the incoming string, since the limit counts
    // code page characters; the result is then converted back for storage.
    if (ansi.size() > 31) ansi.resize(31);
    f.faceName = base::fromAnsi(ansi);
    o->SetLogFont(f);
    o->SetTextColor(static_cast<std::uint32_t>(Farbe));
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::SetText(std::int32_t ID, const std::optional<std::string>& Text, std::int32_t)
{
    CDrawObject* o = objectAt(ID);
    // A missing text gives 0 just like a missing object, while an empty string is a valid text and
    // is set.
    if (!Text || !o) return 0;
    o->SetText(*Text);
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::SetImage(std::int32_t ID, const std::optional<std::string>& szBild, std::int32_t)
{
    CDrawObject* o = objectAt(ID);
    if (!szBild || !o) return 0;
    if (o->GetKind() != KindImage) return -4;
    const int r = m_document.LoadImageFile(o, *szBild, 0);
    // Repaints whatever the loader returned; its result is handed on to the caller, narrowed to 16
    // bits.
    autoRepaint();
    return static_cast<std::int16_t>(r);
}

std::int16_t CSkitzelCtrl::AddPoint(std::int32_t ID, std::int32_t X1, std::int32_t Y1, std::int32_t)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    auto* poly = dynamic_cast<CDrawPolygon*>(o);
    // Both tests must hold: the cast gives access to the polygon methods, and the kind shuts out a
    // CDrawPolygon that reports itself as something else.
    if (!poly || o->GetKind() != KindPolygon) return -1;
    poly->AddPoint({X1, Y1});
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::Offset(std::int32_t ID, std::int32_t dX, std::int32_t dY)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    o->MoveBy(dX, dY);
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::GetRange(std::int32_t& MinX, std::int32_t& MinY, std::int32_t& MaxX,
                                    std::int32_t& MaxY) const
{
    std::int32_t a, b, c, d;
    // Reads into locals first, so the caller's four variables stay untouched unless the result is
    // 1.
    if (m_document.GetRange(&a, &b, &c, &d) != 1) return 0;
    MinX = a;
    MinY = b;
    MaxX = c;
    MaxY = d;
    return 1;
}

std::int16_t CSkitzelCtrl::MovePoint(std::int32_t ID, std::int32_t lPoint, std::int32_t X, std::int32_t Y)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    // The bounds are inclusive at both ends: with 4 handles, 0 to 4 pass, and -1 or 5 is refused
    // with -1.
    if (lPoint < 0 || lPoint > GetNumPoints(ID)) return -1;
    o->MoveHandleTo(lPoint, X, Y);
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::SetPolyType(std::int32_t ID, std::int16_t sNewType)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    auto* poly = dynamic_cast<CDrawPolygon*>(o);
    if (!poly || o->GetKind() != KindPolygon) return -1;
    poly->SetClosed(sNewType);
    autoRepaint();
    return 1;
}

std::int32_t CSkitzelCtrl::GetNumPoints(std::int32_t ID) const
{
    const CDrawObject* o = objectAt(ID);
    // Counts handles of whatever kind the object is, not just polygon points.
    return o ? o->GetHandleCount() : 0;
}

std::int16_t CSkitzelCtrl::GetPoint(std::int32_t ID, std::int32_t lPoint, std::int32_t& X, std::int32_t& Y,
                                    std::int32_t) const
{
    const CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    // Same inclusive bounds as MovePoint; X and Y are written only after this test has passed.
    if (lPoint < 0 || lPoint > o->GetHandleCount()) return -1;
    const gfx::Point p = o->GetHandle(lPoint);
    X = p.x;
    Y = p.y;
    return 1;
}

std::int16_t CSkitzelCtrl::ScaleDrawing(double dX, double dY)
{
    const int r = m_document.ScaleAll(dX, dY);
    autoRepaint();
    return static_cast<std::int16_t>(r);
}

std::int16_t CSkitzelCtrl::AutoSizeText(std::int32_t ID)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    if (o->GetKind() != KindTextField) return -1;
    o->SetAutoSize(true);
    const gfx::Rect fit = TextFitRect(o);
    // Setting the flag alone does not resize the object here; the fitted rectangle is applied
    // explicitly.
    o->SetRect(fit.left, fit.top, fit.right, fit.bottom);
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::OffsetAll(std::int32_t dX, std::int32_t dY)
{
    m_document.OffsetAll(dX, dY);
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::SetTextAlign(std::int32_t ID, std::int32_t TextAlign, std::int32_t)
{
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    o->SetTextAlign(TextAlign);
    autoRepaint();
    return 1;
}

std::int16_t CSkitzelCtrl::MoveCtrlPoint(std::int32_t ID, std::int32_t Point, std::int32_t CtrlPoint, std::int32_t X,
                                         std::int32_t Y, std::int32_t)
{
    // Arguments are tested before the object is looked up, so -2 takes precedence over 0 and -1.
    if ((CtrlPoint != 1 && CtrlPoint != 2) || Point < 1) return -2;
    CDrawObject* o = objectAt(ID);
    if (!o) return 0;
    if (o->GetKind() != KindPolygon) return -1;
    // Handles run in groups of three. Point 1 has its control points at handles 2 and 3, point 2
    // at 5 and 6, which leaves 1, 4 and 7 to the points between them.
    o->MoveHandleTo(3 * Point + CtrlPoint - 2, X, Y);
    autoRepaint();
    return 1;
}

OutputHost CSkitzelCtrl::outputHost()
{
    OutputHost host;
    // Both callbacks capture this, so the returned host must not be used after the control is
    // gone.
    host.printRTF = [this](std::int32_t hDC, const std::string& name, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                           std::int32_t y2, std::int32_t reserved) {
        // The event is tested at each call, since it may have no handler.
        if (PrintRTF) PrintRTF(hDC, name, x1, y1, x2, y2, reserved);
    };
    // The clip routine takes a yes or no for white rather than the colour itself.
    host.applyClipShapes = [this](gfx::Canvas& dc, gfx::Color color) { applyClipShapes(dc, color == 0xFFFFFF); };
    return host;
}

std::int16_t CSkitzelCtrl::SaveAsMetafile(const std::string& Dateiname, std::int32_t Flags)
{
    // The namespace must be spelled out in these forwarders: inside the class the plain name finds
    // the member, which hides the free function of the same name.
    return skitzel::SaveAsMetafile(m_document, Dateiname, Flags, outputHost());
}

std::int32_t CSkitzelCtrl::Print2hDC(std::int32_t hDC, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                     std::int32_t Y2, std::int32_t Flags)
{
    return skitzel::Print2hDC(m_document, hDC, X1, Y1, X2, Y2, Flags, outputHost());
}

std::int32_t CSkitzelCtrl::ReplaceVar(const std::string& VarName, const std::string& Var, std::int32_t Reserved)
{
    return skitzel::ReplaceVar(m_document, VarName, Var, Reserved);
}

std::int32_t CSkitzelCtrl::SaveAsBitmap(const std::string& Dateiname, std::int32_t Width, std::int32_t Height,
                                        std::int32_t Flags)
{
    return skitzel::SaveAsBitmap(m_document, Dateiname, Width, Height, Flags);
}

void CSkitzelCtrl::setWorkingLayers(std::int32_t bits)
{
    m_document.SetWorkingLayers(static_cast<std::uint32_t>(bits));
    // The selection is dropped after each change of the mask, even if the bits are the same as
    // before.
    DeselectAll(true);
}

void CSkitzelCtrl::setInvisibleLayers(std::int32_t bits)
{
    m_document.SetInvisibleLayers(static_cast<std::uint32_t>(bits));
    DeselectAll(true);
}

void CSkitzelCtrl::SaveProperties(controls::PropertyBag& bag) const
{
    bag.write("Enabled", m_bEnabled ? 1 : 0);
    bag.write("AutoRedraw", m_bAutoRedraw ? 1 : 0);
    // Masks are stored as signed numbers. One with bit 31 set is written as a negative value, and
    // the cast in LoadProperties restores the same bits.
    bag.write("WorkingLayers", static_cast<std::int32_t>(m_document.GetWorkingLayers()));
    bag.write("CurrentLayer", static_cast<std::int32_t>(m_document.GetCurrentLayer()));
    bag.write("InvisibleLayers", static_cast<std::int32_t>(m_document.GetInvisibleLayers()));
}

void CSkitzelCtrl::LoadProperties(const controls::PropertyBag& bag)
{
    // Names must match those in SaveProperties, because a missing entry silently takes its
    // default: both flags on, working layers 0 to 15 (0xFFFF), current layer value 1 and nothing
    // invisible. The masks go straight to the document, so loading does not touch the selection as
    // the setters do.
    m_bEnabled = bag.readBool("Enabled", true);
    m_bAutoRedraw = bag.readBool("AutoRedraw", true);
    m_document.SetWorkingLayers(static_cast<std::uint32_t>(bag.readInt("WorkingLayers", 0xFFFF)));
    m_document.SetCurrentLayer(static_cast<std::uint32_t>(bag.readInt("CurrentLayer", 1)));
    m_document.SetInvisibleLayers(static_cast<std::uint32_t>(bag.readInt("InvisibleLayers", 0)));
}

} // namespace skitzel
