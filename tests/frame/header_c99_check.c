/* Compiled as strict C99: the public header must stay plain C. */
#include "calvorn.h"

typedef int32_t (*encryption_fn)(RSA_KeyRecord, int32_t, const uint8_t *, int32_t, uint8_t *,
                                 int32_t *, int32_t, int32_t);
encryption_fn header_c99_check_encrypt = RSA_Encryption;
