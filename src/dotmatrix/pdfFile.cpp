/*
 * Writes a PDF front to back through one buffered stdio file, recording where each numbered object
 * begins so that the closing table can point to it. Numbers come from reserve(), and object() or
 * stream() fills them in any order. Output goes through put(), which advances the running offset
 * and keeps the first write error. finish() comes last: it reports that error and closes the file.
 */
#include "dotmatrix/pdfFile.h"

#include <libdeflate.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace qm {

namespace {
constexpr size_t fileBufferBytes = 1 << 20;
}

void appendPdfNumber(std::string& out, double value) {
    // Rounding first turns a tiny negative such as -0.0004 into -0, which the next line can catch;
    // to_chars would give it a minus sign.
    value = std::round(value * 1000) / 1000;
    if (value == 0) value = 0;  // no "-0"
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    // Fixed notation of a huge value does not fit: 1e30 needs 31 digits plus three decimals. A 0
    // then keeps the operand count right.
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    while (end[-1] == '0') --end;
    // 3.000 is down to "3." here and loses the point too; the point stopped the loop, so 100.000
    // keeps its whole zeros.
    if (end[-1] == '.') --end;
    out.append(text, end);
}

PdfFile::PdfFile(const std::string& path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wbe");
    if (!file_) {
        error_ = std::strerror(errno);
        return;
    }
    std::setvbuf(file_, nullptr, _IOFBF, fileBufferBytes);
    // The binary comment tells programs that look at the first line that the file is binary.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() {
    if (file_) std::fclose(file_);
    if (compressor_) libdeflate_free_compressor(compressor_);
}

int PdfFile::reserve() {
    // The index is the object number, and -1 marks it as not yet written; slot 0 is taken, so
    // numbers start at 1.
    offsets_.push_back(-1);
    return int(offsets_.size() - 1);
}

void PdfFile::put(std::string_view bytes) {
    if (!file_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() && !writeErrno_)
        writeErrno_ = errno ? errno : EIO;
    at_ += long(bytes.size());
}

void PdfFile::object(int number, std::string_view body) {
    offsets_[size_t(number)] = at_;
    std::string head = std::to_string(number) + " 0 obj\n";
    put(head);
    put(body);
    put("\nendobj\n");
}

void PdfFile::stream(int number, std::string_view dictionary, std::string_view data, int level) {
    if (level > 0 && !data.empty()) {
        if (!compressor_ || compressorLevel_ != level) {
            if (compressor_) libdeflate_free_compressor(compressor_);
            compressor_ = libdeflate_alloc_compressor(level);
            compressorLevel_ = level;
        }
        const size_t room = compressor_ ? libdeflate_zlib_compress_bound(compressor_, data.size()) : 0;
        packed_.resize(room);
        const size_t size = compressor_ ? libdeflate_zlib_compress(compressor_, data.data(), data.size(), packed_.data(), room) : 0;
        if (size > 0) {
            // Shrunk before `data` views it; packed_ must then stay unchanged until the put()
            // below.
            packed_.resize(size);
            data = packed_;
        } else {
            // Level also decides the /Filter entry, so data left uncompressed must reset it.
            level = 0;
        }
    } else {
        level = 0;
    }
    std::string head = "<<";
    head += dictionary;
    head += "/Length " + std::to_string(data.size());
    if (level > 0) head += "/Filter/FlateDecode";
    head += ">>\nstream\n";
    offsets_[size_t(number)] = at_;
    put(std::to_string(number) + " 0 obj\n");
    put(head);
    put(data);
    put("\nendstream\nendobj\n");
}

bool PdfFile::finish(int root, int info) {
    if (!file_) return false;
    const long table = at_;
    // Each entry is exactly 20 bytes, line end included, because readers find entries by
    // multiplying.
    std::string xref = "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
    char entry[32];
    for (size_t i = 1; i < offsets_.size(); ++i) {
        // An object reserved and never written is a free entry.
        if (offsets_[i] < 0) std::snprintf(entry, sizeof entry, "0000000000 00001 f \n");
        else std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets_[i]);
        xref += entry;
    }
    xref += "trailer\n<</Size " + std::to_string(offsets_.size()) + "/Root " + std::to_string(root) +
            " 0 R/Info " + std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
    put(xref);
    // Buffered bytes may reach the disk only now, so a full disk can first show here or in fclose.
    if (std::fflush(file_) != 0 && !writeErrno_) writeErrno_ = errno ? errno : EIO;
    if (std::fclose(file_) != 0 && !writeErrno_) writeErrno_ = errno ? errno : EIO;
    // Keeps the destructor from closing it again and makes a second finish() return false.
    file_ = nullptr;
    if (writeErrno_) error_ = std::strerror(writeErrno_);
    return !writeErrno_;
}

} // namespace qm
