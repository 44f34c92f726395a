// The two files between the CLI and the DOS host program CALLHOST.COM, which
// replays a call script under DOSBox. This header is shared by both sides, so
// it needs nothing beyond <stdint.h>. All numbers are little-endian.
//
// CALLS.BIN, the call list the CLI writes:
//   header   "MCL2", load_segment, load_paragraphs, data_segment, data_bytes
//            (16-bit words): the host data segment at data_segment:0000,
//            data_bytes long, which the program keeps free for the steps.
//   steps    one tag byte each, read as they come (the list may be of any
//            length; the data of a step come with it):
//   'D' u16 offset, u16 n, n bytes
//                          host data for the next step, copied to
//                          data_segment:offset (request blocks and data
//                          literals; a later step's data may lie over them)
//   'I' u16 request        install with the RequestBlock at data_segment:request
//   'C' u8 entry, u8 n, u16 segment_mask, n x u16 word, u16 out_offset, u8 out_bytes
//                          far-call entry `entry` with n argument words in push
//                          order; bit i of segment_mask marks word i as the
//                          segment of a pointer into the host data, which the
//                          host program fills in; out_bytes bytes at
//                          data_segment:out_offset are zeroed before the call
//                          and reported after it
//   'S' u16 n, n bytes     snapshot of the screen; the n bytes (the file name
//                          the script gave) are handed back in its record
//   'E'                    end of the list
//
// RESULTS.BIN, what the host program writes, one record per step in order
// ('D' steps have none):
//   'I' u16 ax, 5 x u16 RequestBlock words after the call, u16 n, n bytes printed
//   'C' u8 entry, u16 ax, u16 dx, u8 n, n out-parameter bytes
//   'S' u16 n, the n bytes of the step's file name, 38,400 frame-buffer bytes
// then 'F' and the final 38,400 frame-buffer bytes, and 'Z' once everything
// is written. A failure ends the file with 'X', u8 n, n bytes of message.
//
// The screen of a record is the frame buffer while mode 11h is on; once
// leave_graphics has switched it off, the picture it left behind (the
// frame buffer of a memory-backed machine keeps it too).
#pragma once

#include <stdint.h>

namespace callhost {

inline constexpr char kCallListMagic[4] = {'M', 'C', 'L', '2'};
inline constexpr uint16_t kHeaderBytes = 12;

inline constexpr uint8_t kStepData = 'D';
inline constexpr uint8_t kStepInstall = 'I';
inline constexpr uint8_t kStepCall = 'C';
inline constexpr uint8_t kStepSnapshot = 'S';
inline constexpr uint8_t kStepEnd = 'E';

inline constexpr uint8_t kRecordInstall = 'I';
inline constexpr uint8_t kRecordCall = 'C';
inline constexpr uint8_t kRecordSnapshot = 'S';
inline constexpr uint8_t kRecordFinal = 'F';
inline constexpr uint8_t kRecordError = 'X';
inline constexpr uint8_t kRecordEnd = 'Z';

inline constexpr uint8_t kMaxCallWords = 16;
inline constexpr uint16_t kFrameBufferBytes = 38400;
// Host data ends below the MCB of the load block.
inline constexpr uint16_t kMaxDataBytes = 0xFFF0;

// 8.3 names in the folder DOSBox mounts as C:.
inline constexpr char kHostProgramName[] = "CALLHOST.COM";
inline constexpr char kDriverName[] = "MCGA640.DRV";
inline constexpr char kCallListName[] = "CALLS.BIN";
inline constexpr char kResultsName[] = "RESULTS.BIN";

}  // namespace callhost
