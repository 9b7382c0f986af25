// Stands in for a disk that fills up. With a limit set, the engine's download writer and the
// update's file writer refuse bytes past it as a full disk does: the write takes what still fits,
// then fails with ENOSPC ("No space left on device"). No effect unless a test sets a limit, or the
// process is started with CLIENT_DISK_FULL_AFTER=<bytes> (counted from the first write).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine::disk {

// How many of `wanted` bytes may be written now (all of them without a limit); the bytes allowed
// are counted as written. Any thread.
size_t Allow(size_t wanted);

// `bytes` more may be written from now on; nothing lifts the limit (space was freed).
void SetLimit(std::optional<uint64_t> bytes);

}  // namespace engine::disk
