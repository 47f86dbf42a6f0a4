// Test support of the document half: an editor form with a real
// word-processor control, a host recording what was asked of the window,
// byte helpers and a container laid out by hand from the byte table.
#pragma once

#include "textdoc/TextoraDok.h"

#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/forms/TestSupport.h"
#include "platform/wordproc/TextControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace doktest {

using Bytes = std::vector<std::uint8_t>;
using documents::TextoraDok;

class EditorForm : public forms::Form {
public:
    EditorForm() : Form("TextoraFrm") { setClientSize(9000, 6000); }
    wordproc::TextControl Txt{this, "Txt", {0, 0, 9000, 6000}};
};

// The window side, recording what the document half asked of it.
class Host : public documents::TextoraDokHost {
public:
    // Keeps only a reference, so the control has to outlive the host.
    explicit Host(wordproc::TextControl& c) : control(c) {}
    wordproc::TextControl& textControl() override { return control; }
    // Records the error and returns normally; the calling code therefore runs on after reporting,
    // and a test finds number and text in errors.
    void raiseError(std::int32_t number, const std::string& description) override {
        errors.emplace_back(number, description);
    }
    // The question is noted before the preset answer goes back, so a test can check both that it
    // was asked and with which askToOpen value.
    bool askDocPassword(bool askToOpen) override {
        passwordAsked.push_back(askToOpen);
        return passwordAnswer;
    }
    void initNewDocument() override { ++newDocuments; }
    std::int16_t fieldMode() const override { return mode; }
    // Setting the mode it already has is recorded too, so modeHistory shows each call, including a
    // switch that is later undone.
    void setFieldMode(std::int16_t m) override {
        mode = m;
        modeHistory.push_back(m);
    }
    void raiseBeforeLoadingText() override { ++beforeLoading; }
    void setAdrMatchCaption(const std::string& c) override { adrMatchCaption = c; }
    void documentSaved(const std::string& path) override { saved.push_back(path); }
    void documentLoaded(const std::string& path) override { loaded.push_back(path); }
    bool confirmSaveLoss(const std::string& message) override {
        lossWarnings.push_back(message);
        return saveDespiteLoss;
    }

    wordproc::TextControl& control;
    std::vector<std::pair<std::int32_t, std::string>> errors;
    std::vector<bool> passwordAsked;
    bool passwordAnswer = true;
    int newDocuments = 0;
    int beforeLoading = 0;
    std::int16_t mode = 2;
    std::vector<std::int16_t> modeHistory;
    std::string adrMatchCaption;
    std::vector<std::string> saved, loaded;
    std::vector<std::string> lossWarnings;
    bool saveDespiteLoss = true;
};

// Writes the low byte first, whatever the byte order of the machine: 680 (0x2A8) becomes A8 02 00
// 00. The vector must already reach at + 4, as nothing grows it.
inline void put32(Bytes& b, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
// Goes through the unsigned type, so -1 is stored as FF FF.
inline void put16(Bytes& b, std::size_t at, std::int16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}
// The top byte is widened to unsigned before the shift, because as an int a value of 0x80 or more
// would be shifted into the sign bit.
inline std::int32_t get32(const Bytes& b, std::size_t at) {
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(b[at + 3]) << 24));
}
// The cast back to 16 bits restores the sign: FF FF is 65535 as an int and -1 as the result.
inline std::int16_t get16(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); }
// Takes exactly n bytes, so padding blanks and zero bytes stay in the result.
inline std::string text(const Bytes& b, std::size_t at, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(b.data()) + at, n);
}
// Copies the characters without a terminating zero and without padding; a caller filling a
// fixed-width field supplies the blanks.
inline void putText(Bytes& b, std::size_t at, const std::string& s) { std::memcpy(b.data() + at, s.data(), s.size()); }

// A container laid out by hand from the byte table: header, settings with
// distinctive values, and a data part holding an image of RTF text.
inline Bytes handContainer(const std::string& rtf, std::int32_t version = 1) {
    // The data part is eight leading bytes followed by the RTF: a text of 17 characters gives 25
    // bytes.
    Bytes data(8 + rtf.size());
    const std::uint8_t image[8] = {'Z', 'W', 'P', 'I', 1, 0, 3, 0};
    std::memcpy(data.data(), image, 8);
    std::memcpy(data.data() + 8, rtf.data(), rtf.size());
    // Starts zeroed, so bytes not set below read as 0. The settings begin at 24, hence the 24 + n
    // offsets.
    Bytes b(680, 0);
    putText(b, 0, "TEXTORA__DOC");
    put32(b, 12, version);
    // The data offset must equal the size of b before the data is appended; a test damages the
    // image by overwriting byte 680.
    put32(b, 16, 680);
    put32(b, 20, static_cast<std::int32_t>(data.size()));
    put32(b, 24 + 0, 0x41);                  // DocType
    put32(b, 24 + 4, 3);                     // store format
    // 14 characters and 36 blanks fill the 50 bytes from 8 up to the next field at 58.
    putText(b, 24 + 8, std::string("Bauherrenbrief") + std::string(36, ' '));
    putText(b, 24 + 58, std::string(256, ' '));
    putText(b, 24 + 314, std::string(30, ' ')); // no password
    const std::int32_t longs[] = {250, 210, 160, 270, 2970, 2100, 110, 120, 130, 140, 2};
    // Eleven values of four bytes run from 344 to 387, so the next field starts at 388.
    for (int i = 0; i < 11; ++i) put32(b, 24 + 344 + 4 * i, longs[i]);
    put16(b, 24 + 388, -1);                  // HFFirstPageDifferent
    put32(b, 24 + 392, 0);                   // view mode normal
    put16(b, 24 + 396, 150);                 // zoom
    put16(b, 24 + 398, 1);                   // field mode: names
    put16(b, 24 + 400, -1);                  // read-only
    putText(b, 24 + 402, "ADR-0815            ");
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

class TextoraDokTest : public forms::FormsTest {
protected:
    // The body runs once all members exist, so form, host and document are already connected when
    // the form loads. Locale and clock are fixed because tests compare exact texts such as
    // 16.12.2026 09:30.
    TextoraDokTest() {
        base::setLocale("de_AT");
        base::setFixedClock(base::DateSerial(2026, 12, 16) + base::TimeSerial(9, 30, 5), 1000);
        forms::Load(form);
        dok.User = "Bauleiter Huber";
        dok.AppName = "Zelm Custra";
    }
    // Unloads while the members are still alive, and releases the clock so that the fixed time
    // does not reach the next test.
    ~TextoraDokTest() override {
        forms::Unload(form);
        base::clearFixedClock();
    }
    std::string file(const std::string& name) const { return tmp / name; }
    Bytes bytesOf(const std::string& path) const {
        std::string s = base::test::readFile(path);
        return Bytes(s.begin(), s.end());
    }
    void writeBytes(const std::string& path, const Bytes& b) const {
        base::test::writeFile(path, std::string(b.begin(), b.end()));
    }
    // A compound file with the given streams, made by the compound-file layer.
    std::string compound(const std::string& name, std::vector<std::pair<std::string, Bytes>> streams) const {
        cfb::CompoundWriter w;
        for (auto& [n, data] : streams) w.addStream(n, data);
        const std::string p = file(name);
        writeBytes(p, w.finish());
        return p;
    }

    base::test::TempFolder tmp;
    // The order of declaration matters: host refers to form.Txt and dok is built on host, and
    // destruction runs the other way round.
    EditorForm form;
    Host host{form.Txt};
    TextoraDok dok{host};
};

} // namespace doktest
