// RILO_WIDE marks a function whose loops are built twice on x86-64 Linux, for processors with
// AVX2 (wider vector registers, 32-bit multiplies in them) and for all others; the one for the
// processor found is used.
#pragma once

#if defined(__x86_64__) && defined(__linux__) && (defined(__GNUC__) || defined(__clang__))
#define RILO_WIDE __attribute__((target_clones("avx2", "default")))
#else
#define RILO_WIDE
#endif
