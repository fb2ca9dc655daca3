/*
 * Numbers objects, compresses their streams and writes them so that each one's file position is
 * known for the closing table. The caller's thread fills a batch and submit() queues it; two
 * threads in run() pack batches side by side, but only one at a time writes, always from the
 * front, which keeps the order given. The mutex covers the queue, its counters and the offsets,
 * while the file position belongs to whichever thread is writing. finish() comes last, since it
 * joins the threads before it adds the table.
 */
#include "dotmatrix/pdf/pdfFile.h"

#include <libdeflate.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace qm {

namespace {
constexpr size_t fileBufferBytes = 1 << 20;
// Bytes given to the writers that they have not written yet, before the next batch waits.
constexpr size_t mostWaiting = 4 << 20;
constexpr size_t batchBytes = 256 << 10;
// What a job costs besides its bytes, counted with them.
constexpr size_t jobWeight = 256;
}  // namespace

void appendPdfNumber(std::string& out, double value) {
    // Rounding first turns -0.0004 into -0, which the next line makes 0. Later 12.500 is cut to
    // 12.5, and 3.000 to 3.
    value = std::round(value * 1000) / 1000;
    if (value == 0) value = 0;  // no "-0"
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    // A value too long for the buffer, such as 1e30, is written as 0.
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
    out.append(text, end);
}

PdfFile::PdfFile(const std::string& path) : PdfFile(std::fopen(path.c_str(), "wbe")) {}

PdfFile::PdfFile(std::FILE* file) : file_(file) {
    // Takes number 0 for the free list's head, so the first reserve() returns 1.
    offsets_.add();
    if (!file_) {
        error_ = std::strerror(errno ? errno : EBADF);
        return;
    }
    std::setvbuf(file_, nullptr, _IOFBF, fileBufferBytes);
    // The binary comment tells programs that look at the first line that the file is binary.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    // The threads start after the header is out, so they find at_ already at 15, where the first
    // object begins.
    for (size_t i = 0; i < std::size(writers_); ++i) writers_[i] = std::thread([this, i] { run(packers_[i]); });
}

PdfFile::~PdfFile() {
    stop();
    if (file_) std::fclose(file_);
    for (Packer& p : packers_)
        if (p.compressor) libdeflate_free_compressor(p.compressor);
}

void PdfFile::stop() {
    // The last partial batch must be queued before stopping_ is set, because a writer leaves once
    // it is stopping and finds nothing untaken.
    submit();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : writers_)
        if (t.joinable()) t.join();
}

int PdfFile::reserve() {
    // A writer may be storing offsets at this moment.
    std::lock_guard lock(mutex_);
    return int(offsets_.add());
}

void PdfFile::enqueue(Job job) {
    if (!file_) return;
    // With the weight added, 1024 empty objects also fill a batch, so small jobs cannot pile up
    // uncounted.
    pending_.bytes += job.head.size() + job.data.size() + jobWeight;
    pending_.jobs.push_back(std::move(job));
    if (pending_.bytes >= batchBytes) submit();
}

void PdfFile::submit() {
    if (pending_.jobs.empty() || !writers_[0].joinable()) return;
    std::unique_lock lock(mutex_);
    // The test for zero lets a batch larger than mostWaiting through on its own; otherwise it
    // would wait forever.
    changed_.wait(lock, [&] { return waitingBytes_ == 0 || waitingBytes_ + pending_.bytes <= mostWaiting; });
    waitingBytes_ += pending_.bytes;
    jobs_.push_back(std::move(pending_));
    // Moving a batch leaves its byte count behind, so it is reset here.
    pending_ = {};
    lock.unlock();
    changed_.notify_all();
}

void PdfFile::object(int number, std::string_view body) { enqueue({number, false, std::string(body), {}, 0, {}}); }

void PdfFile::stream(int number, std::string_view dictionary, std::string_view data, int level) {
    enqueue({number, true, std::string(dictionary), std::string(data), level, {}});
}

// A writer takes the next batch and packs it beside the other writer; then whichever finds
// the first batch packed writes the batches from the front for as long as they are.
void PdfFile::run(Packer& packer) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || untaken_ < jobs_.size(); });
        if (untaken_ == jobs_.size()) {
            changed_.wait(lock, [&] { return jobs_.empty(); });  // stopping: the other writes the rest
            return;
        }
        // Only packed batches are taken off the front, so this reference holds while the lock is
        // released.
        Batch& batch = jobs_[untaken_++];  // stays in place: the deque only grows at its back
        lock.unlock();
        for (Job& job : batch.jobs) pack(job, packer);
        lock.lock();
        batch.packed = true;
        // The thread that is writing looks at the front again under the lock and will find this
        // batch. If batch 1 is packed before batch 0, the loop below stops at once, and whoever
        // finishes batch 0 writes both.
        if (writing_) continue;
        writing_ = true;
        while (!jobs_.empty() && jobs_.front().packed) {
            Batch done = std::move(jobs_.front());
            jobs_.pop_front();
            // The index counts from the front, which has just moved.
            --untaken_;
            lock.unlock();
            std::vector<long> at;
            for (const Job& job : done.jobs) {
                at.push_back(at_);
                write(job);
            }
            lock.lock();
            // Positions were gathered without the lock and are stored under it, as reserve() may
            // be adding objects.
            for (size_t i = 0; i < done.jobs.size(); ++i) offsets_.set(size_t(done.jobs[i].number), at[i]);
            waitingBytes_ -= done.bytes;
        }
        writing_ = false;
        changed_.notify_all();
    }
}

void PdfFile::put(std::string_view bytes) {
    if (!file_ || bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() && !writeErrno_)
        writeErrno_ = errno ? errno : EIO;
    // Counts on even after a failed write; the saved errno makes finish() report failure.
    at_ += long(bytes.size());
}

// A stream's data packed, when it is to be and can be.
void PdfFile::pack(Job& job, Packer& p) {
    if (!job.isStream || job.level <= 0 || job.data.empty()) {
        job.level = 0;
        return;
    }
    if (!p.compressor || p.level != job.level) {
        if (p.compressor) libdeflate_free_compressor(p.compressor);
        p.compressor = libdeflate_alloc_compressor(job.level);
        p.level = job.level;
    }
    const size_t room = p.compressor ? libdeflate_zlib_compress_bound(p.compressor, job.data.size()) : 0;
    job.packedData.resize(room);
    const size_t size = p.compressor ? libdeflate_zlib_compress(p.compressor, job.data.data(), job.data.size(),
                                                                job.packedData.data(), room)
                                     : 0;
    job.packedData.resize(size);
    // Level also tells write() which bytes to use: 0 means the plain data and no /Filter, here
    // because compression failed.
    if (size == 0) job.level = 0;
}

void PdfFile::write(const Job& job) {
    put(std::to_string(job.number) + " 0 obj\n");
    if (!job.isStream) {
        put(job.head);
        put("\nendobj\n");
        return;
    }
    const std::string_view data = job.level > 0 ? job.packedData : job.data;
    std::string head = "<<";
    head += job.head;
    head += "/Length " + std::to_string(data.size());
    if (job.level > 0) head += "/Filter/FlateDecode";
    head += ">>\nstream\n";
    put(head);
    put(data);
    put("\nendstream\nendobj\n");
}

bool PdfFile::finish(int root, int info) {
    if (!file_) return false;
    stop();
    // Taken before "xref" is written, since startxref must point at that word.
    const long table = at_;
    put("xref\n0 " + std::to_string(offsets_.size()) + "\n");
    bool head = true;
    // Every entry must be exactly 20 bytes, hence the blank before the newline: offset 12345 gives
    // "0000012345 00000 n ".
    offsets_.forEach([&](long offset) {
        char entry[32];
        // Object 0 heads the free list; an object reserved and never written is a free entry.
        if (head) std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        else if (offset < 0) std::snprintf(entry, sizeof entry, "0000000000 00001 f \n");
        else std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offset);
        head = false;
        put(entry);
    });
    put("trailer\n<</Size " + std::to_string(offsets_.size()) + "/Root " + std::to_string(root) + " 0 R/Info " +
        std::to_string(info) + " 0 R>>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
    if (offsets_.failed() && !writeErrno_) writeErrno_ = EIO;
    // Bytes still in the buffer may fail only now, so the flush and the close are checked as well.
    if (std::fflush(file_) != 0 && !writeErrno_) writeErrno_ = errno ? errno : EIO;
    if (std::fclose(file_) != 0 && !writeErrno_) writeErrno_ = errno ? errno : EIO;
    file_ = nullptr;
    if (writeErrno_) error_ = std::strerror(writeErrno_);
    return !writeErrno_;
}

}  // namespace qm
