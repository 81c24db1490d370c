// The AES lookup tables of Mbed TLS, complete before any key set-up reads them.
//
// Without MBEDTLS_AES_ROM_TABLES (Debian's build), Mbed TLS 2.28 generates its
// S-boxes and round tables inside the first key set-up, behind a plain flag
// that no lock or atomic guards: two first calls on two threads race on the
// tables. Mbed TLS offers no once mechanism of its own, so the library runs
// the first set-up itself, exactly once, through the platform's once primitive.
#pragma once

namespace calvorn {

// Returns once the dependency's AES tables are complete. The first call in the
// process (on whichever thread) runs one throw-away key set-up; concurrent
// first calls wait for it to finish. Nothing runs at load time. With ROM
// tables configured it does nothing. Called once, by the AES path's first
// choice (aes_paths.hpp): the exports, which see that choice, skip it.
void AES_EnsureTables() noexcept;

}  // namespace calvorn
