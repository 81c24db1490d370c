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

# RSA records: mode (bit 0 valid key, bit 1 2048 bits), changes (count,
# then offset(2) value(1) each), selector, units, padding, hash id, length
# choice, srand seed (4), block (128 * units), message.
def record_seed(mode, changes, selector, units_byte, padding, hash_id, length_choice, k, message):
    out = bytes([mode])
    if mode & 1:
        out += bytes([len(changes)]) + b"".join(struct.pack("<HB", o, v) for o, v in changes)
    else:
        out += pattern(1264, 99)
    return out + bytes([selector, units_byte, padding, hash_id, length_choice]) + b"\x01\0\0\0" + pattern(k, 5) + message


write("fuzz_rsa_record", "v15_1024", record_seed(1, [], 0, 0, 0, 0, 0, 128, pattern(20, 1)))
write("fuzz_rsa_record", "oaep_2048", record_seed(3, [], 1, 1, 1, 5, 0, 256, pattern(32, 2)))
write("fuzz_rsa_record", "pss_1024", record_seed(1, [], 1, 0, 2, 5, 0, 128, pattern(32, 3)))
write("fuzz_rsa_record", "changed_p", record_seed(1, [(624, 0x00), (700, 0x55)], 1, 0, 0, 4, 0, 128, pattern(20, 4)))
write("fuzz_rsa_record", "negative_length", record_seed(1, [], 0, 0, 0, 0, 1, 128, b"\x00\0\0\x80" + pattern(8, 5)))
write("fuzz_rsa_record", "1024_key_as_2048", record_seed(1, [], 1, 1, 0, 5, 0, 256, pattern(32, 7)))
write("fuzz_rsa_record", "2048_key_as_1024", record_seed(3, [], 1, 0, 2, 5, 0, 128, pattern(32, 8)))
write("fuzz_rsa_record", "raw_record", record_seed(0, [], 0, 0, 0, 0, 0, 128, pattern(16, 6)))

# Decryption and verification: mode (bit 0 2048 bits, bit 1 private
# selector, bit 2 the data is the revealed block, bits 3-4 operation), srand
# seed (4), block or ciphertext (k), then for verification hash id (1),
# inputLen (2), input.
def dv_seed(mode, k, block, tail=b""):
    return bytes([mode]) + b"\x02\0\0\0" + block + tail


for large in (0, 1):
    k = 256 if large else 128
    message = pattern(24, k)
    v15 = b"\x00\x02" + bytes((b % 255) + 1 for b in pattern(k - 3 - len(message), 7)) + b"\x00" + message
    write("fuzz_rsa_decrypt_verify", "v15_block_%d" % (k * 8), dv_seed(large | 2 | 4, k, v15))
    write("fuzz_rsa_decrypt_verify", "oaep_block_%d" % (k * 8), dv_seed(large | 2 | 4 | 8, k, oaep_block(k, message, pattern(32, 8))))
    digest = hashlib.sha256(message).digest()
    write("fuzz_rsa_decrypt_verify", "sha256_signature_block_%d" % (k * 8),
          dv_seed(large | 4 | 16, k, type1_block(k, SHA256_PREFIX + digest), b"\x05" + struct.pack("<H", 32) + digest))
    sha1 = hashlib.sha1(message).digest()
    write("fuzz_rsa_decrypt_verify", "sha1_signature_block_%d" % (k * 8),
          dv_seed(large | 4 | 16, k, type1_block(k, SHA1_PREFIX + sha1), b"\x04" + struct.pack("<H", 20) + sha1 + b"\0" * 12))
md5 = hashlib.md5(b"m").digest()
md_payload = bytearray(MD_PREFIX + md5)
md_payload[13] = 0x05
write("fuzz_rsa_decrypt_verify", "md5_signature_block_1024",
      dv_seed(4 | 16, 128, type1_block(128, bytes(md_payload)), b"\x03" + struct.pack("<H", 16) + md5 + b"\0" * 16))
raw = pattern(40, 11)
write("fuzz_rsa_decrypt_verify", "raw_signature_block_1024",
      dv_seed(4 | 16, 128, type1_block(128, raw), b"\x00" + struct.pack("<H", len(raw)) + raw))
write("fuzz_rsa_decrypt_verify", "arbitrary_ciphertext_1024", dv_seed(2, 128, pattern(128, 12)))

# Round trips: mode (bit 0 2048 bits, bit 1 private selector, bits 2-3
# operation), srand seed (4), then the message, or hash id and digest.
for mode in range(16):
    body = pattern(40, mode) if (mode >> 2) % 4 != 2 else bytes([mode % 6]) + pattern(40, mode)
    write("fuzz_rsa_roundtrip", "mode_%02d" % mode, bytes([mode]) + b"\x03\0\0\0" + body)
