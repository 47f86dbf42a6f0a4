// What the four user controls of Widgora share: the container's ambient
// properties, the screen's twips per pixel, marking a property as changed,
// and the property-bag convention (a value equal to its default is not
// written; a missing key reads as its default; fonts as one text).
#pragma once

#include "controls/PropertyBag.h"
#include "platform/forms/CustomControl.h"

#include <string>
#include <vector>

namespace widgora {

class WidgoraControl : public forms::UserControl {
public:
    WidgoraControl(forms::Parent parent, std::string name, forms::Geometry geometry);

    // Ambient UserMode: false while the form is being designed.
    bool ambientUserMode() const { return userMode_; }
    void setAmbientUserMode(bool on) { userMode_ = on; }
    // The ambient font: the container's (form's) font.
    forms::Font ambientFont() const;

    // Property names marked as changed since the last clearChanged(), in
    // the order they were marked (repeats kept).
    const std::vector<std::string>& changedProperties() const { return changed_; }
    void clearChanged() { changed_.clear(); }

    // The life cycle of a user control: defaults for a new instance, or
    // reading and writing the container's property bag.
    virtual void InitProperties() = 0;
    virtual void ReadProperties(const controls::PropertyBag& bag) = 0;
    virtual void WriteProperties(controls::PropertyBag& bag) const = 0;

protected:
    void PropertyChanged(const std::string& name) { changed_.push_back(name); }
    static double twipsPerPixelX();
    static double twipsPerPixelY();

    static void writeInt(controls::PropertyBag& bag, const std::string& name, std::int32_t v, std::int32_t def);
    static void writeBool(controls::PropertyBag& bag, const std::string& name, bool v, bool def);
    static void writeString(controls::PropertyBag& bag, const std::string& name, const std::string& v,
                            const std::string& def);
    static void writeDouble(controls::PropertyBag& bag, const std::string& name, double v, double def);
    static void writeFont(controls::PropertyBag& bag, const std::string& name, const forms::Font& v,
                          const forms::Font& def);
    static forms::Font readFont(const controls::PropertyBag& bag, const std::string& name, const forms::Font& def);

private:
    bool userMode_ = true;
    std::vector<std::string> changed_;
};

// The edit-box border colour of the platform style (the colour a themed edit
// frame is drawn in), for the normal and the disabled state.
std::uint32_t styleEditBorderColour(bool enabled);

} // namespace widgora
