#pragma once
// The frame of a PDF file: numbered objects and streams written one after the other, then the
// cross-reference table and the trailer. It knows nothing of what the objects mean. Objects are
// packed and written by two threads of the file's own, in the order given, so that a
// printout's pages are laid out while the ones before are compressed; at most a few megabytes
// wait.
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dotmatrix/pdf/objectOffsets.h"

struct libdeflate_compressor;

namespace qm {

class PdfFile {
public:
    explicit PdfFile(const std::string& path);
    // Into a file its caller just opened (closed here); null: errno says why it could not be.
    explicit PdfFile(std::FILE* file);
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
    struct Job {
        int number;
        bool isStream;
        std::string head;  // the body of an object; the dictionary's entries of a stream
        std::string data;
        int level;
        std::string packedData;
    };
    // Jobs go to the writers a few hundred kilobytes at a time: handing over each page's
    // objects on their own cost more in waking threads than the packing.
    struct Batch {
        std::vector<Job> jobs;
        size_t bytes = 0;
        bool packed = false;
    };
    // What a writer thread keeps from stream to stream.
    struct Packer {
        libdeflate_compressor* compressor = nullptr;
        int level = 0;
    };
    void enqueue(Job job);
    void submit();
    void run(Packer& packer);
    void pack(Job& job, Packer& packer);
    void write(const Job& job);
    void put(std::string_view bytes);
    void stop();

    std::FILE* file_ = nullptr;
    std::string error_;

    std::mutex mutex_;
    std::condition_variable changed_;
    Batch pending_;  // the batch being filled, the caller's own
    std::deque<Batch> jobs_;
    size_t waitingBytes_ = 0;
    bool stopping_ = false;
    // Jobs in the order given: packed by either thread, written from the front by the one
    // that finds the front packed.
    size_t untaken_ = 0;  // the first batch not taken, as an index into jobs_
    bool writing_ = false;
    ObjectOffsets offsets_;  // of each object by number; object 0 is the free list's head
    Packer packers_[2];
    std::thread writers_[2];

    // Of the thread whose turn it is to write.
    long at_ = 0;
    int writeErrno_ = 0;  // why the first write that failed did
};

// Adds a number the way PDF writes it: at most three decimals, no trailing zeros.
void appendPdfNumber(std::string& out, double value);

}  // namespace qm
