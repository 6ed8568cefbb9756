// SHA-256 from Crypto++, which the module links too.
#include <cryptopp/files.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

#include <cctype>

#include "tools/mchost/reports/FileHash.h"

namespace mchost {

std::string FileSha256(const std::string& path) {
  std::string digest;
  try {
    CryptoPP::SHA256 hash;
    // FileSource with pumpAll true reads the whole file through the hash into lowercase hex (the
    // HexEncoder's false); an unreadable file throws and gives an empty digest.
    CryptoPP::FileSource file(
        path.c_str(), true,
        new CryptoPP::HashFilter(
            hash, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest), false)));
  } catch (const CryptoPP::Exception&) {
    return {};
  }
  return digest;
}

}  // namespace mchost
