// The edit engine under an input mask. Mask language: "%" a digit, "#" a
// digit, "-" or the decimal separator, "*" any character, every other
// character a literal; there is no escape. An end cell follows the last
// position. Text always has the mask's length, with literals in place and the
// fill character in empty positions.
#pragma once

#include "controls/entrel/TextEditEngine.h"

namespace entrel {

class CMaskEditEngine : public CTextEditEngine {
public:
    // An empty mask fails (std::invalid_argument), as does a null host.
    CMaskEditEngine(EngineHost* host, bool insert, int maxLength, bool readOnly, bool useFillChar,
                    int justification, int verticalAlign, unsigned char fillChar, const std::string& mask);
    ~CMaskEditEngine() override;

    const std::string& mask() const { return mask_; }

    bool MoveRight(int shift) override;
    bool MoveLeft(int shift) override;
    int FirstEditPos() const override;
    int LastEditPos() const override;
    bool DeleteAt(int p) override;
    void SetText(const std::string& text) override;
    void SetCaret(int p) override;
    unsigned char DisplayChar(const CEditCell& cell, bool passwordView) const override;
    void SetRawData(const std::string& raw) override;
    std::string GetRawData() const override;
    void ClearInput() override;
    bool CanPaste() override;
    int NextWordPos() const override;
    int PrevWordPos() const override;

    // Rebuilds the cells from a mask; false for an empty mask.
    bool ParseMask(const std::string& mask);

private:
    bool isFieldStart(int i) const;
    std::string mask_;
};

} // namespace entrel
