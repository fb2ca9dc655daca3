#include "dotmatrix/pdf/objectOffsets.h"

#include <unistd.h>

namespace qm {

namespace {
// Blocks kept in memory (half a megabyte each) before the oldest goes to the file.
constexpr size_t blocksInMemory = 4;
}  // namespace

ObjectOffsets::ObjectOffsets() = default;

ObjectOffsets::~ObjectOffsets() {
    if (spill_) std::fclose(spill_);
}

size_t ObjectOffsets::add() {
    const size_t number = count_++;
    if (number / blockSize >= firstInMemory_ + blocks_.size()) blocks_.emplace_back(blockSize, -1L);
    // The oldest block goes to the file; one that cannot be written stays in memory.
    if (blocks_.size() > blocksInMemory && (spill_ || (spill_ = std::tmpfile()))) {
        const std::vector<long>& oldest = blocks_.front();
        const size_t bytes = blockSize * sizeof(long);
        if (pwrite(fileno(spill_), oldest.data(), bytes, off_t(firstInMemory_ * bytes)) == ssize_t(bytes)) {
            blocks_.pop_front();
            ++firstInMemory_;
        }
    }
    return number;
}

void ObjectOffsets::set(size_t number, long offset) {
    const size_t b = number / blockSize;
    if (b >= firstInMemory_) {
        blocks_[b - firstInMemory_][number % blockSize] = offset;
        return;
    }
    // An object of a block in the file (one reserved long before it was written).
    if (pwrite(fileno(spill_), &offset, sizeof offset, off_t(number * sizeof(long))) != ssize_t(sizeof offset))
        failed_ = true;
}

const std::vector<long>& ObjectOffsets::block(size_t b, std::vector<long>& scratch) {
    if (b >= firstInMemory_) return blocks_[b - firstInMemory_];
    scratch.assign(blockSize, -1L);
    const size_t bytes = blockSize * sizeof(long);
    if (pread(fileno(spill_), scratch.data(), bytes, off_t(b * bytes)) != ssize_t(bytes)) failed_ = true;
    return scratch;
}

}  // namespace qm
