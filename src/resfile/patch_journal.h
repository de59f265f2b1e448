// The rollback journal that makes the in-place import crash-safe. Before the
// first byte of the resource file changes, the old bytes of the region about
// to be written go to a journal beside it, forced to the disk; the journal is
// removed once the patched file is forced to the disk. A run that finds a
// journal puts the old bytes back first, so that an import cut short by a
// crash or a kill leaves the frame wholly old, never part new.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/file_io.h"

namespace talvo {

// What a journal holds: the old bytes of one region and the size the
// resource file had, which a rollback requires it to still have.
struct JournalRecord {
  uint64_t file_size = 0;
  uint64_t offset = 0;
  std::vector<uint8_t> old_bytes;
};

// The journal's bytes: a fixed header (magic, file size, offset, length,
// checksum of all of them and the old bytes), then the old bytes. Never fails.
std::vector<uint8_t> EncodeJournal(uint64_t file_size, uint64_t offset, const uint8_t* old_bytes,
                                   size_t size);
// Reads a journal back; false when it is cut short, longer than it says,
// damaged (checksum) or not a journal.
bool DecodeJournal(const uint8_t* data, size_t size, JournalRecord& out);

// Where the journal of res_file lies: beside the file its links lead to, so
// that every path to one resource file finds the same journal.
std::string JournalPath(const std::string& res_file);

// What opening a resource file found of an earlier import.
enum class Rollback {
  None,               // no journal, or an unfinished one, removed unused
  Restored,           // an interrupted import was rolled back
  NoWriteAccess,      // a rollback is due and the file cannot be opened for writing
  UnreadableJournal,  // a journal is there and cannot be read
  Stuck,              // the old bytes or the journal's removal could not be written
};

// Opens res_file with a non-blocking lock (OpenLocked) after rolling back an
// import that a journal shows to have been cut short; a shared open takes the
// exclusive lock and write access for the rollback only. A journal that is
// incomplete (the run ended while writing it, before the resource file was
// touched) or belongs to a file of another size is removed unused. rollback
// says what was found. False when the file cannot be opened and locked, or a
// rollback is due and cannot be done; the file is then neither read nor written.
bool OpenRolledBack(const std::string& res_file, LockMode mode, LockedFile& file,
                    Rollback& rollback);

// Writes size bytes of data at offset into res_file, open in file with an
// exclusive lock, under a journal: the old bytes are journaled and forced to
// the disk first, and the journal is removed once the file is. False when any
// step fails: the region then holds its old bytes again, or the journal is
// left for the next run to put them back.
bool JournaledWrite(const std::string& res_file, const LockedFile& file, uint64_t offset,
                    const uint8_t* data, size_t size);

}  // namespace talvo
