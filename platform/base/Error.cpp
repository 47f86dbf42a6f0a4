// Runtime error numbers and their standard (German) descriptions.
#include "platform/base/Error.h"

#include <map>

namespace base {

namespace {
// Builds the exception for a runtime error number and holds the table of its standard texts. A
// caller normally enters through raiseError, which passes an empty description; the constructor
// takes that as the order to fetch the text from errorDescription, then has composeWhat join
// number, text and context into the message of std::runtime_error. So raiseError(53, "Open a.txt")
// throws with what() equal to "Fehler 53: Datei nicht gefunden (Open a.txt)", while number,
// description and context also stay readable one by one. The table is the only shared state and is
// never changed after it is built.
std::string composeWhat(int number, const std::string& description, const std::string& context)
{
    std::string what = "Fehler " + std::to_string(number) + ": " + description;
    if (!context.empty())
        what += " (" + context + ")";
    return what;
}
} // namespace

// The base class is initialised first, so composeWhat still sees description and context intact;
// only afterwards are they moved into the members. Moving either one in the base initialiser would
// leave the member with an unspecified, usually empty text. Both places test for the empty
// description separately, so what() and description() carry the same text.
RuntimeError::RuntimeError(int number, std::string description, std::string context)
    : std::runtime_error(composeWhat(number, description.empty() ? errorDescription(number) : description, context))
    , number_(number)
    , description_(description.empty() ? errorDescription(number) : std::move(description))
    , context_(std::move(context))
{
}

std::string errorDescription(int number)
{
    // Built once, on the first call, and shared by later calls; C++ makes this initialisation
    // thread-safe.
    static const std::map<int, std::string> texts = {
        {3, "Return ohne GoSub"},
        {5, "Unzulässiger Prozeduraufruf oder ungültiges Argument"},
        {6, "Überlauf"},
        {7, "Nicht genügend Speicher"},
        {9, "Index außerhalb des gültigen Bereichs"},
        {10, "Datenfeld ist unveränderlich oder momentan gesperrt"},
        {11, "Division durch Null"},
        {13, "Typen unverträglich"},
        {14, "Nicht genügend Zeichenfolgenspeicher"},
        {28, "Nicht genügend Stapelspeicher"},
        {35, "Sub oder Function nicht definiert"},
        {48, "Fehler beim Laden einer DLL"},
        {49, "Falsche DLL-Aufrufkonvention"},
        {51, "Interner Fehler"},
        {52, "Dateiname oder -nummer falsch"},
        {53, "Datei nicht gefunden"},
        {54, "Dateimodus falsch"},
        {55, "Datei bereits geöffnet"},
        {57, "Fehler beim Lesen von/Schreiben auf Gerät"},
        {58, "Datei existiert bereits"},
        {59, "Falsche Datensatzlänge"},
        {61, "Datenträger voll"},
        {62, "Einlesen hinter Dateiende"},
        {63, "Falsche Datensatznummer"},
        {67, "Zu viele Dateien"},
        {68, "Gerät nicht verfügbar"},
        {70, "Zugriff verweigert"},
        {71, "Datenträger nicht bereit"},
        {74, "Umbenennen bei Angabe unterschiedlicher Laufwerke nicht möglich"},
        {75, "Fehler beim Zugriff auf Pfad/Datei"},
        {76, "Pfad nicht gefunden"},
        {91, "Objektvariable oder With-Blockvariable nicht festgelegt"},
        {92, "For-Schleife nicht initialisiert"},
        {93, "Ungültige Musterzeichenfolge"},
        {94, "Unzulässige Verwendung von Null"},
        {380, "Unzulässiger Eigenschaftswert"},
        {381, "Unzulässiger Index für Eigenschaftenfeld"},
        {383, "Eigenschaft ist schreibgeschützt"},
        {384, "Eine Eigenschaft kann nicht geändert werden, wenn das Formular minimiert oder maximiert ist"},
        {400, "Formular wird bereits angezeigt; Anzeige als modales Formular nicht möglich"},
        {401, "Nicht-modales Formular kann nicht angezeigt werden, wenn ein modales Formular angezeigt wird"},
        {429, "Objekterstellung durch ActiveX-Komponente nicht möglich"},
        {438, "Objekt unterstützt diese Eigenschaft oder Methode nicht"},
        {440, "Automatisierungsfehler"},
        {445, "Objekt unterstützt diese Aktion nicht"},
        {457, "Dieser Schlüssel ist bereits einem Element dieser Auflistung zugeordnet"},
        {481, "Ungültiges Bild"},
        {482, "Druckerfehler"},
        {484, "Druckertreiber nicht verfügbar"},
        {486, "Formularbild kann nicht auf diesem Druckertyp gedruckt werden"},
        {32755, "Dialogfeld abgebrochen"},
    };
    auto it = texts.find(number);
    // The result is a copy, so callers may change or move it without touching the table.
    return it != texts.end() ? it->second : "Anwendungs- oder objektdefinierter Fehler";
}

void raiseError(int number, std::string context)
{
    // The empty braces are the description and select the standard text in the constructor.
    throw RuntimeError(number, {}, std::move(context));
}

} // namespace base
