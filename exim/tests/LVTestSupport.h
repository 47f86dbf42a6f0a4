// Shared by the tests of the bill of quantities: a .PLV laid out by hand
// (header record, 39 zero header records, the positions) and runs of kind
// 100 over a text file.
#pragma once

#include "EximTestSupport.h"

namespace eximtest {

class LVTest : public eximtest::EximTest {
protected:
    std::string plv() const { return dir + "P1.PLV"; }
    std::string plt() const { return dir + "P1.PLT"; }
    std::string datei() const { return dir + "LV.TXT"; }
    std::string res(int n) const { return lang::Sprache().ResS(n); }
    // Header record (last record, first record 41, version 400, length
    // 384), 39 zero header records, then the positions.
    void writeLV(const std::vector<std::string>& positionen)
    {
        std::string f = le32(40 + std::int32_t(positionen.size())) + le32(41) + le16(400) + le16(384);
        f.resize(40u * 384u, '\0');
        for (const auto& p : positionen)
            f += p;
        writeFile(plv(), f);
    }
    // A new position record as the initialiser leaves it: NUL bytes, the
    // texts blank; then OZ, short text and unit.
    static std::string leer()
    {
        std::string r(384, '\0');
        const std::pair<int, int> texte[] = {{0, 2},  {6, 14}, {20, 43}, {63, 1}, {64, 2},  {66, 1},
                                             {67, 4}, {71, 2}, {73, 2},  {75, 2}, {77, 6},  {83, 7},
                                             {90, 6}, {96, 1}, {99, 1},  {108, 1}, {213, 4}, {353, 1}};
        for (auto [o, w] : texte)
            r.replace(std::size_t(o), std::size_t(w), std::string(std::size_t(w), ' '));
        return r;
    }
    static std::string position(const std::string& oz, const std::string& kurz, const std::string& eh = "")
    {
        std::string r = leer();
        r.replace(6, 14, pad(oz, 14));
        r.replace(20, 43, pad(kurz, 43));
        r.replace(67, 4, pad(eh, 4));
        return r;
    }
    std::string record(std::int32_t n) const { return readFile(plv()).substr(std::size_t(n - 1) * 384, 384); }
    void importiere(const std::string& text, const std::vector<std::string>& zeilen, exim::ImportOptionen o,
                    bool fertig = true)
    {
        writeFile(datei(), text);
        auto& l = neuerLauf(100, 0, datei(), zeilen);
        if (fertig)
            ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        l.ExImDurchfuehren(o);
    }
};

} // namespace eximtest
