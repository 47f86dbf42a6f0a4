// Private to platform/qt: the peers of the standard kinds and the helpers
// the backend shares with them.
#pragma once

#include "platform/qt/QtWidgetFactory.h"

#include "platform/forms/Types.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QString>

#include <string>

class QWidget;

namespace qtbackend {

// The peer of c, made (with its container's and form's) when missing.
Peer* ensurePeer(forms::Component& c);
// Applies a model change to the peer's widget.
void syncPeer(Peer& peer, forms::Prop p);
// Forgets the peer: its input filters stop reporting, the Peer object goes
// (its widget is deleted by the caller).
void detach(Peer* peer);

// While a control's widget is taken down, Qt moves the focus on to a
// neighbour; that move is not the user's, and the form may be half destroyed
// by then (its members go before its base), so no focus event reaches the
// model meanwhile.
class NoFocusForwarding {
public:
    NoFocusForwarding();
    ~NoFocusForwarding();
    NoFocusForwarding(const NoFocusForwarding&) = delete;
    NoFocusForwarding& operator=(const NoFocusForwarding&) = delete;
    static bool active();
};
// The window of a form peer (the MDI sub-window for MDI children).
QWidget* topWidget(Peer& peer);
// The text the widget shows.
std::string widgetText(Peer& peer);
// A menu item's caption as Qt shows it: an access-key mark before a blank
// marks nothing visible, as in the classic runtime, and is left out (Qt
// would underline the blank).
QString menuCaption(const std::string& caption);

QFont toQFont(const forms::Font& f);
QColor toQColor(forms::OLE_COLOR c);
QCursor cursorOf(std::int16_t pointer);
// The Qt key of a runtime key code (Qt::Key_unknown when none).
int qtKeyOfVirtual(std::int16_t vk);
// The model component whose widget is w or holds w, or nullptr.
forms::Component* componentAt(QWidget* w);
// Twips to pixels, rounded to the nearest pixel.
int pxX(double twips);
int pxY(double twips);

} // namespace qtbackend
