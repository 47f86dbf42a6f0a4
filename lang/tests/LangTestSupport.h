// Test support of the language library: a temp program folder per test,
// language files written from entry tables, and a message-box recorder.
#pragma once

#include "lang/MessageBoxLink.h"
#include "lang/ResDatei.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace langtest {

struct Box {
    std::string prompt;
    std::int16_t style;
    std::string title;
};

// Records every box and answers with answer.
class BoxRecorder {
public:
    explicit BoxRecorder(std::int16_t answer = lang::vbOK)
    {
        old_ = lang::setMessageBoxHandler([this, answer](const std::string& p, std::int16_t s, const std::string& t) {
            boxes.push_back({p, s, t});
            return answer;
        });
    }
    ~BoxRecorder() { lang::setMessageBoxHandler(std::move(old_)); }
    std::vector<Box> boxes;

private:
    lang::MessageBoxHandler old_;
};

// A fresh folder below the system temp folder, removed at the end.
class TempFolder {
public:
    TempFolder()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "langtest-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // The folder with a trailing "/".
    std::string dir() const { return path_ + "/"; }

private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes <dir>Korvane_<language>.<ext> enciphered with keyLanguage's key.
inline void writeLanguageFile(const std::string& dir, const std::string& language, const std::string& ext,
                              const std::vector<lang::ResEintrag>& entries, const std::string& keyLanguage = {})
{
    std::string keyOf = keyLanguage.empty() ? language : keyLanguage;
    std::string content = lang::resDateiInhalt(entries, lang::sprachCodePage(language));
    writeBytes(dir + "Korvane_" + language + "." + ext,
               lang::resDateiVerschluesseln(content, lang::sprachSchluesselText(keyOf)));
}

} // namespace langtest
