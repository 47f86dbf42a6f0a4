// The object queries on a control's window: the record the control fills,
// each field by its export, the failure value of a window that does not
// answer, and the header/footer query.
#include "native/utilor/Utilor.h"

#include "platform/forms/CustomControl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A control that answers the object message for object 7 the way a
// word-processor control does, and tells where its input position is.
class ObjectControl : public forms::CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "ObjectControl"; }
    std::vector<std::uint8_t> seen; // the record as it arrived
    std::int32_t width = 0;
    std::int32_t headerOrFooter = 0;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override
    {
        if (msg == 1290)
            return wParam == 0 && lParam == 0 ? headerOrFooter : -99;
        if (msg != 1235)
            return CustomControl::WindowProc(msg, wParam, lParam);
        auto* rec = reinterpret_cast<std::uint8_t*>(lParam);
        seen.assign(rec, rec + 60);
        if (wParam != 7)
            return 0;
        const std::uint16_t embed = 65535;
        const std::int32_t fields[] = {1234, -50, 3000, width, 480};
        std::memcpy(rec + 2, &embed, 2);
        std::memcpy(rec + 4, fields, sizeof fields);
        return 1;
    }
};

class Host : public forms::Form {
public:
    Host() : Form("Host") {}
    ObjectControl Obj{this, "Obj", {0, 0, 2000, 1000}};
    forms::CommandButton Plain{this, "Plain", {0, 1200, 1000, 300}};
};

class ObjectQueries : public forms::FormsTest {
protected:
    ObjectQueries() { forms::Load(host); }
    ~ObjectQueries() override { forms::Unload(host); }
    Host host;
};

TEST_F(ObjectQueries, EachExportReadsItsFieldOfTheRecord)
{
    const std::int32_t w = host.Obj.hWnd();
    host.Obj.width = 2500;
    struct Row {
        const char* name;
        std::int32_t (*query)(std::int32_t, std::int32_t);
        std::int32_t value;
    };
    const Row rows[] = {
        {"GetObjSizeX", GetObjSizeX, 2500}, {"GetObjSizeY", GetObjSizeY, 480}, {"GetObjPosX", GetObjPosX, -50},
        {"GetObjPosY", GetObjPosY, 3000},   {"GetObjTxtPos", GetObjTxtPos, 1234},
        {"GetObjEmbedMode", GetObjEmbedMode, 65535},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.query(w, 7), r.value);
        // The request word is set and the rest cleared before sending.
        ASSERT_EQ(host.Obj.seen.size(), 60u);
        EXPECT_EQ(host.Obj.seen[0] | (host.Obj.seen[1] << 8), 702);
        for (std::size_t i = 2; i < 60; ++i)
            EXPECT_EQ(host.Obj.seen[i], 0) << i;
        // An object the control does not know, a window that does not
        // answer, and no window give the failure value.
        EXPECT_EQ(r.query(w, 8), -1);
        EXPECT_EQ(r.query(host.Plain.hWnd(), 7), -1);
        EXPECT_EQ(r.query(0, 7), -1);
    }
    // A width of 0 is an answer, not a failure.
    host.Obj.width = 0;
    EXPECT_EQ(GetObjSizeX(w, 7), 0);
}

TEST_F(ObjectQueries, HeaderOrFooterIsTheControlsAnswerUnchanged)
{
    for (std::int32_t answer : {0, 1, 4, 8}) {
        SCOPED_TRACE(answer);
        host.Obj.headerOrFooter = answer;
        EXPECT_EQ(IsHeaderOrFooter(host.Obj.hWnd()), answer);
    }
    EXPECT_EQ(IsHeaderOrFooter(host.Plain.hWnd()), 0);
}

} // namespace
