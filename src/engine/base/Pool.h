// Where records that come and go all the time (actors, sprites) are kept: a pool of their own,
// close together in memory and apart from everything else the heap holds, so that a pass over
// them meets fewer cache misses. Under AddressSanitizer they come from the ordinary heap, where
// a use after free is still caught, and so they do with a standard library without pools.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RILO_RECORD_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RILO_RECORD_POOL 0
#endif
#endif
#if !defined(RILO_RECORD_POOL) && __has_include(<memory_resource>)
#include <memory_resource>
#if defined(__cpp_lib_memory_resource)
#define RILO_RECORD_POOL 1
#endif
#endif
#ifndef RILO_RECORD_POOL
#define RILO_RECORD_POOL 0
#endif

class TRecordPool {
 public:
  void* Allocate(size_t size) {
#if RILO_RECORD_POOL
    return Pool.allocate(size);
#else
    return ::operator new(size);
#endif
  }
  void Deallocate(void* p, size_t size) {
#if RILO_RECORD_POOL
    Pool.deallocate(p, size);
#else
    (void)size;
    ::operator delete(p);
#endif
  }

 private:
#if RILO_RECORD_POOL
  std::pmr::unsynchronized_pool_resource Pool;
#endif
};
