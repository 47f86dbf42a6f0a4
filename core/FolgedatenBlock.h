// Block chains: variable-length data kept as chains of fixed-length blocks
// (FolgedatenBlock) in a block file (a record file whose first data record
// is 2; the header's last record number counts the last block in use).
//
// One block of L bytes (L the file's record length), little-endian:
//   offset  width  content
//   0       4      first block: number of blocks of the chain;
//                  other blocks: number of the previous block
//   4       4      number of the next block, 0 in the last block
//   8       2      sequence number in the chain, from 1
//   10      1      kind letter of the chain
//   11      K      owner key (K chosen by the user, may be 0)
//   11 + K  D      data, D = L - 11 - K
//
// Payloads are bytes and are never converted; owner key and kind letter are
// texts (ANSI in the file). Chain arrays are indexed from 1 (entry 0 unused):
// the block array holds the block of each piece and 0 after the last one;
// the data array holds the pieces.
//
// Kept true between processes: new blocks are taken at the end of the file
// under a lock of the header block, and that lock is held until every block
// of the chain is written. A chain written over blocks it had (mode 2 with
// their numbers in the block array) overwrites them in place; inside a
// write session the commit journals what it overwrites
// (DB_Schreibsitzung.h). Blocks are never freed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// Damage codes of a chain found while reading.
inline constexpr const char* FolgeFehlerFolge = "F001";   // sequence number out of place
inline constexpr const char* FolgeFehlerArt = "F002";     // wrong kind letter
inline constexpr const char* FolgeFehlerLaenge = "F003";  // more than 2000 blocks announced
inline constexpr const char* FolgeFehlerBlock = "F004";   // block beyond the last block in use
inline constexpr const char* FolgeFehlerAnzahl = "F005";  // fewer or more blocks than announced

// mode 0: opens fileName with access mode 200 (channel, lastBlock and
//   wasOpen are outputs; the caller closes it with DB_Close).
// mode 1: reads the chain starting at blockArray[1] (nothing when that is 1
//   or below) into dataArray and blockArray, which are made anew with the
//   data array's upper bound (enlarged up to 2000 when the chain announces
//   more); count is the number of pieces read. Damage shows a message whose
//   text starts with its code; the pieces read before it are returned.
// mode 2: writes count pieces of dataArray (each cut or padded with NUL to
//   dataLength) into the blocks of blockArray, taking new blocks at the end
//   of the file where an entry is below 1; blockArray[count + 1] becomes 0,
//   lastBlock the new last block. count 0 writes nothing and sets
//   blockArray[1] to 0.
// other modes clear the error context and do nothing else.
// File errors show the error dialog ("1111"): cancel leaves the routine,
// retry repeats the failed step, ignore goes on with the next one.
void DB_Folgedaten(int16_t mode, const std::string& fileName, int16_t dataLength, const std::string& kindLetter,
                   const std::string& ownerKey, int16_t& channel, int32_t& lastBlock,
                   std::vector<std::string>& dataArray, std::vector<int32_t>& blockArray, int16_t& count,
                   bool& wasOpen);

// Mode 1 of DB_Folgedaten for the chain starting at start, read as that mode
// reads it with a data array of upper bound bound: the same blocks, count
// and messages, with the pieces one after another in stuecke (count pieces
// of dataLength bytes each, as stored), so that a chain costs no array of
// bound entries and no string per piece. blockArray holds the blocks read
// from entry 1 and a 0 after them (count + 2 entries).
int16_t DB_FolgedatenLesen(int16_t dataLength, const std::string& kindLetter, const std::string& ownerKey,
                           int16_t channel, int32_t& lastBlock, int32_t start, int32_t bound, std::string& stuecke,
                           std::vector<int32_t>& blockArray);

// mode 1: text = the chain starting at blockArray[1] (pieces joined,
//   trailing blanks removed; a text ending in a form feed gets one blank).
// mode 2: writes text as a chain and leaves its anchor in blockArray[1]
//   (0 for an empty text; -1, with message 18995, when the block array is
//   too short for it). With fillCharacter above 31 trailing control
//   characters other than the form feed are removed first; the last piece is
//   padded with fillCharacter.
// text holds the stored bytes (ANSI); the caller converts.
void DB_FolgeText(int16_t mode, int16_t dataLength, const std::string& kindLetter, const std::string& ownerKey,
                  int16_t channel, int32_t& lastBlock, std::vector<int32_t>& blockArray, std::string& text,
                  int16_t fillCharacter = 32);

// The text of mode 1 of DB_FolgeText for a block array of bound + 2 entries
// whose entry 1 is start, without the array: the same text and messages,
// at the cost of the text's length.
std::string DB_FolgeTextLesen(int16_t dataLength, const std::string& kindLetter, const std::string& ownerKey,
                              int16_t channel, int32_t& lastBlock, int32_t start, int32_t bound = 10000);

// Copies the chain at anchor (at most maxBlocks pieces) from the source file
// into new blocks at the end of the target, under the target owner and,
// when newKindLetter is given, that letter (kindLetter becomes it too).
// anchor becomes the copy's first block; 0 when there was nothing to copy.
void DB_FolgedatenCopy(int32_t& anchor, int16_t dataLength, std::string& kindLetter, int32_t maxBlocks,
                       const std::string& sourceOwner, int16_t sourceChannel, int32_t& sourceLastBlock,
                       const std::string& targetOwner, int16_t targetChannel, int32_t& targetLastBlock,
                       const std::string* newKindLetter = nullptr);

} // namespace core
