#include "platform/engine/bundle/ZipWriter.h"

#include <zip.h>

namespace engine {

namespace {
// 1980-01-01 00:00, the first date a zip entry can carry; set as DOS fields so the time zone plays no part.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint32_t kFileMode = 0100644u;
}  // namespace

void ZipWriter::Add(std::string name, std::string bytes, bool compress) {
  entries_.push_back({std::move(name), std::move(bytes), compress});
}

bool ZipWriter::Finish(std::string& out, std::string& error) const {
  if (entries_.empty()) {
    error = "an archive needs at least one entry";
    return false;
  }
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  if (!buffer) {
    error = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return false;
  }
  zip_source_keep(buffer);  // the archive's close writes into it; we read it afterwards
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &ze);
  if (!za) {
    error = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    zip_source_free(buffer);
    return false;
  }
  auto fail = [&](const std::string& what) {
    error = what + ": " + zip_strerror(za);
    zip_discard(za);
    zip_source_free(buffer);
    return false;
  };
  for (auto& e : entries_) {
    zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    if (!src) return fail("cannot add " + e.name);
    zip_int64_t idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(src);
      return fail("cannot add " + e.name);
    }
    auto i = static_cast<zip_uint64_t>(idx);
    if (zip_set_file_compression(za, i, e.compress ? ZIP_CM_DEFAULT : ZIP_CM_STORE, 0) != 0 ||
        zip_file_set_dostime(za, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_UNIX, kFileMode << 16) != 0)
      return fail("cannot set the attributes of " + e.name);
  }
  if (zip_close(za) != 0) return fail("cannot write the archive");

  zip_stat_t st;
  zip_stat_init(&st);
  bool ok = zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0;
  if (ok) {
    out.assign(static_cast<size_t>(st.size), '\0');
    ok = zip_source_read(buffer, out.data(), st.size) == static_cast<zip_int64_t>(st.size);
    zip_source_close(buffer);
  }
  if (!ok) error = std::string("cannot read the archive back: ") + zip_error_strerror(zip_source_error(buffer));
  zip_source_free(buffer);
  return ok;
}

}  // namespace engine
