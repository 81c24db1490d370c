/*
 * Load/unload cycles of calvorn.dll (run under Wine by scripts/windows/test.sh):
 *   dll_cycle_test.exe PATH-TO-calvorn.dll [CYCLES]      (default: 10000)
 * Each cycle loads the DLL, makes one RSA_Sign call that must be refused
 * (an all-zero key record) and unloads it. Whatever the DLL keeps per load
 * or per refused call (heap, a handle, a TLS index) adds up over the cycles,
 * so the process's committed memory (two ways), handle count and first free
 * TLS index are taken before the first load and after the last unload; each
 * may grow by a small constant only. Exit status 1 on any failure.
 */
#include <windows.h>

#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <winternl.h>

#include "calvorn.h"

typedef struct Figures {
    long long committed;      /* bytes, from the memory counters */
    long long privateRegions; /* bytes: committed private regions */
    long long handles;
    long long firstFreeTls;
} Figures;

/* The growth allowed over all cycles: one-time costs of Wine's loader, far
 * below one leaked byte, handle or index per cycle at 10,000 cycles. */
static const Figures ALLOWED = {64 * 1024, 64 * 1024, 2, 0};

enum { PROGRESS_EVERY = 1000, NO_FREE_TLS_INDEX = 1 << 30 };

static void give_up(const char *what) {
    printf("FAIL: cannot read %s: error %lu\n", what, (unsigned long)GetLastError());
    exit(1);
}

/* The commit charge. Wine leaves PrivateUsage at 0 and fills PagefileUsage
 * (the same figure on Windows) with the private pages in use, so there a
 * leak shows once it has been written to. */
static long long committed_bytes(void) {
    PROCESS_MEMORY_COUNTERS_EX memory;
    memset(&memory, 0, sizeof memory);
    memory.cb = sizeof memory;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *)&memory, sizeof memory)) {
        give_up("the memory counters");
    }
    return (long long)(memory.PrivateUsage > memory.PagefileUsage ? memory.PrivateUsage : memory.PagefileUsage);
}

/* The committed private regions of the address space, written to or not. */
static long long private_region_bytes(void) {
    MEMORY_BASIC_INFORMATION region;
    const char *address = NULL;
    long long total = 0;
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        const char *next = (const char *)region.BaseAddress + region.RegionSize;
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += (long long)region.RegionSize;
        if (next <= address) break;
        address = next;
    }
    return total;
}

/* The entries of the system handle list that belong to this process. */
static long long listed_handles(void) {
    ULONG size = 1 << 16, needed = 0;
    long long count = 0;
    for (;;) {
        SYSTEM_HANDLE_INFORMATION *list = malloc(size);
        NTSTATUS status;
        ULONG i;
        if (list == NULL) give_up("the handle list");
        status = NtQuerySystemInformation(SystemHandleInformation, list, size, &needed);
        if (status == (NTSTATUS)0xC0000004L) { /* STATUS_INFO_LENGTH_MISMATCH */
            free(list);
            size *= 2;
            continue;
        }
        if (status != 0) give_up("the handle list");
        for (i = 0; i < list->Count; ++i) count += list->Handle[i].OwnerPid == GetCurrentProcessId();
        free(list);
        return count;
    }
}

/* Wine's GetProcessHandleCount always says 0, which no process on Windows
 * has: then the system handle list is counted instead. */
static long long handle_count(void) {
    DWORD handles = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &handles)) give_up("the handle count");
    return handles != 0 ? (long long)handles : listed_handles();
}

/* TLS indexes are handed out lowest first: a leaked one moves this up.
 * With every index taken, it is past the last one. */
static long long first_free_tls_index(void) {
    DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) return NO_FREE_TLS_INDEX;
    TlsFree(index);
    return index;
}

static Figures measure(void) {
    Figures figures;
    figures.committed = committed_bytes();
    figures.privateRegions = private_region_bytes();
    figures.handles = handle_count();
    figures.firstFreeTls = first_free_tls_index();
    return figures;
}

/* Each measure must see a leak of its own kind; one that stays still would
 * pass any DLL. */
static int measures_see_leaks(void) {
    const SIZE_T leakSize = 1 << 20;
    Figures before = measure(), after;
    void *memory = VirtualAlloc(NULL, leakSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    HANDLE event = CreateEventA(NULL, FALSE, FALSE, NULL);
    DWORD index = TlsAlloc();
    int ok;
    if (memory != NULL) memset(memory, 0x5A, leakSize);
    after = measure();
    ok = memory != NULL && event != NULL && index != TLS_OUT_OF_INDEXES &&
         after.committed - before.committed >= (long long)leakSize &&
         after.privateRegions - before.privateRegions >= (long long)leakSize && after.handles == before.handles + 1 &&
         after.firstFreeTls > before.firstFreeTls;
    if (!ok) {
        printf(
            "FAIL: the measures miss a leak: committed %+lld, private regions %+lld, handles %+lld, "
            "first free TLS index %+lld\n",
            after.committed - before.committed, after.privateRegions - before.privateRegions,
            after.handles - before.handles, after.firstFreeTls - before.firstFreeTls);
    }
    if (memory != NULL) VirtualFree(memory, 0, MEM_RELEASE);
    if (event != NULL) CloseHandle(event);
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    return ok;
}

/* The DLL's file name, for asking the loader whether it is still mapped. */
static const char *base_name(const char *path) {
    const char *name = path, *p;
    for (p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') name = p + 1;
    }
    return name;
}

/* One cycle; returns 0 and says why on failure. */
static int cycle(const char *path, long cycleNumber) {
    RSA_KeyRecord zero;
    uint8_t digest[32] = {1}, signature[128];
    int32_t signatureLen = -7, result;
    __typeof__(RSA_Sign) *sign;
    FARPROC proc;
    HMODULE module = LoadLibraryA(path);
    if (module == NULL) {
        printf("FAIL: cycle %ld: LoadLibrary error %lu\n", cycleNumber, (unsigned long)GetLastError());
        return 0;
    }
    proc = GetProcAddress(module, "RSA_Sign");
    if (proc == NULL) {
        printf("FAIL: cycle %ld: no RSA_Sign\n", cycleNumber);
        FreeLibrary(module);
        return 0;
    }
    memcpy(&sign, &proc, sizeof sign);
    memset(&zero, 0, sizeof zero);
    result = sign(zero, KEY_PRIVATE, digest, 32, signature, &signatureLen, 1, PADDING_PKCS1_V15, SIG_HASH_SHA256);
    if (result != -1 || signatureLen != -7) {
        printf("FAIL: cycle %ld: RSA_Sign with an all-zero record gave %ld, length %ld\n", cycleNumber, (long)result,
               (long)signatureLen);
        FreeLibrary(module);
        return 0;
    }
    if (!FreeLibrary(module)) {
        printf("FAIL: cycle %ld: FreeLibrary error %lu\n", cycleNumber, (unsigned long)GetLastError());
        return 0;
    }
    /* A DLL that pins itself would never be unloaded, and nothing could show. */
    if (GetModuleHandleA(base_name(path)) != NULL) {
        printf("FAIL: cycle %ld: the DLL is still loaded after FreeLibrary\n", cycleNumber);
        return 0;
    }
    return 1;
}

static int report(const char *what, long long start, long long end, long long allowed, long cycles) {
    long long growth = end - start;
    printf("%-21s start %11lld  end %11lld  growth %9lld (%.2f per cycle; allowed %lld)\n", what, start, end, growth,
           (double)growth / (double)(cycles > 0 ? cycles : 1), allowed);
    if (growth > allowed) {
        printf("FAIL: %s grew by %lld\n", what, growth);
        return 0;
    }
    return 1;
}

int main(int argc, char **argv) {
    long cycles = 10000, done = 0;
    Figures start, end;
    int ok;
    if (argc < 2 || argc > 3 || (argc == 3 && (cycles = strtol(argv[2], NULL, 10)) <= 0)) {
        printf("usage: %s PATH-TO-calvorn.dll [CYCLES]\n", argv[0]);
        return 2;
    }
    if (GetModuleHandleA(base_name(argv[1])) != NULL) {
        printf("FAIL: the DLL is loaded before the first cycle\n");
        return 1;
    }
    setvbuf(stdout, NULL, _IONBF, 0); /* keep the progress lines if the host aborts */
    if (!measures_see_leaks()) return 1;
    start = measure();
    while (done < cycles && cycle(argv[1], done + 1)) {
        if (++done % PROGRESS_EVERY == 0) {
            Figures now = measure();
            printf("after %5ld cycles: committed %lld, private regions %lld, handles %lld, first free TLS index %lld\n",
                   done, now.committed, now.privateRegions, now.handles, now.firstFreeTls);
        }
    }
    end = measure();
    printf("%ld of %ld load/unload cycles, each with a refused RSA_Sign\n", done, cycles);
    ok = done == cycles;
    ok &= report("committed bytes", start.committed, end.committed, ALLOWED.committed, done);
    ok &= report("private region bytes", start.privateRegions, end.privateRegions, ALLOWED.privateRegions, done);
    ok &= report("handles", start.handles, end.handles, ALLOWED.handles, done);
    ok &= report("first free TLS index", start.firstFreeTls, end.firstFreeTls, ALLOWED.firstFreeTls, done);
    printf("%s\n", ok ? "no growth" : "FAILED");
    return ok ? 0 : 1;
}
