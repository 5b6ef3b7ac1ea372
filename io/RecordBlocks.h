#pragma once
// Reading the records of a file whole, a block at a time: into a block by reads, or, for a
// large file, straight out of maps of the file (platform/FileMap.h), which spare the copy
// that a read makes of every byte. A visitor sees the same blocks either way.

#include "io/RecFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// Files from this many bytes are read through maps; a smaller one costs less in reads.
inline constexpr std::int64_t MapFromBytes = std::int64_t(1) << 20;

// Visit(recs, count, first): Count records from record First at Recs, which last until the
// visit returns; true stops the scan.
using TRecordsVisit = std::function<bool(const void* recs, std::int32_t count, std::int32_t first)>;

// Reads records From to Records - 1 of F (open with record size 1) into Block, BlockRecords
// at a time, and visits each block. False when a read failed (F.Status() says why); a file
// that ends early ends the scan.
bool ReadRecordBlocks(TRecFile& f, std::size_t recSize, std::int32_t from, std::int32_t records,
                      void* block, std::int32_t blockRecords, const TRecordsVisit& visit);

// How a whole-file scan gets its blocks: maps of a large file (the fastest way through all of
// it), or reads into the block only. Reads suit a scan that may stop after a few blocks or
// that must stay small: a map enters a whole window of the file into the process (4 MiB of
// resident pages), where a read fills the one block again and again.
enum class TBlockSource { bsMapsWhenLarge, bsMapsAsRead, bsReads };

// Visits records 0 to Records - 1 of F in blocks of BlockRecords: with bsMapsWhenLarge, from
// maps of the file when it holds MapFromBytes or more (bsMapsAsRead: maps whose pages come
// in as they are read, platform/FileMap.h), from reads into Block otherwise and
// from wherever a map cannot be made (the file system does not map, the address space is
// full); with bsReads, from reads into Block only. Returns 0, or
// the error: a read's, or platform::ErrFileCut when a program that ignores the locks cut the
// file short beneath a map. The blocks visited since the cut may then have held zeros where
// the lost records were: what the visitor made of them is to be thrown away.
int VisitRecordBlocks(TRecFile& f, std::size_t recSize, std::int32_t records, void* block,
                      std::int32_t blockRecords, const TRecordsVisit& visit,
                      TBlockSource source = TBlockSource::bsMapsWhenLarge);
