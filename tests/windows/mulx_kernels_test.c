/*
 * The MULX/ADX Montgomery kernels in their Win64 form, under Wine
 * (scripts/windows/test.sh, x86-64 only): the generated assembly linked in
 * directly, every result r checked with Mbed TLS's integers, linked into
 * this program: r < m and r * 2^(64n) = a * b (mod m), for 8, 16 and 32
 * limbs, moduli of full width, of all ones and with a small top limb, and
 * operands 0, 1, m - 1 and random ones. The kernels take their arguments in
 * rcx, rdx, r8 and r9 and must keep rdi and rsi, in which this program's
 * loops keep their state. Last line: "N passed, M failed"; exit status 1 on
 * any failure.
 */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <mbedtls/bignum.h>

typedef struct {
    const uint64_t *m;
    uint64_t mInv;
    size_t limbs;
} MontModulus;

typedef void MulKernel(uint64_t *r, const uint64_t *a, const uint64_t *b, const MontModulus *m);
typedef void SqrKernel(uint64_t *r, const uint64_t *a, const MontModulus *m);
MulKernel calvorn_mulx_mont_mul8, calvorn_mulx_mont_mul16, calvorn_mulx_mont_mul32;
SqrKernel calvorn_mulx_mont_sqr8, calvorn_mulx_mont_sqr16, calvorn_mulx_mont_sqr32;

static MulKernel *const muls[3] = {calvorn_mulx_mont_mul8, calvorn_mulx_mont_mul16, calvorn_mulx_mont_mul32};
static SqrKernel *const sqrs[3] = {calvorn_mulx_mont_sqr8, calvorn_mulx_mont_sqr16, calvorn_mulx_mont_sqr32};

static int passed, failed;
static uint64_t state = 88172645463325252ull;

static uint64_t Next(void) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static int Agrees(const uint64_t *r, const uint64_t *a, const uint64_t *b, const uint64_t *m, size_t n) {
    mbedtls_mpi vr, va, vb, vm, left, right;
    mbedtls_mpi *all[6] = {&vr, &va, &vb, &vm, &left, &right};
    int ok;
    size_t i;
    for (i = 0; i < 6; ++i) mbedtls_mpi_init(all[i]);
    ok = mbedtls_mpi_read_binary_le(&vr, (const unsigned char *)r, 8 * n) == 0 &&
         mbedtls_mpi_read_binary_le(&va, (const unsigned char *)a, 8 * n) == 0 &&
         mbedtls_mpi_read_binary_le(&vb, (const unsigned char *)b, 8 * n) == 0 &&
         mbedtls_mpi_read_binary_le(&vm, (const unsigned char *)m, 8 * n) == 0 && mbedtls_mpi_cmp_mpi(&vr, &vm) < 0 &&
         mbedtls_mpi_shift_l(&vr, 64 * n) == 0 && mbedtls_mpi_mod_mpi(&left, &vr, &vm) == 0 &&
         mbedtls_mpi_mul_mpi(&right, &va, &vb) == 0 && mbedtls_mpi_mod_mpi(&right, &right, &vm) == 0 &&
         mbedtls_mpi_cmp_mpi(&left, &right) == 0;
    for (i = 0; i < 6; ++i) mbedtls_mpi_free(all[i]);
    return ok;
}

static void Check(int ok, const char *what, size_t n, int kind, int pair) {
    if (ok) {
        ++passed;
        return;
    }
    ++failed;
    if (failed <= 20) printf("FAIL: %s at %u limbs, modulus kind %d, operands %d\n", what, (unsigned)n, kind, pair);
}

/* An operand below m: 0, 1, m - 1 or random limbs under m's top limb. */
static void Operand(uint64_t *x, const uint64_t *m, size_t n, int which) {
    size_t i;
    memset(x, 0, 8 * n);
    if (which == 1) x[0] = 1;
    if (which == 2) {
        memcpy(x, m, 8 * n);
        x[0] -= 1; /* m is odd */
    }
    if (which >= 3) {
        for (i = 0; i + 1 < n; ++i) x[i] = Next();
        x[n - 1] = Next() % m[n - 1];
    }
}

int main(void) {
    uint64_t m[32], a[32], b[32], r[34];
    size_t size, i;
    int kind, pair;
    for (size = 0; size < 3; ++size) {
        const size_t n = (size_t)8 << size;
        for (kind = 0; kind < 3; ++kind) {
            MontModulus modulus;
            uint64_t inverse;
            for (i = 0; i < n; ++i) m[i] = kind == 1 ? ~(uint64_t)0 : Next();
            m[0] |= 1;
            m[n - 1] = kind == 2 ? 1 : m[n - 1] | (uint64_t)1 << 63;
            inverse = m[0]; /* right to 3 bits; Newton doubles them */
            for (i = 0; i < 5; ++i) inverse *= 2 - m[0] * inverse;
            modulus.m = m;
            modulus.mInv = 0 - inverse;
            modulus.limbs = n;
            for (pair = 0; pair < 36; ++pair) {
                Operand(a, m, n, pair % 6);
                Operand(b, m, n, pair / 6);
                r[0] = r[n + 1] = 0x5a5a5a5a5a5a5a5aull;
                muls[size](r + 1, a, b, &modulus);
                Check(Agrees(r + 1, a, b, m, n), "multiply", n, kind, pair);
                Check(r[0] == 0x5a5a5a5a5a5a5a5aull && r[n + 1] == 0x5a5a5a5a5a5a5a5aull, "multiply's bounds", n, kind,
                      pair);
                sqrs[size](r + 1, a, &modulus);
                Check(Agrees(r + 1, a, a, m, n), "square", n, kind, pair);
            }
        }
    }
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
