// Metavue, the metafile control: it measures enhanced-metafile files in
// screen pixels and offers a recording pair (open a recording device
// context, then close it into a file). It has no properties and no events;
// hosts bind its members by DISPID and by name (Invoke).
//
// What stays true:
// - The control holds at most one recording. GetEMFHandle while one is open
//   drops the open one and starts anew; SaveMetaFileAs always closes it,
//   whether or not the file could be written.
// - No member shows a message; failures are the results -1 and 0.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace gfx {
class Canvas;
struct Rect;
} // namespace gfx

namespace metavue {

// DISPIDs of _DMetavue.
enum DispId : std::int32_t { DispGetEMFHandle = 1, DispSaveMetaFileAs = 2, DispGetEMFWidth = 3, DispGetEMFHeight = 4 };

inline constexpr const char* clsidMetavue = "{16FF2F26-087C-11D3-8A3D-0080ADA77FA7}";
inline constexpr const char* progIdMetavue = "METAVUE.MetavueCtrl.1";
inline constexpr const char* clsidMetavuePropPage = "{16FF2F27-087C-11D3-8A3D-0080ADA77FA7}";
inline constexpr const char* progIdMetavuePropPage = "METAVUE.MetavuePropPage.1";
inline constexpr const char* libIdMetavue = "{16FF2F23-087C-11D3-8A3D-0080ADA77FA7}";
inline constexpr const char* iidDMetavue = "{16FF2F24-087C-11D3-8A3D-0080ADA77FA7}";
inline constexpr const char* iidDMetavueEvents = "{16FF2F25-087C-11D3-8A3D-0080ADA77FA7}";

class CMetavueCtrl {
public:
    CMetavueCtrl();
    ~CMetavueCtrl();
    CMetavueCtrl(const CMetavueCtrl&) = delete;
    CMetavueCtrl& operator=(const CMetavueCtrl&) = delete;

    // The handle (hDC) of a new recording on the screen as reference, mapping
    // MM_TEXT, frame computed from what is drawn; 0 when it cannot be made.
    std::int32_t GetEMFHandle();
    // Closes the recording into Datei: 1 written; -1 no name, no recording or
    // the file could not be written (the old file stays then).
    std::int32_t SaveMetaFileAs(const std::string& Datei);
    // The metafile's width / height in pixels of its reference device, or from
    // its frame in screen pixels when its bounds are empty; -1 for no name or
    // a file that is not a readable enhanced metafile.
    std::int32_t GetEMFWidth(const std::string& Dateiname) const;
    std::int32_t GetEMFHeight(const std::string& Dateiname) const;
    // Whether a recording is open.
    bool isRecording() const;

    // The control's picture: white, a 3-D frame, black and light grey inner
    // fields and "EMF" / "Ctrl" at the top.
    void OnDraw(gfx::Canvas& dc, const gfx::Rect& bounds) const;

    // The dispatch table: the DISPID of a member name (any case), 0 for none.
    static std::int32_t GetIDOfName(const std::string& name);
    // Calls a member with its arguments; error 438 for an unknown DISPID or
    // name, 450 for a wrong number of arguments.
    base::Variant Invoke(std::int32_t dispId, std::span<const base::Variant> args);
    base::Variant Invoke(const std::string& name, std::span<const base::Variant> args);

private:
    struct Recording;
    std::unique_ptr<Recording> recording_;
};

// Self-registration of the control library (server path: the library
// file): 0, SELFREG_E_TYPELIB or SELFREG_E_CLASS.
std::int32_t DllRegisterServer(const std::string& serverPath);
std::int32_t DllUnregisterServer();

} // namespace metavue
