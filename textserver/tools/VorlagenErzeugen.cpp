// The document templates that the installation ships in its template
// folder: the standard template NORMAL.ZTV, which every new document and
// template starts from, and the print templates of the serial-letter and
// label wizards, which hold the recipient's address block as fields (so a
// serial letter or a label run prints the addresses on a fresh
// installation), and the free address list's template, one address in the
// list's own variables. Each is made by the built text server itself,
// through its automation class as a client makes documents, so that the files are
// exactly what the editor writes and reads:
//   VorlagenErzeugen <target folder> <Textora program>
// The text server runs off screen with a registry of its own in a
// temporary folder; a file is written beside its name and renamed, so a
// failed run leaves no half file.
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/com/Activation.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A field of a template's block: the text before it on its line, the
// variable.
struct Feld {
    const char* davor;
    std::int16_t id;
    const char* name;
    const char* beschreibung;
};
// A block: its lines of fields and the document-type bit its variables
// are offered for.
struct Block {
    std::vector<std::vector<Feld>> zeilen;
    std::int32_t gueltig;
};

// The recipient's address block of the serial-letter and label templates,
// as the document client's catalogue offers it to both kinds (valid
// document-type bit 0x8): salutation, two name lines, street, postcode and
// town, country.
const Block kAnschrift{{
                           {{"", 2003, "{ADR_ANREDE}", "Anrede Empfänger"}},
                           {{"", 2004, "{ADR_NAME1}", "1.Name Empfänger"}},
                           {{"", 2005, "{ADR_NAME2}", "2. Name Empfänger"}},
                           {{"", 2007, "{ADR_STRASSE}", "Straße Empfänger"}},
                           {{"", 2009, "{ADR_PLZ}", "PLZ Empfänger"}, {" ", 2010, "{ADR_ORT}", "Ort Empfänger"}},
                           {{"", 2025, "{ADR_LAND}", "Ländercode"}},
                       },
                       0x8};

// One address of the free address list, in the variables the list fills
// for each address (valid document-type bit 0x20): match code and names,
// street and place, telephone, fax and mail, then an empty line.
const Block kFreieListe{{
                            {{"", 2000, "{Matchcode}", "Matchcode"}, {": ", 2004, "{Name 1}", "Name 1"},
                             {" ", 2005, "{Name 2}", "Name 2"}},
                            {{"", 2007, "{Straße}", "Straße"}, {", ", 2009, "{Plz}", "Plz"}, {" ", 2010, "{Ort}", "Ort"}},
                            {{"Tel. ", 2011, "{Telefon 1}", "Telefon 1"}, {", Fax ", 2013, "{Fax}", "Fax"},
                             {", ", 2014, "{E-Mail}", "E-Mail"}},
                            {},
                        },
                        0x20};

struct Vorlage {
    const char* name;
    std::int32_t docType;     // the DocType of the kind (template 57, serial letter 299, label 1064, list 544)
    std::int32_t storeFormat; // the template's own format, or the own document format of print templates
    const Block* block;       // the fields it holds (none: an empty document)
    const char* titel;        // its document title ("" none)
};

const Vorlage kVorlagen[] = {
    {"NORMAL.ZTV", 57, textserver::TEMPLATE, nullptr, ""},
    {"Serienbrief.SbDrVo", 299, 3, &kAnschrift, ""},
    {"Etiketten.EtDrVo", 1064, 3, &kAnschrift, ""},
    {"Adressliste.AdDrVo", 544, 3, &kFreieListe, "Adressliste"},
};

constexpr std::int32_t kFtData = 16; // a data field

using com::Value;
using base::Variant;

void blockEinfuegen(textserver::proxy::TextoraCls& tx, const Block& block)
{
    for (const auto& zeile : block.zeilen)
        for (const Feld& f : zeile)
            tx.method("AddInsertableVar",
                      {Value(Variant::arrayOf({Variant(f.id), Variant(kFtData), Variant(std::int32_t(0)),
                                               Variant(std::string(f.name)), Variant(std::string(f.beschreibung)),
                                               Variant(std::string()), Variant(block.gueltig)}))});
    bool erste = true;
    for (const auto& zeile : block.zeilen) {
        if (!erste)
            tx.let("SelText", Value(Variant(std::string("\n"))));
        erste = false;
        for (const Feld& f : zeile) {
            if (*f.davor)
                tx.let("SelText", Value(Variant(std::string(f.davor))));
            if (base::CInt(tx.method("InsertField", {Value(Variant(f.id))}).variant) <= 0)
                throw base::RuntimeError(5, "Das Feld wurde nicht eingefügt", f.name);
        }
    }
}

void erzeuge(const Vorlage& v, const fs::path& ziel)
{
    const fs::path fertig = ziel / v.name;
    const fs::path halb = ziel / (std::string(v.name) + ".neu");
    fs::remove(halb);
    auto tx = std::make_shared<textserver::proxy::TextoraCls>();
    tx->let("ShowSaveChangesMsg", Value(Variant(false)));
    tx->let("UseDocTemplate", Value(Variant(false)));
    tx->let("DocType", Value(Variant(v.docType)));
    tx->method("NewDoc", {Value(Variant(false)), Value(Variant(true))});
    if (*v.titel)
        tx->let("DocTitle", Value(Variant(std::string(v.titel))));
    if (v.block)
        blockEinfuegen(*tx, *v.block);
    const Variant r =
        tx->method("SaveDocument", {Value(Variant(halb.string())), Value(Variant(v.storeFormat))}).variant;
    tx->method("Quit", {Value(Variant(false)), Value(Variant(true))});
    if (base::CLng(r) == 0 || !fs::is_regular_file(halb))
        throw base::RuntimeError(75, "Die Vorlage wurde nicht geschrieben", fertig.string());
    fs::rename(halb, fertig);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: VorlagenErzeugen <target folder> <Textora program>\n");
        return 2;
    }
    const fs::path ziel = fs::absolute(argv[1]);
    std::string registry = (fs::temp_directory_path() / "custra-vorlagen-XXXXXX").string();
    if (!::mkdtemp(registry.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("CUSTRA_REGISTRY_DIR", registry.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int rc = 0;
    try {
        fs::create_directories(ziel);
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid,
                                 fs::absolute(argv[2]).string());
        for (const Vorlage& v : kVorlagen)
            erzeuge(v, ziel);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "VorlagenErzeugen: %s\n", e.what());
        rc = 1;
    }
    std::error_code ec;
    fs::remove_all(registry, ec);
    return rc;
}
