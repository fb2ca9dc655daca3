#pragma once
// The frame of a PDF file: numbered objects and streams written one after the other, then the
// cross-reference table and the trailer. It knows nothing of what the objects mean.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct libdeflate_compressor;

namespace qm {

class PdfFile {
public:
    explicit PdfFile(const std::string& path);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // A number for an object that is written later (objects may refer to it before that).
    int reserve();
    void object(int number, std::string_view body);
    // A stream object: `dictionary` holds the entries besides /Length (and /Filter when the
    // data is compressed, at a zlib `level` of 1 to 12; 0 writes it as it is).
    void stream(int number, std::string_view dictionary, std::string_view data, int level = 0);
    // The table and the trailer with its /Root and /Info; false, with the reason in error(),
    // when the file could not be created or written whole.
    bool finish(int root, int info);
    const std::string& error() const { return error_; }

private:
    void put(std::string_view bytes);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<long> offsets_{0};  // of each object by number; object 0 is the free list's head
    long at_ = 0;
    std::string packed_;  // compressed stream data, kept from stream to stream
    libdeflate_compressor* compressor_ = nullptr;
    int compressorLevel_ = 0;
    int writeErrno_ = 0;  // why the first write that failed did
    std::string error_;
};

// Adds a number the way PDF writes it: at most three decimals, no trailing zeros.
void appendPdfNumber(std::string& out, double value);

} // namespace qm
