#pragma once
// Where each object of a PDF file starts, for its cross-reference table: in memory for the
// latest objects, the older ones in an unnamed temporary file, so that a file of millions of
// pages needs no more memory than one of a few.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

namespace qm {

class ObjectOffsets {
public:
    ObjectOffsets();
    ~ObjectOffsets();
    ObjectOffsets(const ObjectOffsets&) = delete;
    ObjectOffsets& operator=(const ObjectOffsets&) = delete;

    // A new object, not written yet (-1); its number.
    size_t add();
    void set(size_t number, long offset);
    size_t size() const { return count_; }
    // The temporary file failed a write or a read: the table would be wrong.
    bool failed() const { return failed_; }
    // Each object's offset in order of number, -1 for one never written.
    template <class Each>
    void forEach(Each&& each) {
        std::vector<long> block;
        for (size_t b = 0; b * blockSize < count_; ++b) {
            const std::vector<long>& entries = this->block(b, block);
            for (size_t i = 0; i < entries.size() && b * blockSize + i < count_; ++i) each(entries[i]);
        }
    }

    static constexpr size_t blockSize = 1 << 16;

private:
    const std::vector<long>& block(size_t b, std::vector<long>& scratch);

    size_t count_ = 0;
    size_t firstInMemory_ = 0;  // blocks before it are in the file
    std::deque<std::vector<long>> blocks_;
    std::FILE* spill_ = nullptr;
    bool failed_ = false;
};

}  // namespace qm
