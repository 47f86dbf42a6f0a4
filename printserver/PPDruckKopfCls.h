// PPDruckKopfCls: the print-header library (.dkf), read for the page header
// of every document and for forms, and written by the library tool.
//
// On disk the library is a compound file scrambled as a whole (CryptFile of
// the native helpers, end mark "$#C"); unscrambled it holds one storage per
// header (layout in DruckKopfFormat.h).
//
// One object per use: OpenFile (or CreateFile), reads or writes, end. A
// scrambled library is read from an owner-only temporary copy that the
// object's end deletes, so the plain content lies on disk only while a
// reader lives. Writes change the tree in memory and save the whole file
// (written beside it and renamed over it) at each step that commits.
//
// Every storage failure is reported (ReportStorageError): a line in the
// error log of the error-report object and a box titled "Fehler"; the
// operation then returns its failure value. Results: 1 success unless said.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace prevora {

class PrevoraCls;

// The scrambling key of every header library: 511 8-bit characters from a
// fixed formula, unless the installation's setting "PPDruckKopfKey"
// (machine hive, settings root Common) holds another one. Obfuscation only.
std::string DruckKopfSchluessel();

class PPDruckKopfCls {
public:
    PPDruckKopfCls();
    // Drops the header and the root, then deletes a temporary plain copy.
    ~PPDruckKopfCls();
    PPDruckKopfCls(const PPDruckKopfCls&) = delete;
    PPDruckKopfCls& operator=(const PPDruckKopfCls&) = delete;

    // Storage failures are logged through who's AddToErrorLog from now on.
    void SetErrorReportObject(std::shared_ptr<PrevoraCls> who);

    // Opens the library for reading and writing. With bEnCryptFile a
    // scrambled file is unscrambled into a temporary copy (in place with
    // bReplaceSourceFile), an unmarked one is opened as it is. 0 when
    // unscrambling fails (not reported) or the file cannot be opened
    // (reported, the file named).
    std::int32_t OpenFile(const std::string& FileName, bool bEnCryptFile, bool bReplaceSourceFile);
    // A new empty, unscrambled library under FileName (an existing file is
    // replaced); 0 reported on failure.
    std::int32_t CreateFile(const std::string& FileName);

    // The header storage Name (replacing one of that name) with its height,
    // width, an empty drawing and empty "Variablen" and "Berechtigungen";
    // it stays current for the Add members until CloseKopf. 0 without an
    // open file or on error.
    std::int32_t AddKopf(const std::string& Name, std::int32_t Hoehe, std::int32_t Breite);
    // Name, value, name, value ... (Vars[0] is entry 1); 0 without a current
    // header, for an odd Anzahl (nothing written) or on error.
    std::int32_t AddVariablen(const std::vector<std::string>& Vars, std::int32_t Anzahl);
    // Entries 1 to Anzahl as the streams "1" to "Anzahl".
    std::int32_t AddBerechtigungen(const std::vector<std::string>& Entries, std::int32_t Anzahl);
    // The whole byte array as the header drawing (Anzahl is not used).
    std::int32_t AddKopfDaten(const std::vector<std::uint8_t>& Daten, std::int32_t Anzahl);
    std::int32_t AddAnmerkung(const std::string& Text);
    void CloseKopf();

    // The header names in the library's order; 0 and Koepfe untouched when
    // there is none; -1 without an open file or on error.
    std::int32_t GetAllKoepfe(std::vector<std::string>& Koepfe);
    // 2k for k variables, Vars holding name and value alternately; -1
    // without an open file or on error.
    std::int32_t GetVariablen(const std::string& Name, std::vector<std::string>& Vars);
    // The number of entries and their values; -1 as above.
    std::int32_t GetBerechtigungen(const std::string& Name, std::vector<std::string>& Entries);
    // The drawing's length n; Daten is filled for n > 0 and untouched
    // otherwise; -1 without an open file or on error.
    std::int32_t GetKopfDaten(const std::string& Name, std::vector<std::uint8_t>& Daten);
    // 1 and the remark; 0 without an open file or on error.
    std::int32_t GetAnmerkung(const std::string& Name, std::string& Text);
    // 1 and the measures (1/10 mm); 0 without an open file or on error.
    std::int32_t GetKopfAusmasse(const std::string& Name, std::int32_t& Breite, std::int32_t& Hoehe);
    // 1 when removed (or renamed); 0 otherwise, reported.
    std::int32_t DeleteKopf(const std::string& Name);
    std::int32_t RenameKopf(const std::string& Name, const std::string& NeuerName);

    // Scrambles the file with the library key: CryptFile's result (1 done).
    std::int32_t DoFileCrypt(const std::string& FileName);

    // The file that is open (the temporary copy while reading a scrambled
    // library); empty before OpenFile or CreateFile succeeded.
    const std::string& openPath() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The text of a storage failure's number ("Unbekannter interner Fehler!"
// for numbers without one).
std::string StorageErrorText(std::int32_t number);

} // namespace prevora
