// The personnel master file through SECls: sorted adds, lookups, the
// clamped reads, write-back, deletion, the fields and the choice window,
// checked against files laid out by hand.
#include "SEClsTestSupport.h"

#include "ui/YQ4ArrayViewerFrm.h"

using lvtest::SEClsTest;
using namespace lvtest;

namespace {

// Drives SECls on a temporary personnel file and compares what its members hand back with the raw
// bytes on disk, cut into records of 192 bytes; the first 8 bytes of a record are its sort key.
// Record 1 is the header, so the first person is record 2. Numbers and record positions are passed
// by reference and may come back normalised or clamped, which is why the loops work on fresh
// copies. A new person takes four steps in this order: AddNewPersonal makes room and gives the
// slot, PersonalInit blanks the record in memory, the setters fill it, and PutPersonalSaNr writes
// it to the slot.
std::string key(const std::string& record) { return record.substr(0, 8); }

} // namespace

// The cases build on one another, since each add shifts the records behind it: "30" goes to 2,
// "10" also to 2 and pushes "30" to 3, "20" goes between them to 3, "B7" to the end at 5, and
// "12345678" to 3 because it sorts as text, not by value.
TEST_F(SEClsTest, SortedAddKeepsTheFileInNumberOrder)
{
    auto& s = openPersonnel();
    EXPECT_EQ(s.PersInd(), 1);  // a new file: only the header
    struct Add {
        std::string nr;
        std::string stored;     // PersNr as handed back
        std::int32_t slot;      // the new record's number
    };
    const Add adds[] = {
        {"30", "30      ", 2},
        {"10", "10      ", 2},
        {"20", "20      ", 3},
        {"b7", "B7      ", 5},            // upper-cased, after the digits
        {"123456789012", "12345678", 3},  // cut to 8, between "10" and "20"
    };
    for (const Add& a : adds) {
        SCOPED_TRACE(a.nr);
        // A copy, because AddNewPersonal overwrites its argument with the stored form: cut or
        // padded to 8 characters and upper-cased.
        std::string nr = a.nr;
        std::int32_t slot = -1;
        ASSERT_TRUE(s.AddNewPersonal(nr, slot));
        EXPECT_EQ(nr, a.stored);
        EXPECT_EQ(slot, a.slot);
        s.PersonalInit();
        s.setNr(nr);
        s.setName("Person " + a.nr);
        s.PutPersonalSaNr(slot);
    }
    // Five people plus the header record.
    EXPECT_EQ(s.PersInd(), 6);
    const std::string f = readFile(pps());
    ASSERT_EQ(f.size(), 6u * 192);
    // The first four bytes of the header hold the number of the last record and must agree with
    // the file's length.
    EXPECT_EQ(i32(f, 0), 6);
    const char* order[] = {"10      ", "12345678", "20      ", "30      ", "B7      "};
    for (int n = 2; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(key(ppsRecord(n)), order[n - 2]);
    }
    // Record 3 belongs to the shortened number, while its name was built from the full one; this
    // shows that the cut concerns the key alone.
    EXPECT_EQ(ppsRecord(3).substr(22, 40), pad("Person 123456789012", 40));
    EXPECT_EQ(s.LastPersNr(), "B7");
}

TEST_F(SEClsTest, LookupsFindTheStoredNumberOrItsPlace)
{
    // Laid out in ascending order, which the place given for a missing number depends on.
    writePersonnel({person("10", "B1", "Adler"), person("20", "B2", "Bauer"), person("40", "B4", "Dorn")});
    auto& s = openPersonnel();
    struct Case {
        std::string nr;
        std::int16_t found;
        std::int32_t record;
    };
    // A miss still gives a usable record number. "30" belongs before "40" and gives 4; "50" would
    // belong at 5 but is held at 4. The record number alone therefore does not tell whether the
    // new number goes before or after it.
    const Case cases[] = {
        {"10", -1, 2},     {"20", -1, 3},          {"40", -1, 4},
        {"20      ", -1, 3},                       // trailing blanks are the same number
        {"20      xyz", -1, 3},                    // only the first 8 characters count
        {"05", 0, 2},      {"30", 0, 4},           // the place where it belongs
        {"50", 0, 4},                              // at most the last record
        {"", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.nr + "'");
        std::int32_t at = -1;
        // 7 is neither of the two expected answers, so a call that left found unset would show.
        std::int16_t found = 7;
        s.DB_SeekPersonal(c.nr, at, found);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(at, c.record);
    }
}

TEST_F(SEClsTest, AnEmptyFileFindsNothingAndTakesTheFirstAddAtRecordTwo)
{
    auto& s = openPersonnel();
    std::int32_t at = -1;
    std::int16_t found = 7;
    s.DB_SeekPersonal("1", at, found);
    EXPECT_EQ(found, 0);
    // Without people the place is 2 although the last record is 1; the limit to the last record
    // does not apply here.
    EXPECT_EQ(at, 2);
    // The handler is registered before the call because PersonalSuchFenster shows the window
    // itself; the Escape pressed inside ends it.
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        EXPECT_EQ(f.SS.MaxRows(), 0);  // only the heading row
        ui.press(f.SS, forms::vbKeyEscape);
    });
    EXPECT_EQ(s.PersonalSuchFenster(), 0);
    std::string nr = "1";
    std::int32_t slot = 0;
    ASSERT_TRUE(s.AddNewPersonal(nr, slot));
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(s.PersInd(), 2);
}

TEST_F(SEClsTest, GetPersonalOnAFileWithoutPersonnelRecordsReportsNotFound)
{
    auto& s = openPersonnel();
    // Puts something into the record in memory, so the checks below show that the failed read
    // blanks it and does not leave the old person standing.
    s.setName("Vorher");
    std::int32_t n = 5;
    EXPECT_FALSE(s.GetPersonal(n));
    // 0 is no record number of a person, so n also tells the caller that nothing was read.
    EXPECT_EQ(n, 0);
    // The header's bytes did not become a person.
    EXPECT_EQ(s.Nr(), "");
    EXPECT_EQ(s.Name(), "");
    EXPECT_EQ(s.KVLo(), 0.0);
    EXPECT_EQ(s.LastPersNr(), "");
}

TEST_F(SEClsTest, GetPersonalClampsTheRecordNumber)
{
    writePersonnel({person("10", "B1", "Adler", "Q1", 12.5, 1.25, "KS-1", "ADLER", "0123456789"),
                    person("20", "B2", "Bauer"), person("30", "B3", "Cerny")});
    auto& s = openPersonnel();
    struct Case {
        std::int32_t asked, read;
        const char* name;
    };
    // Three people fill records 2 to 4: numbers below 2 read record 2, numbers above 4 read record
    // 4. The result is still true, so a caller notices the correction just by looking at n.
    const Case cases[] = {{0, 2, "Adler"}, {-3, 2, "Adler"}, {2, 2, "Adler"}, {3, 3, "Bauer"},
                          {4, 4, "Cerny"}, {5, 4, "Cerny"},  {999, 4, "Cerny"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        std::int32_t n = c.asked;
        EXPECT_TRUE(s.GetPersonal(n));
        EXPECT_EQ(n, c.read);
        EXPECT_EQ(s.Name(), c.name);
    }
    // Record 2 has distinct values in its fields, so a getter reading at a wrong offset would give
    // a different text or amount.
    std::int32_t n = 2;
    s.GetPersonal(n);
    EXPECT_EQ(s.Nr(), "10");
    EXPECT_EQ(s.Betr(), "B1");
    EXPECT_EQ(s.Qual(), "Q1");
    EXPECT_EQ(s.KVLo(), 12.5);
    EXPECT_EQ(s.KVMLo(), 1.25);
    EXPECT_EQ(s.KsNr(), "KS-1");
    EXPECT_EQ(s.AdrMatch(), "ADLER");
}

// Runs the same checks over six text fields through member pointers. The offsets are those in the
// 192-byte record, so a setter that reaches into its neighbour or writes elsewhere is noticed.
TEST_F(SEClsTest, FieldLetsCutOrPadToTheFieldWidth)
{
    auto& s = openPersonnel();
    struct Case {
        void (lv::SECls::*set)(const std::string&);
        std::string (lv::SECls::*get)() const;
        std::size_t offset, width;
    };
    const Case cases[] = {
        {&lv::SECls::setNr, &lv::SECls::Nr, 0, 8},          {&lv::SECls::setBetr, &lv::SECls::Betr, 18, 4},
        {&lv::SECls::setName, &lv::SECls::Name, 22, 40},    {&lv::SECls::setQual, &lv::SECls::Qual, 62, 8},
        {&lv::SECls::setKsNr, &lv::SECls::KsNr, 86, 20},    {&lv::SECls::setAdrMatch, &lv::SECls::AdrMatch, 106, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Ten characters too many for the field; the getter must give back exactly the field's
        // width.
        const std::string lang(c.width + 10, 'x');
        (s.*c.set)(lang);
        EXPECT_EQ((s.*c.get)(), std::string(c.width, 'x'));
        (s.*c.set)("Ä");
        EXPECT_EQ((s.*c.get)(), "Ä");  // one character, without the padding
        // "Ä" takes two bytes in the source text but one, C4, in the record, so widths count ANSI
        // bytes: Nr becomes C4 and seven blanks.
        EXPECT_EQ(s.Satz().bytes().substr(c.offset, c.width), pad("\xC4", c.width));  // ANSI in the record
    }
}

TEST_F(SEClsTest, PersonalInitWritesBlanksZerosAndANulReserveAndKeepsTheTextField)
{
    std::string old = person("10", "B1", "Adler", "Q1", 3, 4, "K", "M", "ABCDEFGHIJ");
    // Fills the reserve with a visible letter; with the NULs that person() writes, the test could
    // not tell whether PersonalInit cleared it.
    old.replace(116, 76, std::string(76, 'R'));
    writePersonnel({old});
    auto& s = openPersonnel();
    std::int32_t n = 2;
    // The record has to be read first: PersonalInit leaves bytes 8 to 17 as they are in memory,
    // and they are expected back in the file.
    s.GetPersonal(n);
    s.PersonalInit();
    s.PutPersonalSaNr(2);
    const std::string r = ppsRecord(2);
    EXPECT_EQ(r.substr(0, 8), std::string(8, ' '));
    EXPECT_EQ(r.substr(8, 10), "ABCDEFGHIJ");
    // 52 bytes from 18 on are Betr, Name and Qual (4 + 40 + 8); the 16 bytes from 70 on are two
    // doubles, whose zero is eight NULs.
    EXPECT_EQ(r.substr(18, 52), std::string(52, ' '));
    EXPECT_EQ(r.substr(70, 16), std::string(16, '\0'));
    EXPECT_EQ(r.substr(86, 30), std::string(30, ' '));
    EXPECT_EQ(r.substr(116), std::string(76, '\0'));
    // A number below 2 writes nothing.
    s.setName("X");
    // Record 1 is the header. Had the call written there, its first four bytes would now be blanks
    // from the number field instead of the last record number 2.
    s.PutPersonalSaNr(1);
    EXPECT_EQ(readFile(pps()).substr(0, 4), le32(2));
}

TEST_F(SEClsTest, AddingAnExistingNumberShowsTheMessageAndGivesFalse)
{
    writePersonnel({person("10", "B1", "Adler")});
    auto& s = openPersonnel();
    auto& l = lang::Sprache();
    // The literal is split before "10" because a hex escape takes in following hex digits:
    // "\xB410" would be read as one escape.
    ui.answerMsgBox(forms::vbOK, l.ResS(16030) + " \xC2\xB4" "10      \xC2\xB4 " + l.ResS(16025) + " !");
    std::string nr = "10";
    // An unlikely start value shows that a refused add leaves the slot alone, while nr still comes
    // back padded to 8.
    std::int32_t slot = 77;
    EXPECT_FALSE(s.AddNewPersonal(nr, slot));
    EXPECT_EQ(slot, 77);
    EXPECT_EQ(nr, "10      ");
    // Still the header and one person: the duplicate is found before room is made in the file.
    EXPECT_EQ(readFile(pps()).size(), 2u * 192);
    const auto boxes = ui.messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, l.ResS(780));
    EXPECT_EQ(boxes[0].style & 16, 16);
}

TEST_F(SEClsTest, PutPersonalWritesToTheRecordOfItsNumber)
{
    writePersonnel({person("10", "B1", "Adler"), person("20", "B2", "Bauer")});
    auto& s = openPersonnel();
    std::int32_t n = 3;
    s.GetPersonal(n);
    s.setName("Bauer-Neu");
    // PutPersonal takes no record number; the number in the record read before decides where the
    // change goes.
    s.PutPersonal();
    EXPECT_EQ(ppsRecord(3).substr(22, 40), pad("Bauer-Neu", 40));
    EXPECT_EQ(ppsRecord(2), person("10", "B1", "Adler"));
}

TEST_F(SEClsTest, PutPersonalAfterTheRecordWasDeletedShowsTheMessageAndWritesNothing)
{
    writePersonnel({person("10", "B1", "Adler"), person("20", "B2", "Bauer")});
    auto& s = openPersonnel();
    std::int32_t n = 3;
    s.GetPersonal(n);
    // Another user removes person 20.
    lv::SECls other;
    // The second SECls works on the same file while s still holds person 20 in memory, so s has no
    // notice of the deletion.
    std::int16_t mode = 100;
    ASSERT_TRUE(other.OpenPersonal(mode));
    std::int32_t del = 3;
    other.DeletePersonal(del);
    const std::string before = readFile(pps());
    ASSERT_EQ(before.size(), 2u * 192);
    s.setName("Geändert");
    ui.answerMsgBox(forms::vbOK, "Der Personalsatz mit der Nummer 20 ist nicht mehr vorhanden!\r\n"
                                 "Die vorgenommenen Änderungen werden nicht gespeichert!");
    s.PutPersonal();
    EXPECT_EQ(readFile(pps()), before);
    EXPECT_EQ(s.Name(), "Geändert");  // the change stays in memory
}

TEST_F(SEClsTest, SuchePersonalSatzGivesTheStoredFieldsOrAQuestionMark)
{
    writePersonnel({person("10", "B1", "Adler", "Polier")});
    auto& s = openPersonnel();
    s.setName("aktuell");
    struct Case {
        std::string nr, normalised, betr, name, quali;
    };
    // The fields come back in full width with their blanks, unlike those from the getters. A miss
    // gives "?" as the name and empties the other two; the "x" they start with shows that they are
    // really overwritten.
    const Case cases[] = {
        {"10", "10      ", "B1  ", pad("Adler", 40), "Polier  "},
        {"99", "99      ", "", "?", ""},
        {"123456789", "12345678", "", "?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        std::string nr = c.nr, betr = "x", name = "x", quali = "x";
        s.SuchePersonalSatz(nr, betr, name, quali);
        EXPECT_EQ(nr, c.normalised);
        EXPECT_EQ(betr, c.betr);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(quali, c.quali);
    }
    // The lookup does not disturb the record in memory, so it can be used while a person is being
    // edited.
    EXPECT_EQ(s.Name(), "aktuell");
}

TEST_F(SEClsTest, DeletePersonalMovesTheFollowingRecordsDown)
{
    struct Case {
        std::int32_t del, handedBack, last;
        std::vector<std::string> keys;
    };
    // Deleting record 2 moves "20" to 2 and "30" to 3 and leaves 3 as the last record. For 1 and 9
    // the file keeps its three people, and 9 comes back as 4.
    const Case cases[] = {
        {2, 2, 3, {"20      ", "30      "}},
        {4, 4, 3, {"10      ", "20      "}},
        {1, 1, 4, {"10      ", "20      ", "30      "}},   // the header is never deleted
        {9, 4, 4, {"10      ", "20      ", "30      "}},   // beyond the end: the last record number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.del);
        writePersonnel({person("10", "", "A"), person("20", "", "B"), person("30", "", "C")});
        auto& s = openPersonnel();
        std::int32_t d = c.del;
        s.DeletePersonal(d);
        EXPECT_EQ(d, c.handedBack);
        EXPECT_EQ(s.PersInd(), c.last);
        const std::string f = readFile(pps());
        // The file itself must become shorter; otherwise the last person would remain behind as a
        // second copy.
        ASSERT_EQ(f.size(), std::size_t(c.last) * 192);
        for (std::size_t k = 0; k < c.keys.size(); ++k)
            EXPECT_EQ(f.substr((k + 1) * 192, 8), c.keys[k]);
        // Closed here because the next round lays out the same file anew.
        s.ClosePersonal();
    }
}

TEST_F(SEClsTest, TheChoiceWindowListsThePersonnelAndGivesTheChosenRecord)
{
    writePersonnel({person("10", "B1", "Adler"), person("20", "B2", "Bauer")});
    auto& s = openPersonnel();
    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& f) {
        // rfind with position 0 tests whether the caption begins with this text; whatever follows
        // it is left open.
        EXPECT_EQ(f.Caption().rfind("Personal suchen", 0), 0u) << f.Caption();
        EXPECT_EQ(f.SS.MaxCols(), 3);
        EXPECT_EQ(f.SS.MaxRows(), 2);
        // Moves from the first row to the second, which is Bauer. Rows count people and the result
        // counts records, so row 2 gives 3.
        ui.press(f.SS, forms::vbKeyDown);
        ASSERT_EQ(f.SS.ActiveRow(), 2);
        ui.press(f.SS, forms::vbKeyReturn);
    });
    std::string nr = "-", betr = "-", name = "-";
    EXPECT_EQ(s.PersonalSuchFenster(nr, betr, name), 3);
    EXPECT_EQ(nr, "20");
    EXPECT_EQ(betr, "B2");
    EXPECT_EQ(name, "Bauer");

    ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm",
                                     [&](ui::YQ4ArrayViewerFrm& f) { ui.press(f.SS, forms::vbKeyEscape); });
    nr = "-";
    // Cancelling gives 0, which is no person's record, and leaves the caller's variables as they
    // were.
    EXPECT_EQ(s.PersonalSuchFenster(nr, betr, name), 0);
    EXPECT_EQ(nr, "-");
}

TEST_F(SEClsTest, ADamagedPersonnelFileGivesAnErrorNotACrash)
{
    // The header claims 40 records; the file holds two.
    std::string f = header(40, 2, 192) + person("10", "", "A");
    writeFile(pps(), f);
    auto& s = openPersonnel();
    std::int32_t at = 0;
    std::int16_t found = 0;
    // Opening succeeds, since the wrong count shows up just when the search goes to a record
    // behind the end. That happens even for "10", which exists as record 2.
    EXPECT_EQ(errorOf([&] { s.DB_SeekPersonal("10", at, found); }), 63);
    std::string nr = "11";
    EXPECT_EQ(errorOf([&] { s.AddNewPersonal(nr); }), 63);
    std::string b, n, q;
    nr = "10";
    EXPECT_EQ(errorOf([&] { s.SuchePersonalSatz(nr, b, n, q); }), 63);
}

TEST_F(SEClsTest, MembersOnAClosedFileRaiseARuntimeError)
{
    lv::SECls s;
    // 0 tells a closed file from an open one without people, which gives 1.
    EXPECT_EQ(s.PersInd(), 0);
    EXPECT_EQ(s.PersonalStammDatei(), dir + "Personalstamm.PPS");
    std::string nr = "1", b, n, q;
    // errorOf gives 0 when nothing was thrown, so a value other than 0 means that a runtime error
    // was raised.
    EXPECT_NE(errorOf([&] { s.SuchePersonalSatz(nr, b, n, q); }), 0);
    EXPECT_NE(errorOf([&] { s.GetIndexPersonal(); }), 0);
}
