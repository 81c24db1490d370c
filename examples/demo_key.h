/*
 * The demo's fresh RSA key: made with Mbed TLS, laid into an RSA_KeyRecord
 * the way any host fills one, and written as PEM for the OpenSSL checks.
 */
#ifndef CALVORN_DEMO_KEY_H
#define CALVORN_DEMO_KEY_H

#include "calvorn.h"

#include <stddef.h>

/* Generates a key of 1024 * keyUnits bits into `record`. When dir is not
 * NULL, also writes dir/public.pem and dir/private.pem. Fills `random` with
 * `randomLen` bytes from the same generator (the demo's AES key).
 * Returns 0 or an Mbed TLS error code. */
int demo_make_key(RSA_KeyRecord *record, int keyUnits, const char *dir, unsigned char *random, size_t randomLen);

#endif
