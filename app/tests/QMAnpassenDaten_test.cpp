// Quick-menu customisation rows: choices survive a restart of the model,
// cancelling keeps the stored choices.
#include "app/QMAnpassenDaten.h"

#include "OptionenTestSupport.h"
#include "app/QuickMenue.h"

using namespace app;

namespace {

// Checks that the rows of the customisation list and the quick-menu model carry the same choices
// in both directions. Rows are loaded from a short-lived model, edited as plain data and written
// back through another model, and a further load shows what was stored. One test looks at the
// model's fields before it ends instead, so it sees the conversion from text to flag and not the
// registry. The yes and no texts are globals and must be set before rows are loaded or saved.
class QMAnpassenTest : public optionentest::OptionenTest {
protected:
    void SetUp() override
    {
        OptionenTest::SetUp();
        core::glQMJaText = "Ja";
        core::glQMNeinText = "Nein";
    }
    static std::vector<QMZeile> laden()
    {
        QuickMenüCls qm;
        qm.CreateArrays();
        return QMZeilenLaden(qm);
    }
    // The count n goes down on rows of the wanted kind alone, because the kind is compared first:
    // 0 gives the first such row, 1 the second. The reference points into the caller's vector, so
    // it ends with it.
    static QMZeile& zeile(std::vector<QMZeile>& rows, QMZeile::Art art, int n = 0)
    {
        for (auto& z : rows)
            if (z.Typ == art && n-- == 0)
                return z;
        throw std::runtime_error("row missing");
    }
    static const QMZeile* key(const std::vector<QMZeile>& rows, const std::string& k)
    {
        for (const auto& z : rows)
            if (z.Key == k)
                return &z;
        return nullptr;
    }
};

TEST_F(QMAnpassenTest, ChoicesSurviveARestartOfTheModel)
{
    auto rows = laden();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().Typ, QMZeile::Art::Kategorie);
    EXPECT_EQ(rows.back().Key, "QMHGGrafik");
    QMZeile& item = zeile(rows, QMZeile::Art::JaNein);
    EXPECT_EQ(item.Auswahl, (std::vector<std::string>{"Ja", "Nein"}));
    ASSERT_EQ(item.Wert, "Ja");
    const std::string itemKey = item.Key;
    item.Wert = "Nein";
    for (auto& z : rows) {
        // Flipped from whatever it was, so that a reload which merely returned the default could
        // not pass for a stored choice.
        if (z.Key == "QMLProj")
            z.Wert = z.Wert == "Ja" ? "Nein" : "Ja";
        if (z.Key == "QMHGGrafik")
            z.Wert = "/bilder/hg.bmp";
    }
    const std::string lproj = key(rows, "QMLProj")->Wert;
    {
        QuickMenüCls qm;
        qm.CreateArrays();
        QMZeilenSpeichern(qm, rows, false);
    }  // the release writes the options
    auto neu = laden();
    EXPECT_EQ(key(neu, itemKey)->Wert, "Nein");
    EXPECT_EQ(key(neu, "QMLProj")->Wert, lproj);
    EXPECT_EQ(key(neu, "QMHGGrafik")->Wert, "/bilder/hg.bmp");

    // Cancelled: nothing of the rows is taken over.
    auto weg = neu;
    // If cancelling still took the rows over, the item stored as "Nein" would come back as "Ja"
    // below.
    for (auto& z : weg)
        if (z.Typ == QMZeile::Art::JaNein)
            z.Wert = "Ja";
    {
        QuickMenüCls qm;
        qm.CreateArrays();
        QMZeilenSpeichern(qm, weg, true);
    }
    auto danach = laden();
    EXPECT_EQ(key(danach, itemKey)->Wert, "Nein");
    EXPECT_EQ(key(danach, "QMLProj")->Wert, lproj);
}

TEST_F(QMAnpassenTest, ChoiceListSplitsAtSemicolons)
{
    QMZeile z{"k", "c", QMZeile::Art::JaNein, {}, {}, {}};
    FillChoiceList(z, "J;a;Nein");
    EXPECT_EQ(z.Auswahl, (std::vector<std::string>{"J", "a", "Nein"}));
}

} // namespace

namespace {

// An option row counts as set exactly when it holds the yes-text; the
// picture row is taken as it stands.
TEST_F(QMAnpassenTest, OptionRowsAreSetOnlyByTheExactYesText)
{
    const struct {
        const char* wert;
        std::int16_t flag;
    } fälle[] = {{"Ja", -1}, {"Nein", 0}, {"", 0}, {"ja", 0}, {"Ja ", 0}, {"-1", 0}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.wert);
        auto rows = laden();
        for (auto& z : rows) {
            if (z.Key == "QMShow" || z.Key == "QMVg" || z.Key == "QMLProj")
                z.Wert = c.wert;
            if (z.Key == "QMHGGrafik")
                z.Wert = std::string("/bilder/") + c.wert;
        }
        QuickMenüCls qm;
        qm.CreateArrays();
        QMZeilenSpeichern(qm, rows, false);
        EXPECT_EQ(qm.QMShow, c.flag);
        // The row with the key "QMVg" is the one that sets QMOnTop; the other two option rows
        // share their names with the fields.
        EXPECT_EQ(qm.QMOnTop, c.flag);
        EXPECT_EQ(qm.QMLProj, c.flag);
        EXPECT_EQ(qm.QMHGGrafik, std::string("/bilder/") + c.wert);
    }
}

} // namespace
