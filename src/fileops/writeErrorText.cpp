// The words for a failed create or write, chosen by the DOS extended error code; shared by
// copy and move and by the redirect job.
#include "fileops/fileOps.h"
#include "program/program.h"
#include "machine/machine.h"

namespace qm {

const char* writeErrorText(Program& p, uint16_t failedCallError) {
    switch (p.m.dos().extendedError().code) {
    case dosErrFileNotFound: return "Can't find file!";
    case dosErrPathNotFound: return "Path not found!";
    case dosErrAccessDenied: return "No Access";
    case dosErrInvalidDrive: return "Incorrect Drive";
    case dosErrWriteProtect: return "Write Protect!";
    case dosErrNotReady: return "Drive not ready!";
    case dosErrWriteFault: return "Write Fault!";
    default:
        return failedCallError == dosErrAccessDenied ? "WRITE PROTECT ON  "
                                                     : "WRITE ERROR!   Disk in drive? ";
    }
}

} // namespace qm
