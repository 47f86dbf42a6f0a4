// Shared by the record-engine tests: a temporary folder per test, a fixed
// clock, scripted answers for the engine's dialogs, and raw byte access to
// files, so that results are judged from the file and not by the engine.
#pragma once

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "core/EngineDialogs.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/testing/Bytes.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/files/FileNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace enginetest {

// Records every dialog the engine shows and answers error dialogs from a
// script (cancel when the script is empty).
class ScriptedDialogs : public core::EngineDialogs {
public:
    std::vector<core::EngineErrorReport> errors;
    std::deque<int16_t> errorAnswers;
    struct Msg {
        int32_t title;
        int32_t text;
        int16_t options;
        std::vector<std::string> fields;
    };
    std::vector<Msg> myMsgs;
    struct Box {
        std::string text;
        int16_t options;
        std::string title;
    };
    std::vector<Box> boxes;
    int busyOn = 0;

    int16_t errorDialog(const core::EngineErrorReport& r) override
    {
        errors.push_back(r);
        if (errorAnswers.empty())
            return core::ErrAntwAbbrechen;
        int16_t a = errorAnswers.front();
        errorAnswers.pop_front();
        return a;
    }
    int16_t myMsgBox(int32_t t, int32_t x, int16_t o, const std::vector<std::string>& f) override
    {
        myMsgs.push_back({t, x, o, f});
        return core::MsgResultOK;
    }
    int16_t msgBox(const std::string& text, int16_t o, const std::string& title) override
    {
        boxes.push_back({text, o, title});
        return core::MsgResultOK;
    }
    std::string resS(int32_t nr) override { return "T" + std::to_string(nr); }
    void setBusy(bool b) override { busyOn += b ? 1 : 0; }
};

// Closes every record channel a test left open, and every file number.
inline void closeAllChannels()
{
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        if (core::DBKanal[k].Zugriffsart != 0) {
            int16_t ch = k;
            core::DB_Close(ch, false);
        }
    files::Close();
}

// Day number 16801 is 31.12.2025 (OLE date 46022).
inline constexpr int32_t kHeute = 16801;

// Overwrites bytes of block `block` (from 1) of a block file's image at
// offset off: damage for the chain tests (128-byte blocks).
inline void blockBytesSetzen(std::string& f, int32_t block, std::size_t off, const std::string& bytes)
{
    f.replace(std::size_t(block - 1) * 128 + off, bytes.size(), bytes);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::setFixedClock(46022.5);
        core::setEngineDialogs(&dialogs);
        core::glUsr = "TESTER";
    }
    void TearDown() override
    {
        closeAllChannels();
        core::setEngineDialogs(nullptr);
        base::clearFixedClock();
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    static std::string readFile(const std::string& p) { return base::test::readFile(p); }
    static void writeFile(const std::string& p, const std::string& bytes) { base::test::writeFile(p, bytes); }
    static int32_t i32(const std::string& b, std::size_t off) { return base::test::i32(b, off); }
    static int16_t i16(const std::string& b, std::size_t off) { return base::test::i16(b, off); }
    static std::string le32(int32_t v) { return base::test::le32(v); }
    static std::string le16(int16_t v) { return base::test::le16(v); }
    // A record file made byte by byte: header (last record, F, version 400,
    // L) in record 1, zero header block, then the given records.
    static std::string makeFile(int32_t F, int16_t L, const std::vector<std::string>& records)
    {
        std::string b(std::size_t(F - 1) * std::size_t(L), '\0');
        std::string h = le32(F - 1 + int32_t(records.size())) + le32(F) + le16(400) + le16(L);
        b.replace(0, h.size(), h);
        for (const std::string& r : records) {
            std::string rec = r;
            rec.resize(std::size_t(L), '\0');
            b += rec;
        }
        return b;
    }
    static std::string pad(std::string s, std::size_t n)
    {
        s.resize(n, ' ');
        return s;
    }

    int16_t open(const std::string& name, int16_t mode, int32_t& last, bool& wasOpen)
    {
        std::string n = path(name);
        int16_t ch = 0;
        core::DB_Open(n, mode, ch, last, wasOpen);
        return ch;
    }

    base::test::TempFolder temp{"engine"};
    std::filesystem::path dir{temp.path()};
    ScriptedDialogs dialogs;
};

} // namespace enginetest
