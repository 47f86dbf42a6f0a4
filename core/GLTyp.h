// Record initialisers: each resets a record buffer to the defaults of a new
// record, so that no byte keeps data of an earlier record: text fields
// blank, numbers 0, reserves NUL, plus a few particular values (kind letters
// of the resource records, the -1 markers at 109, 111 and 113).
//
// Every initialiser takes the buffer of exactly its record's length (error 5
// otherwise) and writes every byte, except InitSatzart190, which leaves its
// text at offset 6 and its numbers as they are.
#pragma once

#include "core/SatzFeld.h"

#include <cstddef>
#include <string>

namespace core {

inline constexpr std::size_t LohnSatzLaenge = 220;      // .BML
inline constexpr std::size_t MaterialSatzLaenge = 220;  // .BMM
inline constexpr std::size_t GeraetSatzLaenge = 220;    // .BMG
inline constexpr std::size_t Satzart4Laenge = 220;      // kind-4 resource record
inline constexpr std::size_t LVSatzLaenge = 384;        // .PLV
inline constexpr std::size_t PSGSatzLaenge = 256;       // .PSG
inline constexpr std::size_t GWSatzLaenge = 512;        // .PGW
inline constexpr std::size_t PSASatzLaenge = 128;       // .PSA
inline constexpr std::size_t PSTSatzLaenge = 128;       // .PST
inline constexpr std::size_t ADRSatzLaenge = 896;       // STAMM___.ADR
inline constexpr std::size_t ADBSatzLaenge = 256;       // STAMM___.ADB
inline constexpr std::size_t Satzart10Laenge = 128;
inline constexpr std::size_t Satzart20Laenge = 512;
inline constexpr std::size_t Satzart40Laenge = 512;
inline constexpr std::size_t Satzart60Laenge = 768;
inline constexpr std::size_t Satzart70Laenge = 128;
inline constexpr std::size_t Satzart111Laenge = 128;
inline constexpr std::size_t Satzart130Laenge = 512;
inline constexpr std::size_t Satzart180Laenge = 1024;
inline constexpr std::size_t Satzart190Laenge = 768;
inline constexpr std::size_t Satzart200Laenge = 256;

void InitLVSatz(SatzPuffer satz);
void InitLohnSatz(SatzPuffer satz);       // kind letter "L"
void InitMaterialSatz(SatzPuffer satz);   // kind letter "M"
void InitGeraetSatz(SatzPuffer satz);     // kind letter "G"
void InitPSGSatz(SatzPuffer satz);
void InitGWSatz(SatzPuffer satz);
void InitPSASatz(SatzPuffer satz);
void InitADRSatz(SatzPuffer satz);
void InitSatzart10(SatzPuffer satz);
void InitSatzart20(SatzPuffer satz);
void InitSatzart40(SatzPuffer satz);
void InitSatzart60(SatzPuffer satz);
void InitSatzart70(SatzPuffer satz);
void InitSatzart111(SatzPuffer satz);
void InitSatzart130(SatzPuffer satz);
void InitSatzart180(SatzPuffer satz);
void InitSatzart190(SatzPuffer satz);
void InitSatzart200(SatzPuffer satz);

// The defaults of the kind-4 resource record (kind letter "A"); it has no
// initialiser of its own in the modules, DB_AddNew applies these.
void InitSatzart4(SatzPuffer satz);

// The equipment record's two-character code (offset 202), right-trimmed.
// When it holds two NUL characters (a record older than the field), the
// one-character code at 155 is moved into it (followed by a blank) and 155
// becomes a blank; only the buffer changes.
std::string G_MigrateKz2(SatzPuffer geraet);

} // namespace core
