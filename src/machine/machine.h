#pragma once
// The PC that the program runs on. It offers exactly the services a DOS program of this kind
// calls (BIOS video, keyboard and printer, the mouse driver, DOS file, directory, drive, date and
// printer functions, a few ports, the BIOS data area and video memory) and maps them onto Linux:
// host directories as drives, a Host (terminal or test) for input and time, a PrinterTarget.
//
// The machine knows nothing of the program: no menus, no texts. Calls keep DOS and BIOS
// semantics: 8- and 16-bit values, carry-flag results with DOS error codes, 8.3 names.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/host.h"
#include "machine/devices/machineClock.h"
#include "printertargets/printerTarget.h"

namespace qm {

// ---- configuration -------------------------------------------------------------------------

struct DriveMapping {
    char letter;          // 'A'..'Z'
    std::string hostDir;  // absolute host directory that is the drive's root
    // 0: the drive is as large as the host file system. Else it is a disk of this many bytes:
    // its files take whole 512-byte clusters, function 36h counts what is left, and a write
    // that does not fit stores what fits (a full disk).
    uint64_t capacity = 0;
};

// Host directory to DOS path, for setting a machine up (its start directory): the DOS path
// ("" for the root, else "\\DIR\\SUB", no trailing backslash) of the host directory `hostDir`
// below the drive root `root`, each component named as the machine's DOS names a directory's
// entries when it first reads it (the upper-case form of a valid 8.3 name no other entry
// holds, else its `BASE~N.EXT` alias). When a component cannot be named (its directory cannot
// be read or holds no such entry), returns none and names it in `unnamed`.
std::optional<std::string> dosPathBelow(const std::string& root, const std::string& hostDir, std::string& unnamed);

struct MachineConfig {
    std::vector<DriveMapping> drives;        // default: C: = "/"
    char startDrive = 'C';                   // drive current at power-on
    std::string startDirectory;              // DOS path of its current directory, "" or "\\DIR\\SUB"
    bool mono = false;                       // monochrome adapter: video at B000h, equipment bits 4,5 = 11
    bool mouse = true;                       // a mouse driver is installed
    std::unique_ptr<PrinterTarget> printer;  // none: the first parallel port's address is 0
    // Shown as \AUTOEXEC.BAT in the root of virtualAutoexecDrive while that drive's host
    // directory has no such file.
    std::optional<std::string> virtualAutoexec;
    char virtualAutoexecDrive = 'C';
    Host* host = nullptr;                 // required
    const MachineClock* clock = nullptr;  // none: the host's (hostClock())
};

// ---- results -------------------------------------------------------------------------------

// A DOS call's answer: carry set = failure with the error code in ax; else ax is the result.
struct DosResult {
    bool carry = false;
    uint16_t ax = 0;
    bool ok() const { return !carry; }
};

// DOS error codes the machine returns.
enum DosError : uint16_t {
    dosErrInvalidFunction = 1,
    dosErrFileNotFound = 2,
    dosErrPathNotFound = 3,
    dosErrTooManyOpenFiles = 4,
    dosErrAccessDenied = 5,
    dosErrInvalidHandle = 6,
    dosErrInvalidAccess = 12,
    dosErrInvalidDrive = 15,
    dosErrNotSameDevice = 17,  // 11h
    dosErrNoMoreFiles = 18,    // 12h
    dosErrWriteProtect = 19,
    dosErrNotReady = 21,
    dosErrWriteFault = 29,
    dosErrReadFault = 30,
    dosErrGeneralFailure = 31,
    dosErrSharingViolation = 32,
    dosErrDiskFull = 39,  // 27h: no room for what was asked
    dosErrFileExists = 80,
    dosErrFailOnInt24 = 83,
};

struct DiskFreeInfo {            // INT 21h 36h
    uint16_t sectorsPerCluster;  // FFFFh: invalid drive
    uint16_t availableClusters;
    uint16_t bytesPerSector;
    uint16_t totalClusters;
};

struct ExtendedError {   // INT 21h 59h
    uint16_t code;       // AX
    uint8_t errorClass;  // BH
    uint8_t action;      // BL
    uint8_t locus;       // CH
};

// Which host file a name reaches, whatever form of the name reached it (an alias, a linked
// directory, a hard link, another drive over the same host directory).
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What stands on the host under the name a path's last component gives, FIFOs and devices
// too (which DOS does not list): for a program that replaces only a file of its own kind and
// says why it did not.
struct HostEntry {
    enum class Kind : uint8_t { none, file, directory, fifo, device, other, danglingLink, refusedLink };
    Kind kind = Kind::none;
    bool link = false;       // reached through a symbolic link
    std::string linkedPath;  // through a link: the file it leads to
    uint64_t size = 0;       // of a file
    std::string hostPath;    // the name on the host, to tell the user
};

struct DosDate {
    uint16_t year;
    uint8_t month, day, weekday;
};  // INT 21h 2Ah
struct DosTime {
    uint8_t hour, minute, second, hundredths;
};  // INT 21h 2Ch

// The packed date and time words of a directory entry (INT 21h 4Eh, 57h): the date holds the
// years since 1980 in bits 9-15, the month in 5-8 and the day in 0-4; the time the hour in
// bits 11-15, the minute in 5-10 and the seconds halved in 0-4.
namespace dosWord {
constexpr uint16_t date(unsigned year, unsigned month, unsigned day) {
    return uint16_t(((year - 1980) & 0x7F) << 9 | (month & 0x0F) << 5 | (day & 0x1F));
}
constexpr uint16_t time(unsigned hour, unsigned minute, unsigned second) {
    return uint16_t((hour & 0x1F) << 11 | (minute & 0x3F) << 5 | (second / 2 & 0x1F));
}
constexpr unsigned year(uint16_t date) { return 1980 + (date >> 9); }
constexpr unsigned month(uint16_t date) { return (date >> 5) & 0x0F; }
constexpr unsigned day(uint16_t date) { return date & 0x1F; }
constexpr unsigned hour(uint16_t time) { return time >> 11; }
constexpr unsigned minute(uint16_t time) { return (time >> 5) & 0x3F; }
constexpr unsigned second(uint16_t time) { return (time & 0x1F) * 2; }
}  // namespace dosWord

// What DOS hands the INT 24h handler: AH bits and the error code of DI's low byte.
struct CriticalError {
    uint8_t ah;
    uint8_t code;
    uint8_t drive;
};
// The handler's answer: 0 ignore, 1 retry, 2 abort, 3 fail.
using CriticalErrorHandler = std::function<uint8_t(const CriticalError&)>;

// Layout of the 43-byte find record (the DTA) that find first/next fill in.
namespace findRecord {
constexpr int size = 43;
constexpr int attribute = 21;
constexpr int time = 22;
constexpr int date = 24;
constexpr int fileSize = 26;
constexpr int name = 30;  // 13 bytes, NUL-terminated "NAME.EXT"
}  // namespace findRecord

// BIOS data area offsets (segment 0040h) and attribute bits.
namespace bda {
constexpr int printerPort1 = 0x08;   // word: I/O address of the first parallel port
constexpr int equipment = 0x10;      // word: bits 4,5 = 11 for an 80-column monochrome adapter
constexpr int keyboardFlags = 0x17;  // word: shift and lock states, bit 5 = Num Lock
constexpr uint8_t numLockFlag = 0x20, shiftFlags = 0x03;  // in keyboardFlags' low byte
constexpr int keyboardHead = 0x1A;                        // word: offset of the oldest key in the ring
constexpr int keyboardTail = 0x1C;                        // word: offset where the next key goes
constexpr int keyboardRing = 0x1E;                        // 16 words, 001Eh..003Dh
constexpr int keyboardRingEnd = 0x3E;
constexpr int crtPort = 0x63;  // word: CRT controller base port, 3D4h or 3B4h
}  // namespace bda
// Bits of the INT 17h status byte (AH). The status register's own bits are lptStatus's.
namespace biosPrinter {
constexpr uint8_t timeOut = 0x01, ioError = 0x08, selected = 0x10, paperOut = 0x20, ack = 0x40, notBusy = 0x80;
constexpr uint8_t failed = timeOut | ioError | paperOut;  // the byte did not go out
}  // namespace biosPrinter
namespace attr {
constexpr uint8_t readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20;
}

// ---- the machine ---------------------------------------------------------------------------

class Dos;    // src/machine/dos/
class Mouse;  // src/machine/devices/mouseDriver.cpp
class PrinterPort;

class Machine {
public:
    explicit Machine(MachineConfig config);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // -- memory ---------------------------------------------------------------------------
    // Video memory of the installed adapter (B800h or B000h): 64 KiB so that any 16-bit
    // offset is safe; the screen is the first 4000 bytes, 80x25 (character, attribute) pairs.
    uint8_t* videoMemory();
    uint8_t* biosDataArea();  // 256 bytes at 0040:0000
    uint16_t bdaWord(int offset) const;
    void setBdaWord(int offset, uint16_t value);  // the program emptying the key ring drops a paste

    // -- ports and interrupts ---------------------------------------------------------------
    uint8_t in(uint16_t port);               // 3DAh/3BAh CRT status, 379h printer status, 61h
    void out(uint16_t port, uint8_t value);  // 61h speaker
    void cli() {}
    void sti() {}

    // -- BIOS video, INT 10h (page 0) ----------------------------------------------------------
    void videoSetCursorShape(uint8_t startLine, uint8_t endLine);   // 01h
    void videoSetCursorPosition(uint8_t row, uint8_t col);          // 02h
    void videoGetCursorPosition(uint8_t& row, uint8_t& col) const;  // 03h
    void videoScrollUp(uint8_t lines, uint8_t fillAttr, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right);  // 06h, 0 lines = clear
    void videoScrollDown(uint8_t lines, uint8_t fillAttr, uint8_t top, uint8_t left, uint8_t bottom,
                         uint8_t right);  // 07h
    uint16_t videoReadCell() const;       // 08h: at the cursor, attribute in the high byte
    void videoWriteCell(uint8_t ch, uint8_t attribute, uint16_t count);  // 09h, cursor stays
    void videoWriteChar(uint8_t ch, uint16_t count);                     // 0Ah, attribute stays
    bool cursorVisible() const;  // start line without bit 5 and a sane shape

    // -- BIOS keyboard, INT 16h ----------------------------------------------------------------
    uint16_t keyRead();            // 00h: waits (the host idles), scan code in the high byte
    bool keyPeek(uint16_t& word);  // 01h: true when a key waits; it stays in the ring
    // For hosts: a key arrives as the keyboard interrupt would put it; false when the ring is full.
    // While a paste is being fed, a key joins its end instead, so nothing overtakes it.
    bool pushKey(uint16_t word);
    // For hosts: a keypad digit or point key (scan code 47h..53h, key::keypadScan) arrives; the
    // keyboard handler makes it the digit or, with Num Lock off (or Shift with it on), the
    // cursor key, as a PC's does.
    bool pushKeypadKey(uint8_t scan);
    // For hosts: keys pasted as one. They wait outside the ring and go into it as room frees
    // up; emptying the ring (head set to tail by the program) drops what is left of them.
    void pasteKey(uint16_t word);
    void pasteKeypadKey(uint8_t scan);  // a keypad key among them, made what pushKeypadKey makes it
    void dropPaste();                   // what is left of a paste goes (the screen can no longer be seen)

    // -- BIOS printer, INT 17h -----------------------------------------------------------------
    uint8_t printerOutput(uint8_t printer, uint8_t byte);  // 00h: returns the status byte (AH)
    // 00h for each of `count` bytes in turn, stopping after the first whose status byte shows
    // a failure (time-out, I/O error or paper out): the bytes gone through that way, `status`
    // the last status byte. What a program's loop over 00h would see, in one call.
    size_t printerOutputRun(uint8_t printer, const uint8_t* bytes, size_t count, uint8_t& status);
    // Beyond the BIOS: the program's print job ended here (after its End code, or where it
    // stopped without one). `blank`: it printed nothing but its start and End codes; `title`
    // names what it printed; `withdrawn`: what it sent is to be taken back (it stopped before
    // printing the printer's own file). A target that takes whole jobs ends one here; a
    // printer device cannot know, and is unchanged.
    void printerJobEnded(bool blank, const std::string& title, bool withdrawn = false);
    // Beyond the BIOS: whether the printer's output goes into this very file (a job that
    // printed it would read what it appends).
    bool printerWritesTo(const FileIdentity& file);

    // Beyond DOS: function 05h (Dos::printerOutput) for each of `count` bytes in turn, in one
    // call: what the printer takes goes into the port at once, each byte it refuses through
    // DOS on its own (its critical error, then the next byte).
    void printerDeviceRun(const uint8_t* bytes, size_t count);

    // -- mouse driver, INT 33h -----------------------------------------------------------------
    Mouse& mouse();

    // -- DOS, INT 21h --------------------------------------------------------------------------
    Dos& dos();

    // -- time, speaker, waiting ------------------------------------------------------------------
    void spin(uint32_t iterations);  // a counted busy loop
    // INT 2Fh AX=1680h, release the time slice: the program has polled the keyboard and the
    // mouse, found nothing to act on and can do nothing until input comes. The printer's
    // buffer goes out and the host waits, unless input arrived since the previous release
    // returned (the program may not have seen it yet: it returns at once to poll again).
    void releaseTimeSlice();
    // Called by the input services before they answer: the host may take in what came.
    void inputPolled();
    // For hosts, from busy(): the next `polls` input polls need not reach the host (it reads
    // its input often enough without them). Every poll reaches a host that never says so.
    void skipPolls(uint32_t polls);
    Host& host();
    const MachineClock& clock() const;
    const MachineConfig& config() const;
    PrinterPort& printerPort();

    // Host side: the cell as shown, with the mouse pointer's masks applied.
    uint16_t shownCell(int row, int col) const;

    struct Impl;
private:
    friend struct MachineProbe;  // the tests' view (tests/support/machineProbe.h)
    std::unique_ptr<Impl> impl_;
};

// The mouse driver. Positions are virtual pixels, 8 per column and per row (640x200).
class Mouse {
public:
    virtual ~Mouse() = default;
    // 0: FFFFh when a mouse is installed (buttons = 2), else 0. Hides the pointer, limits to the
    // whole screen, centres the pointer, clears the press counters, default text pointer.
    virtual uint16_t reset(uint16_t& buttons) = 0;
    virtual void show() = 0;                                              // 1
    virtual void hide() = 0;                                              // 2
    virtual void state(uint16_t& buttons, uint16_t& x, uint16_t& y) = 0;  // 3 (an input poll)
    virtual void setPosition(uint16_t x, uint16_t y) = 0;                 // 4 (clamped to limits)
    // 5: button 0 left, 1 right, 2 middle: the current button word, the presses of that button
    // since the last call (then zeroed) and where the last one happened (an input poll).
    virtual void pressData(uint16_t button, uint16_t& buttons, uint16_t& count, uint16_t& x, uint16_t& y) = 0;
    virtual void setHorizontalLimits(uint16_t min, uint16_t max) = 0;  // 7
    virtual void setVerticalLimits(uint16_t min, uint16_t max) = 0;    // 8
    // 0Ah: type 0 = software pointer: shown cell = (cell AND screenMask) XOR cursorMask.
    virtual void setTextPointer(uint16_t type, uint16_t screenMask, uint16_t cursorMask) = 0;

    // Host side.
    virtual bool installed() const = 0;
    virtual void hostMove(int x, int y) = 0;         // pixels, clamped to the limits
    virtual void hostButtons(uint16_t buttons) = 0;  // bit 0 left, 1 right, 2 middle
    virtual bool pointerShown() const = 0;
    virtual void pointerCell(int& row, int& col) const = 0;
    virtual uint16_t applyPointer(uint16_t cell) const = 0;
    virtual uint16_t buttons() const = 0;
};

// DOS, INT 21h. Paths are NUL-terminated DOS paths ("C:\\DIR\\FILE.TXT", "..", "SUB\\X.TXT");
// drive numbers are 0 = A for 0Eh and 19h, 0 = default and 1 = A for 36h and 47h.
class Dos {
public:
    virtual ~Dos() = default;
    virtual uint8_t selectDisk(uint8_t drive) = 0;                              // 0Eh: number of logical drives
    virtual uint8_t currentDisk() = 0;                                          // 19h
    virtual DiskFreeInfo freeSpace(uint8_t drive) = 0;                          // 36h
    virtual DosResult changeDir(const char* path) = 0;                          // 3Bh
    virtual DosResult currentDir(uint8_t drive, char* buffer64) = 0;            // 47h: no leading '\'
    virtual DosResult create(const char* path, uint16_t attributes) = 0;        // 3Ch: ax = handle
    virtual DosResult open(const char* path, uint8_t access) = 0;               // 3Dh: 0 read, 1 write, 2 both
    virtual DosResult close(uint16_t handle) = 0;                               // 3Eh
    virtual DosResult read(uint16_t handle, void* buffer, uint16_t count) = 0;  // 3Fh: ax = read
    virtual DosResult write(uint16_t handle, const void* buffer, uint16_t count) = 0;  // 40h; 0 truncates
    virtual DosResult remove(const char* path) = 0;                                    // 41h
    virtual DosResult seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t& position) = 0;  // 42h
    virtual DosResult getAttributes(const char* path, uint16_t& attributes) = 0;                      // 4300h
    virtual DosResult getFileTime(uint16_t handle, uint16_t& time, uint16_t& date) = 0;               // 5700h
    virtual DosResult setFileTime(uint16_t handle, uint16_t time, uint16_t date) = 0;                 // 5701h
    virtual ExtendedError extendedError() = 0;                                                        // 59h
    virtual void setDta(uint8_t* record43) = 0;                                                       // 1Ah
    virtual DosResult findFirst(const char* pattern, uint16_t attributes) = 0;                        // 4Eh
    virtual DosResult findNext() = 0;                                                                 // 4Fh
    virtual DosDate getDate() = 0;                                                                    // 2Ah
    virtual DosTime getTime() = 0;                                                                    // 2Ch
    virtual void printerOutput(uint8_t byte) = 0;                                                     // 05h
    virtual void setCriticalErrorHandler(CriticalErrorHandler handler) = 0;  // 25h, vector 24h
    virtual DosResult commit(uint16_t handle) = 0;                           // 68h: written data on the disk

    // Beyond DOS: what a program writing files needs of the host.
    // Takes the room for the first `bytes` bytes of an open file now, so that writes up to
    // there cannot fail for want of it later. dosErrDiskFull when the disk (or the host's
    // file-size limit) has not that room: a created file then replaces nothing at its close.
    // Where the host cannot set room aside it succeeds and every write is stored as it comes.
    virtual DosResult reserve(uint16_t handle, uint32_t bytes) = 0;
    // A created file gets the host permission bits of the open file `from`: exactly, or less
    // the process's creation mask (as a copy takes them).
    virtual DosResult takeModeOf(uint16_t from, uint16_t to, bool exactly) = 0;
    // Closes a created file without keeping it: the file of its name stays as it was.
    virtual DosResult discard(uint16_t handle) = 0;
    // Gives the file `from` the name `to` (over a file of that name) when both lie on one host
    // file system, as its rename does: contents, date, permissions and links stay.
    // dosErrNotSameDevice when they do not; nothing has then changed.
    virtual DosResult moveFile(const char* from, const char* to) = 0;
    // The state of an open file, or of the file a path names, that tells whether it changed:
    // identity, size and modification time.
    struct FileState {
        FileIdentity id;
        uint64_t size = 0;
        int64_t mtimeNs = 0;
        bool operator==(const FileState&) const = default;
    };
    virtual DosResult stateOf(uint16_t handle, FileState& state) = 0;
    virtual DosResult stateOf(const char* path, FileState& state) = 0;

    // Beyond DOS: what a program on this machine may learn of the host names behind its 8.3
    // names. The file or directory a path names (a trailing backslash names a directory).
    virtual DosResult identity(const char* path, FileIdentity& id) = 0;
    // The host name of the file or directory a path's last component names.
    virtual DosResult hostName(const char* path, std::string& name) = 0;
    // The DOS name that host name `hostName` has in the directory `directory` names, or, when
    // the directory holds no such entry, the name it will have there: a file then created
    // under that DOS name takes that host name.
    virtual DosResult dosNameIn(const char* directory, const std::string& hostName, char* dosName13) = 0;
    // What the host holds under the name `path` gives (a link refused under the host-files
    // rule, or one that leads nowhere, is told as such).
    virtual DosResult hostEntry(const char* path, HostEntry& entry) = 0;
};

}  // namespace qm
