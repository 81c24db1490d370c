#!/usr/bin/env python3
"""Emits the MULX/ADCX/ADOX Montgomery kernels (src/rsa/arith/kernels.hpp) as
GNU assembler source, for x86-64 System V (ELF) or Win64 (PE/COFF):

    gen_mulx.py --abi sysv|win64 -o OUT.S

At 8 limbs the accumulator fits in registers: see register_core (CIOS) and
register_square (the cross products once, then the reduction). At 16 and 32
limbs each kernel is separated operand scanning over a 2n-limb stack buffer
T:
  1. T = a*b, one row per limb of b; squaring: the cross products once, in
     8x8 blocks in registers (blocked_square_rows), doubled, plus the
     squares;
  2. n reduction rows: q = T[i]*mInv, T[i..i+n-1] += q*m; the row's carry
     limb is kept in T[i], which that row just cleared;
  3. R = T[n..2n-1] + T[0..n-1] (the carries at their places), then
     R - m where that does not borrow, chosen by mask, never by branch;
  4. T is wiped.
Within a row the low halves of the products run on the CF chain (ADCX) and
the high halves on the OF chain (ADOX), so no row needs a second pass.
The flags are only live inside a row: the loop control in between may clear
them. Everything runs the same instructions on the same addresses whatever
the values."""

import argparse
import sys

LIMB_COUNTS = (8, 16, 32)

# MontModulus's layout (kernels.hpp; checked by static_assert in mulx_kernels.cpp).
MOD_M, MOD_MINV = 0, 8

# Core registers (System V view). r: rdi, a: rsi, b: r8, modulus limbs: r9,
# mInv: r10, row pointer into T: rbx, row counter: rbp, high halves alternate
# between rcx and r11, low halves r12, rax is zero or scratch, r13 the carry
# and then the selection mask (in the reduction T[i]). The blocked square
# has registers of its own; r, m and mInv wait in the frame meanwhile.
HIGH = ("rcx", "r11")
CALLEE_SAVED_CORE = ("rbx", "rbp", "r12", "r13", "r14")


class Asm:
    def __init__(self, abi):
        self.abi = abi
        self.lines = []

    def __call__(self, text):
        self.lines.append("\t" + text)

    def label(self, name):
        self.lines.append(name + ":")

    def raw(self, text):
        self.lines.append(text)

    def seh(self, text):
        # Win64 unwind data, so a debugger or a crash walk can get through.
        if self.abi == "win64":
            self("." + text)


def q(base, offset=0):
    return f"qword ptr [{base} + {offset}]" if offset else f"qword ptr [{base}]"


def begin_function(asm, name, exported):
    asm.raw("")
    asm.raw("\t.p2align 5")
    if exported:
        asm.raw(f"\t.globl {name}")
    if asm.abi == "sysv":
        if exported:
            asm.raw(f"\t.hidden {name}")
        asm.raw(f"\t.type {name}, @function")
    else:
        asm.raw(f"\t.def {name}; .scl {2 if exported else 3}; .type 32; .endef")
    asm.label(name)
    asm.seh(f"seh_proc {name}")


def end_function(asm, name):
    asm.seh("seh_endproc")
    if asm.abi == "sysv":
        asm.raw(f"\t.size {name}, .-{name}")


def prologue(asm, frame, saved=CALLEE_SAVED_CORE):
    for reg in saved:
        asm(f"push {reg}")
        asm.seh(f"seh_pushreg {reg}")
    asm(f"sub rsp, {frame}")
    asm.seh(f"seh_stackalloc {frame}")
    asm.seh("seh_endprologue")


def epilogue(asm, frame, saved=CALLEE_SAVED_CORE):
    asm(f"add rsp, {frame}")
    for reg in reversed(saved):
        asm(f"pop {reg}")
    asm("ret")


def row_loop(asm, label, rows, body):
    """rows repetitions of body (which must not touch rbp), rbx += 8 each."""
    asm(f"mov ebp, {rows}")
    asm.label(label)
    body()
    asm("lea rbx, [rbx + 8]")
    asm("dec ebp")
    asm(f"jnz {label}")


def multiply_rows(asm, n, prefix):
    """T = a*b."""
    # Row 0 writes T[0..n] without reading it: a single carry chain.
    asm(f"mov rdx, {q('r8')}")
    asm("xor eax, eax")
    for j in range(n):
        asm(f"mulx {HIGH[j % 2]}, r12, {q('rsi', 8 * j)}")
        if j:
            asm(f"adcx r12, {HIGH[(j - 1) % 2]}")
        asm(f"mov {q('rsp', 8 * j)}, r12")
    asm(f"adcx {HIGH[(n - 1) % 2]}, rax")
    asm(f"mov {q('rsp', 8 * n)}, {HIGH[(n - 1) % 2]}")

    def row():
        # T[i..i+n] += a*b[i]; T[i+n] is still unwritten.
        asm("lea r8, [r8 + 8]")
        asm(f"mov rdx, {q('r8')}")
        asm("xor eax, eax")
        for j in range(n):
            asm(f"mulx {HIGH[j % 2]}, r12, {q('rsi', 8 * j)}")
            asm(f"adcx r12, {q('rbx', 8 * j)}")
            if j:
                asm(f"adox r12, {HIGH[(j - 1) % 2]}")
            asm(f"mov {q('rbx', 8 * j)}, r12")
        top = HIGH[(n - 1) % 2]
        asm(f"adcx {top}, rax")
        asm(f"adox {top}, rax")
        asm(f"mov {q('rbx', 8 * n)}, {top}")

    asm("lea rbx, [rsp + 8]")
    row_loop(asm, f"{prefix}_mul_rows", n - 1, row)


def reduce_rows(asm, n, prefix):
    # r13 carries T[i] into row i, and rdx its q: both come from the step of
    # row i-1 that wrote T[i], so the next row need not wait for that store
    # to reach memory and be read back.
    def row():
        # The first product clears T[i] (that is what q is chosen for); only
        # its carry is kept.
        asm("xor eax, eax")
        asm(f"mulx {HIGH[0]}, r12, {q('r9')}")
        asm("adcx r12, r13")
        for j in range(1, n):
            asm(f"mulx {HIGH[j % 2]}, r12, {q('r9', 8 * j)}")
            asm(f"adcx r12, {q('rbx', 8 * j)}")
            asm(f"adox r12, {HIGH[(j - 1) % 2]}")
            asm(f"mov {q('rbx', 8 * j)}, r12")
            if j == 1:
                asm("mov r13, r12")
        top = HIGH[(n - 1) % 2]
        asm(f"adcx {top}, rax")
        asm(f"adox {top}, rax")
        asm(f"mov {q('rbx')}, {top}")
        asm("mov rdx, r13")
        asm("imul rdx, r10")

    asm("mov rbx, rsp")
    asm(f"mov r13, {q('rsp')}")
    asm("mov rdx, r13")
    asm("imul rdx, r10")
    row_loop(asm, f"{prefix}_reduce_rows", n, row)


def subtract_modulus_unless_below(asm, n, limb, top, modulus, scratch, prefix, plant_branch):
    """r (rdi) = t - m*s for t < 2m, its limbs limb(j) and its top limb the
    register `top` (spent), where s = 1 if t - m does not borrow: the borrow
    first, t kept, then m times s subtracted, by MULX as it leaves the
    borrow chain's flags alone."""
    for j in range(n):
        asm(f"mov rcx, {limb(j)}")
        asm(f"{'sub' if j == 0 else 'sbb'} rcx, {q(modulus, 8 * j)}")
    asm(f"sbb {top}, 0")  # top 0 and a borrow: -1, keep t; else 0
    asm(f"lea rdx, [{top} + 1]")
    if plant_branch:
        # The fault the constant-time check must see: the verdict taken
        # by a branch.
        asm("test rdx, rdx")
        asm(f"jz {prefix}_planted")
        asm("mov edx, 1")
        asm.label(f"{prefix}_planted")
    for j in range(n):
        asm(f"mulx rax, rcx, {q(modulus, 8 * j)}")
        asm(f"mov {scratch}, {limb(j)}")
        asm(f"{'sub' if j == 0 else 'sbb'} {scratch}, rcx")
        asm(f"mov {q('rdi', 8 * j)}, {scratch}")


def finish(asm, n, prefix, plant_branch):
    """r = R or R - m, where R = T[n..2n-1] + T[0..n-1] with carry r13."""
    asm("xor r13d, r13d")
    for j in range(n):
        asm(f"mov rax, {q('rsp', 8 * (n + j))}")
        asm(f"{'add' if j == 0 else 'adc'} rax, {q('rsp', 8 * j)}")
        asm(f"mov {q('rsp', 8 * (n + j))}, rax")
    asm("adc r13, 0")
    subtract_modulus_unless_below(asm, n, lambda j: q("rsp", 8 * (n + j)), "r13", "r9", "r12", prefix,
                                  plant_branch)
    asm("xor eax, eax")
    for j in range(2 * n):
        asm(f"mov {q('rsp', 8 * j)}, rax")


def core(asm, n, square, plant_branch):
    kind = "sqr" if square else "mul"
    name = f"calvorn_mulx_{kind}{n}_core"
    saved = 8 * 2 * n  # r, m and mInv across the blocked square
    frame = saved + 24
    begin_function(asm, name, exported=False)
    prologue(asm, frame)
    # System V arguments: r, a, b (multiply only), modulus.
    modulus = "rdx" if square else "rcx"
    if not square:
        asm("mov r8, rdx")
    asm(f"mov r9, {q(modulus, MOD_M)}")
    asm(f"mov r10, {q(modulus, MOD_MINV)}")
    prefix = f".L{kind}{n}"
    if square:
        for slot, reg in enumerate(("rdi", "r9", "r10")):
            asm(f"mov {q('rsp', saved + 8 * slot)}, {reg}")
        blocked_square_rows(asm, n)
        for slot, reg in enumerate(("rdi", "r9", "r10")):
            asm(f"mov {reg}, {q('rsp', saved + 8 * slot)}")
    else:
        multiply_rows(asm, n, prefix)
    reduce_rows(asm, n, prefix)
    finish(asm, n, prefix, plant_branch)
    epilogue(asm, frame)
    end_function(asm, name)
    return name


def mulx_row(asm, t, operand, count):
    """t[0..count] += rdx * operand(0..count-1): the low halves on the CF
    chain, the high halves one register up on the OF chain. The carries out
    of t[count] are the caller's."""
    for j in range(count):
        asm(f"mulx rcx, rdi, {operand(j)}")
        asm(f"adcx {t[j]}, rdi")
        asm(f"adox {t[j + 1]}, rcx")


# The register multiply (8 limbs): the accumulator t[0..8] lives in nine
# registers and each limb of b runs one multiply row and one reduction row
# over it (CIOS); t's names rotate instead of its values moving. b is
# copied to the frame first, as its pointer's register is needed for t; the
# frame also keeps mInv and r. (The square has a kernel of its own.)
REGISTER_LIMBS = 8
ACCUMULATOR = ("rbx", "rbp", "r8", "r9", "r10", "r11", "r12", "r13", "r14")
CALLEE_SAVED_REGISTER_CORE = ("rbx", "rbp", "r12", "r13", "r14", "r15")


def register_core(asm, n, plant_branch):
    """r15: modulus limbs, rsi: a, rdi/rcx: a product's low/high halves,
    rax: zero."""
    name = f"calvorn_mulx_mul{n}_core"
    minv_slot, r_slot, carry_slot = 8 * n, 8 * n + 8, 8 * n + 16
    frame = 8 * n + 24
    begin_function(asm, name, exported=False)
    prologue(asm, frame, CALLEE_SAVED_REGISTER_CORE)
    asm(f"mov {q('rsp', r_slot)}, rdi")
    asm(f"mov r15, {q('rcx', MOD_M)}")
    asm(f"mov rax, {q('rcx', MOD_MINV)}")
    asm(f"mov {q('rsp', minv_slot)}, rax")
    for j in range(n):
        asm(f"mov rax, {q('rdx', 8 * j)}")
        asm(f"mov {q('rsp', 8 * j)}, rax")
    for reg in ACCUMULATOR:
        asm(f"xor {reg}, {reg}")
    t = list(ACCUMULATOR)

    def row(pointer):
        mulx_row(asm, t, lambda j: q(pointer, 8 * j), n)
        asm(f"adcx {t[n]}, rax")

    for i in range(n):
        # t += a*b[i], with t < 2m: the carry out of t[n], one bit at most
        # (both chains' together), is kept in the frame.
        asm(f"mov rdx, {q('rsp', 8 * i)}")
        asm("xor eax, eax")
        row("rsi")
        asm("mov ecx, 0")
        asm("adcx rcx, rax")
        asm("adox rcx, rax")
        asm(f"mov {q('rsp', carry_slot)}, rcx")
        # t += q*m, which clears t[0]; the carries out of t[n] and the one
        # kept (one bit in all, as the sum is below 2^(64(n+1)+1)) become
        # the top limb once t[0]'s register moves there.
        asm(f"mov rdx, {t[0]}")
        asm(f"imul rdx, {q('rsp', minv_slot)}")
        asm("xor eax, eax")
        row("r15")
        asm(f"adcx {t[0]}, rax")
        asm(f"adox {t[0]}, rax")
        asm(f"add {t[0]}, {q('rsp', carry_slot)}")
        t = t[1:] + t[:1]
    asm(f"mov rdi, {q('rsp', r_slot)}")
    subtract_modulus_unless_below(asm, n, lambda j: t[j], t[n], "r15", "rsi", f".Lmul{n}", plant_branch)
    asm("xor eax, eax")
    for j in range(n):
        asm(f"mov {q('rsp', 8 * j)}, rax")
    asm(f"mov {q('rsp', minv_slot)}, rax")
    asm(f"mov {q('rsp', carry_slot)}, rax")
    epilogue(asm, frame, CALLEE_SAVED_REGISTER_CORE)
    end_function(asm, name)
    return name


def cross_products(asm, a_limb, x):
    """x(pos) = the sum of a[a_limb + i] * a[a_limb + j] (i < j < 8) at
    positions 1..14, row by row over a window of registers that moves up as
    positions become final (row i finishes 2i+1 and 2i+2). rsi: a."""
    n = REGISTER_LIMBS
    free = list(ACCUMULATOR)
    at = {}  # a position of the cross sum -> its register
    for pos in range(1, n):
        at[pos] = free.pop(0)
        asm(f"xor {at[pos]}, {at[pos]}")
    for i in range(n - 1):
        # Row i: a[i]*a[i+1..n-1] at positions 2i+1 .. i+n, i+n new.
        at[i + n] = free.pop(0)
        asm(f"xor {at[i + n]}, {at[i + n]}")
        asm(f"mov rdx, {q('rsi', 8 * (a_limb + i))}")
        asm("xor eax, eax")
        mulx_row(asm, [at[i + j] for j in range(i + 1, n + 1)], lambda k: q("rsi", 8 * (a_limb + i + 1 + k)),
                 n - 1 - i)
        asm(f"adcx {at[i + n]}, rax")
        for pos in (2 * i + 1, 2 * i + 2) if i < n - 2 else range(2 * i + 1, 2 * n - 1):
            asm(f"mov {x(pos)}, {at[pos]}")
            free.append(at.pop(pos))
    assert not at


def register_square(asm, n, plant_branch):
    """The register square (8 limbs), in three steps.
    1. The cross products a[i]*a[j] (i < j) into the frame's X
       (cross_products).
    2. T = 2X + the squares: the doubling on the OF chain, the squares on
       the CF chain, unbroken over all 2n positions (X[0] = X[2n-1] = 0);
       T's low half into the reduction window, its high half back into X.
    3. n reduction rows over the low half alone, as the register kernel's
       (t[n] the row's top, the carries out of it kept in the register the
       row clears); then the high half added, below 2m in all, as
       a^2 + Q m < m^2 + R m.
    r15: modulus limbs, rsi: a and then mInv, rdi/rcx: a product's low and
    high halves, rax: zero."""
    name = f"calvorn_mulx_sqr{n}_core"
    minv_slot, r_slot = 8 * 2 * n, 8 * 2 * n + 8
    frame = 8 * 2 * n + 16
    begin_function(asm, name, exported=False)
    prologue(asm, frame, CALLEE_SAVED_REGISTER_CORE)
    asm(f"mov {q('rsp', r_slot)}, rdi")
    asm(f"mov r15, {q('rdx', MOD_M)}")
    asm(f"mov rax, {q('rdx', MOD_MINV)}")
    asm(f"mov {q('rsp', minv_slot)}, rax")

    def x(pos):
        return q("rsp", 8 * pos)

    cross_products(asm, 0, x)

    t = list(ACCUMULATOR)
    asm("xor eax, eax")
    for i in range(n):
        asm(f"mov rdx, {q('rsi', 8 * i)}")
        asm("mulx rcx, rdi, rdx")
        for pos, half in ((2 * i, "rdi"), (2 * i + 1, "rcx")):
            reg = t[pos] if pos < n else t[n]
            if pos == 0:  # 2 * X[0] = 0 and no carry in
                asm(f"mov {reg}, {half}")
                continue
            asm(f"mov {reg}, {'rax' if pos == 2 * n - 1 else x(pos)}")
            asm(f"adox {reg}, {reg}")
            asm(f"adcx {reg}, {half}")
            if pos >= n:
                asm(f"mov {x(pos)}, {reg}")

    asm(f"mov rsi, {q('rsp', minv_slot)}")
    asm(f"xor {t[n]}, {t[n]}")
    for i in range(n):
        asm(f"mov rdx, {t[0]}")
        asm("imul rdx, rsi")
        asm("xor eax, eax")
        mulx_row(asm, t, lambda j: q("r15", 8 * j), n)
        asm(f"adcx {t[n]}, rax")
        asm(f"adcx {t[0]}, rax")
        asm(f"adox {t[0]}, rax")
        t = t[1:] + t[:1]
    for j in range(n):
        asm(f"{'add' if j == 0 else 'adc'} {t[j]}, {x(n + j)}")
    asm(f"adc {t[n]}, 0")
    asm(f"mov rdi, {q('rsp', r_slot)}")
    subtract_modulus_unless_below(asm, n, lambda j: t[j], t[n], "r15", "rsi", f".Lsqr{n}", plant_branch)
    asm("xor eax, eax")
    for slot in range(2 * n + 1):
        asm(f"mov {q('rsp', 8 * slot)}, rax")
    epilogue(asm, frame, CALLEE_SAVED_REGISTER_CORE)
    end_function(asm, name)
    return name


# The blocked square (16 and 32 limbs): T = a*a with every 8x8 block of
# products over a window of nine registers, as the register kernels' rows
# run: the cross products of each 8-limb block of a on its own
# (cross_products) and of each pair of blocks, then doubled, plus the
# squares. A window that ends one block of products is where the next one
# starts, so each chain of blocks keeps its window in registers throughout.
BLOCK = 8


def t_slot(pos):
    return q("rsp", 8 * pos)


def window_rows(asm, t, multiplier, multiplicand, base):
    """T[base..] += X*Y for 8-limb X (multiplier(k): row k's limb) and Y
    (multiplicand(j)). t[0..7] hold positions base..base+7 and t[8] a carry
    at base+8 (0 to 2); each row adds its top limb's own value, T[base+8+k],
    and leaves its low limb in T[base+k]. Returns t turned eight times:
    positions base+8..base+15 and the carry at base+16."""
    for k in range(BLOCK):
        asm(f"mov rdx, {multiplier(k)}")
        asm("xor eax, eax")
        mulx_row(asm, t, multiplicand, BLOCK)
        asm(f"adcx {t[BLOCK]}, {t_slot(base + BLOCK + k)}")
        asm(f"mov {t_slot(base + k)}, {t[0]}")
        # The carries out of the top (both chains') go to the next position,
        # into the register just freed; mov leaves the flags alone.
        asm(f"mov {t[0]}, 0")
        asm(f"adcx {t[0]}, rax")
        asm(f"adox {t[0]}, rax")
        t = t[1:] + t[:1]
    return t


def blocked_square_rows(asm, n):
    """T = a*a (rsi: a); every register but rsi and rsp is spent."""
    blocks = n // BLOCK

    def limbs_of_a(block):
        return lambda j: q("rsi", 8 * (BLOCK * block + j))

    # Each block's own cross products (none lands on its first or last
    # position), then block i times blocks i+1.. as one chain from 16i+8,
    # its last window stored and its carry added up to T's top.
    asm("xor eax, eax")
    for i in range(blocks):
        for pos in (2 * BLOCK * i, 2 * BLOCK * i + 2 * BLOCK - 1):
            asm(f"mov {t_slot(pos)}, rax")
    for i in range(blocks):
        cross_products(asm, BLOCK * i, lambda pos, i=i: t_slot(2 * BLOCK * i + pos))
    for i in range(blocks - 1):
        t = list(ACCUMULATOR)
        base = BLOCK * (2 * i + 1)
        for j in range(BLOCK):
            asm(f"mov {t[j]}, {t_slot(base + j)}")
        asm(f"xor {t[BLOCK]}, {t[BLOCK]}")
        for other in range(i + 1, blocks):
            t = window_rows(asm, t, limbs_of_a(i), limbs_of_a(other), BLOCK * (i + other))
        end = BLOCK * (i + blocks)
        for j in range(BLOCK):
            asm(f"mov {t_slot(end + j)}, {t[j]}")
        for pos in range(end + BLOCK, 2 * n):
            asm(f"{'add' if pos == end + BLOCK else 'adc'} {t_slot(pos)}, {t[BLOCK] if pos == end + BLOCK else 0}")
    # T = 2X + the squares: the doubling on the OF chain, the squares on the
    # CF chain, unbroken over all 2n positions.
    asm("xor eax, eax")
    for i in range(n):
        asm(f"mov rdx, {q('rsi', 8 * i)}")
        asm("mulx rcx, rdi, rdx")
        for pos, half, reg in ((2 * i, "rdi", "rbx"), (2 * i + 1, "rcx", "rbp")):
            asm(f"mov {reg}, {t_slot(pos)}")
            asm(f"adox {reg}, {reg}")
            asm(f"adcx {reg}, {half}")
            asm(f"mov {t_slot(pos)}, {reg}")

def entry(asm, n, square, core_name):
    kind = "sqr" if square else "mul"
    name = f"calvorn_mulx_mont_{kind}{n}"
    begin_function(asm, name, exported=True)
    if asm.abi == "sysv":
        asm(f"jmp {core_name}")
    else:
        # Win64: arguments in rcx, rdx, r8, r9; rdi and rsi are the callee's
        # to keep. Moved into the System V places the core expects.
        asm("push rdi")
        asm.seh("seh_pushreg rdi")
        asm("push rsi")
        asm.seh("seh_pushreg rsi")
        asm("sub rsp, 8")
        asm.seh("seh_stackalloc 8")
        asm.seh("seh_endprologue")
        asm("mov rdi, rcx")
        asm("mov rsi, rdx")
        asm("mov rdx, r8")
        if not square:
            asm("mov rcx, r9")
        asm(f"call {core_name}")
        asm("add rsp, 8")
        asm("pop rsi")
        asm("pop rdi")
        asm("ret")
    end_function(asm, name)


def generate(abi, plant_branch=False):
    asm = Asm(abi)
    planted = " --plant-secret-branch" if plant_branch else ""
    asm.raw(f"# Generated by src/rsa/arith/gen_mulx.py --abi {abi}{planted}; do not edit.")
    asm.raw("\t.intel_syntax noprefix")
    asm.raw("\t.text")
    for n in LIMB_COUNTS:
        for square in (False, True):
            if n != REGISTER_LIMBS:
                core_name = core(asm, n, square, plant_branch)
            elif square:
                core_name = register_square(asm, n, plant_branch)
            else:
                core_name = register_core(asm, n, plant_branch)
            entry(asm, n, square, core_name)
    if abi == "sysv":
        asm.raw('\t.section .note.GNU-stack,"",@progbits')
    return "\n".join(asm.lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--abi", choices=("sysv", "win64"), required=True)
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--plant-secret-branch", action="store_true",
                        help="a branch on the final subtraction's verdict, for the constant-time check's self-test only")
    args = parser.parse_args()
    text = generate(args.abi, args.plant_secret_branch)
    with open(args.output, "w", encoding="ascii") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
