/*
 * Translates between the names of the chart's interface members and their dispatch ids, from one
 * constant table that also lists the events. Both lookups walk the table from the top, stop at the
 * first hit and pass over events, because event ids overlap property ids. The table is handed out
 * whole as well, events included, so a reader of it has to look at an entry's kind before using
 * its id. Nothing here changes at run time, so the calls need no particular order.
 */
#include "controls/plantrel/Dispatch.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace plantrel {
namespace {

using enum MemberKind;

// An id identifies a member only together with its kind: 2 is the property LinkMode and also the
// event OnVScroll, 6 is ShowQuickInfo and also OnBeziehungenCalced. Properties and methods share
// one number range, so a new one needs an id and a name that neither group uses yet; the lookups
// return the first hit and would hide a second. The position of an entry has no other effect.
constexpr std::array kTable{
    // properties
    DispatchEntry{"ShowLinkDialog", 1, Property},
    DispatchEntry{"LinkMode", 2, Property},
    DispatchEntry{"AutoScrollSize", 5, Property},
    DispatchEntry{"ShowQuickInfo", 6, Property},
    DispatchEntry{"ShowRaster", 7, Property},
    DispatchEntry{"TagesBreite", 8, Property},
    DispatchEntry{"TaskHoehe", 9, Property},
    DispatchEntry{"Task2TaskAbstand", 10, Property},
    DispatchEntry{"ShowWeekend", 12, Property},
    DispatchEntry{"CenterBalken", 13, Property},
    DispatchEntry{"BackColor", 15, Property},
    DispatchEntry{"ShowBeziehungen", 17, Property},
    DispatchEntry{"NumRows", 19, Property},
    DispatchEntry{"AutoRedraw", 20, Property},
    DispatchEntry{"EnableChild", 26, Property},
    DispatchEntry{"EnableMouse", 27, Property},
    DispatchEntry{"ScrollBars", 28, Property},
    DispatchEntry{"ControlMode", 29, Property},
    DispatchEntry{"ShowText", 30, Property},
    DispatchEntry{"NumTasks", 31, Property},
    DispatchEntry{"WeekendDefaultColor", 36, Property},
    DispatchEntry{"WeekendDefaultPattern", 37, Property},
    DispatchEntry{"ProjectStart", 39, Property},
    DispatchEntry{"ProjectFinish", 40, Property},
    DispatchEntry{"TaskBezeichnung", 146, Property},
    DispatchEntry{"FBd", 147, Property},
    DispatchEntry{"FEd", 148, Property},
    DispatchEntry{"Dauer", 151, Property},
    DispatchEntry{"FS", 152, Property},
    DispatchEntry{"Farbe", 153, Property},
    DispatchEntry{"Muster", 154, Property},
    DispatchEntry{"IsMileStone", 155, Property},
    DispatchEntry{"TaskNr", 156, Property},
    DispatchEntry{"ZNr", 157, Property},
    DispatchEntry{"TaskCaption", 160, Property},
    DispatchEntry{"hWnd", -515, Property},
    // methods
    DispatchEntry{"SetDateTime", 45, Method},
    DispatchEntry{"ScrollVertTo", 48, Method},
    DispatchEntry{"RemoveAllTasks", 49, Method},
    DispatchEntry{"RemoveTask", 50, Method},
    DispatchEntry{"RemoveBeziehung", 55, Method},
    DispatchEntry{"RemoveAllBeziehungen", 56, Method},
    DispatchEntry{"SetDrawingTool", 57, Method},
    DispatchEntry{"SetDrawingMode", 58, Method},
    DispatchEntry{"RemoveDrawingObject", 59, Method},
    DispatchEntry{"RemoveAllDrawingObjects", 60, Method},
    DispatchEntry{"Redraw", 61, Method},
    DispatchEntry{"GetNumBeziehungen", 62, Method},
    DispatchEntry{"SetDrawingObjectZOrder", 63, Method},
    DispatchEntry{"SetDrawingObjectPos", 64, Method},
    DispatchEntry{"BeginPrinting", 65, Method},
    DispatchEntry{"GetRight", 70, Method},
    DispatchEntry{"GetVorg2Task", 73, Method},
    DispatchEntry{"EditBeziehung", 74, Method},
    DispatchEntry{"FillWithPattern", 75, Method},
    DispatchEntry{"SetTextAttribute", 82, Method},
    DispatchEntry{"GetMinBauBeginnMaxBauEnde", 83, Method},
    DispatchEntry{"GetTextAttribute", 84, Method},
    DispatchEntry{"SetImage", 85, Method},
    DispatchEntry{"GetDrawingObjects", 86, Method},
    DispatchEntry{"GetDrawObjBufferSize", 87, Method},
    DispatchEntry{"SetDrawingObjects", 88, Method},
    DispatchEntry{"EditDrawingObject", 89, Method},
    DispatchEntry{"GetLinks", 92, Method},
    DispatchEntry{"SetLinks", 93, Method},
    DispatchEntry{"GetLinksBufferSize", 94, Method},
    DispatchEntry{"SetChildPlantrelHWnd", 97, Method},
    DispatchEntry{"AddTask", 98, Method},
    DispatchEntry{"RemoveLine", 99, Method},
    DispatchEntry{"InsertLine", 100, Method},
    DispatchEntry{"GetTaskData2Link", 101, Method},
    DispatchEntry{"DuplicateTask", 102, Method},
    DispatchEntry{"MoveTask", 103, Method},
    DispatchEntry{"SetZeitleiste", 108, Method},
    DispatchEntry{"AddBeziehung", 109, Method},
    DispatchEntry{"ApplyTextToAll", 111, Method},
    DispatchEntry{"GetTaskNrToIndex", 112, Method},
    DispatchEntry{"InitControl", 113, Method},
    DispatchEntry{"EnterSplitMode", 114, Method},
    DispatchEntry{"GetNumSubTasks", 115, Method},
    DispatchEntry{"GetSubTaskData", 116, Method},
    DispatchEntry{"SetSubTaskData", 117, Method},
    DispatchEntry{"RecalcBeziehungen", 124, Method},
    DispatchEntry{"GetSubTaskStartDate", 141, Method},
    DispatchEntry{"GetSubTaskEndDate", 142, Method},
    // events
    DispatchEntry{"OnVScroll", 2, Event},
    DispatchEntry{"OnRasterChanged", 3, Event},
    DispatchEntry{"OnTaskRButtonUp", 4, Event},
    DispatchEntry{"OnBeziehungenCalced", 6, Event},
    DispatchEntry{"OnTextfeldAdded", 7, Event},
    DispatchEntry{"OnTaskPosChanged", 9, Event},
    DispatchEntry{"OnNewTask", 10, Event},
    DispatchEntry{"OnImageAdded", 11, Event},
    DispatchEntry{"OnDrawObjectRButtonUp", 12, Event},
    DispatchEntry{"OnNewBauEnde", 13, Event},
    DispatchEntry{"OnValidateOperation", 14, Event},
    DispatchEntry{"OnEndSplitMode", 15, Event},
};

// Ignores case, so "redraw" and "REDRAW" both match "Redraw". std::tolower follows the C locale,
// which matters only for characters outside ASCII; the names in the table have none.
bool sameName(std::string_view a, std::string_view b)
{
    // The sizes have to be compared first: this form of std::equal reads as many characters of b
    // as a has. The casts are needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// The span points at static storage, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const DispatchEntry> dispatchTable() { return kTable; }

std::optional<std::int32_t> dispidOf(std::string_view name)
{
    // Asking for "OnVScroll" gives no id. Returning its 2 would make a host call LinkMode instead.
    for (const auto& e : kTable)
        if (e.kind != Event && sameName(e.name, name))
            return e.dispid;
    return std::nullopt;
}

std::string_view memberName(std::int32_t dispid)
{
    // Id 2 therefore gives "LinkMode", while 3, which only an event uses, gives the empty name.
    for (const auto& e : kTable)
        if (e.kind != Event && e.dispid == dispid)
            return e.name;
    // The empty view has a null data pointer, so test it by its size instead of passing data() on
    // as a C string.
    return {};
}

} // namespace plantrel
