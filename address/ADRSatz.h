// The address record ADRSatz of STAMM___.ADR and the entries of the address
// chains in STAMM___.ADF, as byte tables beside the names that read them.
//
// ADRSatz, 896 bytes (records 3 onward; record 1 the file header, record 2
// the branch directory's header). Texts single-byte ANSI, left-aligned and
// blank-padded; integers little-endian and signed; f64 an IEEE double.
//   offset  width  field
//   0       10     Nr        match code, the file's key (upper case as created)
//   10      10     KdNr      customer number
//   20      12     UIDNr     VAT number, characters 1..12
//   32      30     Anr       salutation line
//   62      40     Nam1      name line 1
//   102     40     Nam2      name line 2
//   142     40     Nam3      name line 3
//   182     40     Str       street
//   222     20     pf        post-office box
//   242     7      PLZ       postal code
//   249     40     Ort       town
//   289     40     Tel1      telephone 1
//   329     40     Tel2      telephone 2
//   369     40     Fax
//   409     60     Email
//   469     60     www       home page
//   529     8      Herold    quality mark
//   537     8      KSV
//   545     8      FBNr      company-register number
//   553     2      i16 Bon   credit rating
//   555     4      i32 FGr   company size
//   559     2      i16 QKen  quality code
//   561     2      i16 PrFl  print mark of the list wizard
//   563     2      i16 s1t   payment term 1: days
//   565     8      f64 s1p   payment term 1: percent
//   573     2      i16 s2t
//   575     8      f64 s2p
//   583     2      i16 s3t
//   585     8      f64 s3p
//   593     2      ZA        payment kind code
//   595     6      KuKa      customer category
//   601     10     ReMatch   match code of the invoice address
//   611     40     BaNa      bank name
//   651     10     Blz       bank code
//   661     16     Ktn       account number
//   677     20     10 x i16 Zuo(1..10)  assignment values
//   697     4      i32       chain b: branch assignments
//   701     4      i32       reserved chain start (carried unchanged)
//   705     4      i32       chain W: further addresses
//   709     4      i32       chain K: contact log
//   713     4      i32       reserved chain start
//   717     4      i32 zAnm  chain T: note
//   721     4      i32       reserved chain start
//   725     4      i32       chain A: contact persons
//   729     10     LiefNr    supplier number
//   739     6      LockFlg   soft lock: user id of the editing user
//   745     4      UIDNr     VAT number, characters 13..16
//   749     4      i32 KdSeit  customer since, day number (0 = none)
//   753     10     MtgNr     membership number
//   763     10     KoStNr    cost-centre number
//   773     4      i32       chain s: Outlook ids
//   777     2      LndKen    country code
//   779     2      i16 AdrArt    address kind
//   781     2      i16 ExpOutL   export to Outlook allowed
//   783     2      i16 ImpOutL   synchronisation through Outlook allowed
//   785     111    reserve (NUL in a new record, carried unchanged)
#pragma once

#include <cstddef>
#include <cstdint>

namespace address {

inline constexpr std::int16_t ADRSatzLaenge = 896;
inline constexpr std::int32_t ADRErsterSatz = 3;
// Blocks of STAMM___.ADF: 384 bytes, 11 of head, a 10-character owner key
// and 363 data bytes (373 for the branch directory, which has no key).
inline constexpr std::int16_t ADFSatzLaenge = 384;
inline constexpr std::int16_t ADFDatenLaenge = 363;
inline constexpr std::int16_t BranchenDatenLaenge = 373;

struct ADRFeld {
    std::size_t offset;
    std::size_t breite;
};

namespace feld {
inline constexpr ADRFeld Nr{0, 10}, KdNr{10, 10}, UIDNr1{20, 12}, Anr{32, 30}, Nam1{62, 40}, Nam2{102, 40},
    Nam3{142, 40}, Str{182, 40}, pf{222, 20}, PLZ{242, 7}, Ort{249, 40}, Tel1{289, 40}, Tel2{329, 40},
    Fax{369, 40}, Email{409, 60}, www{469, 60}, Herold{529, 8}, KSV{537, 8}, FBNr{545, 8}, ZA{593, 2},
    KuKa{595, 6}, ReMatch{601, 10}, BaNa{611, 40}, Blz{651, 10}, Ktn{661, 16}, LiefNr{729, 10},
    LockFlg{739, 6}, UIDNr2{745, 4}, MtgNr{753, 10}, KoStNr{763, 10}, LndKen{777, 2};
}  // namespace feld

// Number fields.
inline constexpr std::size_t offBon = 553, offFGr = 555, offQKen = 559, offPrFl = 561, offS1t = 563,
                             offS1p = 565, offS2t = 573, offS2p = 575, offS3t = 583, offS3p = 585,
                             offZuo = 677, offKdSeit = 749, offAdrArt = 779, offExpOutL = 781,
                             offImpOutL = 783;
// Chain starts of the address's chains.
inline constexpr std::size_t offKetteBranchen = 697, offKetteWeitere = 705, offKetteKontakte = 709,
                             offKetteNotiz = 717, offKettePersonen = 725, offKetteOutlook = 773;

// Record 2 of STAMM___.ADR, the branch directory's header:
//   0    4    i32 first block of chain B (0 = no branches)
//   4    2    i16 number of branches
//   6    762  NUL (as PutBRA writes it)
//   768  128  not used here; kept as it is
inline constexpr std::size_t BranchenKopfLaenge = 768;

// Contact person, one block of chain A (offsets 0-based in the 363 bytes):
//   0 20 apAnr | 20 30 apNam1 | 50 30 apNam2 | 80 20 apFkt | 100 10 apAbt |
//   110 4 i32 apGDat | 114 30 apTel1 | 144 30 apTel2 | 174 50 apEmail |
//   224 30 apFax | 254 1 apSex | 255 30 apHob | 285 6 apKenn |
//   291 20 10 x i16 apZuo | 311 4 i32 apzAnm (chain a) | 315 48 NUL
namespace person {
inline constexpr ADRFeld apAnr{0, 20}, apNam1{20, 30}, apNam2{50, 30}, apFkt{80, 20}, apAbt{100, 10},
    apTel1{114, 30}, apTel2{144, 30}, apEmail{174, 50}, apFax{224, 30}, apSex{254, 1}, apHob{255, 30},
    apKenn{285, 6};
inline constexpr std::size_t offGDat = 110, offZuo = 291, offzAnm = 311;
}  // namespace person

// Further address, one block of chain W: 0 10 match code | 10 40 note |
// 50 313 NUL.
// Contact, one block of chain K:
//   0 4 i32 koDat | 4 4 i32 koZeit | 8 2 i16 koArt | 10 50 koThem |
//   60 30 koAnsp | 90 30 koWer | 120 4 i32 konxtD | 124 4 i32 konxtZ |
//   128 2 i16 konxtArt | 130 30 konxtAnsp | 160 2 i16 koStat |
//   162 4 i32 KozAnm (chain k) | 166 197 NUL
namespace kontakt {
inline constexpr ADRFeld koThem{10, 50}, koAnsp{60, 30}, koWer{90, 30}, konxtAnsp{130, 30};
inline constexpr std::size_t offDat = 0, offZeit = 4, offArt = 8, offNxtD = 120, offNxtZ = 124,
                             offNxtArt = 128, offStat = 160, offzAnm = 162;
}  // namespace kontakt

// Branch of the directory, one block of chain B: 0 6 number | 6 50 name |
// 56 200 note | 256 117 NUL.

} // namespace address
