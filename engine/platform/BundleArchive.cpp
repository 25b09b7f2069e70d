/*
 * Packs named JSON files into a gzip-compressed tar in memory, reads such a tar back within
 * limits, unpacks it into a folder and computes SHA-256 digests. Pack and Read apply the same name
 * rule, and both look for libarchive first because the helpers use its table without a check. Read
 * holds the whole archive in memory before Unpack touches the disk, so a refused archive leaves an
 * existing folder as it was. Refusals come back as an empty result or false, with a message if the
 * caller passed a place for one.
 */
#include "engine/platform/BundleArchive.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/platform/ArchiveLibrary.h"
#include "engine/platform/CryptoLibrary.h"

namespace engine {
namespace {

// Only called once the public entry points have found the library.
const ArchiveLibrary& Lib() { return *ArchiveLibrary::Get(); }

// unique_ptr runs its deleter for non-null pointers only, so the library is known to be open by
// then.
struct ArchiveReadCloser {
    void operator()(archive* a) const { Lib().archive_read_free(a); }
};
struct ArchiveWriteCloser {
    void operator()(archive* a) const { Lib().archive_write_free(a); }
};
// Only made once Sha256OfFile has found the library.
struct DigestCloser {
    void operator()(EVP_MD_CTX* c) const { CryptoLibrary::Get()->EVP_MD_CTX_free(c); }
};

// Writes the high half of each byte first: 0xA7 gives 10 and 7, so "a7". The digits are lowercase
// because digests are compared as text with manifests that allow lowercase only.
std::string Hex(const unsigned char* digest, unsigned length) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned i = 0; i < length; ++i) {
        out.push_back(kDigits[digest[i] >> 4]);
        out.push_back(kDigits[digest[i] & 15]);
    }
    return out;
}

// Returns false so that a bool function can return the call itself; functions that give an
// optional call it and then return nullopt.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// Returns the number of bytes taken, which libarchive reads as the progress made; the string takes
// the whole buffer.
int CopyAppend(archive*, void* out, const void* buffer, size_t length) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
    return static_cast<int>(length);
}
ssize_t WriteToString(archive* a, void* out, const void* buffer, size_t length) {
    return CopyAppend(a, out, buffer, length);
}

}  // namespace

// The whole name has to match. "replays/M2N01.hard.json" passes; "M2N01..json" doesn't, because
// each dot needs a letter, digit, '_' or '-' after it. The length is tested first, so the
// expression never runs on more than 128 characters.
bool BundleArchive::AllowedName(const std::string& name) {
    // Plain names only: no separators but the one of "replays/", no dot first, no "..", ".json" last.
    static const std::regex kName(R"((replays/)?[A-Za-z0-9][A-Za-z0-9_-]*(\.[A-Za-z0-9_-]+)*\.json)");
    return name.size() <= 128 && std::regex_match(name, kName);
}

std::optional<std::string> BundleArchive::Pack(std::vector<File> files, std::string* error) {
    // Sorting makes the result independent of the caller's order and puts equal names side by
    // side, so the loop finds duplicates by looking one place back.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.name < b.name; });
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!AllowedName(files[i].name)) {
            Fail(error, files[i].name + ": not a level or replay file name (NAME.json or replays/NAME.json)");
            return std::nullopt;
        }
        if (i > 0 && files[i].name == files[i - 1].name) {
            Fail(error, files[i].name + ": given twice");
            return std::nullopt;
        }
    }
    if (!ArchiveLibrary::Get()) {
        Fail(error, "archive: libarchive could not be opened");
        return std::nullopt;
    }
    // Declared before the archive so that it is destroyed after it: freeing an archive that an
    // early return left open also closes it, and that can still write here.
    std::string out;
    std::unique_ptr<archive, ArchiveWriteCloser> a(Lib().archive_write_new());
    Lib().archive_write_set_format_pax_restricted(a.get());
    Lib().archive_write_add_filter_gzip(a.get());
    // No time stamp in the gzip header, so that a bundle's digest depends on its files only.
    Lib().archive_write_set_filter_option(a.get(), "gzip", "timestamp", nullptr);
    // With 1 the last block keeps its own length instead of being padded to a full block.
    Lib().archive_write_set_bytes_in_last_block(a.get(), 1);
    if (Lib().archive_write_open(a.get(), &out, nullptr, WriteToString, nullptr) != ARCHIVE_OK) {
        Fail(error, std::string("archive: ") + Lib().archive_error_string(a.get()));
        return std::nullopt;
    }
    for (const File& f : files) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> e(Lib().archive_entry_new(), Lib().archive_entry_free);
        Lib().archive_entry_set_pathname(e.get(), f.name.c_str());
        Lib().archive_entry_set_filetype(e.get(), AE_IFREG);
        // The permissions are fixed and neither a date nor an owner is set, so nothing about the
        // machine enters the bytes.
        Lib().archive_entry_set_perm(e.get(), 0644);
        // A tar header stands before its data and carries the size, so the size must be set before
        // the header is written.
        Lib().archive_entry_set_size(e.get(), static_cast<la_int64_t>(f.bytes.size()));
        if (Lib().archive_write_header(a.get(), e.get()) != ARCHIVE_OK ||
            Lib().archive_write_data(a.get(), f.bytes.data(), f.bytes.size()) < 0) {
            Fail(error, f.name + ": " + Lib().archive_error_string(a.get()));
            return std::nullopt;
        }
    }
    // Closing writes the end of the tar and of the gzip stream into out. Without it the returned
    // bytes would be cut short.
    if (Lib().archive_write_close(a.get()) != ARCHIVE_OK) {
        Fail(error, std::string("archive: ") + Lib().archive_error_string(a.get()));
        return std::nullopt;
    }
    return out;
}

// Checks each entry in turn and gives up at the first bad one, so a caller gets all the files or
// none. The limits apply to unpacked bytes, not to the size of the archive file.
std::optional<std::vector<BundleArchive::File>> BundleArchive::Read(const std::filesystem::path& file, const Limits& limits,
                                                     std::string* error) {
    if (!ArchiveLibrary::Get()) {
        Fail(error, file.filename().string() + ": libarchive could not be opened");
        return std::nullopt;
    }
    std::unique_ptr<archive, ArchiveReadCloser> a(Lib().archive_read_new());
    Lib().archive_read_support_format_tar(a.get());
    Lib().archive_read_support_filter_gzip(a.get());
    if (Lib().archive_read_open_filename(a.get(), file.c_str(), 64 * 1024) != ARCHIVE_OK) {
        Fail(error, file.filename().string() + ": not a bundle (" + Lib().archive_error_string(a.get()) + ")");
        return std::nullopt;
    }
    std::vector<File> files;
    std::uint64_t total = 0;
    archive_entry* e = nullptr;
    for (;;) {
        const int r = Lib().archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF) break;
        if (r != ARCHIVE_OK) {
            Fail(error, std::string("bundle: ") + Lib().archive_error_string(a.get()));
            return std::nullopt;
        }
        // A missing path becomes an empty name, which the checks below refuse.
        const char* path = Lib().archive_entry_pathname(e);
        const std::string name = path ? path : "";
        auto refuse = [&](const std::string& why) -> std::optional<std::vector<File>> {
            Fail(error, "bundle entry \"" + name + "\" refused: " + why);
            return std::nullopt;
        };
        // A hard link's entry can carry the type of a plain file, so the link targets are asked
        // for as well as the type.
        if (Lib().archive_entry_hardlink(e) || Lib().archive_entry_symlink(e) || Lib().archive_entry_filetype(e) == AE_IFLNK)
            return refuse("a link");
        if (Lib().archive_entry_filetype(e) == AE_IFDIR) {
            // The folder entry itself yields no File and doesn't count towards maxEntries; Unpack
            // makes "replays" on its own.
            if (name == "replays" || name == "replays/") continue;
            return refuse("a folder");
        }
        if (Lib().archive_entry_filetype(e) != AE_IFREG) return refuse("not a plain file");
        if (!AllowedName(name)) return refuse("not a level or replay file name");
        if (files.size() >= limits.maxEntries) return refuse("more than " + std::to_string(limits.maxEntries) + " entries");
        // The size in the header only allows an early refusal before any data is read. The limits
        // are enforced below on the bytes that really arrive.
        if (Lib().archive_entry_size_is_set(e) &&
            static_cast<std::uint64_t>(Lib().archive_entry_size(e)) > limits.maxEntryBytes)
            return refuse("larger than " + std::to_string(limits.maxEntryBytes) + " bytes");
        File f{name, {}};
        char buffer[16 * 1024];
        // Limits are tested after each chunk, so an entry can pass its limit in memory by at most
        // one 16 KiB buffer before it is refused.
        for (;;) {
            const la_ssize_t n = Lib().archive_read_data(a.get(), buffer, sizeof buffer);
            if (n < 0) return refuse(Lib().archive_error_string(a.get()));
            if (n == 0) break;
            f.bytes.append(buffer, static_cast<std::size_t>(n));
            total += static_cast<std::uint64_t>(n);
            if (f.bytes.size() > limits.maxEntryBytes)
                return refuse("larger than " + std::to_string(limits.maxEntryBytes) + " bytes");
            if (total > limits.maxTotalBytes)
                return refuse("the bundle unpacks to more than " + std::to_string(limits.maxTotalBytes) + " bytes");
        }
        // Tests the syntax only, not what the JSON holds. An empty file isn't JSON and is refused
        // too.
        if (!nlohmann::json::accept(f.bytes)) return refuse("not JSON");
        for (const File& seen : files)
            if (seen.name == name) return refuse("given twice");
        files.push_back(std::move(f));
    }
    return files;
}

// The archive is read and checked in full before the old folder is removed. From there on a
// failure removes the new folder as well, so no half-written one stays.
bool BundleArchive::Unpack(const std::filesystem::path& archive, const std::filesystem::path& folder,
                           const Limits& limits, std::string* error, std::uint64_t* unpackedBytes) {
    auto files = Read(archive, limits, error);
    if (!files) return false;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::uint64_t total = 0;
    auto fail = [&](const std::string& message) {
        std::filesystem::remove_all(folder, ec);
        return Fail(error, message);
    };
    // create_directories also returns false when the folder is already there, so remains that
    // remove_all couldn't delete count as a failure. "replays" is made even for a bundle without
    // replays. The message is built before fail runs, which reuses ec.
    if (!std::filesystem::create_directories(folder / "replays", ec) || ec)
        return fail("couldn't make " + folder.string() + ": " + ec.message());
    for (const File& f : *files) {
        // The name was checked above: it stays inside folder.
        std::ofstream out(folder / f.name, std::ios::binary | std::ios::trunc);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        // Closing flushes the buffer, so a full disk may show up only here; the stream has to be
        // tested afterwards.
        out.close();
        if (!out) return fail("couldn't write " + (folder / f.name).string());
        total += f.bytes.size();
    }
    if (unpackedBytes) *unpackedBytes = total;
    return true;
}

// Gives 64 lowercase digits for the 32-byte digest, or an empty string when OpenSSL couldn't be
// opened.
std::string BundleArchive::Sha256(const std::string& bytes) {
    const CryptoLibrary* crypto = CryptoLibrary::Get();
    if (!crypto) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    crypto->EVP_Digest(bytes.data(), bytes.size(), digest, &length, crypto->EVP_sha256(), nullptr);
    return Hex(digest, length);
}

// Feeds the file to the digest in pieces of 64 KiB, so its size doesn't matter for memory.
std::optional<std::string> BundleArchive::Sha256OfFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Fail(error, "couldn't read " + file.string());
        return std::nullopt;
    }
    const CryptoLibrary* crypto = CryptoLibrary::Get();
    if (!crypto) {
        Fail(error, "couldn't check " + file.string() + " without OpenSSL");
        return std::nullopt;
    }
    std::unique_ptr<EVP_MD_CTX, DigestCloser> ctx(crypto->EVP_MD_CTX_new());
    crypto->EVP_DigestInit_ex(ctx.get(), crypto->EVP_sha256(), nullptr);
    char buffer[64 * 1024];
    while (in) {
        in.read(buffer, sizeof buffer);
        // The last read usually falls short and fails the stream, yet gcount still tells what it
        // got: 100000 bytes come as 65536 and then 34464.
        if (in.gcount() > 0) crypto->EVP_DigestUpdate(ctx.get(), buffer, static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end sets the fail bit as well, so only bad() tells a real read error from a
    // normal end.
    if (in.bad()) {
        Fail(error, "couldn't read " + file.string());
        return std::nullopt;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    crypto->EVP_DigestFinal_ex(ctx.get(), digest, &length);
    return Hex(digest, length);
}

}  // namespace engine
