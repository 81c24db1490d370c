// The vector registers around a call: cleared before it, and stored to
// memory by the instructions the call returns into, before any compiled code
// can run and change them. x86-64 only; elsewhere nothing is probed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace calvorn::test {

// The widest vector registers this processor and its OS run: 16 bytes
// (xmm0-15), 32 (ymm0-15) or 64 (zmm0-31); 0 off x86-64.
std::size_t VectorRegisterWidth();
// How many registers of that width there are: 16, or 32 with AVX-512.
std::size_t VectorRegisterCount();

// Zeroes every vector register of that width (a new thread starts with its
// creator's registers; glibc's string routines leave data there).
void ClearVectorRegisters();

struct VectorRegisters {
    // Register r occupies bytes[r][0, VectorRegisterWidth()).
    alignas(64) uint8_t bytes[32][64];
};

// Calls function(args[0], ..., args[7]) as a function of up to eight integer
// or pointer arguments (six in registers, two on the stack), starting from
// cleared vector registers, and stores every vector register into `out` the
// moment it returns. Gives the function's return value (rax).
uint64_t ProbeVectorRegisters(const void *function, const uint64_t (&args)[8], VectorRegisters &out);

// The same with six arguments in registers and `stackWords` quadwords on the
// stack from the call's stack pointer up: a by-value structure passed in
// memory (x86-64 System V) lies there, followed by the further arguments.
uint64_t ProbeVectorRegisters(const void *function, const uint64_t (&registerArgs)[6], const uint64_t *stackArgs,
                              std::size_t stackWords, VectorRegisters &out);

}  // namespace calvorn::test
