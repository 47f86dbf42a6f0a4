// The image-properties dialog of the text editor: the distances between an
// image and the text, the image's two scalings (optionally kept equal) and
// the text flow around it. It touches no control: the caller presets it,
// shows it modally, reads it back while it is hidden and unloads it.
#pragma once

#include "platform/comctl/UpDown.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <memory>

namespace files {
class PrivateFolder;
}

namespace textserver {

class TXImagePropertiesFrm : public forms::Form {
public:
    TXImagePropertiesFrm();
    ~TXImagePropertiesFrm() override;

    // 1 (an image as a character) or 3 (an image of the document): only the
    // scalings can change; others (2, a placed image): everything.
    void SetObjectMode(std::int16_t nMode) { m_nObjectMode = nMode; }
    // Distances 1 to 4 in twips (shown in whole millimetres); others 0 / ignored.
    std::int32_t Distance(std::int16_t nIndex) const;
    void setDistance(std::int16_t nIndex, std::int32_t lValue);
    // Scalings 1 and 2 in percent; others 0 / ignored.
    std::int32_t Zoom(std::int16_t nIndex) const;
    void setZoom(std::int16_t nIndex, std::int32_t lValue);
    // 2 or 3.
    std::int16_t TextFlow() const { return OpBtn[0].Value() ? 2 : 3; }
    void setTextFlow(std::int16_t nValue);

    bool m_bOK = false;

    forms::ControlArray<forms::Frame> Frame{this, "Frame"};
    forms::ControlArray<forms::Label> L{this, "L"};
    forms::ControlArray<forms::TextBox> Text{this, "Text"};
    forms::ControlArray<comctl::UpDown> Spin{this, "Spin"};
    forms::CheckBox Chk{this, "Chk", {4200, 1440, 3480, 255}};
    forms::ControlArray<forms::OptionButton> OpBtn{this, "OpBtn"};
    // The pictures of the two text flows beside their option buttons
    // (Img(0) the text round the picture, Img(1) the picture in front);
    // a click on one chooses its flow.
    forms::ControlArray<forms::Image> Img{this, "Img"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;

private:
    void Spin_Change(std::int16_t index);

    // Draws the text-flow pictures into picture files of the dialog's own.
    void showFlowPictures();

    std::unique_ptr<files::PrivateFolder> pictures_;
    std::int16_t m_nObjectMode = 0;
    bool m_bSyncEnabled = true;
};

} // namespace textserver
