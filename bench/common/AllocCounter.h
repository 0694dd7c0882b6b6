// Counts heap allocations in a bench program: include in exactly one source file of the program.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace rw::bench {
// Tallies calls to the replaced global operator new in one relaxed atomic shared by the whole
// process, so a bench reads the total before and after a stretch and subtracts. Frees leave the
// tally alone.
inline std::atomic<long long> g_allocations{0};
inline long long Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace rw::bench

void* operator new(std::size_t n) {
  rw::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory, so a zero size asks for one
  // byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the scalar form, which does the counting, so an array adds one.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t a) {
  rw::bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  // aligned_alloc wants a multiple of the alignment, so n is rounded up: 100 bytes at alignment 64
  // gives 163 & ~63 = 128.
  if (void* p = std::aligned_alloc(static_cast<std::size_t>(a), (n + static_cast<std::size_t>(a) - 1) & ~(static_cast<std::size_t>(a) - 1))) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
