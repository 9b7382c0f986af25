/*
 * Compresses a whole string in a single deflate call, into a buffer made large enough beforehand.
 */
#include "support/Compress.h"

#include <zlib.h>

#include <stdexcept>

namespace testing_support {

std::string Compress(const std::string& bytes, Encoding encoding) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer; plain 15 gives the
  // zlib wrapper.
  const int windowBits = encoding == Encoding::Gzip ? 15 + 16 : 15;
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // deflateBound gives the worst-case size, so one Z_FINISH call has room to end the stream.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

}  // namespace testing_support
