/*
 * Runs a function from zeroed vector registers and captures what it leaves in them, with assembly
 * doing the clearing and the stores so that no compiled code comes between the function's return
 * and the capture. The width found at run time selects the instructions, so both steps must be
 * given the same supported width. The eight-argument probe splits its array and goes through the
 * six-register one, which zeroes the output before entering the assembly. For other targets or
 * compilers the same functions report width 0, and a probe returns 0 without calling its function.
 */
#include "vector_registers.hpp"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

// calvorn_test_clear_vectors(width) zeroes the registers of that width;
// calvorn_test_probe_call(function, registerArgs, out, width, stackArgs,
// stackWords) clears them, makes the call with six register arguments and
// the given quadwords on the stack, and stores them at out + 64 * r. Only general registers are touched
// between the call's return and the last store.
__asm__(R"(
    .text
    .p2align 4
    .globl calvorn_test_clear_vectors
    .hidden calvorn_test_clear_vectors
    .type calvorn_test_clear_vectors, @function
calvorn_test_clear_vectors:
    cmpl $64, %edi
    jne 1f
    .irp r, 16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    vpxord %zmm\r, %zmm\r, %zmm\r
    .endr
1:  cmpl $16, %edi
    je 2f
    vzeroall
    ret
2:  .irp r, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    pxor %xmm\r, %xmm\r
    .endr
    ret
    .size calvorn_test_clear_vectors, .-calvorn_test_clear_vectors

    .p2align 4
    .globl calvorn_test_probe_call
    .hidden calvorn_test_probe_call
    .type calvorn_test_probe_call, @function
calvorn_test_probe_call:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    movq %rsp, %rbp
    movq %rdi, %rbx
    movq %rsi, %r12
    movq %rdx, %r13
    movl %ecx, %r14d
    # The stack arguments (r9 quadwords from r8) at the call's rsp, which
    # stays 16-byte aligned.
    leaq 1(%r9), %rax
    andq $-2, %rax
    shlq $3, %rax
    subq %rax, %rsp
    movq %r8, %rsi
    movq %rsp, %rdi
    movq %r9, %rcx
    rep movsq
    movl %r14d, %edi
    call calvorn_test_clear_vectors
    movq 0(%r12), %rdi
    movq 8(%r12), %rsi
    movq 16(%r12), %rdx
    movq 24(%r12), %rcx
    movq 32(%r12), %r8
    movq 40(%r12), %r9
    call *%rbx
    cmpl $64, %r14d
    jne 3f
    .irp r, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    vmovdqu64 %zmm\r, 64*\r(%r13)
    .endr
    jmp 5f
3:  cmpl $32, %r14d
    jne 4f
    .irp r, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    vmovdqu %ymm\r, 64*\r(%r13)
    .endr
    jmp 5f
4:  .irp r, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
    movdqu %xmm\r, 64*\r(%r13)
    .endr
5:  movq %rbp, %rsp
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size calvorn_test_probe_call, .-calvorn_test_probe_call
)");

// C linkage keeps the name unmangled, so it matches the label in the assembly. Any width but 16
// reaches vzeroall, which needs AVX.
extern "C" void calvorn_test_clear_vectors(int width);
// An odd stackWords is rounded up to keep the stack 16-byte aligned: 3 words reserve 32 bytes,
// with the 3 copied to the lowest addresses. The function's rax passes through untouched as the
// result.
extern "C" uint64_t calvorn_test_probe_call(const void *function, const uint64_t *registerArgs, uint8_t *out, int width,
                                            const uint64_t *stackArgs, std::size_t stackWords);

namespace calvorn::test {

// libgcc's checks include the OS's saved state (XCR0) for AVX and AVX-512.
std::size_t VectorRegisterWidth() {
    // Widest first: a processor with AVX-512 also reports AVX, so the other order would give 32
    // and leave zmm16-31 out.
    if (__builtin_cpu_supports("avx512f")) return 64;
    if (__builtin_cpu_supports("avx")) return 32;
    return 16;
}
std::size_t VectorRegisterCount() {
    return VectorRegisterWidth() == 64 ? 32 : 16;
}

void ClearVectorRegisters() {
    calvorn_test_clear_vectors(static_cast<int>(VectorRegisterWidth()));
}

uint64_t ProbeVectorRegisters(const void *function, const uint64_t (&registerArgs)[6], const uint64_t *stackArgs,
                              std::size_t stackWords, VectorRegisters &out) {
    // The stores fill only the register width of each 64-byte slot: at width 32, 16 slots get 32
    // bytes each, 512 of 2048. Zeroing first keeps stale bytes out of the rest.
    std::memset(&out, 0, sizeof out);
    return calvorn_test_probe_call(function, registerArgs, &out.bytes[0][0], static_cast<int>(VectorRegisterWidth()),
                                   stackArgs, stackWords);
}

}  // namespace calvorn::test

#else

namespace calvorn::test {

std::size_t VectorRegisterWidth() {
    return 0;
}
std::size_t VectorRegisterCount() {
    return 0;
}
void ClearVectorRegisters() {}
uint64_t ProbeVectorRegisters(const void *, const uint64_t (&)[6], const uint64_t *, std::size_t,
                              VectorRegisters &out) {
    std::memset(&out, 0, sizeof out);
    return 0;
}

}  // namespace calvorn::test

#endif

namespace calvorn::test {

uint64_t ProbeVectorRegisters(const void *function, const uint64_t (&args)[8], VectorRegisters &out) {
    const uint64_t registerArgs[6] = {args[0], args[1], args[2], args[3], args[4], args[5]};
    // Two stack words need no padding: args[6] lies at the call's stack pointer and args[7] 8
    // bytes above.
    return ProbeVectorRegisters(function, registerArgs, args + 6, 2, out);
}

}  // namespace calvorn::test
