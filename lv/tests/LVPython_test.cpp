// An independent reader and writer of LV files: a Python program written
// here from the byte tables alone (struct, cp1252) reads the .PLV and .PLT
// that our code wrote, and our code reads the files that the Python writer
// made. A shared wrong offset shows as a difference on one side.
#include "lv/LVModul01.h"
#include "lv/LVSatz.h"
#include "lv/SetTexte2SS.h"

#include "lv/tests/LVTestSupport.h"

#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using lvtest::LVTest;

// read <base>: prints one line per position:
//   record|kind|oz|short|unit|long text|second language|gap rows
// write <base>: two positions with texts, second language and gap rows.
const char* const kSkript = R"PY(
import struct, sys

L, F, B = 384, 41, 128

def rtrim(b):
    return b.rstrip(b' ')

def chain(plt, start, kind, keylen):
    # 128-byte blocks: i32 count or previous, i32 next, i16 sequence,
    # kind letter, owner key, data.
    out, seq, nr = b'', 1, start
    while nr > 1:
        blk = plt[(nr - 1) * B:nr * B]
        first, nxt, s = struct.unpack_from('<iih', blk, 0)
        assert s == seq and blk[10:11] == kind, (nr, s, blk[10:11])
        out += blk[11 + keylen:]
        nr, seq = nxt, seq + 1
    return rtrim(out)

def gaps(text):
    rows, p = [], 0
    while p < len(text):
        n, = struct.unpack_from('<i', text, p)
        code = text[p + 4:p + 9].decode('cp1252').rstrip(' ')
        rows.append(code + '=' + text[p + 9:p + 9 + n].decode('cp1252'))
        p += 9 + n
    return ','.join(rows)

def read(base):
    plv = open(base + '.PLV', 'rb').read()
    plt = open(base + '.PLT', 'rb').read()
    last, = struct.unpack_from('<i', plv, 0)
    assert len(plv) >= last * L
    for r in range(F, last + 1):
        s = plv[(r - 1) * L:r * L]
        kind = s[0:2].decode('cp1252')
        oz = rtrim(s[6:20]).decode('cp1252')
        short = rtrim(s[20:63]).decode('cp1252')
        unit = rtrim(s[67:71]).decode('cp1252')
        lang, = struct.unpack_from('<i', s, 225)
        zweit, = struct.unpack_from('<i', s, 229)
        luecken, = struct.unpack_from('<i', s, 253)
        flags = s[100:108]
        status = {(0, 0): 0, (1, 0): 1, (1, 1): 2, (0, 1): 3}[((flags[2] >> 6) & 1, (flags[2] >> 7) & 1)]
        print('|'.join([str(r), kind, oz, short, unit, str(status),
                        chain(plt, lang, b'L', 14).decode('cp1252'),
                        chain(plt, zweit, b'Z', 14).decode('cp1252'),
                        gaps(chain(plt, luecken, b'\xdc', 14))]))

def header(last, first, length):
    h = struct.pack('<iihhh', last, first, 400, length, 0) + b'PYTHON' + b' ' * 40 + b'\0' * 4
    return h + b'\0' * (length - len(h))

def write(base):
    blocks = []
    def put(kind, key, text):
        key = key.encode('cp1252').ljust(14, b' ')
        data = text.encode('cp1252')
        parts = [data[i:i + 103] for i in range(0, len(data), 103)] or [b'']
        start = len(blocks) + 2
        for i, part in enumerate(parts):
            nr = start + i
            head = struct.pack('<iih', len(parts) if i == 0 else nr - 1,
                               nr + 1 if i + 1 < len(parts) else 0, i + 1)
            blocks.append(head + kind + key + part.ljust(103, b' '))
        return start
    recs = []
    for kind, oz, short, unit, status, lang, zweit, rows in [
            ('GP', '0101', 'Mauerwerk', 'm2', 2, 'Lang ' * 40 + 'Ende', 'Wall|m\u00b2|Long', []),
            ('  ', '010101', 'Wand \u00e4u\u00dfen', 'Stk', 3, 'Kurz', '', [('010GP', 'Ziegel'), ('020', '')])]:
        s = bytearray(b' ' * L)
        s[0:2] = kind.encode('cp1252')
        s[2:6] = b'\0' * 4
        s[6:20] = oz.encode('cp1252').ljust(14)
        s[20:63] = short.encode('cp1252').ljust(43)
        s[67:71] = unit.encode('cp1252').ljust(4)
        s[97:99] = b'\0\0'
        flags = bytearray(8)
        flags[2] = {0: 0, 1: 0x40, 2: 0xC0, 3: 0x80}[status]
        s[100:108] = flags
        s[109:213] = b'\0' * 104
        s[217:360] = b'\0' * 143
        s[360:384] = b'\0' * 24
        struct.pack_into('<i', s, 225, put(b'L', oz, lang))
        struct.pack_into('<i', s, 229, put(b'Z', oz, zweit) if zweit else 0)
        if rows:
            t = b''.join(struct.pack('<i', len(v.encode('cp1252'))) + c.encode('cp1252').ljust(5) +
                         v.encode('cp1252') for c, v in rows)
            struct.pack_into('<i', s, 253, put(b'\xdc', oz, t.decode('cp1252')))
        recs.append(bytes(s))
    with open(base + '.PLV', 'wb') as f:
        f.write(header(40 + len(recs), 41, L) + b'\0' * (39 * L) + b''.join(recs))
    with open(base + '.PLT', 'wb') as f:
        f.write(header(len(blocks) + 1, 2, B)[:B] + b''.join(blocks))

{'read': read, 'write': write}[sys.argv[1]](sys.argv[2])
)PY";

class LVPythonTest : public LVTest {
protected:
    void SetUp() override
    {
        LVTest::SetUp();
        // The system's interpreter where there is one: it starts at once.
        interpreter = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        // Importing struct proves that the interpreter really runs, not just that a file of that
        // name exists. The skip macro returns from SetUp, so no script is written, and the test
        // body does not run either.
        if (std::system((interpreter + " -c 'import struct' >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "python3 is not installed";
        // The stream is a temporary and closes at the end of this statement, so the script is
        // complete on disk before Python is started.
        std::ofstream(path("lv.py")) << kSkript;
    }
    // Runs the script with was ("read" or "write") and returns everything it printed. A failure is
    // reported here, so a caller that ignores the text, as the second test does, still fails.
    std::string python(const std::string& was)
    {
        // Python opens the files by itself, so our channels are closed first. Open the files again
        // before using channels after this call.
        enginetest::closeAllChannels();
        // The quotes keep paths with blanks in one piece. Joining stderr to stdout brings a Python
        // traceback into the text that the check below shows.
        std::string befehl = interpreter + " '" + path("lv.py") + "' " + was + " '" + path("Bau") + "' 2>&1";
        FILE* p = ::popen(befehl.c_str(), "r");
        std::string out;
        char buf[4096];
        // Longer lines arrive in pieces of up to 4095 characters and are joined again. If popen
        // failed, p is null, the loop is skipped and rc becomes -1, which fails the check.
        while (p && std::fgets(buf, sizeof buf, p))
            out += buf;
        const int rc = p ? ::pclose(p) : -1;
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    std::string interpreter;
};

// Position 41 gets short text, unit, long text and status, and position 42 gets second language
// and gap rows. Each chain is written first, then its start block goes into the record, and only
// then is the record saved.
TEST_F(LVPythonTest, PythonReadsWhatWeWrite)
{
    int32_t c = 0, r = 0;
    std::string n;
    writeFile(plv(), lvDatei({}));
    lv::LVIndex(0, c, n, r);
    int32_t count = 0;
    bool wasOpen = false;
    int16_t ch = oeffne("Bau.PLV", 100, count);
    int16_t fehler = 0;
    // Inserted in reverse on purpose: "02" comes first, yet the expected output has "01" in record
    // 41 and "02" in 42. Records may therefore be addressed by these numbers only after the loop.
    for (std::string nr : {"02", "01"}) {
        std::string art = nr == "01" ? "GP" : "  ";
        ASSERT_GT(lv::LVPosEinfuegen(plv(), 100, ch, count, wasOpen, -1, nr, art, 0, fehler), 0);
    }
    // The three chain writers below share this block counter, so each chain goes on after the
    // blocks of the one before.
    int32_t letzterBlock = 0;
    int16_t t = oeffne("Bau.PLT", 200, letzterBlock);

    lv::LVSatz a = lv::LVSatzLesen(ch, 41);
    a.setKurztext("Gr\xC3\xBCndung");
    a.setEinheit("m\xC2\xB3");
    std::vector<int32_t> kette(1002, 0);
    // 155 characters once converted to one byte each, so the text needs two blocks of 103 and 52
    // data bytes. This makes Python follow a next pointer and check the sequence number.
    std::string lang = std::string(150, 'x') + " \xC3\xA4nde";
    // Converted before the text is split, because the 103 bytes of a block count cp1252 bytes; in
    // UTF-8 the umlaut alone would take two.
    std::string ansi = base::toAnsi(lang);
    core::DB_FolgeText(2, 103, "L", a.OZ(), t, letzterBlock, kette, ansi, 32);
    // Chain arrays count from 1, so entry 1 holds the start block.
    a.setLangtextPtr(kette[1]);
    // A local copy: the new status reaches the record only through setPosFlags. Python must find
    // status 3 as bit 7 set and bit 6 clear in the third flag byte.
    std::string flags = a.PosFlags();
    int16_t status = 3;
    lv::PosStatusGetSet(2, flags, status);
    a.setPosFlags(flags);
    lv::LVSatzSchreiben(ch, 41, a);

    lv::LVSatz b = lv::LVSatzLesen(ch, 42);
    std::vector<int32_t> z(1002, 0);
    std::string k = "Footing", e = "m", l = "long";
    lv::ZweitspracheGetPut(2, b.OZ(), t, letzterBlock, z, k, e, l);
    b.setZweitsprachePtr(z[1]);
    lv::LueckenZeilen rows(1001);
    // The literal is split because "d" and "e" are hex digits and would otherwise be taken into
    // the escape.
    rows[1] = {"010GP", "B\xC3\xB6" "den"};
    // An empty value still makes a row of length 0, which Python prints as "020=". It starts at
    // byte 14, after 4 length bytes, 5 code bytes and the 5 bytes of the first value.
    rows[2] = {"020", ""};
    int16_t nRows = 2;
    std::vector<int32_t> u(1002, 0);
    lv::LueckenArgs args;
    lv::SetTexte2SS(2, b.OZ(), t, letzterBlock, rows, u, nRows, args);
    b.setLueckenwertePtr(u[1]);
    lv::LVSatzSchreiben(ch, 42, b);

    // The bars inside "Footing|m|long" belong to the stored second-language text, which is one
    // chain. Texts without a chain come out empty, hence the two bars after the long text of 41.
    EXPECT_EQ(python("read"), "41|GP|01|Gr\xC3\xBCndung|m\xC2\xB3|3|" + lang +
                                  "||\n"
                                  "42|  |02|||0||Footing|m|long|010GP=B\xC3\xB6" "den,020=\n");
}

// Python builds records 41 and 42 and a text file whose chains fill blocks 2 to 6. Each chain is
// then read through the pointer in its record.
TEST_F(LVPythonTest, WeReadWhatPythonWrites)
{
    python("write");
    int32_t c = 0, r = 0;
    std::string n;
    // Mode 0 returns false here and still delivers the last record, 40 + 2 = 42. Mode 2 below
    // looks up the number in n and returns true with its record in r.
    ASSERT_FALSE(lv::LVIndex(0, c, n, r));
    EXPECT_EQ(c, 42);
    n = "010101";
    EXPECT_TRUE(lv::LVIndex(2, c, n, r));
    EXPECT_EQ(r, 42);

    int32_t count = 0, letzterBlock = 0;
    int16_t ch = oeffne("Bau.PLV", 102, count);
    int16_t t = oeffne("Bau.PLT", 200, letzterBlock);
    const lv::LVSatz gp = lv::LVSatzLesen(ch, 41);
    EXPECT_EQ(gp.PosArt(), "GP");
    // The number keeps its full width of 14, the same width as the owner key in the blocks.
    EXPECT_EQ(gp.OZ(), "0101          ");
    EXPECT_EQ(gp.Einheit(), "m2  ");
    std::string flags = gp.PosFlags();
    int16_t status = -1;
    lv::PosStatusGetSet(1, flags, status);
    // Python set both bits (0xC0), which means 2. The start value -1 would show a call that left
    // status untouched.
    EXPECT_EQ(status, 2);
    std::string lang = core::DB_FolgeTextLesen(103, "L", gp.OZ(), t, letzterBlock, gp.LangtextPtr());
    std::string erwartet;
    for (int i = 0; i < 40; ++i)
        erwartet += "Lang ";
    // 204 bytes in blocks 2 and 3. The cut after byte 103 falls inside a word ("Lan" and "g"), so
    // a wrong join would show.
    EXPECT_EQ(lang, erwartet + "Ende");
    std::vector<int32_t> z(1002, 0);
    // For reading, entry 1 is the input: the chain's start block. The call splits the text at its
    // bars into k, e and l.
    z[1] = gp.ZweitsprachePtr();
    std::string k, e, l;
    lv::ZweitspracheGetPut(1, gp.OZ(), t, letzterBlock, z, k, e, l);
    EXPECT_EQ(k, "Wall");
    EXPECT_EQ(e, "m\xC2\xB2");
    EXPECT_EQ(l, "Long");

    const lv::LVSatz pos = lv::LVSatzLesen(ch, 42);
    // 10 characters and 33 blanks fill the field of 43. The width counts characters, not the UTF-8
    // bytes of the result.
    EXPECT_EQ(pos.Kurztext(), "Wand \xC3\xA4u\xC3\x9F" "en" + std::string(33, ' '));
    lv::LueckenZeilen rows(1001);
    std::vector<int32_t> u(1002, 0);
    u[1] = pos.LueckenwertePtr();
    int16_t nRows = 0;
    lv::LueckenArgs args;
    lv::SetTexte2SS(1, pos.OZ(), t, letzterBlock, rows, u, nRows, args);
    // Reading sets the row count, whereas writing in the other test took it as input. The rows
    // checked below depend on it, so the test stops here if it is wrong.
    ASSERT_EQ(nRows, 2);
    EXPECT_EQ(rows[1][0], "010GP");
    EXPECT_EQ(rows[1][1], "Ziegel");
    // Only the first three characters count, so blanks filling the code to its width of 5 do not
    // matter.
    EXPECT_EQ(rows[2][0].substr(0, 3), "020");

    // The filled-in text of the ordinary position, from Python's list.
    args = {};
    args.text = "Stein &020";
    args.posArt = "  ";
    u[1] = pos.LueckenwertePtr();
    lv::SetTexte2SS(4, pos.OZ(), t, letzterBlock, rows, u, nRows, args);
    // Row 010GP appears as a line of its own before the text. &020 has an empty value and is
    // replaced by 43 dots.
    EXPECT_EQ(args.text, "&010: Ziegel\r\n\r\nStein " + std::string(43, '.'));
}

} // namespace
