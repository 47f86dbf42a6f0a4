// TXDokSucheFrm ("Nach Dateien suchen"): the document manager's search
// window. It searches a folder (optionally with its sub-folders) for files
// whose names match a mask and whose contents hold every word of a text,
// through the file search of the COM module on its worker thread; each
// report arrives on this window's thread and becomes one grid row. On the
// selected row the user opens the file, copies it to the manager's
// internal clipboard, shows its properties or opens its folder.
//
// States: idle (Cmd(1) enabled, Cmd(2) disabled, default pointer) and
// searching (the reverse, arrow with hourglass); a start makes it
// searching, the end report and the cancel button idle.
//
// Fields longer than the search takes (folder and mask 259 bytes, text 255)
// are refused with message 25590, never cut.
#pragma once

#include "controls/widgora/YQLabel.h"
#include "native/comlet/FileSearch.h"
#include "platform/comctl/Panel3D.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <memory>
#include <string>

namespace documents {

class TXDokuVwFrm;

class TXDokSucheFrm : public forms::Form, public comlet::FileSearchEvents {
public:
    TXDokSucheFrm();
    ~TXDokSucheFrm() override;

    // The folder to search, with a closing "/" added when missing.
    void SearchDirectory(const std::string& folder);
    const std::string& SearchDirectory() const { return m_SearchDirectory; }
    void SetTxDokuVwFrm(TXDokuVwFrm* manager) { m_TxDokuVwFrm = manager; }

    comctl::ToolBar Toolbar{this, "Toolbar", {0, 0, 9600, 390}};
    comctl::Panel3D SearchPanel{this, "SearchPanel", {0, 390, 3960, 4500}};
    forms::ControlArray<widgora::YQLabel> L{&SearchPanel, "L"};
    forms::ControlArray<forms::TextBox> txt{&SearchPanel, "txt"};
    forms::ControlArray<forms::CommandButton> Cmd{&SearchPanel, "Cmd"};
    forms::ControlArray<forms::CheckBox> Chk{&SearchPanel, "Chk"};
    forms::PictureBox VSplitter{this, "VSplitter", {3960, 390, 40, 4500}};
    grid::Spread Spread{this, "Spread", {4000, 390, 5600, 4500}};
    comctl::StatusBar StatusBar{this, "StatusBar", {0, 4890, 9600, 300}};
    forms::Menu menuDatei{this, "menuDatei", "&Datei"};
    forms::ControlArray<forms::Menu> menDatei{this, "menDatei"};

    // Reports of the search.
    void OnSearchDirChanged(const std::string& SearchDir) override;
    void OnFileMatch(const std::string& FilePath, const std::string& FileName, const std::string& FileDateTime,
                     std::int32_t FileSizeLow, std::int32_t FileSizeHigh, std::int32_t FileAttributes) override;
    void OnSearchFinished() override;

    void SearchStartProc();
    void SearchCancelProc();
    // The header click: flips the shared direction and sorts by Col.
    void SortProc(std::int32_t Col);
    // The selected row's folder followed by its name.
    std::string GetSelectedFoundFile() const;
    void FoundFileOpenProc();
    // The selected file as a copy bag on the clipboard under the manager's
    // format, for the manager's paste.
    void FoundFileCopyProc();
    void FoundFilePropertiesProc();
    void OpenFolderProc();

    std::int32_t m_FoundCount = 0;
    // The status bar's text.
    const std::string& StatusText() const;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_KeyPress(std::int16_t& KeyAscii) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void InitSearchGrid();
    void InitSearchToolbar();
    void setStatus(const std::string& text);
    void idle();

    std::unique_ptr<comlet::FileSearch> m_FileSearch;
    std::string m_SearchDirectory;
    TXDokuVwFrm* m_TxDokuVwFrm = nullptr;
};

} // namespace documents
