// FileSearch: searches a folder tree for files whose names match a pattern
// and, when a search text is given, whose contents hold every word of it
// within one 16 KB block. The search runs on a worker thread; its reports
// arrive as events on the thread that created the object, from the
// object's hidden window, once that thread runs its event loop.
//
// One search per process, shared by every object: a start while a search
// runs stops that search and waits for its worker first (no thread is ever
// killed). Reports go to the window of the most recently created object.
//
// Texts: folder and pattern are paths of this system (UTF-8) of fewer than
// 260 bytes; the search text becomes 8-bit text (each character U+0000 to
// U+00FF the byte of that value) of fewer than 256 bytes. Longer input is
// refused (result 0), never cut into another path. A word holding a
// character above U+00FF has no 8-bit form and matches no file.
//
// Words: the text split at blanks (character 32 only). Without bit 1 of
// Attributes letters compare without case, umlauts included (A-Z and the
// 8-bit capitals with their small letters, as the address search folds
// them; ß has no capital); with bit 1 every byte exactly. A file's text is
// read as a text document holds it: RTF escapes of characters ("\'fc",
// "\u252\'fc") count as the characters, so the blocks overlap by twelve
// bytes per character of the longest word. Bit 0 searches the
// subfolders too: those matching the pattern in the walk, then every other
// subfolder (each folder once).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comlet {

// The events of FileSearch, as an observer interface: override what is
// handled and subscribe. Events are fired on the creating thread, to every
// subscriber in subscription order.
class FileSearchEvents {
public:
    virtual ~FileSearchEvents() = default;
    virtual void OnSearchFinished() {}
    // FilePath: the folder as the worker holds it (the start folder as
    // given, subfolders joined with "/"); FileDateTime: the last write time
    // in the user's short date and time formats.
    virtual void OnFileMatch(const std::string& FilePath, const std::string& FileName,
                             const std::string& FileDateTime, std::int32_t FileSizeLow, std::int32_t FileSizeHigh,
                             std::int32_t FileAttributes) {}
    virtual void OnSearchDirChanged(const std::string& SearchDir) {}
};

class FileSearch {
public:
    // Creates the hidden window "MyFileSearchInterfaceWindow" and makes it
    // the target of the process's search.
    FileSearch();
    // Stops a running search (as StopSearch), destroys the window and
    // forgets the subscribers.
    ~FileSearch();
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;

    // 1 when the worker was started; 0 for over-long input (see above) or
    // when no thread could be made (no event follows then).
    std::int32_t StartFullTextSearch(const std::string& SearchPath, const std::string& SearchPattern,
                                     const std::string& SearchText, std::int32_t Attributes);
    // Clears the run flag and waits for the worker: 1 when a search was
    // running, else 0. OnSearchFinished still follows a stop.
    std::int32_t StopSearch();
    // 1 from a start until its end was handled or it was stopped.
    std::int32_t IsSearching() const;

    void subscribe(FileSearchEvents* sink);
    void unsubscribe(FileSearchEvents* sink);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace comlet
