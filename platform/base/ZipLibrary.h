// libzip's functions for the folders that read and write zip archives (the
// update client's downloads, the project backup). libzip is opened on the
// first archive (see SystemLibrary), not at every program start: it brings
// libcrypto and bzip2 with it, which a start does not need.
#pragma once

#include "platform/base/SystemLibrary.h"

#include <zip.h>

namespace base {

#define CUSTRA_ZIP_FUNCTIONS(F)                                                                                \
    F(zip_close) F(zip_dir_add) F(zip_discard) F(zip_fclose) F(zip_file_add) F(zip_fopen_index) F(zip_fread)    \
    F(zip_get_name) F(zip_get_num_entries) F(zip_open) F(zip_source_buffer) F(zip_source_free) F(zip_stat_index)

struct ZipLibrary {
    CUSTRA_ZIP_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION)
};

inline constexpr const char* zipLibrary = "libzip.so.4";

// Loaded on the first call. Throws std::runtime_error with the loader's
// message when libzip cannot be loaded.
const ZipLibrary& libzip();

} // namespace base
