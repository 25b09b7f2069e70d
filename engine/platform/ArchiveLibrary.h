#pragma once

#include <archive.h>
#include <archive_entry.h>

#include "engine/platform/SharedLibrary.h"

namespace engine {

// libarchive, opened the first time a bundle is packed or read rather than linked: it brings half a dozen
// libraries of its own (among them the large Unicode tables), which a start that opens no bundle need
// not load. Get is null (logged once) when it cannot be opened; packing and reading then fail.
struct ArchiveLibrary {
#define CUPCAKE_ARCHIVE_FUNCTIONS(X)                                                                        \
    X(archive_read_new) X(archive_read_free) X(archive_read_support_format_tar)                              \
    X(archive_read_support_filter_gzip) X(archive_read_open_filename) X(archive_read_next_header)            \
    X(archive_read_data) X(archive_write_new) X(archive_write_free) X(archive_write_set_format_pax_restricted) \
    X(archive_write_add_filter_gzip) X(archive_write_set_filter_option) X(archive_write_set_bytes_in_last_block) \
    X(archive_write_open) X(archive_write_header) X(archive_write_data) X(archive_write_close)                \
    X(archive_error_string) X(archive_entry_new) X(archive_entry_free) X(archive_entry_set_pathname)         \
    X(archive_entry_set_filetype) X(archive_entry_set_perm) X(archive_entry_set_size) X(archive_entry_pathname) \
    X(archive_entry_hardlink) X(archive_entry_symlink) X(archive_entry_filetype) X(archive_entry_size_is_set) \
    X(archive_entry_size)
    CUPCAKE_LIBRARY_TABLE(CUPCAKE_ARCHIVE_FUNCTIONS)

    static const ArchiveLibrary* Get();
};

}  // namespace engine
