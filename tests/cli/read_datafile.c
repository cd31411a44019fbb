/* An independent reader of the data file format of docs/data-file.md, written
 * from that description with plain OpenSSL calls and no code of the program:
 *
 *   read_datafile FILE PASSPHRASE OUT
 *
 * checks the header, derives the key, compares the key check, authenticates
 * and decrypts the whole file, and writes the SQLite image to OUT. Exit
 * status 0 on success, 1 when the file does not open (3 when the passphrase
 * is not the file's), 2 on bad usage. */
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint32_t le32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static int fail(const char* why)
{
    fprintf(stderr, "read_datafile: %s\n", why);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: read_datafile FILE PASSPHRASE OUT\n");
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in)
        return fail("cannot open the file");
    fseek(in, 0, SEEK_END);
    long size = ftell(in);
    fseek(in, 0, SEEK_SET);
    if (size < 80 + 16)
        return fail("too short");
    unsigned char* file = malloc((size_t)size);
    if (!file || fread(file, 1, (size_t)size, in) != (size_t)size)
        return fail("cannot read the file");
    fclose(in);

    if (memcmp(file, "TLVDATA\x02", 8) != 0)
        return fail("not a version 2 data file");
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(file, 64, digest);
    if (memcmp(digest, file + 64, 16) != 0)
        return fail("damaged header");
    uint32_t log2n = le32(file + 8), r = le32(file + 12), p = le32(file + 16);
    if (log2n < 1 || log2n > 20 || r < 1 || r > 64 || p < 1 || p > 64)
        return fail("unreasonable key parameters");
    const unsigned char* salt = file + 20;
    const unsigned char* nonce = file + 36;
    const unsigned char* ct = file + 80;
    size_t ctlen = (size_t)size - 80 - 16;
    const unsigned char* tag = file + size - 16;

    unsigned char key[32];
    const char* pass = argv[2];
    if (EVP_PBE_scrypt(pass, strlen(pass), salt, 16, (uint64_t)1 << log2n, r, p, 1024ull * 1024 * 1024, key,
                       sizeof key) != 1)
        return fail("scrypt failed");
    static const char check_text[] = "Tilvaro data file key check";
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int maclen = 0;
    HMAC(EVP_sha256(), key, sizeof key, (const unsigned char*)check_text, strlen(check_text), mac, &maclen);
    if (memcmp(mac, file + 48, 16) != 0) {
        fail("the passphrase is not the file's");
        return 3;
    }

    unsigned char* plain = malloc(ctlen + 1);
    int len = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!plain || !ctx || EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), NULL, NULL, NULL) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, 12, NULL) != 1 ||
        EVP_DecryptInit_ex(ctx, NULL, NULL, key, nonce) != 1 ||
        EVP_DecryptUpdate(ctx, NULL, &len, file, 80) != 1 ||
        EVP_DecryptUpdate(ctx, plain, &len, ct, (int)ctlen) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, 16, (void*)tag) != 1 ||
        EVP_DecryptFinal_ex(ctx, plain + len, &len) != 1)
        return fail("wrong passphrase or damaged file");
    EVP_CIPHER_CTX_free(ctx);

    FILE* out = fopen(argv[3], "wb");
    if (!out || fwrite(plain, 1, ctlen, out) != ctlen || fclose(out) != 0)
        return fail("cannot write the image");
    free(plain);
    free(file);
    return 0;
}
