// The quick-menu customisation dialog on the test backend: the rows it
// shows, what each way of closing stores, and the background picture.
#include "app/QMAnpassenFrm.h"

#include "OptionenTestSupport.h"
#include "app/QuickMenue.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/TestBackend.h"
#include "platform/gfx/Image.h"

using namespace app;
using registry::Hive;

namespace {

class QMAnpassenFrmTest : public optionentest::OptionenTest {
protected:
    void SetUp() override
    {
        OptionenTest::SetUp();
        ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
        core::glQMJaText = "Ja";
        core::glQMNeinText = "Nein";
        // No scaling and the standard screen font, whatever ran before.
        core::glAnpassen = -1;
        core::FormScaleFactor = 1;
        core::glScreenFont = "MS Sans Serif";
        bmp = dir() + "/hg.bmp";
        gfx::Image(8, 6, gfx::rgb(0, 128, 0)).save(bmp);
        keinBild = dir() + "/kaputt.bmp";
        writeFile(keinBild, "kein Bild");
    }
    void TearDown() override
    {
        for (const auto& entry : ui.pendingScript())
            ADD_FAILURE() << "scripted but never shown: " << entry;
        OptionenTest::TearDown();
    }
    static std::string schlüssel() { return core::Programmschlüssel + "\\QMenü"; }
    // Shown flag of an item after a fresh model has read the registry.
    static bool gezeigt(const std::string& gruppe, std::int16_t nr)
    {
        QuickMenüCls qm;
        qm.CreateArrays();
        std::string k, c, id;
        bool shown = false;
        qm.GetQMChildArray(nr, gruppe, k, c, id, shown);
        return shown;
    }
    static comctl::PropertyRow& zeile(QMAnpassenFrm& f, const std::string& key)
    {
        comctl::PropertyRow* r = f.QMCreateSUI.findRow(key);
        if (!r)
            throw std::runtime_error("row missing: " + key);
        return *r;
    }
    // Makes the row current and presses a key on the property list.
    void drücke(QMAnpassenFrm& f, const std::string& key, std::int16_t taste)
    {
        f.QMCreateSUI.setCurrentRow(zeile(f, key).Index());
        ui.press(f.QMCreateSUI, taste);
    }
    void browseMit(std::function<bool(forms::DialogRequest&)> antwort, QMAnpassenFrm& f)
    {
        ui.answerDialog(forms::DialogKind::Open, std::move(antwort));
        drücke(f, "QMHGGrafik", forms::vbKeyReturn);
    }

    forms::TestBackend ui;
    std::string bmp;
    std::string keinBild;
};

TEST_F(QMAnpassenFrmTest, RowsFollowTheModelWithStoredChoices)
{
    {
        QuickMenüCls qm;
        qm.CreateArrays();
        qm.PutRegValues("TW4_VW_02", "0");
        qm.QMOnTop = 0;
    }
    QMAnpassenFrm f;
    f.Show();
    auto& pl = f.QMCreateSUI;
    EXPECT_EQ(f.Width(), 7100);
    EXPECT_EQ(f.Caption(), "Quick Menü anpassen");
    EXPECT_EQ(f.CMD1(0).Caption(), "&OK");
    EXPECT_EQ(f.CMD1(1).Caption(), "&Abbruch");
    // 3 groups with 19 items, the options category with its 4 rows.
    ASSERT_EQ(pl.rowCount(), 3 + 19 + 1 + 4);
    EXPECT_EQ(pl.row(1).Kind(), comctl::ValueKind::Category);
    EXPECT_EQ(pl.row(1).Key(), "TW4_BEA");
    EXPECT_EQ(pl.row(1).Caption(), "Bearbeiten");
    const auto& erstes = pl.row(2);
    EXPECT_EQ(erstes.Key(), "TW4_BEA_01");
    EXPECT_EQ(erstes.Caption(), "Allgemeine Projektsdaten");
    EXPECT_EQ(erstes.PictureKey(), "QM_SG_PrjDat");
    EXPECT_EQ(erstes.Kind(), comctl::ValueKind::Choice);
    ASSERT_EQ(erstes.Choices().size(), 2u);
    EXPECT_EQ(erstes.Choices()[0].text, "Ja");
    EXPECT_EQ(erstes.Choices()[1].text, "Nein");
    EXPECT_EQ(erstes.Value(), "Ja");
    EXPECT_EQ(pl.row(10).Key(), "TW4_VW");
    EXPECT_EQ(zeile(f, "TW4_VW_02").Value(), "Nein");
    EXPECT_EQ(pl.row(23).Kind(), comctl::ValueKind::Category);
    EXPECT_EQ(zeile(f, "QMShow").Value(), "Ja");
    EXPECT_EQ(zeile(f, "QMVg").Value(), "Nein");
    EXPECT_EQ(zeile(f, "QMLProj").Value(), "Ja");
    // No picture stored: an empty row and an empty preview.
    EXPECT_EQ(pl.row(27).Key(), "QMHGGrafik");
    EXPECT_EQ(pl.row(27).Kind(), comctl::ValueKind::File);
    EXPECT_EQ(pl.row(27).Value(), "");
    EXPECT_EQ(f.HGImg.Picture(), "");
    ui.click(f.CMD1(1));
}

TEST_F(QMAnpassenFrmTest, EveryExitButCancelStoresTheRows)
{
    enum class Weg { Ok, Escape, EscapeInDerListe, Schließfeld, Abbruch };
    const struct {
        Weg weg;
        bool gespeichert;
    } fälle[] = {{Weg::Ok, true},
                 {Weg::Escape, true},
                 {Weg::EscapeInDerListe, true},
                 {Weg::Schließfeld, true},
                 {Weg::Abbruch, false}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(static_cast<int>(c.weg));
        registry::deleteKey(Hive::CurrentUser, schlüssel());
        ui.onShow<QMAnpassenFrm>("QMAnpassenFrm", [&](QMAnpassenFrm& f) {
            drücke(f, "TW4_BEA_01", forms::vbKeySpace);  // Ja -> Nein
            drücke(f, "TW4_VERK_08", forms::vbKeySpace);
            drücke(f, "QMLProj", forms::vbKeySpace);
            zeile(f, "QMHGGrafik").setValue(bmp);
            ASSERT_EQ(zeile(f, "TW4_BEA_01").Value(), "Nein");
            switch (c.weg) {
            case Weg::Ok: ui.click(f.CMD1(0)); break;
            case Weg::Escape: ui.press(f, forms::vbKeyEscape); break;
            case Weg::EscapeInDerListe: ui.press(f.QMCreateSUI, forms::vbKeyEscape); break;
            case Weg::Schließfeld: ui.closeBox(f); break;
            case Weg::Abbruch: ui.click(f.CMD1(1)); break;
            }
            EXPECT_FALSE(f.isLoaded());
        });
        ShowQMAnpassen();

        // A restart of the model reads what the dialog left.
        EXPECT_EQ(gezeigt("TW4_BEA", 1), !c.gespeichert);
        EXPECT_EQ(gezeigt("TW4_VERK", 8), !c.gespeichert);
        EXPECT_TRUE(gezeigt("TW4_BEA", 2));
        QuickMenüCls qm;
        EXPECT_EQ(qm.QMLProj, c.gespeichert ? 0 : -1);
        EXPECT_EQ(qm.QMShow, -1);
        EXPECT_EQ(qm.QMOnTop, -1);
        EXPECT_EQ(qm.QMHGGrafik, c.gespeichert ? bmp : "");
        if (c.gespeichert) {
            // Every row went to the subkey as "-1" or "0", the option rows
            // too (nothing reads "QMVg").
            EXPECT_EQ(reg(Hive::CurrentUser, schlüssel(), "TW4_BEA_01"), "0");
            EXPECT_EQ(reg(Hive::CurrentUser, schlüssel(), "TW4_BEA_02"), "-1");
            EXPECT_EQ(reg(Hive::CurrentUser, schlüssel(), "QMVg"), "-1");
            EXPECT_EQ(reg(Hive::CurrentUser, schlüssel(), "QMLProj"), "0");
        } else {
            // Cancel leaves no item value; the released model wrote back
            // the options it read.
            EXPECT_FALSE(reg(Hive::CurrentUser, schlüssel(), "TW4_BEA_01"));
            EXPECT_EQ(reg(Hive::CurrentUser, schlüssel(), "QMLProj"), "-1");
        }
    }
}

TEST_F(QMAnpassenFrmTest, BrowsingForThePicture)
{
    QMAnpassenFrm f;
    f.Show();
    auto& row = zeile(f, "QMHGGrafik");

    // The first browse starts in the program folder, with the dialog's
    // title, filter and flags.
    forms::DialogRequest gefragt;
    browseMit([&](forms::DialogRequest& r) {
        gefragt = r;
        r.fileName = bmp;
        return true;
    }, f);
    EXPECT_EQ(gefragt.initDir.substr(0, programm().size() - 1), programm().substr(0, programm().size() - 1));
    EXPECT_EQ(gefragt.filter, "Bitmap (*.bmp)|*.bmp|Jpg (*.jpg)|*.jpg");
    EXPECT_EQ(gefragt.flags, 2054);
    EXPECT_TRUE(gefragt.title.ends_with("..."));
    EXPECT_EQ(row.Value(), bmp);
    EXPECT_EQ(f.HGImg.Picture(), bmp);

    // Cancelling keeps path and preview; a later browse sets no start folder.
    browseMit([&](forms::DialogRequest& r) {
        gefragt = r;
        return false;
    }, f);
    EXPECT_EQ(gefragt.initDir, "");
    EXPECT_EQ(row.Value(), bmp);
    EXPECT_EQ(f.HGImg.Picture(), bmp);

    // A file that is no picture empties the row and the preview.
    browseMit([&](forms::DialogRequest& r) {
        r.fileName = keinBild;
        return true;
    }, f);
    EXPECT_EQ(row.Value(), "");
    EXPECT_EQ(f.HGImg.Picture(), "");

    // The "..." button by mouse browses as well; a missing file keeps the
    // name (the preview keeps what it showed).
    browseMit([&](forms::DialogRequest& r) {
        r.fileName = bmp;
        return true;
    }, f);
    ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
        r.fileName = dir() + "/fehlt.bmp";
        return true;
    });
    const auto knopf = f.QMCreateSUI.buttonRect(row.Index());
    ASSERT_GT(knopf.width(), 0);
    ui.mouseDown(f.QMCreateSUI, forms::vbLeftButton, (knopf.left + knopf.right) / 2, (knopf.top + knopf.bottom) / 2);
    EXPECT_EQ(row.Value(), dir() + "/fehlt.bmp");
    EXPECT_EQ(f.HGImg.Picture(), bmp);

    // Delete on the picture row empties it; on another row it does nothing.
    drücke(f, "QMShow", forms::vbKeyDelete);
    EXPECT_EQ(zeile(f, "QMShow").Value(), "Ja");
    drücke(f, "QMHGGrafik", forms::vbKeyDelete);
    EXPECT_EQ(row.Value(), "");
    EXPECT_EQ(f.HGImg.Picture(), "");
    // OK then removes the stored picture path.
    ui.click(f.CMD1(0));
    EXPECT_FALSE(reg(Hive::CurrentUser, schlüssel(), "QMHGGrafik"));
    EXPECT_EQ(QuickMenüCls().QMHGGrafik, "");
}

TEST_F(QMAnpassenFrmTest, AStoredPathThatIsNoPictureStaysWithAnEmptyPreview)
{
    {
        QuickMenüCls qm;
        qm.QMHGGrafik = keinBild;
    }
    QMAnpassenFrm f;
    f.Show();
    EXPECT_EQ(zeile(f, "QMHGGrafik").Value(), keinBild);
    EXPECT_EQ(f.HGImg.Picture(), "");
    ui.click(f.CMD1(0));
    EXPECT_EQ(QuickMenüCls().QMHGGrafik, keinBild);
}

} // namespace
