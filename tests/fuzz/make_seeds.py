#!/usr/bin/env python3
"""Writes the committed seed corpora under corpus/<target>/: a few small
inputs per target that reach each branch of its input layout (see the
comments at the top of each fuzz_*.cpp). Run from anywhere; rewrites the
seed files it owns and leaves others alone."""
import hashlib
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def pattern(n, seed):
    out, x = bytearray(), seed & 0xFFFFFFFF
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(x >> 16 & 0xFF)
    return bytes(out)


def mgf1(seed, length):
    out = b""
    counter = 0
    while len(out) < length:
        out += hashlib.sha256(seed + struct.pack(">I", counter)).digest()
        counter += 1
    return out[:length]


def oaep_block(k, message, seed):
    lhash = hashlib.sha256(b"").digest()
    db = lhash + b"\0" * (k - len(message) - 66) + b"\x01" + message
    masked_db = bytes(a ^ b for a, b in zip(db, mgf1(seed, k - 33)))
    masked_seed = bytes(a ^ b for a, b in zip(seed, mgf1(masked_db, 32)))
    return b"\0" + masked_seed + masked_db


MD_PREFIX = bytes.fromhex("3020300c06082a864886f70d020005000410")
SHA1_PREFIX = bytes.fromhex("3021300906052b0e03021a05000414")
SHA256_PREFIX = bytes.fromhex("3031300d060960864801650304020105000420")


def type1_block(k, payload):
    return b"\x00\x01" + b"\xff" * (k - 3 - len(payload)) + b"\x00" + payload


# CRC: init (2), number of cuts (1), cuts (2 each), data.
write("fuzz_crc", "check_digits", b"\x00\x00\x00" + b"123456789")
write("fuzz_crc", "modbus_split", b"\xff\xff\x02\x04\x00\x07\x00" + b"123456789abc")
write("fuzz_crc", "empty", b"\x34\x12\x00")

# SHA: choice (bit 0: negative SHA-1 length, then 4 bytes), message.
write("fuzz_sha", "abc", b"\x00abc")
write("fuzz_sha", "two_blocks", b"\x00" + b"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
write("fuzz_sha", "boundary_64", b"\x00" + pattern(64, 1))
write("fuzz_sha", "negative_length", b"\x01\x00\x00\x00\x80" + pattern(20, 2))

# AES: choice (key length 16/24/32/other, bit 2 in place, bit 3 odd length,
# bits 4-5 both set: negative length), key, data.
for i, key_len in enumerate((16, 24, 32)):
    write("fuzz_aes", "ecb_%d" % (key_len * 8), bytes([i]) + pattern(key_len, i) + pattern(64, 10 + i))
write("fuzz_aes", "in_place", b"\x04" + pattern(16, 3) + pattern(32, 4))
write("fuzz_aes", "odd_length", b"\x08" + pattern(16, 5) + pattern(17, 6))
write("fuzz_aes", "bad_key_length", b"\x03\x14\x00\x00\x00" + pattern(32, 7) + pattern(16, 8))
write("fuzz_aes", "negative_length", b"\x30" + pattern(16, 9) + pattern(16, 10))

# The RSA targets pick one of eight fixed keys (rsa_keys.cpp): 0 rsa1024,
# 1 rsa2048, 2 e = 3, 3 e = 2^31 - 1, 4 e = 0xa1b2c3d5, 5 1017 bits, 6 1000
# bits at keyUnits 1, 7 the 1024-bit key at keyUnits 2.
KEYS = {"1024": 0, "2048": 1, "e3": 2, "e2p31m1": 3, "e4octets": 4, "1017": 5, "short1000": 6, "1024_as_2048": 7}
BLOCK = {0: 128, 1: 256, 2: 128, 3: 128, 4: 128, 5: 128, 6: 128, 7: 256}


# RSA records: mode (bit 0 a fixed key, bits 1-3 which), changes (count,
# then offset(2) value(1) each), selector, units, padding, hash id, length
# choice, srand seed (4), block (128 * units), message.
def record_seed(mode, changes, selector, units_byte, padding, hash_id, length_choice, k, message):
    out = bytes([mode])
    if mode & 1:
        out += bytes([len(changes)]) + b"".join(struct.pack("<HB", o, v) for o, v in changes)
    else:
        out += pattern(1264, 99)
    return out + bytes([selector, units_byte, padding, hash_id, length_choice]) + b"\x01\0\0\0" + pattern(k, 5) + message


def fixed(key):
    return 1 | KEYS[key] << 1


write("fuzz_rsa_record", "v15_1024", record_seed(fixed("1024"), [], 0, 0, 0, 0, 0, 128, pattern(20, 1)))
write("fuzz_rsa_record", "oaep_2048", record_seed(fixed("2048"), [], 1, 1, 1, 5, 0, 256, pattern(32, 2)))
write("fuzz_rsa_record", "pss_1024", record_seed(fixed("1024"), [], 1, 0, 2, 5, 0, 128, pattern(32, 3)))
write("fuzz_rsa_record", "changed_p", record_seed(fixed("1024"), [(624, 0x00), (700, 0x55)], 1, 0, 0, 4, 0, 128, pattern(20, 4)))
write("fuzz_rsa_record", "changed_e_top_octet", record_seed(fixed("e2p31m1"), [(367, 0x00)], 0, 0, 0, 0, 0, 128, pattern(20, 9)))
write("fuzz_rsa_record", "changed_d", record_seed(fixed("e4octets"), [(400, 0x11)], 0, 0, 1, 0, 0, 128, pattern(20, 10)))
write("fuzz_rsa_record", "e3_public", record_seed(fixed("e3"), [], 0, 0, 0, 3, 0, 128, pattern(16, 11)))
write("fuzz_rsa_record", "negative_length", record_seed(fixed("1024"), [], 0, 0, 0, 0, 1, 128, b"\x00\0\0\x80" + pattern(8, 5)))
write("fuzz_rsa_record", "1024_key_as_2048", record_seed(fixed("1024"), [], 1, 1, 0, 5, 0, 256, pattern(32, 7)))
write("fuzz_rsa_record", "2048_key_as_1024", record_seed(fixed("2048"), [], 1, 0, 2, 5, 0, 128, pattern(32, 8)))
write("fuzz_rsa_record", "raw_record", record_seed(0, [], 0, 0, 0, 0, 0, 128, pattern(16, 6)))

# Decryption and verification: mode (bits 0-2 key, bit 3 private selector,
# bit 4 the data is the revealed block, bits 5-6 operation), srand seed (4),
# block or ciphertext (k), then for verification hash id (1), inputLen (2),
# input.
def dv_seed(key, flags, operation, block, tail=b""):
    return bytes([KEYS[key] | flags | operation << 5]) + b"\x02\0\0\0" + block + tail


PRIVATE, GIVES_BLOCK = 8, 16
for key in ("1024", "2048", "e2p31m1", "short1000", "1024_as_2048"):
    k = BLOCK[KEYS[key]]
    message = pattern(24, k)
    v15 = b"\x00\x02" + bytes((b % 255) + 1 for b in pattern(k - 3 - len(message), 7)) + b"\x00" + message
    write("fuzz_rsa_decrypt_verify", "v15_block_" + key, dv_seed(key, PRIVATE | GIVES_BLOCK, 0, v15))
    write("fuzz_rsa_decrypt_verify", "oaep_block_" + key, dv_seed(key, PRIVATE | GIVES_BLOCK, 1, oaep_block(k, message, pattern(32, 8))))
    digest = hashlib.sha256(message).digest()
    write("fuzz_rsa_decrypt_verify", "sha256_signature_block_" + key,
          dv_seed(key, GIVES_BLOCK, 2, type1_block(k, SHA256_PREFIX + digest), b"\x05" + struct.pack("<H", 32) + digest))
    sha1 = hashlib.sha1(message).digest()
    write("fuzz_rsa_decrypt_verify", "sha1_signature_block_" + key,
          dv_seed(key, GIVES_BLOCK, 2, type1_block(k, SHA1_PREFIX + sha1), b"\x04" + struct.pack("<H", 20) + sha1 + b"\0" * 12))
md5 = hashlib.md5(b"m").digest()
md_payload = bytearray(MD_PREFIX + md5)
md_payload[13] = 0x05
write("fuzz_rsa_decrypt_verify", "md5_signature_block_1024",
      dv_seed("1024", GIVES_BLOCK, 2, type1_block(128, bytes(md_payload)), b"\x03" + struct.pack("<H", 16) + md5 + b"\0" * 16))
raw = pattern(40, 11)
write("fuzz_rsa_decrypt_verify", "raw_signature_block_1024",
      dv_seed("1024", GIVES_BLOCK, 2, type1_block(128, raw), b"\x00" + struct.pack("<H", len(raw)) + raw))
write("fuzz_rsa_decrypt_verify", "arbitrary_ciphertext_1024", dv_seed("1024", PRIVATE, 0, pattern(128, 12)))

# Round trips: mode (bits 0-2 key, bit 3 private selector, bits 4-5
# operation: v1.5 encryption, OAEP encryption, v1.5 signature, PSS), srand
# seed (4), length choice (1: 0-4 the data's length, 5 just past the limit,
# 6 negative, 7 huge), hash id (1), the message or digest.
for name, key in KEYS.items():
    for operation in range(4):
        for selector in (0, PRIVATE):
            mode = key | selector | operation << 4
            write("fuzz_rsa_roundtrip", "%s_op%d_%s" % (name, operation, "private" if selector else "public"),
                  bytes([mode]) + b"\x03\0\0\0" + bytes([0, 5]) + pattern(40, mode))
write("fuzz_rsa_roundtrip", "v15_past_limit", bytes([0, 3, 0, 0, 0, 5, 0]) + pattern(120, 1))
write("fuzz_rsa_roundtrip", "oaep_past_limit", bytes([1 << 4, 3, 0, 0, 0, 5, 0]) + pattern(70, 2))
write("fuzz_rsa_roundtrip", "raw_past_limit", bytes([PRIVATE | 2 << 4, 3, 0, 0, 0, 5, 0]) + pattern(120, 3))
write("fuzz_rsa_roundtrip", "negative_length", bytes([0, 3, 0, 0, 0, 6, 0]) + pattern(8, 4))
for hash_id in (6, 7):
    write("fuzz_rsa_roundtrip", "hash_id_%d" % hash_id, bytes([PRIVATE | 2 << 4, 3, 0, 0, 0, 0, hash_id]) + pattern(32, hash_id))
write("fuzz_rsa_roundtrip", "raw_34", bytes([PRIVATE | 2 << 4, 3, 0, 0, 0, 0, 0]) + pattern(34, 5))

# The engine's arithmetic: limb count choice (1: 8, 16 or 32 limbs), how many
# top limbs of the modulus to drop (1), then the modulus, a, b, the exponent
# (n limbs each) and a wide value (2n limbs), as 32-bit halves.
for choice, limbs in enumerate((8, 16, 32)):
    for drop in (0, limbs // 2, limbs - 1):
        write("fuzz_rsa_arith", "limbs%d_drop%d" % (limbs, drop),
              bytes([choice, drop]) + pattern(8 * limbs * 6, 100 * limbs + drop))
