// The object queries on a word-processor control's window: one message
// fills the object-information record, each export returns one field.
#include "native/utilor/Utilor.h"

#include "platform/forms/Runtime.h"

#include <cstring>

namespace {

constexpr forms::UINT kMsgObjectInfo = 1235;
constexpr forms::UINT kMsgHeaderOrFooter = 1290;
constexpr std::uint16_t kRequestWord = 702;

#pragma pack(push, 1)
// Packing to one byte leaves no padding, so the offsets are fixed: the two 16-bit words take 4
// bytes, the five 32-bit values 20 and the reserved tail 36, together the 60 asserted below.
struct ObjectInfo {
    std::uint16_t request;
    std::uint16_t embedMode;
    std::int32_t textPos;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::uint8_t reserved[36];
};
#pragma pack(pop)
static_assert(sizeof(ObjectInfo) == 60);

// The record the control filled; false when it did not answer.
bool askObject(int32_t window, int32_t objectId, ObjectInfo& info)
{
    std::memset(&info, 0, sizeof info);
    // The same record carries the request out and the answer back, so this word is set after the
    // clearing, which would otherwise wipe it.
    info.request = kRequestWord;
    // SendMessage returns only once the message is handled, so the record may live on the caller's
    // stack.
    return forms::SendMessage(window, kMsgObjectInfo, static_cast<forms::WPARAM>(objectId),
                              reinterpret_cast<forms::LPARAM>(&info)) != 0;
}

template <class F>
int32_t objectField(int32_t window, int32_t objectId, F field)
{
    ObjectInfo info;
    // The field is read only after a nonzero answer; otherwise the export returns -1.
    return askObject(window, objectId, info) ? field(info) : -1;
}

} // namespace

extern "C" {

int32_t GetObjSizeX(int32_t window, int32_t objectId)
{
    return objectField(window, objectId, [](const ObjectInfo& i) { return i.width; });
}

int32_t GetObjSizeY(int32_t window, int32_t objectId)
{
    return objectField(window, objectId, [](const ObjectInfo& i) { return i.height; });
}

int32_t GetObjPosX(int32_t window, int32_t objectId)
{
    return objectField(window, objectId, [](const ObjectInfo& i) { return i.x; });
}

int32_t GetObjPosY(int32_t window, int32_t objectId)
{
    return objectField(window, objectId, [](const ObjectInfo& i) { return i.y; });
}

int32_t GetObjTxtPos(int32_t window, int32_t objectId)
{
    return objectField(window, objectId, [](const ObjectInfo& i) { return i.textPos; });
}

int32_t GetObjEmbedMode(int32_t window, int32_t objectId)
{
    // Widening from unsigned 16 bits gives 0 to 65535, so a real mode never equals the -1 for no
    // answer.
    return objectField(window, objectId, [](const ObjectInfo& i) { return static_cast<int32_t>(i.embedMode); });
}

int32_t IsHeaderOrFooter(int32_t window)
{
    return static_cast<int32_t>(forms::SendMessage(window, kMsgHeaderOrFooter, 0, 0));
}

} // extern "C"
