#pragma once
// TRecFile: one file of fixed-size records, opened with an explicit access and sharing
// mode. Positions and sizes count whole records; a partial record at the end of a file is
// not counted. Users work in short episodes (Init, an open, one job, Close) because the
// server may hold the same file; an open that is refused because another program holds
// the file is retried every 10 ms until it succeeds or Timeout milliseconds have passed
// (or the process's wait, io/LockWait.h, whichever is shorter).
// A refusal that waiting cannot cure (missing file for Open, permission denied, a
// directory, a read-only file system, ...) ends the open at once.
//
// With RecSize 1 the same object reads and appends text lines.
//
// Nothing here prints or throws: results are booleans and counts, Status() holds the
// error number of the last system call (0 = success), and Result() the same outcome with
// the file's name, for handing on.

#include "platform/File.h"
#include "platform/Status.h"
#include "text/ShortStr.h"

#include <cstdint>
#include <string>

// Open modes in use (platform/File.h declares every mode byte).
constexpr std::uint8_t ModeReadDenyWrite = platform::omReadDenyWrite;
constexpr std::uint8_t ModeReadWriteDenyAll = platform::omReadWriteDenyAll;
// The largest byte position: positions and sizes are 32-bit signed.
constexpr std::int64_t MaxBytePos = 2147483647;
// Options bit 1: text lines end in LF alone instead of CR LF.
constexpr std::uint16_t OptLfOnly = 0x02;
// A time-out that can never pass: retry until the open is granted.
constexpr std::int32_t NoTimeout = 2147483647;

class TRecFile {
public:
    // The state, readable; only the operations below change it.
    // The error number of the last system call (0 = success).
    std::uint16_t Status() const { return static_cast<std::uint16_t>(FLast.Error); }
    // The last call's outcome with the file's name and whether it read or wrote: the form in
    // which a failure is handed on.
    TStatus Result() const;
    // The name followed by a NUL (so names hold at most 254 characters).
    const ShortStr<255>& FileName() const { return FFileName; }
    std::int32_t Handle() const { return FHandle; }
    std::uint8_t Mode() const { return FMode; }
    std::uint16_t RecSize() const { return FRecSize; }
    bool IsOpen() const { return FIsOpen; }
    bool LfOnly() const { return FLfOnly; }
    std::int32_t Timeout() const { return FTimeout; }
    // The clock reading taken when the current open was first refused (an open granted at
    // once needs no clock).
    std::int32_t StartTime() const { return FStartTime; }
    bool LineEnded() const { return FLineEnded; }
    // Whether the last open found an interrupted change of the file and undid it.
    bool UndidChange() const { return FUndid; }
    // Whether the last open went through a symbolic link in the name's last part.
    bool ViaLink() const { return FViaLink; }
    // Permission bits used when an open creates the file (before the umask); 0666 unless set.
    unsigned CreateMode() const { return FCreateMode; }
    void SetCreateMode(unsigned mode) { FCreateMode = mode; }
    // Whether an open looks for the journal of an interrupted change (see Open); true unless
    // set otherwise. Only a file that no change ever journals may go without the look: the
    // server's zarnd.cfg, which nothing here writes, read on every connection.
    bool LooksForJournal() const { return FLooksForJournal; }
    void SetLooksForJournal(bool look) { FLooksForJournal = look; }

    void Init(const ShortStr<255>& fileName, std::uint8_t mode, std::uint16_t recSize,
              std::uint16_t options, std::int32_t timeout);

    // Every open first looks for the journal of a change that was cut short (io/Journal.h),
    // unless told not to (SetLooksForJournal):
    // when there is one, the file is taken alone, the change undone, and the open goes on as
    // asked. When the change cannot be undone (a read-only directory, say), the open fails
    // rather than hand out a file half changed: Result() then says opRecover. Rewrite, which
    // empties the file, only removes such a journal.
    bool Open();         // an existing file
    bool OpenOrCreate(); // an existing file, or a new empty one
    bool Rewrite();      // always an empty file: emptied only once the lock is held

    // Count: records wanted in, records read out (a partial record's bytes land in Buf
    // but are not counted). False at end of file or on a read error; a Count of 0 reads
    // nothing and gives true.
    bool ReadBlock(void* buf, std::int32_t& count);
    bool Read(void* buf);
    // ReadAt and WriteAt refuse a negative N (Status EINVAL) and then read or write nothing.
    bool ReadAt(std::int32_t n, void* buf);
    // Count: records to write in, records written out. True only when every byte went out.
    bool WriteBlock(const void* buf, std::int32_t& count);
    bool Write(const void* buf);
    bool WriteAt(std::int32_t n, const void* buf);
    // Up to Count bytes from the current position, with no question about size or position
    // first: the form for reading a file whole in large blocks. Got counts the bytes read
    // (fewer only at the end of the file); false on a read error.
    bool ReadBytes(void* buf, std::size_t count, std::size_t& got);

    // A byte position that would be negative or above 2147483647 is refused: Status is set
    // and the position stays.
    void Seek(std::int32_t n);
    // SeekEnd and Truncate leave the position and the file alone when the size or the
    // position cannot be learnt (Status holds the error); the appends then write nothing.
    void SeekEnd();
    std::int32_t FilePos();
    std::int32_t FileSize();
    bool Eof();
    // The size in bytes, not capped at the largest position (so a caller can tell a file
    // that reaches past it); 0 with Status set when it cannot be learnt.
    std::int64_t ByteSize();
    void Truncate();
    // Waits until what was written is on the device; false (Status says why) when the
    // device reports that it could not keep it.
    bool Sync();
    // The descriptor is released even when close reports an error; Status keeps that error.
    void Close();
    // Renames the file and takes the new name; an open file is re-opened under it at the same
    // record. A rename that fails keeps the old name (the file re-opened under it) and leaves
    // its error in Status.
    void Rename(const ShortStr<255>& newName);
    // Closes the file and removes it; Status holds the removal's result.
    void Erase();

    // Text lines (RecSize 1 only; false otherwise). ReadLine returns at most 255
    // characters; LineEnded() tells whether they ended at a line end. A line end that
    // directly follows 255 characters is taken with them; longer lines come in pieces.
    bool ReadLine(ShortStr<255>& s);
    // A whole line however long. The buffer form never writes past Room bytes (its NUL
    // included): the rest of an over-long line is read and dropped.
    bool ReadLongLine(std::string& text);
    bool ReadLongLine(char* text, std::size_t room);
    bool AppendText(const ShortStr<255>& s);
    // Appends S and the line end in one write; false unless both went out whole.
    bool AppendLine(const ShortStr<255>& s);
    bool AppendLineZ(const char* text);
    // From the start of one line back to the start of the one before (two-byte line ends).
    // A failed read leaves the position where it was, with Status holding the error.
    void SeekPrevLine();

private:
    TStatus FLast;
    ShortStr<255> FFileName;
    std::int32_t FHandle = 0;
    std::uint8_t FMode = 0;
    std::uint16_t FRecSize = 1;
    bool FIsOpen = false;
    bool FLfOnly = false;
    std::int32_t FTimeout = 0;
    std::int32_t FStartTime = 0;
    bool FLineEnded = false;
    unsigned FCreateMode = 0666;
    bool FLooksForJournal = true;
    bool FUndid = false;
    bool FViaLink = false;

    void Keep(TStatus status) { FLast = std::move(status); }
    void KeepError(TOp op, int error) { FLast = TStatus::Of(op, error); }
    bool OpenWith(int action);
    bool UndoInterruptedChange(bool replaced, bool& reopen);
    std::int64_t PosAndSize(std::int64_t& size);
    void Unread(std::int32_t n);
    void TakeLineEndAfterWindow(ShortStr<255>& s);
    bool AppendBytes(const char* data, std::size_t size, bool lineEnd);
    std::uint16_t Unit() const { return FRecSize == 0 ? 1 : FRecSize; }
};
