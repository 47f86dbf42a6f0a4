// Frames and values laid out by hand from the byte tables, and damaged
// frames refused.
#include "platform/com/Frame.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the wire format in both directions: values and frames are encoded and compared with byte
// lists written out by hand, then decoded again and compared field by field. Encoding yields a
// four-byte little-endian length followed by the body, while decoding takes the body alone, so the
// tests step over the first four bytes. Table-driven tests name the running case in a trace, and
// refused input is expected to surface as a runtime error rather than as a half-filled frame.
TEST(Frame, CallLaidOutByHand)
{
    // call id 7 to object 1, dispid 84 get, one by-reference Long 5 and one missing argument
    const Bytes expected = {
        0x16, 0, 0, 0,           // length 22
        1,                       // call
        7, 0, 0, 0,              // call id
        1, 0, 0, 0,              // object 1
        84, 0, 0, 0,             // dispid 84
        2,                       // get
        2,                       // two arguments
        1, 3, 5, 0, 0, 0,        // by reference, Long 5
        2,                       // missing
    };
    com::Frame f;
    f.kind = com::FrameKind::Call;
    f.callId = 7;
    f.objectId = 1;
    f.dispid = 84;
    f.invokeKind = 2;
    com::WireArg a;
    a.value = forms::WireValue::of(base::Variant(std::int32_t{5}));
    a.byRef = true;
    com::WireArg m;
    m.missing = true;
    // The order here is the order on the wire. The flag byte 1 is followed by a value, type 3 and
    // four bytes for the Long, whereas the flag byte 2 stands alone because a missing argument has
    // no value.
    f.args = {a, m};
    EXPECT_EQ(com::encodeFrame(f), expected);
    // The encoded frame is 26 bytes: four of length and 22 of body. Passing the length field along
    // would make its first byte, 0x16, the frame kind.
    const com::Frame back = com::decodeFrame(expected.data() + 4, expected.size() - 4);
    EXPECT_EQ(back.kind, com::FrameKind::Call);
    EXPECT_EQ(back.callId, 7u);
    EXPECT_EQ(back.dispid, 84);
    ASSERT_EQ(back.args.size(), 2u);
    EXPECT_TRUE(back.args[0].byRef);
    EXPECT_EQ(base::CLng(back.args[0].value.variant), 5);
    EXPECT_TRUE(back.args[1].missing);
}

TEST(Frame, ValuesOfTheNewTypesLaidOutByHand)
{
    struct Case {
        const char* name;
        forms::WireValue value;
        Bytes bytes;
    };
    // The pair gives the lower and upper bound, so the elements are 1 and 2. On the wire it
    // becomes the lower bound 1 and the count 2.
    base::Variant arr = base::Variant::array({{1, 2}});
    arr.at(1) = base::Variant(std::int16_t{3});
    arr.at(2) = base::Variant("ab");
    forms::WireValue bag = forms::WireValue::ofBytes({'C', 'P', 'B', 'G', 1, 0, 0, 0, 0, 0});
    // The same bytes are written differently by kind: a byte array starts with 0x91, a bag with
    // 0x0D, both followed by a four-byte length.
    bag.kind = forms::WireValue::Kind::Bag;
    const Case cases[] = {
        {"byte array", forms::WireValue::ofBytes({0xAA, 0x00}), {0x91, 2, 0, 0, 0, 0xAA, 0x00}},
        {"empty byte array", forms::WireValue::ofBytes({}), {0x91, 0, 0, 0, 0}},
        {"object of the writer", forms::WireValue::ofObject(9, true), {0x09, 9, 0, 0, 0, 1}},
        {"object of the reader", forms::WireValue::ofObject(2, false), {0x09, 2, 0, 0, 0, 0}},
        {"array 1 to 2", forms::WireValue::of(arr),
         {0x8C, 1, 1, 0, 0, 0, 2, 0, 0, 0, 2, 3, 0, 8, 2, 0, 0, 0, 'a', 'b'}},
        {"empty bag", bag, {0x0D, 10, 0, 0, 0, 'C', 'P', 'B', 'G', 1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out;
        forms::appendValue(out, c.value);
        EXPECT_EQ(out, c.bytes);
        // readValue starts at pos and moves it past what it read. Ending exactly at the size shows
        // that no byte was left over, which matters when several values follow one another in a
        // frame.
        std::size_t pos = 0;
        const forms::WireValue back = forms::readValue(c.bytes.data(), c.bytes.size(), pos);
        EXPECT_EQ(pos, c.bytes.size());
        EXPECT_EQ(back.kind, c.value.kind);
        EXPECT_EQ(back.bytes, c.value.bytes);
        EXPECT_EQ(back.objectId, c.value.objectId);
        EXPECT_EQ(back.objectOfWriter, c.value.objectOfWriter);
        EXPECT_TRUE(back.variant.sameAs(c.value.variant));
    }
}

TEST(Frame, TwoDimensionalArrayKeepsBoundsAndOrder)
{
    // The bounds 0 to 1 and 5 to 5 go out as lower 0, count 2 and lower 5, count 1, giving two
    // elements. Unlike 1 to 2, these bounds tell a count from an upper bound.
    base::Variant a = base::Variant::array({{0, 1}, {5, 5}});
    a.at(0, 5) = base::Variant(std::int32_t{1});
    a.at(1, 5) = base::Variant(true);
    Bytes out;
    forms::appendValue(out, forms::WireValue::of(a));
    const Bytes expected = {0x8C, 2, 0, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0,
                            3, 1, 0, 0, 0, 11, 0xFF, 0xFF};
    EXPECT_EQ(out, expected);
    std::size_t pos = 0;
    EXPECT_TRUE(forms::readValue(out.data(), out.size(), pos).variant.sameAs(a));
}

TEST(Frame, DamagedFramesAreRefused)
{
    struct Case {
        const char* name;
        Bytes body; // after the length field
    };
    const Case cases[] = {
        {"empty", {}},
        {"unknown kind", {9, 1, 0, 0, 0}},
        {"call cut short", {1, 1, 0, 0, 0, 1, 0, 0}},
        {"invoke kind 3", {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 3, 0}},
        {"too many arguments", {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 33}},
        {"argument flags 4", {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 4}},
        {"text longer than the frame", {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 8, 9, 0, 0, 0, 'a'}},
        {"byte array longer than the frame", {2, 1, 0, 0, 0, 0x91, 0xFF, 0xFF, 0xFF, 0x00}},
        {"array count beyond the bytes", {2, 1, 0, 0, 0, 0x8C, 1, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0}},
        {"array of three dimensions", {2, 1, 0, 0, 0, 0x8C, 3}},
        {"object owner 2", {2, 1, 0, 0, 0, 0x09, 1, 0, 0, 0, 2, 0}},
        {"reply position beyond the arguments", {2, 1, 0, 0, 0, 0, 1, 40, 0}},
        {"release of no references", {5, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"bytes after the end", {5, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"error text beyond 65535", {3, 1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1, 0}},
        {"damaged bag", {2, 1, 0, 0, 0, 0x0D, 4, 0, 0, 0, 'X', 'P', 'B', 'G', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception is caught by hand because its number is checked too: damage of every kind
        // listed must give 481. An accepted frame is recorded as a failure and the loop goes on
        // with the next case.
        try {
            com::decodeFrame(c.body.data(), c.body.size());
            ADD_FAILURE() << "accepted";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 481);
        }
    }
}

TEST(Frame, LengthFieldBounds)
{
    struct Case {
        std::uint32_t length;
        bool ok;
    };
    // Five bytes are the least a frame can have, one for the kind and four for the call id. The
    // upper limit itself is still accepted.
    const Case cases[] = {{0, false}, {4, false}, {5, true}, {com::kMaxFrame, true}, {com::kMaxFrame + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::uint8_t h[4];
        // The copy uses the machine's own byte order, so it matches the little-endian field on a
        // little-endian machine.
        std::memcpy(h, &c.length, 4);
        if (c.ok)
            EXPECT_EQ(com::frameLength(h), c.length);
        else
            EXPECT_THROW(com::frameLength(h), base::RuntimeError);
    }
}

TEST(Frame, ReplyAndErrorRoundTrip)
{
    com::Frame r;
    r.kind = com::FrameKind::Reply;
    r.callId = 3;
    r.result = forms::WireValue::of(base::Variant("x"));
    // An out argument pairs an argument position with its new value; the negative number also
    // checks that the sign survives.
    r.outArgs.emplace_back(1, forms::WireValue::of(base::Variant(std::int32_t{-2})));
    const Bytes rb = com::encodeFrame(r);
    const com::Frame r2 = com::decodeFrame(rb.data() + 4, rb.size() - 4);
    // Stops the test here on a wrong count, since the next lines index the first element.
    ASSERT_EQ(r2.outArgs.size(), 1u);
    EXPECT_EQ(r2.outArgs[0].first, 1);
    EXPECT_EQ(base::CLng(r2.outArgs[0].second.variant), -2);
    EXPECT_EQ(r2.result.variant.stringValue(), "x");

    com::Frame e;
    e.kind = com::FrameKind::Error;
    e.callId = 4;
    e.errorNumber = 380;
    // The umlaut takes two bytes in UTF-8, so a text length counted in characters would lose the
    // end of the description.
    e.description = "Ungültiger Eigenschaftswert";
    const Bytes eb = com::encodeFrame(e);
    const com::Frame e2 = com::decodeFrame(eb.data() + 4, eb.size() - 4);
    EXPECT_EQ(e2.errorNumber, 380);
    EXPECT_EQ(e2.description, "Ungültiger Eigenschaftswert");
}

} // namespace
