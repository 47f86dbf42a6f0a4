// Opening the document manager's entries by their kind: an own text
// document goes to a new editor through a text-document client that stays
// in the manager's collection of editors, a saved print document (".zdd")
// to a new preview of the print server, every other file to the program the
// desktop associates with it (xdg-open, started without a shell).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace documents {

class TXAllgCls;
class TextoraSavedTarget;

// True for the extensions ".ZTD", ".DBRE", ".ZTV", ".DBLV" and ".SGTD" in
// any case; the extension starts at the last dot after the last "/" that is
// not the name's first character.
bool IsValidTextoraFile(const std::string& path);

class TXDokuEditoren {
public:
    // target: the manager told after each save (may be null).
    explicit TXDokuEditoren(std::shared_ptr<TextoraSavedTarget> target);
    ~TXDokuEditoren();

    // The folder the manager shows (nullopt: none, nothing opens as text).
    void setCurrentFolder(std::optional<std::string> folder) { currentFolder_ = std::move(folder); }
    // 1 in plan-project mode: the editors hide the text-block item (1024).
    void setAktion(std::int16_t a) { aktion_ = a; }

    // all: every path of selected in order; else only focused (none: nothing).
    // The result is the desktop's answer when the single entry went to it,
    // else 0. A file the desktop fails to open is named in a message.
    std::int32_t OpenSelectedDocuments(bool all, const std::vector<std::string>& selected,
                                       const std::optional<std::string>& focused);
    void OpenTextDocument(const std::string& path);
    void OpenPrintDocument(const std::string& path);

    // The clients opened so far; each Index is its position from 1.
    const std::vector<std::shared_ptr<TXAllgCls>>& m_TxEditors() const noexcept { return editors_; }
    // Adds a client whose editor the manager opened: its Index becomes the
    // new count, and it tells the manager of its saves.
    void keep(const std::shared_ptr<TXAllgCls>& client);
    // Releases the collection (the window's unload).
    void clear() { editors_.clear(); }

private:
    std::int32_t open(const std::string& path);
    std::shared_ptr<TextoraSavedTarget> target_;
    std::optional<std::string> currentFolder_;
    std::int16_t aktion_ = 0;
    std::vector<std::shared_ptr<TXAllgCls>> editors_;
};

} // namespace documents
