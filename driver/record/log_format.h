// The call log that the recording image writes and `mcga640 replay` reads
// (docs/call-log.md describes it byte by byte). Shared by the driver and the
// host, so it needs nothing beyond <stdint.h>. All numbers are little-endian.
//
//   header  4 bytes "MCLG", u16 format version, u16 interface version
//   record  one per entry call, in call order:
//           u8 'R', u8 entry, u8 n, n x u16 argument words (the host's order)
//           for each far-pointer parameter the entry reads, in parameter
//           order: u16 count, count bytes (what the pointer referred to)
//           u16 ax, u16 dx (the result registers)
//           for each out-parameter, in parameter order: u16 count, count
//           bytes (its host memory after the call)
#pragma once

#include <stdint.h>

namespace mcga::call_log {

inline constexpr char kMagic[4] = {'M', 'C', 'L', 'G'};
inline constexpr uint16_t kFormatVersion = 1;
inline constexpr uint16_t kHeaderBytes = 8;
inline constexpr uint8_t kRecordTag = 'R';

// 8.3 name in the current directory of the host.
inline constexpr char kLogFileName[] = "MCGA640.LOG";

// The log buffer the recording image takes from DOS with its other blocks.
inline constexpr uint16_t kLogBufferParagraphs = 0x200;  // 8 KiB
inline constexpr uint16_t kLogBufferBytes = kLogBufferParagraphs * 16;

}  // namespace mcga::call_log
