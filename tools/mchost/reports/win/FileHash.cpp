// SHA-256 from the system's cryptography primitives (bcrypt).
#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "tools/mchost/reports/FileHash.h"

namespace mchost {

std::string FileSha256(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Any failure, from opening the file to finishing the hash, returns an empty string, as an
  // unreadable file does.
  if (!file) return {};
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return {};
  unsigned char digest[32] = {};
  bool done = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0;
  std::vector<char> buffer(1 << 16);
  // Reads in 64 KiB chunks; the last read is short and fails the stream, yet gcount still holds
  // its bytes, so they are hashed before the loop ends.
  while (done && file) {
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    ULONG count = static_cast<ULONG>(file.gcount());
    done = BCryptHashData(hash, reinterpret_cast<PUCHAR>(buffer.data()), count, 0) == 0;
  }
  // SHA-256 gives 32 bytes, written out as 64 lowercase hex digits by the loop below.
  done = done && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
  if (hash) BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(algorithm, 0);
  if (!done) return {};
  std::string text;
  for (unsigned char byte : digest) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

}  // namespace mchost
