// The document templates that the installation ships in its template
// folder: the standard template NORMAL.ZTV, which every new document and
// template starts from, and the print templates of the serial-letter and
// label wizards, which hold the recipient's address block as fields (so a
// serial letter or a label run prints the addresses on a fresh
// installation). Each is made by the built text server itself, through
// its automation class as a client makes documents, so that the files are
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

namespace fs = std::filesystem;

namespace {

struct Vorlage {
    const char* name;
    std::int32_t docType;     // the DocType of the kind (template 57, serial letter 299, label 1064)
    std::int32_t storeFormat; // the template's own format, or the own document format of print templates
    bool anschrift;           // holds the recipient's address block
};

const Vorlage kVorlagen[] = {
    {"NORMAL.ZTV", 57, textserver::TEMPLATE, false},
    {"Serienbrief.SbDrVo", 299, 3, true},
    {"Etiketten.EtDrVo", 1064, 3, true},
};

// The address variables of the block, as the document client's catalogue
// offers them to both kinds (valid document-type bit 0x8), and their lines:
// salutation, two name lines, street, postcode and town, country.
struct Feld {
    std::int16_t id;
    const char* name;
    const char* beschreibung;
};
const Feld kAnschrift[][2] = {
    {{2003, "{ADR_ANREDE}", "Anrede Empfänger"}, {0, nullptr, nullptr}},
    {{2004, "{ADR_NAME1}", "1.Name Empfänger"}, {0, nullptr, nullptr}},
    {{2005, "{ADR_NAME2}", "2. Name Empfänger"}, {0, nullptr, nullptr}},
    {{2007, "{ADR_STRASSE}", "Straße Empfänger"}, {0, nullptr, nullptr}},
    {{2009, "{ADR_PLZ}", "PLZ Empfänger"}, {2010, "{ADR_ORT}", "Ort Empfänger"}},
    {{2025, "{ADR_LAND}", "Ländercode"}, {0, nullptr, nullptr}},
};
constexpr std::int32_t kFtData = 16;   // a data field
constexpr std::int32_t kGueltig = 0x8; // the address variables' document-type bit

using com::Value;
using base::Variant;

void anschriftEinfuegen(textserver::proxy::TextoraCls& tx)
{
    for (const auto& zeile : kAnschrift)
        for (const Feld& f : zeile)
            if (f.name)
                tx.method("AddInsertableVar",
                          {Value(Variant::arrayOf({Variant(f.id), Variant(kFtData), Variant(std::int32_t(0)),
                                                   Variant(std::string(f.name)), Variant(std::string(f.beschreibung)),
                                                   Variant(std::string()), Variant(kGueltig)}))});
    bool erste = true;
    for (const auto& zeile : kAnschrift) {
        if (!erste)
            tx.let("SelText", Value(Variant(std::string("\n"))));
        erste = false;
        for (std::size_t i = 0; i < 2 && zeile[i].name; ++i) {
            if (i > 0)
                tx.let("SelText", Value(Variant(std::string(" "))));
            if (base::CInt(tx.method("InsertField", {Value(Variant(zeile[i].id))}).variant) <= 0)
                throw base::RuntimeError(5, "Das Feld wurde nicht eingefügt", zeile[i].name);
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
    if (v.anschrift)
        anschriftEinfuegen(*tx);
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
