// The forms runtime: every window of the system is a Form with named
// controls at design positions in twips, classic events with by-reference
// arguments, modal display that returns when the form hides, message boxes,
// common dialogs, Screen / App / Clipboard, window handles with
// SendMessage, timers and a caret. No Qt here: the Qt backend (platform/qt)
// shows it, the test backend (TestBackend.h) scripts it.
//
// ---------------------------------------------------------------- a form
// One class per form, deriving from forms::Form, controls as members in
// design order (that order is the Controls walk), events as lambdas set in
// the constructor or as overrides of the Form_ functions:
//
//   class YQ4InputBoxFrm : public forms::Form {
//   public:
//       YQ4InputBoxFrm() : Form("YQ4InputBoxFrm") {
//           setBorderStyle(forms::vbFixedDialog);
//           setKeyPreview(true);
//           setClientSize(5550, 1245);
//           Cmd.add(0, {2880, 855, 1155, 285});
//           Cmd.add(1, {4200, 855, 1155, 285});
//           Cmd.on(&forms::CommandButton::Click, [this](int16_t Index) {
//               ok_ = Index == 0;
//               Hide();                       // ends Show(vbModal)
//           });
//           Im.KeyPress = [this](int16_t& KeyAscii) { if (KeyAscii == 'x') KeyAscii = 0; };
//       }
//       forms::Label L{this, "L", {180, 225, 2595, 885}};
//       forms::TextBox Im{this, "Im", {2880, 225, 2475, 255}};
//       forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
//   protected:
//       void Form_Load() override { ok_ = false; }
//       void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override { ... }
//       void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override { ... }
//   private:
//       bool ok_ = false;
//   };
//
// Controls inside a frame or picture box take it as parent:
//   forms::OptionButton Opt{&Fra, "Opt", {120, 240, 1500, 255}};  // Fra a member Frame declared before
// A dialog kind that exists at most once lives in a forms::FormRef<T>
// (created on first use, released when it unloads). A caller shows it
// modally, reads its answer members after it hid itself, then unloads it:
//   gBox->Show(forms::vbModal); auto text = gBox->Eingabe(); forms::Unload(*gBox);
// Custom-painted controls derive from forms::CustomControl (CustomControl.h)
// and paint on gfx::Canvas; other folders may add control kinds the same way.
//
// Errors that escape a handler go to setErrorHandler's handler (the system
// installs GlobalErrorMessage there); End() unwinds everything in order.
// Printer / Printers (PrinterObject.h) are platform/print's Printer object.
// A main() hands over to qtbackend::run (platform/qt/QtBackend.h); a new
// control kind with its own Qt widget registers a factory with
// qtbackend::registerKind (platform/qt/QtWidgetFactory.h).
//
// ---------------------------------------------------------------- a test
// Install a TestBackend (TestSupport.h's fixture does), script what will
// appear in the order it appears, then run the code and read the results:
//
//   TEST_F(FormsTest, InputBoxConfirms) {           // FormsTest: TestSupport.h
//       ui.onShow<YQ4InputBoxFrm>("YQ4InputBoxFrm", [&](YQ4InputBoxFrm& f) {
//           ui.type(f.Im, "abc");
//           ui.press(f.Im, forms::vbKeyReturn);     // or ui.click(f.Cmd(0))
//       });
//       ui.answerMsgBox(forms::vbYes, "beenden");   // a later message box
//       EXPECT_EQ(ShowInputBox(...), "abc");
//       EXPECT_EQ(ui.messageBoxes().at(0).style, forms::vbYesNo + forms::vbQuestion);
//   }
// A modal form, message box or dialog that the script did not expect fails
// the test; so do script entries left unused at the end and errors that
// escape a handler when no error handler is installed. Timers run only in
// ui.advance(ms) (a fake clock); the user is played by ui.click, ui.type,
// ui.press, ui.select, ui.closeBox, ui.dragDrop, ui.oleDrop.
#pragma once

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Component.h"
#include "platform/forms/Controls.h"
#include "platform/forms/CustomControl.h"
#include "platform/forms/Form.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
