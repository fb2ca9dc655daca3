#include "dotmatrix/prnToPdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "dotmatrix/dotMatrixPrinter.h"
#include "dotmatrix/pdfWriter.h"
#include "hostfiles/hostFiles.h"

namespace qm {

namespace {

// Where the PDF goes: a new file beside `out` that takes its name when whole, or, where `out`
// is a device or a FIFO (/dev/stdout), that itself. Null with `error` set when neither can be
// had, or when `out` is the input itself under any of its names.
std::FILE* openOutput(const std::string& out, std::FILE* input, hostfiles::WholeFile& whole, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = out + ": " + why;
        return nullptr;
    };
    hostfiles::Landing landing;
    if (!hostfiles::land(out, landing)) return refuse(std::strerror(errno));
    struct stat there, in;
    if (::fstatat(landing.dir.get(), landing.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        if (::fstat(::fileno(input), &in) == 0 && in.st_dev == there.st_dev && in.st_ino == there.st_ino)
            return refuse("is the input file; name another file for the PDF");
        if (S_ISDIR(there.st_mode)) return refuse(std::strerror(EISDIR));
        if (!S_ISREG(there.st_mode)) {
            int fd = ::openat(landing.dir.get(), landing.name.c_str(),
                              O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
            std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "wb");
            if (!f && fd >= 0) ::close(fd);
            return f ? f : refuse(std::strerror(errno));
        }
    } else if (errno != ENOENT) {
        return refuse(std::strerror(errno));
    }
    std::FILE* f = whole.create(landing.dir.get(), landing.name, 0666) ? whole.stream() : nullptr;
    return f ? f : refuse(std::strerror(errno));
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int renderPrinterFile(const std::string& in, const std::string& out, std::string& error,
                      const VirtualPrinterOptions& options) {
    std::FILE* f = in == "-" ? stdin : std::fopen(in.c_str(), "rbe");
    if (!f) {
        error = in + ": " + std::strerror(errno);
        return -1;
    }
    // Temporaries that a killed run left beside its output go before this one adds its own.
    hostfiles::removeStaleTemporaries(directoryOf(out));
    hostfiles::WholeFile whole;  // dropped unless the PDF is written whole
    PdfWriterFactory newWriter = pdfWriterFactory(error);
    std::FILE* output = newWriter ? openOutput(out, f, whole, error) : nullptr;
    if (!output) {
        if (f != stdin) std::fclose(f);
        return -1;
    }
    std::unique_ptr<PdfWriter> pdf(newWriter(output, options));
    DotMatrixPrinter printer(*pdf, options);
    std::vector<uint8_t> buffer(1 << 16);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) printer.feed(buffer.data(), n);
    const bool readFailed = std::ferror(f);
    if (f != stdin) std::fclose(f);
    int pages = printer.finish();
    if (!pdf->close()) {
        error = out + ": " + pdf->error();
        return -1;
    }
    if (readFailed) {
        error = in + ": read error";
        return -1;
    }
    if (whole.fd() >= 0 && !whole.commit(true)) {
        error = out + ": " + std::strerror(errno);
        return -1;
    }
    return pages;
}

}  // namespace qm
