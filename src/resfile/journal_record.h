// The rollback journal's record: what a journal file holds, its bytes, and
// how it fits the file it was found for. The protocol that writes, applies
// and removes journals is patch_journal.h's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/byte_source.h"
#include "os/file_io.h"

namespace talvo {

// What a journal holds: the region's old and new bytes, and what the file it
// was made for was like.
struct JournalRecord {
  uint64_t file_size = 0;
  uint64_t offset = 0;
  FileIdentity identity;
  std::vector<uint8_t> old_bytes;
  std::vector<uint8_t> new_bytes;  // as many as old_bytes
};

enum class JournalFormat {
  Current,   // a whole journal of this format
  CutShort,  // of this format, but cut or damaged: its run ended before the file changed
  Older,     // the first format, which records neither the file nor the new bytes
  Foreign,   // no journal of this tool
};

// The journal's bytes: a fixed header (magic and version, file size, offset,
// length, identity, checksum of the new bytes, checksum of everything), then
// the old bytes and the new. Never fails.
std::vector<uint8_t> EncodeJournal(const JournalRecord& record);
// Reads a journal back; out is filled only for Current. An empty file or a
// cut magic counts as CutShort: that is what a run killed at once leaves.
JournalFormat DecodeJournal(const uint8_t* data, size_t size, JournalRecord& out);

// How a whole journal fits the file it was found for.
enum class JournalFit {
  Unchanged,    // the region holds the old bytes: nothing to put back
  Complete,     // the region holds the new bytes whole: the write was done, nothing to put back
  RollBack,     // the region holds old and new bytes: the import was cut short
  OtherFile,    // another identity or size, or a region outside the file
  OtherImport,  // some byte of the region is neither the old nor the new one
  CannotRead,   // the region could not be read
};

// Compares record with the file of identity whose bytes source holds. An
// identity that differs only in its device is the same file mounted again:
// the bytes decide.
JournalFit FitJournal(const JournalRecord& record, const FileIdentity& identity,
                      const ByteSource& source);

// How the region of record in source compares with its old and new bytes,
// whatever file the journal was made for: Unchanged, Complete, RollBack (part
// old, part new), OtherImport, CannotRead, or OtherFile when the region does
// not lie inside source.
JournalFit CompareJournalRegion(const JournalRecord& record, const ByteSource& source);

// The largest journal a file of file_size bytes can have: the header and the
// region twice, the region lying inside the file. Never fails.
uint64_t MaxJournalSize(uint64_t file_size);

}  // namespace talvo
