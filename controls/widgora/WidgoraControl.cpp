// Shared services of the Widgora user controls.
#include "controls/widgora/WidgoraControl.h"

#include "platform/base/Numeric.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"

#include <sstream>

namespace widgora {

// Turns single properties into property-bag entries and back, and hands the derived controls the
// form's font and the screen's twips per pixel. The write helpers leave out a value equal to the
// default they are given, so a control must pass the same default when it reads that key, or an
// omitted value comes back changed. A font travels as one text of seven parts separated by
// semicolons, which writeFont joins and readFont takes apart in the same order.
WidgoraControl::WidgoraControl(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::UserControl(parent, std::move(name), geometry)
{
}

forms::Font WidgoraControl::ambientFont() const
{
    return form().font();
}

double WidgoraControl::twipsPerPixelX()
{
    return forms::Screen().TwipsPerPixelX();
}

double WidgoraControl::twipsPerPixelY()
{
    return forms::Screen().TwipsPerPixelY();
}

void WidgoraControl::writeInt(controls::PropertyBag& bag, const std::string& name, std::int32_t v, std::int32_t def)
{
    if (v != def)
        bag.write(name, v);
}

// With a default of true, false is stored as 0 and true leaves no entry; with a default of false,
// true is stored as -1.
void WidgoraControl::writeBool(controls::PropertyBag& bag, const std::string& name, bool v, bool def)
{
    if (v != def)
        bag.write(name, v ? -1 : 0);
}

void WidgoraControl::writeString(controls::PropertyBag& bag, const std::string& name, const std::string& v,
                                 const std::string& def)
{
    if (v != def)
        bag.write(name, v);
}

void WidgoraControl::writeDouble(controls::PropertyBag& bag, const std::string& name, double v, double def)
{
    if (v != def)
        bag.write(name, v);
}

void WidgoraControl::writeFont(controls::PropertyBag& bag, const std::string& name, const forms::Font& v,
                               const forms::Font& def)
{
    if (v == def)
        return;
    std::ostringstream out;
    out << v.Name << ';' << base::generalText(v.Size, 6) << ';' << v.Bold << ';' << v.Italic << ';' << v.Underline << ';' << v.Strikethrough
        << ';' << v.Charset;
    bag.write(name, out.str());
}

// Works on a copy of def, so font fields outside the seven saved ones keep its values. A failure
// returns def itself, not the half-filled copy.
forms::Font WidgoraControl::readFont(const controls::PropertyBag& bag, const std::string& name,
                                     const forms::Font& def)
{
    const std::string text = bag.readString(name, {});
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string p; std::getline(in, p, ';');)
        parts.push_back(p);
    if (parts.size() != 7)
        return def; // missing or not a saved font
    forms::Font f = def;
    try {
        f.Name = parts[0];
        double size = 0;
        // The number must take up the whole part: "8pt" is refused because reading stops before
        // its end.
        if (parts[1].empty() || base::readDecimal(parts[1], size) != parts[1].size())
            return def; // a damaged entry reads as the default font
        f.Size = size;
        f.Bold = parts[2] == "1";
        // The weight is not in the saved text, so it is derived from Bold.
        f.Weight = f.Bold ? 700 : 400;
        f.Italic = parts[3] == "1";
        f.Underline = parts[4] == "1";
        f.Strikethrough = parts[5] == "1";
        f.Charset = static_cast<std::int16_t>(std::stoi(parts[6]));
    } catch (const std::exception&) {
        return def; // a damaged entry reads as the default font
    }
    return f;
}

std::uint32_t styleEditBorderColour(bool enabled)
{
    // The frame colours of the platform style's line edits.
    return enabled ? 0x007A7A7Au : 0x00BFBFBFu;
}

} // namespace widgora
