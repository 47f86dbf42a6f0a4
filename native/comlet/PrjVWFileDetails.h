// PrjVWFileDetails: for every item of a list view, reads the head of the
// file project folder + item text + extension (joined without separators)
// on a worker thread and reports designation, trade, status, number of
// positions and the file's date as an event on the creating thread.
//
// The file head (first 768 bytes; offsets from the start of the file):
//   0    4   i32 last record number: PosAnzahl = value - 40 from 41, else 0
//   396  43  designation (Bezeichnung), 8-bit, blank-padded
//   482  15  trade (Gewerk)
//   729  25  status (Status)
// Each text loses its trailing bytes of value 0 to 32. A file shorter than
// 768 bytes reads as if NUL followed: the fields past its end are empty.
//
// The item texts are taken from the list view when the reader starts (the
// worker touches no window). One reader per process: a start while one
// runs stops that reader and waits for it first; no thread is ever killed.
// A project path of 261 bytes or more, or an extension of 35 or more, is
// refused (result 0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace comlet {

class PrjVWFileDetailsEvents {
public:
    virtual ~PrjVWFileDetailsEvents() = default;
    // Index: the item's position from 0; Datum: "dd.mm.yyyy  hh:mm" of the
    // last write in local time.
    virtual void OnFileDetails(std::int32_t Index, const std::string& Bezeichnung, const std::string& Gewerk,
                               const std::string& Status, std::int32_t PosAnzahl, const std::string& Datum) {}
    virtual void OnSearchFinished() {}
};

class PrjVWFileDetails {
public:
    // Creates the hidden window "MyPrjVWFileDetailsWindow", the target of
    // the process's reader.
    PrjVWFileDetails();
    // Stops a running reader (as Stop), destroys the window and forgets the
    // subscribers.
    ~PrjVWFileDetails();
    PrjVWFileDetails(const PrjVWFileDetails&) = delete;
    PrjVWFileDetails& operator=(const PrjVWFileDetails&) = delete;

    // 1 when the worker was started; 0 for list view 0, over-long input or
    // no thread.
    std::int32_t Start(const std::string& PrjPath, const std::string& FileExtension, std::int32_t hWndListView);
    // When a worker is held (running or ended by itself): clears the run
    // flag, waits for it and forgets it, 1; otherwise 0.
    std::int32_t Stop();

    void subscribe(PrjVWFileDetailsEvents* sink);
    void unsubscribe(PrjVWFileDetailsEvents* sink);

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace comlet
