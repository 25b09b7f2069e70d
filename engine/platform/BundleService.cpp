/*
 * Fetches a manifest and bundles through a BundleTransport and keeps the unpacked bundles in a
 * cache folder per content version. BeginInit and BeginLoad each cancel the running job and start
 * their own; the transport hands bytes to Receive, and Poll ends the job in Finish or Fail. A
 * bundle first grows in a .part file, then Install checks it, unpacks it beside its target and
 * renames it into place. state_ tells callers how the job stands, while phase_ tells Receive and
 * Finish which job it is. Poll must be called repeatedly, even for a file already downloaded in
 * full.
 */
#include "engine/platform/BundleService.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/DataFolder.h"

namespace engine {
namespace {

// Returns a reference so that the constructor and destructor can set the pointer through it.
BundleService*& CurrentService() {
    static BundleService* current = nullptr;
    return current;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Cache files are the data folder's: read without blocking, regular files only, as large as an entry may be.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
    const DataFile read = DataFile::Read(file, 4u << 20);
    if (!read) return std::nullopt;
    return read.Text();
}

// Install puts this file into a bundle's folder, and CachedEntry reads it back to learn which
// version is there.
constexpr const char* kEntryFile = "bundle.json";

}  // namespace

BundleService::BundleService(std::unique_ptr<BundleTransport> transport)
    : BundleService(std::move(transport), Options{}) {}

BundleService::BundleService(std::unique_ptr<BundleTransport> transport, Options options)
    : transport_(std::move(transport)), options_(std::move(options)) {
    // The service built last becomes the current one.
    CurrentService() = this;
}

BundleService::~BundleService() {
    // The request callbacks hold this object's address, so a running transfer is cancelled before
    // the members go.
    Cancel();
    // A service built later may have taken the place; then it stays current.
    if (CurrentService() == this) CurrentService() = nullptr;
}

BundleService* BundleService::Current() { return CurrentService(); }

bool BundleService::AcceptableBase(std::string_view address, bool allowFile) {
    // Refuses blanks and control characters. Without the cast, bytes from 0x80 up would be
    // negative where char is signed, and would be refused too.
    if (std::any_of(address.begin(), address.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return false;
    // The prefix is 8 characters long, so index 8 is the first character of the host, which must
    // exist.
    if (StartsWith(address, "https://")) return address.size() > 8 && address[8] != '/';
    if (allowFile && StartsWith(address, "file:///")) return true;
    for (std::string_view local : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        if (!StartsWith(address, local)) continue;
        const std::string_view rest = address.substr(local.size());
        if (rest.empty() || rest[0] == ':' || rest[0] == '/') return true;
    }
    return false;
}

bool BundleService::SetBaseAddress(const std::string& address, bool allowFile) {
    if (!AcceptableBase(address, allowFile)) {
        Log::Warning("Bundle address refused (https only): " + address);
        return false;
    }
    std::string base = address;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // A manifest belongs to the server it came from. The comparison follows the trimming, so an
    // address that differs only in its final slashes keeps the manifest.
    if (base != base_) manifest_.reset();
    base_ = base;
    return true;
}

std::string BundleService::AddressOf(const std::string& file) const {
    return base_ + "/vok/" + options_.contentVersion + "/" + file;
}

// Worked out anew on each call, so without a cacheFolder option it follows the data folder. Its
// parent holds all content versions; ClearCache and CacheBytes work on that parent.
std::filesystem::path BundleService::CacheFolder() const {
    const std::filesystem::path root =
        options_.cacheFolder.empty() ? DataFolder::Path() / "bundles" : options_.cacheFolder;
    return root / options_.contentVersion;
}

// The name is checked before it becomes part of a path, and the stored entry must carry the
// folder's name. The bundle's own files aren't examined again.
std::optional<BundleManifest::Entry> BundleService::CachedEntry(const std::string& bundle) const {
    if (!BundleManifest::ValidName(bundle)) return std::nullopt;
    auto text = ReadText(CacheFolder() / bundle / kEntryFile);
    if (!text) return std::nullopt;
    auto entry = BundleManifest::ParseEntry(*text, nullptr);
    if (!entry || entry->name != bundle) return std::nullopt;
    return entry;
}

std::filesystem::path BundleService::CachedFolder(const std::string& bundle) const {
    return CachedEntry(bundle) ? CacheFolder() / bundle : std::filesystem::path();
}

// An empty hash asks for any version. Otherwise the short 32-digit hash is compared, without
// regard to case; a full sha-256 never matches.
bool BundleService::IsCached(const std::string& bundle, std::string_view hash) const {
    auto entry = CachedEntry(bundle);
    if (!entry) return false;
    if (hash.empty()) return true;
    std::string lower(hash);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == entry->hash;
}

void BundleService::ClearCache() {
    // Closes the partial download before its folder is deleted.
    Cancel();
    std::error_code ec;
    std::filesystem::remove_all(CacheFolder().parent_path(), ec);
    if (ec) Log::Warning("Couldn't clear the bundle cache: " + ec.message());
}

std::uint64_t BundleService::CacheBytes() const {
    std::uint64_t total = 0;
    std::error_code ec;
    const auto root = CacheFolder().parent_path();
    // A missing folder sets ec at once and gives 0; an error on the way ends the walk with the sum
    // so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) total += it->file_size(sizeError);
    }
    return total;
}

// Returns false so that the Begin methods can return the call itself. The .part file is closed but
// not removed, which lets a later BeginLoad resume it.
bool BundleService::Fail(const std::string& message) {
    CloseFile();
    state_ = State::Failed;
    phase_ = Phase::None;
    error_ = message;
    Log::Warning("Bundle service: " + message);
    return false;
}

// Only a running job falls back to Idle; Ready and Failed stay as they are.
void BundleService::Cancel() {
    if (state_ == State::Working) transport_->Cancel();
    CloseFile();
    if (state_ == State::Working) state_ = State::Idle;
    phase_ = Phase::None;
}

// An earlier manifest_ stays in use until Finish has accepted a new one, so a failed refresh
// doesn't lose it.
bool BundleService::BeginInit() {
    Cancel();
    if (base_.empty()) return Fail("no base address");
    manifestText_.clear();
    receiveError_.clear();
    error_.clear();
    phase_ = Phase::Manifest;
    state_ = State::Working;
    BundleTransport::Request request;
    request.url = AddressOf("manifest.json");
    request.write = [this](const char* data, std::size_t length) { return Receive(data, length); };
    // Drops the text received so far, for a transfer that begins again at the first byte.
    request.restart = [this] {
        manifestText_.clear();
        return true;
    };
    if (!transport_->Start(std::move(request))) return Fail("manifest: " + transport_->Error());
    return true;
}

// The hash in the name ties a partial file to one version, so bytes of two versions are never
// joined.
std::filesystem::path BundleService::PartPath(const BundleManifest::Entry& entry) const {
    return CacheFolder() / (entry.name + "-" + entry.hash + ".part");
}

// Ends in one of three ways: Ready at once from the cache, Working with a download, or Failed.
// With a manifest, a bundle it doesn't list fails even if a copy is cached, and a cached copy
// counts only if its sha-256 is the listed one.
bool BundleService::BeginLoad(const std::string& bundle) {
    Cancel();
    error_.clear();
    receiveError_.clear();
    overflow_ = false;
    if (!BundleManifest::ValidName(bundle)) return Fail("\"" + bundle + "\" is not a bundle name");
    const auto cached = CachedEntry(bundle);
    const BundleManifest::Entry* wanted = manifest_ ? manifest_->Find(bundle) : nullptr;
    if (manifest_ && !wanted) return Fail("the manifest lists no bundle \"" + bundle + "\"");
    // Without a manifest (no network) a cached copy is the best there is.
    if (cached && (!wanted || wanted->sha256 == cached->sha256)) {
        entry_ = *cached;
        state_ = State::Ready;
        return true;
    }
    if (!wanted) return Fail("no manifest, and \"" + bundle + "\" is not cached");
    // Copied, because wanted points into manifest_, which SetBaseAddress may drop during the
    // download.
    entry_ = *wanted;

    std::error_code ec;
    std::filesystem::create_directories(CacheFolder(), ec);
    const auto part = PartPath(entry_);
    // Partial downloads of other versions of this bundle are of no use any more.
    for (const auto& file : std::filesystem::directory_iterator(CacheFolder(), ec)) {
        const std::string name = file.path().filename().string();
        if (file.path() != part && StartsWith(name, bundle + "-") && file.path().extension() == ".part")
            std::filesystem::remove(file.path(), ec);
    }
    std::uint64_t have = std::filesystem::exists(part, ec) ? std::filesystem::file_size(part, ec) : 0;
    // A partial file longer than the bundle can't be its beginning, so the download starts from
    // zero.
    if (ec || have > entry_.size) {
        std::filesystem::remove(part, ec);
        have = 0;
    }
    // The partial file's bytes are left out because Receive adds have_ again. With 900 bytes in
    // the cache, 300 of them partial, this is 600, and Receive tests 600 + 300 + length.
    cacheUsed_ = CacheBytes() - have;
    have_ = have;
    // Append mode keeps the bytes already there and writes after them, matching the offset
    // requested below.
    part_ = std::fopen(part.c_str(), "ab");
    if (!part_) return Fail("couldn't write " + part.string());
    phase_ = Phase::Bundle;
    state_ = State::Working;
    if (have_ == entry_.size) return true;  // fully downloaded before: checked by the next Poll
    if (have_ > 0) Log::Info("Bundle " + bundle + ": resuming at byte " + std::to_string(have_));
    BundleTransport::Request request;
    request.url = AddressOf(bundle);
    request.offset = have_;
    request.write = [this](const char* data, std::size_t length) { return Receive(data, length); };
    request.restart = [this] { return RestartFile(); };
    if (!transport_->Start(std::move(request))) return Fail(bundle + ": " + transport_->Error());
    return true;
}

// Returning false refuses the bytes. The reason goes into receiveError_, which Poll prefers to the
// transport's own message.
bool BundleService::Receive(const char* data, std::size_t length) {
    if (phase_ == Phase::Manifest) {
        if (manifestText_.size() + length > options_.maxManifestBytes) {
            receiveError_ = "the manifest is larger than " + std::to_string(options_.maxManifestBytes) + " bytes";
            return false;
        }
        manifestText_.append(data, length);
        return true;
    }
    if (phase_ != Phase::Bundle || !part_) return false;
    // Tested before writing, so the file never grows past the manifest's size.
    if (have_ + length > entry_.size) {
        receiveError_ = entry_.name + ": the server sent more than the manifest's " + std::to_string(entry_.size) +
                        " bytes";
        overflow_ = true;
        return false;
    }
    if (cacheUsed_ + have_ + length > options_.cacheQuotaBytes) {
        receiveError_ = entry_.name + ": the download cache is full";
        return false;
    }
    if (std::fwrite(data, 1, length, part_) != length) {
        receiveError_ = entry_.name + ": couldn't write the download (disk full?)";
        return false;
    }
    // Counts only complete writes; Progress and the end test in Poll rely on it.
    have_ += length;
    return true;
}

// Opening with "wb" empties the file, so have_ must return to 0 with it. cacheUsed_ needs no
// change, as it never included this file.
bool BundleService::RestartFile() {
    if (phase_ != Phase::Bundle) return false;
    CloseFile();
    part_ = std::fopen(PartPath(entry_).c_str(), "wb");
    have_ = 0;
    return part_ != nullptr;
}

void BundleService::CloseFile() {
    if (part_) std::fclose(part_);
    part_ = nullptr;
}

// Counts downloaded bytes, resumed ones included: 3 of 4 MiB gives 0.75. It stays at 0 while the
// manifest is fetched, and for a bundle of size 0 until that is ready.
float BundleService::Progress() const {
    if (state_ == State::Ready) return 1.0f;
    if (phase_ != Phase::Bundle || entry_.size == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(have_) / static_cast<double>(entry_.size));
}

void BundleService::Poll() {
    if (state_ != State::Working) return;
    // Covers a file that was complete before BeginLoad, for which no request was started, so the
    // transport would have nothing to report.
    if (phase_ == Phase::Bundle && have_ == entry_.size && transport_->State() != BundleTransport::Status::Running) {
        Finish();
        return;
    }
    transport_->Poll();
    switch (transport_->State()) {
        case BundleTransport::Status::Done: Finish(); break;
        case BundleTransport::Status::Failed: {
            const std::string why = receiveError_.empty() ? transport_->Error() : receiveError_;
            // Bytes beyond the manifest's size spoil the whole file; an interruption keeps it for resuming.
            const bool spoilt = overflow_;
            // The path is worked out before Fail, which resets phase_.
            const auto part = phase_ == Phase::Bundle ? PartPath(entry_) : std::filesystem::path();
            Fail(why);
            if (spoilt) {
                std::error_code ec;
                std::filesystem::remove(part, ec);
            }
            break;
        }
        default: break;
    }
}

void BundleService::Finish() {
    if (phase_ == Phase::Manifest) {
        std::string error;
        auto manifest = BundleManifest::Parse(manifestText_, &error);
        if (!manifest) {
            Fail(error);
            return;
        }
        // A manifest for other content is refused and the earlier one stays.
        if (manifest->version != options_.contentVersion) {
            Fail("manifest: version \"" + manifest->version + "\", expected \"" + options_.contentVersion + "\"");
            return;
        }
        manifest_ = std::move(manifest);
        phase_ = Phase::None;
        state_ = State::Ready;
        return;
    }
    // Closing flushes the buffered bytes; Install would otherwise measure and hash a file that is
    // too short.
    CloseFile();
    const auto part = PartPath(entry_);
    std::string error;
    const bool installed = Install(part, entry_, &error);
    std::error_code ec;
    std::filesystem::remove(part, ec);  // installed, or not worth resuming
    if (!installed) {
        Fail(error);
        return;
    }
    phase_ = Phase::None;
    state_ = State::Ready;
}

// Goes from cheap to costly: size, digest, then unpacking. The installed copy isn't touched until
// the new one lies complete in the staging folder, so a failure before that leaves it usable.
bool BundleService::Install(const std::filesystem::path& file, const BundleManifest::Entry& entry,
                            std::string* error) {
    auto fail = [error](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) return fail(entry.name + ": " + ec.message());
    if (size != entry.size)
        return fail(entry.name + ": " + std::to_string(size) + " bytes, the manifest says " + std::to_string(entry.size));
    auto digest = BundleArchive::Sha256OfFile(file, error);
    if (!digest) return false;
    if (*digest != entry.sha256) return fail(entry.name + ": its sha-256 is not the manifest's");

    const auto folder = CacheFolder();
    // Staging lies beside the target, so the final step is a rename within one folder and not a
    // copy. Unpack clears what an interrupted run left there.
    const auto staging = folder / (entry.name + ".unpack");
    std::uint64_t unpacked = 0;
    if (!BundleArchive::Unpack(file, staging, options_.limits, error, &unpacked)) return false;
    auto discard = [&](const std::string& message) {
        std::filesystem::remove_all(staging, ec);
        return fail(message);
    };
    // The downloaded file goes once the bundle is in.
    const std::uint64_t leaving = file.parent_path() == folder ? size : 0;
    // CacheBytes now counts the staging folder, the .part file and the copy about to be replaced.
    // Only the .part file is subtracted, so an update needs room for both copies.
    if (CacheBytes() - leaving > options_.cacheQuotaBytes) return discard(entry.name + ": the download cache is full");
    {
        // Written before the rename, so the bundle appears under its final name together with its
        // entry.
        std::ofstream out(staging / kEntryFile, std::ios::binary | std::ios::trunc);
        out << BundleManifest::DumpEntry(entry);
        out.close();
        if (!out) return discard("couldn't write " + (staging / kEntryFile).string());
    }
    const auto target = folder / entry.name;
    const auto old = folder / (entry.name + ".old");
    // A leftover ".old" folder would make the rename below fail if it isn't empty.
    std::filesystem::remove_all(old, ec);
    if (std::filesystem::exists(target, ec)) {
        std::filesystem::rename(target, old, ec);
        if (ec) return discard("couldn't replace " + target.string() + ": " + ec.message());
    }
    std::filesystem::rename(staging, target, ec);
    if (ec) {
        std::error_code back;
        // Puts the previous copy back. The separate error code keeps the reason of the failed
        // rename in ec for the message.
        if (std::filesystem::exists(old, back)) std::filesystem::rename(old, target, back);
        return discard("couldn't install " + target.string() + ": " + ec.message());
    }
    std::filesystem::remove_all(old, ec);
    return true;
}

}  // namespace engine
