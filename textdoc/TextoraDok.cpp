// The document half of the text server's editor: containers, own and
// foreign files, summary properties, statistics and the editing clock.
#include "textdoc/TextoraDok.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/cfb/StorageFile.h"
#include "platform/files/FileHandle.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/wordproc/TextControl.h"
#include "textdoc/ConversionNotice.h"

#include <optional>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace documents {

namespace {

// Twips per tenth of a millimetre.
constexpr double twipsPerTenthMm = 5.67;
// STGM words: read / read-write / create, each share-exclusive.
constexpr std::int32_t stgmRead = 16;
constexpr std::int32_t stgmCreate = 4114;

bool isContainerFormat(std::int32_t f) { return f == fmtInternal || f == fmtTemplate; }
// Formats the control writes and reads itself here.
bool isControlFileFormat(std::int32_t f) { return f == fmtAnsiText || f == fmtRtf || f == fmtUnicodeText; }
constexpr std::int32_t fmtMsWord = 9;
constexpr std::int32_t fmtHtml = 4;
// A saved file may also be HTML (4) or PDF (12, every page printed into
// the file), or a Word file (9), which the control writes through
// LibreOffice.
bool isWrittenFormat(std::int32_t f) { return isControlFileFormat(f) || f == fmtHtml || f == fmtMsWord || f == 12; }
// Word and HTML files the control reads through LibreOffice.
bool isReadFormat(std::int32_t f) { return isControlFileFormat(f) || f == fmtHtml || f == fmtMsWord; }
// 2, 7 and 8 would be container formats of an older control: refused.
bool isRefusedFormat(std::int32_t f) { return f == 2 || f == 7 || f == 8; }

int twips(std::int32_t tenthMm) { return static_cast<int>(std::lround(tenthMm * twipsPerTenthMm)); }
std::int32_t tenthMm(int twips) { return static_cast<std::int32_t>(std::lround(twips / twipsPerTenthMm)); }

// The settings take the page a foreign file brought to the control, so that
// the document keeps it when it is saved in the own format.
void takePage(DocSettings& d, const wordproc::PageSetup& page) {
    d.PageWidth = tenthMm(page.width);
    d.PageHeight = tenthMm(page.height);
    d.PageMarginLeft = tenthMm(page.marginLeft);
    d.PageMarginRight = tenthMm(page.marginRight);
    d.PageMarginTop = tenthMm(page.marginTop);
    d.PageMarginBottom = tenthMm(page.marginBottom);
    d.Orientation = page.width > page.height ? 2 : 1;
}

} // namespace

SystemTime NowSystemTime() {
    const double now = base::Now();
    SystemTime t;
    t.year = static_cast<std::uint16_t>(base::Year(now));
    t.month = static_cast<std::uint16_t>(base::Month(now));
    t.dayOfWeek = static_cast<std::uint16_t>(base::Weekday(now, base::vbSunday) - 1);
    t.day = static_cast<std::uint16_t>(base::Day(now));
    t.hour = static_cast<std::uint16_t>(base::Hour(now));
    t.minute = static_cast<std::uint16_t>(base::Minute(now));
    t.second = static_cast<std::uint16_t>(base::Second(now));
    return t;
}

namespace {

std::string textOf(const base::Variant& v) {
    if (v.isString()) return v.stringValue();
    return "";
}

bool startsWithMarker(std::span<const std::uint8_t> b) {
    return b.size() >= 12 && std::memcmp(b.data(), DocContainerMarker, 12) == 0;
}

// The first bytes of a file; empty when it cannot be read.
std::vector<std::uint8_t> headOf(const std::string& path, std::size_t n) {
    try {
        files::FileHandle h(path, files::Access::Read, files::Disposition::OpenExisting);
        std::vector<std::uint8_t> b(n);
        b.resize(h.readAt(0, std::as_writable_bytes(std::span(b))));
        return b;
    } catch (const base::RuntimeError&) {
        // Unreadable: no head, the caller's test fails.
        return {};
    }
}

// The whole file when it is not larger than the limit.
bool readWhole(const std::string& path, std::vector<std::uint8_t>& out) {
    files::FileHandle h(path, files::Access::Read, files::Disposition::OpenExisting, files::Share::DenyWrite);
    const std::uint64_t len = h.length();
    if (len > cfb::StorageFile::maxBytes) return false;
    out.resize(static_cast<std::size_t>(len));
    out.resize(h.readAt(0, std::as_writable_bytes(std::span(out))));
    return true;
}

// A file name beside path for a save that replaces it.
std::string besidePath(const std::string& path) {
    return path + ".~" + std::to_string(::getpid()) + ".tmp";
}

// Removes what killed saves of path left beside it: "<name>.~<pid>.tmp"
// files of this user whose process has ended (or is this one, which saves
// nothing else meanwhile). A running save of another process keeps its
// file; other names stay, and a folder that cannot be read is left alone.
void removeLeftoverSaves(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".~";
    std::error_code ec;
    fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        const bool ended = pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH);
        struct stat st {};
        if (!ended || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        std::error_code gone;
        fs::remove(it->path(), gone); // one that cannot go is tried again at the next save
    }
}

} // namespace

TextoraDocSettings InitDocSettings() {
    TextoraDocSettings s;
    s.doc.DocType = 0;
    s.doc.StoreFormat = 0;
    s.doc.DocTypeDesc = std::string();
    s.doc.Password = std::string();
    s.doc.AdrMatch = std::string();
    s.doc.PageHeight = 2970;
    s.doc.PageWidth = 2100;
    s.doc.PageMarginLeft = 200;
    s.doc.PageMarginTop = 200;
    s.doc.PageMarginRight = 150;
    s.doc.PageMarginBottom = 250;
    s.doc.PageMarginHeader = 100;
    s.doc.PageMarginFooter = 100;
    s.doc.Orientation = 1;
    s.doc.DocViewMode = 2;
    s.doc.Zoom = 100;
    s.doc.DocReadOnly = 0;
    return s;
}

void TextoraDokHost::serverErrorBox(std::int32_t code, const std::string& text, const std::string& source) {
    auto& s = lang::Sprache();
    const std::string msg = s.ResS(17205) + ":\r\n\r\n" + text + "\r\n\r\n" + s.ResS(17200) + ": " +
                            std::to_string(code) + "\r\n" + s.ResS(16775) + ": " + source;
    forms::MsgBox(msg, forms::vbOKOnly | forms::vbCritical | forms::vbSystemModal, "Textora-Error");
}

bool TextoraDokHost::confirmSaveLoss(const std::string& message) {
    return forms::MsgBox(message, forms::vbOKCancel | forms::vbExclamation, "Textora") == forms::vbOK;
}

std::int32_t CountWords(std::string_view ansi, bool plainTextEmpty) {
    auto separator = [](unsigned char c) { return c == 32 || c == 13 || c == 10; };
    unsigned char prev = plainTextEmpty ? 0 : 10;
    std::int32_t words = 0;
    for (char ch : ansi) {
        const auto c = static_cast<unsigned char>(ch);
        if (!separator(c) && c >= 32 && separator(prev)) ++words;
        prev = c;
    }
    return words;
}

std::int32_t CountParagraphs(std::string_view ansi) {
    return static_cast<std::int32_t>(std::count(ansi.begin(), ansi.end(), '\n'));
}

bool IsValidTextoraFile(const std::string& path) {
    if (!cfb::hasCompoundSignature(path)) return startsWithMarker(headOf(path, 12));
    try {
        cfb::CompoundReader reader(path);
        if (!reader.hasStream("DataBlock")) return false;
        std::uint8_t head[12] = {};
        return reader.openStream("DataBlock").read(0, head) == 12 && startsWithMarker(head);
    } catch (const base::RuntimeError&) {
        // A damaged compound file is no own document.
        return false;
    }
}

TextoraDok::TextoraDok(TextoraDokHost& host) : host_(host), clockStart_(base::tickCount()) {
    CurDocSettings = InitDocSettings();
}

void TextoraDok::ApplyDocSettings(const TextoraDocSettings& settings, bool setCreated, bool setAuthor,
                                  bool startClock) {
    CurDocSettings = settings;
    wordproc::TextControl& c = host_.textControl();
    const DocSettings& d = settings.doc;
    wordproc::PageSetup page;
    page.width = twips(d.PageWidth);
    page.height = twips(d.PageHeight);
    page.marginLeft = twips(d.PageMarginLeft);
    page.marginRight = twips(d.PageMarginRight);
    page.marginTop = twips(d.PageMarginTop);
    page.marginBottom = twips(d.PageMarginBottom);
    c.setPage(page);
    c.setZoom(d.Zoom);
    c.setReadOnly(d.DocReadOnly != 0);
    c.setViewMode(d.DocViewMode);
    host_.settingsApplied(CurDocSettings);
    modified = false;
    if (setCreated) CurDocSettings.Created = NowSystemTime();
    if (setAuthor) CurDocSettings.DocAuthor = User;
    if (startClock) RestartEditingClock();
}

std::int32_t TextoraDok::GetDocument(std::vector<std::uint8_t>& doc, std::int32_t format, bool resetModified) {
    if (!isContainerFormat(format) && !isControlFileFormat(format)) return 0;
    host_.setBusy(true);
    try {
        const int controlFormat = format == fmtTemplate ? fmtInternal : format;
        const auto image = BuildControlImage(controlFormat, host_.textControl().save(controlFormat, false));
        DocSettings s = CurDocSettings.doc;
        s.FieldMode = host_.fieldMode();
        s.StoreFormat = format;
        if (!doc.empty()) {
            // The caller's array must be empty, as the join demands.
            host_.raiseError(-2, "JoinByteArrays ist fehlgeschlagen!");
            host_.setBusy(false);
            return 0;
        }
        doc = BuildDocContainer(s, image);
        if (resetModified) MarkUnchanged();
    } catch (const base::RuntimeError& e) {
        host_.serverErrorBox(e.number(), e.description(), "TextoraFrm::GetDocument");
        host_.setBusy(false);
        return 0;
    }
    host_.setBusy(false);
    return 1;
}

std::int32_t TextoraDok::SetDocument(const std::vector<std::uint8_t>& doc, std::int32_t format, bool showErrorMsg) {
    host_.setBusy(true);
    if (!IsDocContainer(doc)) {
        host_.setBusy(false);
        if (showErrorMsg) host_.serverErrorBox(-1, lang::Sprache().ResS(23780), "TextoraFrm::SetDocument");
        return -1;
    }
    try {
        const auto header = DecodeDocContainerHeader(std::span<const std::uint8_t, DocContainerHeaderSize>(doc.data(), DocContainerHeaderSize));
        // The record always comes from bytes 24-679, whatever the offset says.
        const DocSettings stored = DecodeDocSettings(
            std::span<const std::uint8_t, DocSettingsSize>(doc.data() + DocContainerHeaderSize, DocSettingsSize));
        // The data part: offset .. offset + length - 1 must lie inside. It
        // is checked, and its image read, before the editor takes anything
        // of the document: a damaged one leaves the open document as it was.
        const std::int64_t first = header.dataOffset;
        const std::int64_t last = first + header.dataLength - 1;
        if (last < first || first < 0 || last >= static_cast<std::int64_t>(doc.size())) {
            host_.raiseError(last < first ? -2 : 0, "ExtractByteArray(3) ist fehlgeschlagen!");
            host_.setBusy(false);
            return 0;
        }
        const auto image = ParseControlImage(std::span<const std::uint8_t>(doc).subspan(
            static_cast<std::size_t>(first), static_cast<std::size_t>(header.dataLength)));
        if (!image)
            throw base::RuntimeError(321, "Ungültiges Dateiformat", "no document image of a known version");
        TextoraDocSettings fresh;
        fresh.doc = stored;
        fresh.Opened = NowSystemTime();
        ApplyDocSettings(fresh, false, false, false);
        if (!TrimmedField(stored.Password).empty()) {
            host_.setBusy(false);
            if (!host_.askDocPassword(true)) {
                host_.initNewDocument();
                return 0;
            }
            host_.setBusy(true);
        }
        if (format != fmtTemplate) host_.raiseBeforeLoadingText();
        // The image names the control format it was saved in (a template's
        // is 3), so it loads in that format whatever the caller passes.
        host_.textControl().load(image->text, image->controlFormat, false);
        host_.setFieldMode(stored.FieldMode);
        host_.setAdrMatchCaption(TrimmedField(stored.AdrMatch));
        MarkUnchanged();
    } catch (const base::RuntimeError& e) {
        host_.serverErrorBox(e.number(), e.description(), "TextoraFrm::SetDocument");
        host_.setBusy(false);
        return 0;
    }
    host_.setBusy(false);
    return 1;
}

std::string TextoraDok::stateFingerprint() {
    DocSettings s = CurDocSettings.doc;
    s.FieldMode = host_.fieldMode();
    s.StoreFormat = 0;
    const std::vector<std::uint8_t> record = EncodeDocSettings(s);
    std::string state(record.begin(), record.end());
    const TextoraDocSettings& c = CurDocSettings;
    for (const std::string* t : {&c.DocTitle, &c.DocTheme, &c.DocAuthor, &c.DocManager, &c.DocCompany, &c.DocCategory,
                                 &c.DocKeyWords, &c.DocComment}) {
        state += '\0';
        state += *t;
    }
    state += '\0';
    state += host_.textControl().save(fmtInternal, false);
    return state;
}

void TextoraDok::MarkUnchanged() {
    modified = false;
    try {
        unchangedState_ = stateFingerprint();
    } catch (const base::RuntimeError&) {
        // A text the control cannot write out has no state to compare:
        // the modified flag alone decides, as without one.
        unchangedState_.reset();
    }
}

bool TextoraDok::ChangedSinceSave() {
    if (!modified) return false;
    if (!unchangedState_) return true;
    try {
        return stateFingerprint() != *unchangedState_;
    } catch (const base::RuntimeError&) {
        // Not comparable: counted as changed, so the question comes.
        return true;
    }
}

namespace {

// The "DataBlock" stream of an own document file; nullopt for another file.
std::optional<std::vector<std::uint8_t>> dataBlockOf(const std::string& fileName) {
    cCompoundFile cf;
    cf.setShowErrorMsg(false);
    if (!cf.IsCompoundFile(fileName)) return std::nullopt;
    RootStorage root = cf.OpenCompoundFile(fileName, stgmRead);
    std::vector<std::uint8_t> block;
    if (!root || !cf.ReadStreamData(root, "DataBlock", block, stgmRead)) return std::nullopt;
    return block;
}

} // namespace

bool TextoraDok::mayReplace(const std::string& fileName) {
    const DateiStand now = DateiStandVon(fileName);
    if (!now.vorhanden) return true;
    const std::string title = lang::Sprache().ResS(23795);
    if (const auto other = DokumentAndererInhaber(fileName))
        return forms::MsgBox(DokumentOffenText(fileName, *other) + ".\n\nMöchten Sie es trotzdem ersetzen?",
                             forms::vbYesNo | forms::vbExclamation | forms::vbDefaultButton2, title) == forms::vbYes;
    // A change of the file's serial-letter source alone (the server stores
    // it into the file) is none: the save keeps that source.
    if (fileName == openedName_ && now != openedState_ && !(openedBlock_ && dataBlockOf(fileName) == openedBlock_))
        return forms::MsgBox("Das Dokument \u201E" + std::filesystem::path(fileName).filename().string() +
                                 "\u201C wurde von einem anderen Programm geändert, seit es hier geöffnet wurde."
                                 "\n\nMöchten Sie es trotzdem ersetzen?",
                             forms::vbYesNo | forms::vbExclamation | forms::vbDefaultButton2, title) == forms::vbYes;
    return true;
}

void TextoraDok::opened(const std::string& fileName, bool takeNote) {
    openedName_ = fileName;
    openedState_ = DateiStandVon(fileName);
    openedBlock_ = dataBlockOf(fileName);
    if (takeNote) note_.nehmen(fileName, User);
}

std::int32_t TextoraDok::SaveDocAsFile(const std::string& fileName, std::int32_t format) {
    if (!mayReplace(fileName)) return 0;
    const std::int32_t result = saveFile(fileName, format);
    if (result != 0) opened(fileName, true);
    if (result == 1) MarkUnchanged();
    // Only a file that was written is announced as saved.
    if (result != 0) host_.documentSaved(fileName);
    return result;
}

std::int32_t TextoraDok::SaveCopyAsFile(const std::string& fileName, std::int32_t format) {
    const bool wasModified = modified;
    const std::int32_t result = saveFile(fileName, format);
    modified = wasModified;
    return result;
}

std::int32_t TextoraDok::saveFile(const std::string& fileName, std::int32_t format) {
    if (isRefusedFormat(format)) return 0;
    try {
        if (isContainerFormat(format)) return saveOwnFile(fileName, format);
        if (!isWrittenFormat(format)) return 0;
        wordproc::TextControl& c = host_.textControl();
        // What the format cannot take is said before the file is touched.
        const std::string loss = c.saveLossWarning(static_cast<std::int16_t>(format));
        if (!loss.empty() && !host_.mergingLetters() && !host_.confirmSaveLoss(loss)) return 0;
        const bool locked = c.updateLocked();
        c.setUpdateLocked(true);
        const std::int16_t shown = host_.fieldMode();
        // Foreign files get the fields' contents, not their names, for they
        // keep no fields; a print template's fields have no contents until
        // it is printed, so it is written with their names, which a print
        // run from the file turns into fields again, and a run's letters
        // with the contents they show.
        // A PDF holds the pages as they are shown.
        const bool template_ = !host_.fieldModeSwitchable();
        const bool asShown = template_ && (host_.mergingLetters() || format == 12);
        const std::int16_t written = template_ ? 1 : 2;
        // The mode to put back afterwards; 0 none.
        std::int16_t fieldMode = 0;
        if (asShown) {
            // Neither switched nor refreshed.
        } else if (shown != written) {
            host_.setFieldMode(written);
            fieldMode = shown;
        } else if (written == 2) {
            host_.updateFields(false);
        }
        std::int32_t result = 0;
        try {
            std::optional<ConversionNotice> notice;
            if (format == fmtMsWord || format == fmtHtml)
                notice.emplace(fileName, true);
            c.Save(fileName, static_cast<std::int16_t>(format));
            result = 1;
            modified = false;
            // A Word 97 file is a compound file: it carries the summary as
            // ours do (a ".docx" is a zip archive, which has no place for it).
            if (format == fmtMsWord && cfb::hasCompoundSignature(fileName)) WriteSummaryInformation(fileName, true);
        } catch (...) {
            if (fieldMode != 0) host_.setFieldMode(fieldMode);
            c.setUpdateLocked(locked);
            throw;
        }
        if (fieldMode != 0) host_.setFieldMode(fieldMode);
        c.setUpdateLocked(locked);
        return result;
    } catch (const base::RuntimeError& e) {
        host_.raiseError(e.number(), e.description());
        host_.serverErrorBox(e.number(), e.description(), "TextoraFrm::SaveDocAsFile");
        return 0;
    }
}

std::int32_t TextoraDok::saveOwnFile(const std::string& fileName, std::int32_t format) {
    std::vector<std::uint8_t> doc;
    if (GetDocument(doc, format, false) != 1) return 0;
    cCompoundFile cf;
    // The serial-letter source of the file being replaced goes into the new one.
    std::vector<std::uint8_t> dataSource;
    bool keepDataSource = false;
    if (cf.IsCompoundFile(fileName)) {
        RootStorage old = cf.OpenCompoundFile(fileName, stgmRead);
        if (!old) return 0; // in use or damaged: the message is shown, the file stays
        keepDataSource = cf.ReadStreamData(old, "SLDataSource", dataSource, stgmRead);
    }
    removeLeftoverSaves(fileName);
    const std::string temp = besidePath(fileName);
    struct TempFile {
        std::string path;
        bool keep = false;
        ~TempFile() {
            std::error_code ec;
            if (!keep) std::filesystem::remove(path, ec);
        }
    } tempFile{temp};
    {
        RootStorage root = cf.CreateCompoundFile(temp, stgmCreate);
        if (!root) return 0;
        if (cf.WriteStreamData(root, "DataBlock", doc, stgmCreate) != 1) return 0;
        if (keepDataSource && cf.WriteStreamData(root, "SLDataSource", dataSource, stgmCreate) != 1) return 0;
        root->sync();
    }
    if (WriteSummaryInformation(temp, true) != 1) return 0;
    std::error_code ec;
    std::filesystem::rename(temp, fileName, ec);
    if (ec) throw base::RuntimeError(75, "Pfad-/Dateizugriffsfehler", fileName + ": " + ec.message());
    tempFile.keep = true;
    modified = false;
    return 1;
}

std::int32_t TextoraDok::LoadDocFromFile(const std::string& fileName, std::int32_t format, bool showErrorMsg) {
    std::int32_t result = 0;
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fileName, ec)) return 0;
        if (isContainerFormat(format)) {
            result = loadOwnFile(fileName, format, showErrorMsg);
        } else if (isReadFormat(format)) {
            const std::int16_t fieldMode = host_.fieldMode();
            host_.setFieldMode(2);
            std::optional<ConversionNotice> notice;
            if (format == fmtMsWord || format == fmtHtml)
                notice.emplace(fileName, false);
            try {
                host_.textControl().Load(fileName, static_cast<std::int16_t>(format));
            } catch (const base::RuntimeError&) {
                // Not loaded: the open document keeps its field view.
                host_.setFieldMode(fieldMode);
                throw;
            }
            takePage(CurDocSettings.doc, host_.textControl().page());
            notice.reset();
            modified = false;
            result = 1;
            if (format == fmtMsWord && cfb::hasCompoundSignature(fileName)) ReadSummaryInformation(fileName, showErrorMsg);
        } else {
            return 0;
        }
    } catch (const base::RuntimeError& e) {
        host_.raiseError(e.number(), e.description());
        host_.serverErrorBox(e.number(), e.description(), "TextoraFrm::LoadDocFromFile");
        return 0;
    }
    if (result != 0) {
        MarkUnchanged();
        // A template read as the start of a new document is not open here.
        opened(fileName, format != fmtTemplate);
        currentName = fileName;
        currentFormat = format;
        host_.captionChanged();
        host_.documentLoaded(fileName);
    }
    return result;
}

std::int32_t TextoraDok::loadOwnFile(const std::string& fileName, std::int32_t format, bool showErrorMsg) {
    std::error_code ec;
    if (std::filesystem::file_size(fileName, ec) == 0 || ec) return 0;
    auto& s = lang::Sprache();
    const std::int16_t style = forms::vbExclamation | forms::vbSystemModal;
    cCompoundFile cf;
    std::vector<std::uint8_t> bytes;
    bool fromCompound = true;
    if (!cf.IsCompoundFile(fileName) && startsWithMarker(headOf(fileName, 12))) {
        // A raw container file, as clients may have stored one.
        if (!readWhole(fileName, bytes)) {
            s.MyMsgBox(780, 23790, style);
            return 0;
        }
        fromCompound = false;
    } else {
        RootStorage root = cf.OpenCompoundFile(fileName, stgmRead);
        if (!root) {
            s.MyMsgBox(780, 23790, style);
            return 0;
        }
        if (!cf.ReadStreamData(root, "DataBlock", bytes, stgmRead)) return 0;
        if (bytes.empty()) {
            if (showErrorMsg) s.MyMsgBox(780, 23785, style, base::Variant(fileName));
            return 0;
        }
    }
    const std::int32_t r = SetDocument(bytes, format, showErrorMsg);
    // Bytes that are no container are no document loaded.
    if (r != 1) return 0;
    return fromCompound ? ReadSummaryInformation(fileName, showErrorMsg) : 1;
}

std::int32_t TextoraDok::ReadSummaryInformation(const std::string& filePath, bool showErrorMsg) {
    try {
        cCompoundFile cf;
        std::shared_ptr<SummaryPropertyBag> bag;
        const std::int32_t r = cf.GetFileSummaryInformation(filePath, bag, showErrorMsg);
        if (r != 1 || !bag) return r;
        TextoraDocSettings& c = CurDocSettings;
        c.DocTitle = textOf(bag->ReadProperty("DocTitle"));
        c.DocTheme = textOf(bag->ReadProperty("DocSubject"));
        c.DocAuthor = textOf(bag->ReadProperty("DocAuthor"));
        c.DocKeyWords = textOf(bag->ReadProperty("DocKeywords"));
        c.DocComment = textOf(bag->ReadProperty("DocComments"));
        c.doc.Template = PaddedField(FixedText(textOf(bag->ReadProperty("DocTemplate"))), 256);
        c.LastSavedBy = textOf(bag->ReadProperty("DocLastSavedBy"));
        const base::Variant edit = bag->ReadProperty("DocTotalEditingTime");
        c.TotalEditingTime = 0;
        if (edit.isNumberType()) {
            c.TotalEditingTime = base::CLng(edit);
        } else if (edit.isString() && base::IsNumeric(edit)) {
            c.TotalEditingTime = base::CLng(edit);
        }
        c.LastPrinted = ByteArrayToSystemTime(bag->ReadProperty("DocLastPrintedByteArray"));
        c.Created = ByteArrayToSystemTime(bag->ReadProperty("DocCreateDateTimeByteArray"));
        c.LastSaved = ByteArrayToSystemTime(bag->ReadProperty("DocLastSavedByteArray"));
        c.DocCategory = textOf(bag->ReadProperty("DocCategory"));
        c.DocManager = textOf(bag->ReadProperty("DocManager"));
        c.DocCompany = textOf(bag->ReadProperty("DocCompany"));
        return r;
    } catch (const base::RuntimeError& e) {
        host_.serverErrorBox(e.number(), e.description(), "TextoraFrm::ReadSummaryInformation");
        return 0;
    }
}

std::int32_t TextoraDok::WriteSummaryInformation(const std::string& filePath, bool showErrorMsg) {
    cCompoundFile cf;
    const TextoraDocSettings& c = CurDocSettings;
    const SystemTime saved = NowSystemTime();
    std::vector<std::int32_t> ids = {2, 3, 4, 5, 6, 7, 8, 10};
    std::vector<base::Variant> values = {
        base::Variant(c.DocTitle),   base::Variant(c.DocTheme),
        base::Variant(c.DocAuthor),  base::Variant(c.DocKeyWords),
        base::Variant(c.DocComment), base::Variant(PaddedField(c.doc.Template, 256)),
        base::Variant(User),         base::Variant(CurrentEditingTime()),
    };
    if (c.LastPrinted.year != 0) {
        ids.push_back(11);
        values.push_back(ByteArrayVariant(SystemTimeBytes(c.LastPrinted)));
    }
    wordproc::TextControl& control = host_.textControl();
    ids.insert(ids.end(), {12, 13, 14, 15, 16, 18});
    values.push_back(ByteArrayVariant(SystemTimeBytes(c.Created)));
    values.push_back(ByteArrayVariant(SystemTimeBytes(saved)));
    values.push_back(base::Variant(control.pageCount()));
    values.push_back(base::Variant(GetWordsCount()));
    values.push_back(base::Variant(GetCharsCount()));
    values.push_back(base::Variant(AppName));
    const std::int32_t r1 = cf.SetSummaryInformation(filePath, 1, ids, base::Variant::arrayOf(values), false);
    CurDocSettings.LastSaved = saved;
    CurDocSettings.LastSavedBy = User;
    const std::vector<std::int32_t> ids2 = {2, 5, 6, 14, 15};
    const std::vector<base::Variant> values2 = {base::Variant(c.DocCategory), base::Variant(GetLinesCount()),
                                                base::Variant(GetParagraphsCount(false)),
                                                base::Variant(c.DocManager), base::Variant(c.DocCompany)};
    const std::int32_t r2 = cf.SetSummaryInformation(filePath, 2, ids2, base::Variant::arrayOf(values2), showErrorMsg);
    return r1 == 1 && r2 == 1 ? 1 : 0;
}

void TextoraDok::ClearText() { host_.textControl().setText(""); }

void TextoraDok::UpdateCaption() {
    if (currentName != note_.dokument()) note_.freigeben();
    host_.captionChanged();
}

std::int32_t TextoraDok::GetWordsCount() const {
    const wordproc::TextControl& c = host_.textControl();
    return CountWords(c.save(fmtAnsiText, false), c.text().empty());
}

std::int32_t TextoraDok::GetLinesCount() const {
    return static_cast<std::int32_t>(host_.textControl().WindowProc(wordproc::msgLineCount, 0, 0));
}

std::int32_t TextoraDok::GetCharsCount() const {
    // Characters of the text; paragraph ends are no characters.
    const std::string ansi = host_.textControl().save(fmtAnsiText, false);
    return static_cast<std::int32_t>(ansi.size() - static_cast<std::size_t>(CountParagraphs(ansi)));
}

std::int32_t TextoraDok::GetParagraphsCount(bool selectionOnly) const {
    return CountParagraphs(host_.textControl().save(fmtAnsiText, selectionOnly));
}

void TextoraDok::RestartEditingClock() { clockStart_ = base::tickCount(); }

std::int32_t TextoraDok::CurrentEditingTime() const {
    const std::uint32_t elapsed = base::tickCount() - clockStart_;
    return CurDocSettings.TotalEditingTime + static_cast<std::int32_t>(elapsed / 60000);
}

void TextoraDok::CarryEditingTimeForward() {
    CurDocSettings.TotalEditingTime = CurrentEditingTime();
    RestartEditingClock();
}

} // namespace documents
