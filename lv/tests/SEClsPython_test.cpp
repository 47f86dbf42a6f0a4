// An outside reader and writer, written in Python from the byte tables
// alone (struct, little-endian, cp1252): it reads a personnel file and an
// hours file that SECls wrote, and SECls reads the files it wrote.
#include "StundenTestSupport.h"

#include <array>
#include <cstdio>

using namespace lvtest;

namespace {

// Runs an embedded script in a separate python3 process and compares results in both directions.
// The Outside fixture puts the script into the temporary folder and hands back the start of a
// command line; run() executes the finished command, checks its exit status and returns its
// output. In read mode the script prints one line per record, fields parted by '|', and a failed
// assert in it ends the process with an error status. In write mode it leaves files under the
// fixture's paths, where SECls opens them afterwards. Whichever side wrote a file must be done
// with it before the other reads it.
const char* kScript = R"PY(
import struct, sys

def text(b):
    return b.decode('cp1252').rstrip(' ')

def header(last, first, length):
    h = struct.pack('<iihhh6s40s4s', last, first, 400, length, 0, b'PY    ', b' ' * 40, b'\0' * 4)
    return h.ljust(length, b'\0')

def read_pps(path):
    data = open(path, 'rb').read()
    last, first, version, length = struct.unpack_from('<iihh', data, 0)
    assert length == 192 and first == 2, (length, first)
    assert len(data) == last * 192, (len(data), last)
    for n in range(2, last + 1):
        r = data[(n - 1) * 192:n * 192]
        nr, t10, betr, name, qual, kvlo, kvmlo, ksnr, match, reserve = struct.unpack(
            '<8s10s4s40s8sdd20s10s76s', r)
        assert reserve == b'\0' * 76
        print('P', text(nr), text(betr), text(name), text(qual), '%.2f' % kvlo, '%.2f' % kvmlo,
              text(ksnr), text(match), sep='|')

def chain(data, start, kind):
    out, b, seq = [], start, 1
    while b > 0:
        blk = data[(b - 1) * 128:b * 128]
        first, nxt, s, k = struct.unpack_from('<iihc', blk, 0)
        assert s == seq and k == kind, (b, s, k)
        if seq == 1:
            count = first
        out.append(blk[11:])
        b, seq = nxt, seq + 1
    assert len(out) == count
    return out

def read_pbf(path, start):
    data = open(path, 'rb').read()
    for payload in chain(data, start, b"S"):
        owner = payload[:6]
        pers, partie, hours, bas, loa = struct.unpack_from("<18s4sdii", payload, 6)
        print('S', text(owner), text(pers), text(partie), '%.2f' % hours, loa,
              sep='|')
        if bas > 0:
            for c in chain(data, bas, b'b'):
                code, h = struct.unpack_from('<4sd', c, 6)
                print('b', text(c[:6]), text(code), '%.2f' % h, sep='|')

def write_files(base, stm):
    people = [(b'10', b'B1', 'M\xfcller'.encode('cp1252'), b'Polier', 18.5, 2.25, b'KS-7', b'MUELLER'),
              (b'20', b'B2', b'Novak', b'Maurer', 16.0, 0.0, b'', b'')]
    pps = header(1 + len(people), 2, 192)
    for nr, betr, name, qual, kvlo, kvmlo, ksnr, match in people:
        pps += struct.pack('<8s10s4s40s8sdd20s10s76s', nr.ljust(8), b' ' * 10, betr.ljust(4), name.ljust(40),
                           qual.ljust(8), kvlo, kvmlo, ksnr.ljust(20), match.ljust(10), b'\0' * 76)
    open(stm + 'Personalstamm.PPS', 'wb').write(pps)

    def blocks(kind, owner, payloads, first):
        out = b''
        for i, p in enumerate(payloads):
            nr = first + i
            head = struct.pack('<iihc', len(payloads) if i == 0 else nr - 1,
                               nr + 1 if i + 1 < len(payloads) else 0, i + 1, kind)
            out += (head + owner + p).ljust(128, b'\0')
        return out
    line = lambda pers, partie, h, bas: struct.pack('<18s4sdii', pers.ljust(18), partie.ljust(4), h, bas, 0)
    code = lambda c, h: struct.pack('<4sd', c.ljust(4), h)
    body = blocks(b'S', b'R7    ', [line(b'10', b'PA', 8.0, 4), line(b'20', b'PB', 1.5, 0)], 2)
    body += blocks(b'b', b'10    ', [code(b'12', 6.0), code(b'3', 2.0)], 4)
    open(base + '.PBF', 'wb').write(header(5, 2, 128) + body)
    table = blocks(b'B', b'', [struct.pack('<h4s40s', 12, b'    ', b'Schalung'.ljust(40)),
                               struct.pack('<h4s40s', 3, b'    ', 'Gel\xe4nder'.encode('cp1252').ljust(40))], 2)
    open(base + '.PK7', 'wb').write(header(3, 2, 128) + table)
    plv = bytearray(header(40, 41, 384) + b'\0' * (39 * 384))
    struct.pack_into('<i', plv, 3 * 384 + 148, 2)
    open(base + '.PLV', 'wb').write(bytes(plv))

mode = sys.argv[1]
if mode == 'read':
    read_pps(sys.argv[2])
    read_pbf(sys.argv[3], int(sys.argv[4]))
else:
    write_files(sys.argv[2], sys.argv[3])
)PY";

// Gives the command's standard output as one string; its error output is not caught here. The exit
// check is an EXPECT, so a failing script still hands its partial output to the caller, whose
// comparison then shows how far it came.
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    std::array<char, 4096> buf{};
    // fread gives 0 at the end of the output, which ends the loop; a piece may be shorter than the
    // 4096-byte buffer, so just n bytes are appended.
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    // pclose waits for the process to end, so after a write run the files are complete when the
    // caller opens them.
    EXPECT_EQ(pclose(p), 0) << command;
    return out;
}

class Outside : public StundenTest {
protected:
    // Writes the script anew on every call and returns the command without its arguments. Callers
    // append the mode and the paths unquoted, so the temporary path must hold no blanks.
    std::string script()
    {
        const std::string path = dir + "layout.py";
        writeFile(path, kScript);
        return "python3 " + path;
    }
};

} // namespace

TEST_F(Outside, APythonReaderReadsThePersonnelAndHoursFilesWeWrote)
{
    writeStandardCodes();
    auto& s = openPersonnel();
    struct Person {
        const char *nr, *betr, *name, *qual;
        double kvlo, kvmlo;
        const char *ksnr, *match;
    };
    // Given out of order and with one lower-case key, so the outside reader must find them sorted
    // and upper-cased: 10, 30, B7.
    const Person people[] = {{"30", "B3", "Cerny", "Helfer", 12.5, 0, "K3", "CERNY"},
                             {"10", "B1", "Müller", "Polier", 18.75, 2.5, "K1", "MUELLER"},
                             {"b7", "B7", "Öztürk", "", 0, 0, "", ""}};
    for (const Person& p : people) {
        std::string nr = p.nr;
        std::int32_t slot = 0;
        ASSERT_TRUE(s.AddNewPersonal(nr, slot));
        // Blanks the record in memory before the setters run, so that no name or wage of the
        // previous person is carried into this one.
        s.PersonalInit();
        s.setNr(nr);
        s.setBetr(p.betr);
        s.setName(p.name);
        s.setQual(p.qual);
        s.setKVLo(p.kvlo);
        s.setKVMLo(p.kvmlo);
        s.setKsNr(p.ksnr);
        s.setAdrMatch(p.match);
        // The slot is where AddNewPersonal made room: 2 for "30", 2 again for "10", which moves
        // "30" to 3, then 4 for "b7".
        s.PutPersonalSaNr(slot);
    }
    s.ClosePersonal();
    lv::SECls h;
    ASSERT_TRUE(h.OpenStunden());
    h.setPersNr(1, "10");
    h.setPartie(1, "PA");
    h.setSummeHr(1, 7.25);
    h.setPtrLOA(1, 0);
    h.setBASNr(1, "12");
    h.setBASStd(1, 5.25);
    h.setBASNr(2, "7");
    h.setBASStd(2, 2);
    h.BASDatenPtrDel();
    std::string owner = "10";
    std::int32_t bas = 0;
    std::int16_t n = 0;
    h.BASDatenGetPut(2, owner, bas, n);
    h.setPtrBAS(1, bas);
    h.setPersNr(2, "30");
    h.setSummeHr(2, 1.5);
    h.StundenDatenPtrDel();
    std::string relink = "R1";
    std::int32_t start = 0;
    // start comes back as the first block of the hours chain; the script takes it as an argument
    // and follows the chain from there.
    h.StundenDatenGetPut(2, relink, start, n);
    h.CloseStunden();
    const std::string out = run(script() + " read " + pps() + " " + pbf() + " " + std::to_string(start));
    EXPECT_EQ(out, "P|10|B1|Müller|Polier|18.75|2.50|K1|MUELLER\n"
                   "P|30|B3|Cerny|Helfer|12.50|0.00|K3|CERNY\n"
                   "P|B7|B7|Öztürk||0.00|0.00||\n"
                   "S|R1|10|PA|7.25|0\n"
                   "b|10|12|5.25\n"
                   "b|10|7|2.00\n"
                   "S|R1|30||1.50|0\n");
}

TEST_F(Outside, WeReadThePersonnelAndHoursFilesAPythonWriterMade)
{
    // The script adds the file names itself: base() gets .PBF, .PK7 and .PLV, the folder gets
    // Personalstamm.PPS.
    run(script() + " write " + base() + " " + dir);
    auto& s = openPersonnel();
    EXPECT_EQ(s.PersInd(), 3);
    std::int32_t n = 2;
    ASSERT_TRUE(s.GetPersonal(n));
    EXPECT_EQ(s.Nr(), "10");
    EXPECT_EQ(s.Betr(), "B1");
    EXPECT_EQ(s.Name(), "Müller");
    EXPECT_EQ(s.Qual(), "Polier");
    EXPECT_EQ(s.KVLo(), 18.5);
    EXPECT_EQ(s.KVMLo(), 2.25);
    EXPECT_EQ(s.KsNr(), "KS-7");
    EXPECT_EQ(s.AdrMatch(), "MUELLER");
    std::int32_t at = 0;
    std::int16_t found = 0;
    // found is -1 for a hit; "20" is the second person and so record 3, after the header and "10".
    s.DB_SeekPersonal("20", at, found);
    EXPECT_EQ(found, -1);
    EXPECT_EQ(at, 3);
    s.ClosePersonal();

    lv::SECls h;
    ASSERT_TRUE(h.OpenStunden());
    ASSERT_EQ(h.BASTabelle().size(), 2u);
    std::string relink = "R7";
    // The script lays the hours lines into blocks 2 and 3 and the code lines of person 10 into
    // blocks 4 and 5, so reading starts at 2.
    std::int32_t ptr = 2;
    std::int16_t rows = 0;
    h.StundenDatenGetPut(1, relink, ptr, rows);
    ASSERT_EQ(rows, 2);
    // An hours line stores the person's number but no name or qualification; these two come from
    // the personnel file the script wrote.
    EXPECT_EQ(h.PersName(1), "Müller");
    EXPECT_EQ(h.Quali(2), "Maurer");
    EXPECT_EQ(h.SummeHr(1), 8.0);
    EXPECT_EQ(h.Partie(2), "PB");
    std::string owner = h.PersNr(1);
    // This is the 4 the script put into the first hours line; the chain behind it is read with the
    // person's number as owner.
    std::int32_t bas = h.PtrBAS(1);
    h.BASDatenGetPut(1, owner, bas, rows);
    ASSERT_EQ(rows, 2);
    EXPECT_EQ(h.BASNr(1), "12");
    // The chain holds just the codes 12 and 3; their texts come from the table in the .PK7 file.
    EXPECT_EQ(h.BASBez(1), "Schalung");
    EXPECT_EQ(h.BASBez(2), "Geländer");
    EXPECT_EQ(h.BASStd(2), 2.0);
    h.CloseStunden();
}
