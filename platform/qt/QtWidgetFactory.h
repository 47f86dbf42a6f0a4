// For platform sources that add a control kind to the Qt backend (the
// spreadsheet grid, tree and list views ...): a factory per TypeName that
// makes the kind's widget peer. Includes Qt; never include it from system
// code.
#pragma once

#include "platform/forms/Component.h"

#include <functional>
#include <string>

class QWidget;

namespace qtbackend {

// The widget of one model component. The backend creates it when the form
// loads, calls sync() after every property change and deletes it when the
// form unloads. Standard properties (geometry, visibility, enabled, font,
// colours, tool tip, pointer) are applied by the backend itself after sync.
class Peer {
public:
    explicit Peer(forms::Component& model) : model_(model) {}
    virtual ~Peer() = default;
    virtual QWidget* widget() = 0;
    // The widget that holds contained controls (default: widget()).
    virtual QWidget* childArea() { return widget(); }
    virtual void sync(forms::Prop p) {}
    forms::Component& model() { return model_; }

private:
    forms::Component& model_;
};

using PeerFactory = std::function<Peer*(forms::Control& control, QWidget* parent)>;

// Registers the factory for controls whose TypeName() is typeName; a later
// registration replaces an earlier one. Custom controls without a factory
// get the backend's canvas widget.
void registerKind(const std::string& typeName, PeerFactory factory);

// The widget of a realised form (its window) or control, nullptr when
// none; for checks and for kinds that embed a neighbour's widget.
QWidget* widgetOf(const forms::Component& c);

// Installs the standard event filter on a peer's widget (and its focus
// proxy): keys, mouse, focus and context menus then reach the model as for
// the standard controls. Call it from a factory for widgets that take input.
void watchInput(QWidget* widget, forms::Control& control);

} // namespace qtbackend
