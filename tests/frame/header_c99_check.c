/* Compiled as strict C99: the public header must stay plain C. */
#include "calvorn.h"

/* The signature is written out by hand, so a changed prototype in the header makes the
   initialization below an incompatible pointer conversion, which the compiler must diagnose. */
typedef int32_t (*encryption_fn)(RSA_KeyRecord, int32_t, const uint8_t *, int32_t, uint8_t *, int32_t *, int32_t,
                                 int32_t);
encryption_fn header_c99_check_encrypt = RSA_Encryption;

typedef int32_t (*aes_fn)(const uint8_t *, int32_t, uint8_t *, const uint8_t *, int32_t);
aes_fn header_c99_check_aes_encrypt = AES_Encryption;
aes_fn header_c99_check_aes_decrypt = AES_Decryption;
int32_t (*header_c99_check_sha1)(const uint8_t *, int32_t, uint8_t *) = HASH_1_Encrypt;
/* The length is unsigned here but signed for HASH_1_Encrypt above. */
int32_t (*header_c99_check_sha256)(const uint8_t *, uint32_t, uint8_t *) = HASH_256_Encrypt;
int32_t (*header_c99_check_crc16)(uint16_t, const uint8_t *, uint32_t, uint16_t *) = CRC16;
