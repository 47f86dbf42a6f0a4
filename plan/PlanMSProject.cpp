// The plan's schedule as a project of the planning program, saved as its
// XML exchange file.
#include "plan/PlanMSProject.h"

#include "plan/PlanDateiDialog.h"
#include "plan/PlanZeilen.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "controls/plantrel/Model.h"
#include "core/FilePaths.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "core/ValueHelpers.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/msproject/MSProject.h"
#include "project/SatzKanal.h"
#include "ui/SimpleProgressFrm.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plan {
namespace {

// Passed with each record read here; the fields taken in lesen end at byte 99, well inside it.
constexpr int16_t kSatzLaenge = 256;
// The export counts this character in a task's predecessor text to learn how many link records of
// 12 characters it holds.
constexpr char kVorgTrenner = char(22);

// Cuts blanks only, at both ends; tabs and line breaks stay. A text of nothing but blanks becomes
// empty, which keeps the second search from running without a match.
std::string getrimmt(const std::string& s)
{
    std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Rounds to the nearest whole number, in the default rounding mode with halves to the even one:
// 2.5 gives 2.
int32_t zahl(const std::string& s) { return int32_t(std::nearbyint(base::Val(s))); }

struct Position {
    int16_t art = 0;
    std::string nr, bezeichnung, gemeinsamkeit, gewerk;
    int32_t beginn = 0;
    double dauer = 0;
};

// The values fill Position by place, so their order must follow its members, not the record: art
// sits at offset 10 but comes first. Text fields are given as offset and width.
Position lesen(int16_t kanal, int32_t satzNr)
{
    const std::string s = project::SatzLesen(kanal, satzNr, kSatzLaenge);
    core::SatzDaten d(s.data(), s.size());
    // The planning program gets the texts as stored: the record's blank
    // padding stays behind, a leading blank the user typed stays.
    return {core::SF_GetI16(d, 10),
            getrimmt(core::SF_GetText(d, 0, 10)),
            base::RTrim(core::SF_GetText(d, 12, 43)),
            base::RTrim(core::SF_GetText(d, 55, 10)),
            base::RTrim(core::SF_GetText(d, 65, 10)),
            core::SF_GetI32(d, 87),
            core::SF_GetF64(d, 91)};
}

// Caption alignments of the chart for Text1..Text5 and the bar-text
// argument that shows each field.
struct Beschriftung {
    int16_t ausrichtung;
    int32_t argument;
};
// The index decides the text field: entry f goes to Text f+1. In the slots of the caption record
// this is left, right, above, below, inside, so the caption above the bar (slot 2) lands in Text3
// and is shown through argument 14.
constexpr Beschriftung kBeschriftungen[5] = {{1, 12}, {3, 13}, {2, 14}, {4, 15}, {5, 16}};

// The three reporting callbacks are optional; calling an empty std::function would throw, so each
// helper tests its own first.
void melde(const MSProjectQuelle& q, const std::string& text)
{
    if (q.aktion)
        q.aktion(text);
}
void init(const MSProjectQuelle& q, int32_t max)
{
    if (q.initFortschritt)
        q.initFortschritt(max);
}
void schritt(const MSProjectQuelle& q, int32_t v)
{
    if (q.fortschritt)
        q.fortschritt(v);
}

} // namespace

int16_t MSProjectVerknuepfungsArt(int32_t chartArt)
{
    switch (chartArt) {
    case 1:
        return msproject::kFinishStart;
    case 2:
        return msproject::kStartStart;
    case 3:
        return msproject::kFinishFinish;
    case 4:
        return msproject::kStartFinish;
    default:
        return -1;
    }
}

// Works in three passes over one project. All tasks are created first because a link needs both
// its ends, and the outline comes last, top down, since a row's level depends on the rows above
// it. q.bzp must be set; it is used without a test.
std::vector<int32_t> MSProjectAufbauen(msproject::Application& app, const MSProjectQuelle& q)
{
    const plantrel::Model& bzp = *q.bzp;
    const int32_t n = q.zeilen;

    melde(q, "Erstelle Projekt");
    msproject::Project& prj = app.addProject();
    app.setActiveProject(prj);
    prj.Name = q.projektName;
    prj.DefaultDurationUnits = 7;
    // Dates the planning program does not take leave its defaults, as
    // errors while the project is set up are ignored.
    try {
        // Finish and start have a try block each, so a refused finish date does not keep the start
        // from being set.
        prj.setProjectFinish(core::G_Num2Datum(bzp.ProjectFinish()));
    } catch (const base::RuntimeError&) {
    }
    try {
        prj.setProjectStart(core::G_Num2Datum(bzp.ProjectStart()));
    } catch (const base::RuntimeError&) {
    }

    melde(q, "Initialisiere Arbeitskalender");
    const std::string basis = prj.baseCalendarName(1);
    app.BaseCalendarCreate("Kalendertage", basis);
    // Week days count from Sunday as 1, so 7 and 1 turn the weekend into working days.
    app.BaseCalendarEditDays("Kalendertage", 7, true);
    app.BaseCalendarEditDays("Kalendertage", 1, true);

    melde(q, "Exportiere Vorgänge");
    init(q, n);
    // One element more than there are rows, so that it is indexed by the row number itself;
    // element 0 stays false.
    std::vector<bool> mitTermin(std::size_t(n) + 1, false);
    for (int32_t r = 1; r <= n; ++r) {
        // The first 20 records are headers, so row 1 is record 21.
        const Position pos = lesen(q.psgKan, r + 20);
        msproject::Task& task = prj.addTask(pos.bezeichnung, r);
        task.setCalendar("Kalendertage");
        // Without the callback every row counts as having no bar, and splits and captions are
        // skipped.
        const int32_t id = q.taskIdVonZeile ? q.taskIdVonZeile(r) : 0;
        // The row's start and duration as the plan holds them, for every
        // kind of row.
        const ZeilenTermin termin = PlanTermin(pos.art, pos.beginn, pos.dauer, id, bzp);
        if (termin.beginn >= 1)
            task.setStart(core::G_Num2Datum(termin.beginn));
        // Tested apart from the start, as the two are set independently. A milestone is written as
        // "0d", five days as "5d".
        if (termin.terminiert())
            task.setDuration(std::to_string(termin.meilenstein ? 0 : termin.dauer) + "d");
        if (pos.art >= 2 && id > 0 && bzp.task(id)) {
            const int32_t m = bzp.GetNumSubTasks(id);
            // The chart counts bar parts from 0, and each gap runs from the end of one part to the
            // start of the next. Three parts give two splits, 0 to 1 and 1 to 2; a bar of one part
            // gives none.
            for (int32_t k = 1; k <= m - 1; ++k)
                task.Split(core::G_Num2Datum(bzp.GetSubTaskEndDate(id, k - 1)),
                           core::G_Num2Datum(bzp.GetSubTaskStartDate(id, k)));
            for (int f = 0; f < 5; ++f) {
                const std::string text = getrimmt(bzp.TaskCaption(id, kBeschriftungen[f].ausrichtung));
                task.SetField(msproject::kFieldText[f], text);
            }
            for (int f = 0; f < 5; ++f)
                if (!bzp.TaskCaption(id, kBeschriftungen[f].ausrichtung).empty())
                    app.GanttBarFormat(r, kBeschriftungen[f].argument, "Text" + std::to_string(f + 1));
        }
        // Kept for the last loop, which reports rows whose own dates are displaced by the outline.
        if (termin.beginn >= 1)
            mitTermin[std::size_t(r)] = true;
        schritt(q, r);
    }

    melde(q, "Erstelle Verknüpfungen");
    // The loop below reports j from 0, so the range ends at the last index. Without tasks this is
    // -1, which the plan window's callback clamps to 0.
    init(q, bzp.NumTasks() - 1);
    for (int32_t j = 0; j < bzp.NumTasks(); ++j) {
        const int32_t id = bzp.GetTaskNrToIndex(j);
        // The chart's index order need not be the row order, so the project task is looked up
        // through ZNr. The result may be null and is tested before linking.
        msproject::Task* task = prj.task(bzp.ZNr(id));
        const std::string s = bzp.GetVorg2Task(id);
        const auto c = std::count(s.begin(), s.end(), kVorgTrenner);
        for (int32_t k = 1; k <= c; ++k) {
            // For k = 2 the record starts at 12: predecessor in characters 13 to 18, type in 19,
            // lag in 20 to 22.
            const std::size_t p = std::size_t(k - 1) * 12;
            // Eleven characters are enough, since the twelfth is not read; the test also keeps
            // substr from starting beyond the text.
            if (p + 11 > s.size())
                break;  // a cut-off record carries no link
            const int32_t pred = zahl(s.substr(p + 1, 6));
            if (pred <= 0)
                continue;
            const int32_t art = zahl(s.substr(p + 7, 1));
            const int32_t lag = zahl(s.substr(p + 8, 3));
            msproject::Task* vorgaenger = prj.task(bzp.ZNr(pred));
            if (vorgaenger && task)
                task->LinkPredecessors(*vorgaenger, MSProjectVerknuepfungsArt(art), std::to_string(lag));
        }
        schritt(q, j);
    }

    melde(q, "Erstelle Sammelvorgänge");
    init(q, n);
    // A row stands below the nearest row before it of a lower kind: a
    // measure right under its trade is one level below the trade, as is
    // every measure after it up to the next hazard or trade.
    std::vector<std::pair<int16_t, int32_t>> offen;  // kind, level of the rows above
    std::vector<int32_t> ebene(std::size_t(n) + 1, 1);
    for (int32_t r = 1; r <= n; ++r) {
        msproject::Task& task = *prj.task(r);
        const Position pos = lesen(q.psgKan, r + 20);
        // Dropping rows of the same or a higher kind leaves the stack strictly rising, with the
        // parent on top. Kinds 0, 1, 2, 2, 1 give levels 1, 2, 3, 3, 2; a kind 2 directly under a
        // kind 0 gets level 2, not 3.
        while (!offen.empty() && offen.back().first >= pos.art)
            offen.pop_back();
        ebene[std::size_t(r)] = offen.empty() ? 1 : offen.back().second + 1;
        offen.emplace_back(pos.art, ebene[std::size_t(r)]);
        // Only the steps still missing are indented, and a row already deep enough is left alone.
        // The wanted level is at most one below the previous row's.
        const int32_t d = ebene[std::size_t(r)] - task.OutlineLevel();
        for (int32_t i = 0; i < d; ++i)
            task.OutlineIndent();
        const std::string texte[3] = {pos.nr, pos.gemeinsamkeit, pos.gewerk};
        for (int f = 0; f < 3; ++f)
            if (!texte[f].empty())
                task.SetField(msproject::kFieldText[5 + f], texte[f]);
        schritt(q, r);
    }
    // A summary task takes its dates from the tasks below it: a row with
    // dates of its own and rows below it cannot keep them there.
    std::vector<int32_t> sammel;
    // Needs the finished outline, as it compares each row's level with the next one's; the last
    // row has nothing below it. With levels 1, 2, 3, 3, 2, rows 1 and 2 are reported if they have
    // a start.
    for (int32_t r = 1; r < n; ++r)
        if (mitTermin[std::size_t(r)] && prj.task(r + 1)->OutlineLevel() > prj.task(r)->OutlineLevel())
            sammel.push_back(r);
    return sammel;
}

std::string SammelvorgangHinweis(const std::vector<int32_t>& zeilen)
{
    if (zeilen.empty())
        return {};
    std::string liste;
    for (int32_t z : zeilen)
        liste += (liste.empty() ? "" : ", ") + std::to_string(z);
    // Number and verb follow the count: {3} gives "Die Zeile 3 ist", {3, 7} gives "Die Zeilen 3, 7
    // sind".
    return std::string(zeilen.size() == 1 ? "Die Zeile " : "Die Zeilen ") + liste +
           (zeilen.size() == 1 ? " ist in MS-Project ein Sammelvorgang: ihr Beginn und ihr Ende"
                               : " sind in MS-Project Sammelvorgänge: ihr Beginn und ihr Ende") +
           " ergeben sich dort aus den Vorgängen darunter, nicht aus dem SiGe-Bauzeitplan.";
}

void SGBZPlanBearb02Frm::ExportToMSProject()
{
    const int32_t n = SS(0).MaxRows();
    // The planning program is reached through its exchange file: the file
    // takes the place of the running program.
    const std::string datei = PlanDateiWaehlen({true, 6, core::glExpPf, "Zieldatei auswählen",
                                                "MS Project XML Dateien (*.XML)|*.XML", {}, "XML"});
    // No file chosen ends the export before the progress window or a project exists.
    if (datei.empty())
        return;

    ui::SimpleProgressFrm fortschritt;
    fortschritt.setCaption("Export-Status");
    fortschritt.setTaskText("SiGe-Bauzeitplan Export nach MS-Project");
    fortschritt.setActionText("");
    // Modeless, so the export goes on while the window is shown; DoEvents lets it appear before
    // the work starts.
    fortschritt.Show(forms::vbModeless);
    forms::DoEvents();

    std::string ordner, name, ext, laufwerk;
    core::D_SplitPath(projekt_, ordner, name, ext, laufwerk);
    MSProjectQuelle q;
    q.psgKan = PSGKan;
    q.zeilen = n;
    q.bzp = &BZP;
    q.projektName = name;
    // The callbacks hold this window and the local progress window by reference, so q must not
    // outlive this method.
    q.taskIdVonZeile = [this](int32_t r) { return GetTaskIDFromRow(r); };
    q.aktion = [&](const std::string& t) { fortschritt.setActionText(t); };
    // The progress window takes 16-bit values: 40000 rows become 32767 instead of wrapping to a
    // negative number.
    q.initFortschritt = [&](int32_t max) {
        fortschritt.InitProgress(0, int16_t(std::clamp<int32_t>(max, 0, 32767)), 0);
    };
    q.fortschritt = [&](int32_t v) { fortschritt.setProgress(int16_t(std::clamp<int32_t>(v, 0, 32767))); };

    // Declared outside the try block so that the error path can still quit it.
    msproject::Application app;
    std::vector<int32_t> sammel;
    try {
        sammel = MSProjectAufbauen(app, q);
        fortschritt.setActionText("Aufräumen");
        fortschritt.setProgress(0);
        app.GotoTaskDates();
        // Saving comes after the whole build, so an error while building leaves the chosen file
        // untouched.
        app.ActiveProject().save(datei);
    } catch (const base::RuntimeError& e) {
        // The error path: nothing written, the planning program's project
        // dropped, the error reported.
        forms::Screen().setMousePointer(forms::vbDefault);
        // The window may be gone already, so it is unloaded only while loaded, and before the
        // error message appears.
        if (fortschritt.isLoaded())
            forms::Unload(fortschritt);
        app.Quit(0);
        core::GlobalErrorMessage(e.number(), e.description() + (e.context().empty() ? "" : " (" + e.context() + ")"),
                                 "SGBZPlanBearb02Frm.ExportToMSProject");
        return;
    }
    if (fortschritt.isLoaded())
        forms::Unload(fortschritt);
    // Reached only after a successful save; the note on summary rows is added only when there are
    // such rows.
    forms::MsgBox("Der SiGe-Bauzeitplan wurde erfolgreich in die Datei '" + datei +
                      "' exportiert.\r\n\r\nÖffnen Sie die Datei mit MS-Project, um den Plan zu speichern oder "
                      "weiter zu bearbeiten." +
                      (sammel.empty() ? std::string() : "\r\n\r\n" + SammelvorgangHinweis(sammel)),
                  forms::vbInformation, std::string("Erfolg"));
}

} // namespace plan
