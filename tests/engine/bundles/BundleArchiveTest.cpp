/*
 * Builds gzipped tar archives by hand with libarchive and feeds them to BundleArchive, next to
 * bundles made by its own Pack. Craft writes entries that Pack would refuse, so the reading side
 * is tested on its own and cannot lean on the packer. Each bad archive is unpacked in a fresh
 * folder, and the test then looks at the disk as well as at the result, because a refusal must
 * leave no output folder. A last archive under the same limits shows that the refusals do not come
 * from limits too tight for real data.
 */
#include <fstream>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include "BundleTestSupport.h"

namespace {

using engine::BundleArchive;

// The defaults describe a regular file holding "{}", so a case spells out only what it bends. The
// cases fill the fields by position, so their order here must not change.
struct Entry {
    std::string name;
    std::string bytes = "{}";
    unsigned type = AE_IFREG;
    std::string link;      // symlink target
    std::string hardlink;  // hard link target
    // A negative value means the real size of bytes; zero or more goes into the header as it
    // stands.
    std::int64_t declaredSize = -1;
};

// Writes an archive with entries as given, bypassing every check the packer makes.
std::filesystem::path Craft(const std::filesystem::path& folder, const std::vector<Entry>& entries) {
    const auto file = folder / "crafted.tar.gz";
    // libarchive wants the format and filter set before the file is opened, and each header
    // written before its data.
    archive* a = archive_write_new();
    archive_write_set_format_pax_restricted(a);
    archive_write_add_filter_gzip(a);
    archive_write_open_filename(a, file.c_str());
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.name.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, 0644);
        if (!e.link.empty()) archive_entry_set_symlink(entry, e.link.c_str());
        if (!e.hardlink.empty()) archive_entry_set_hardlink(entry, e.hardlink.c_str());
        if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, 0x0103);
        // A hard link entry keeps the regular file type, so the type alone does not tell whether a
        // body follows. Links, devices and folders get size 0 and no data.
        const bool body = e.type == AE_IFREG && e.hardlink.empty();
        archive_entry_set_size(entry, body ? (e.declaredSize >= 0 ? e.declaredSize : std::int64_t(e.bytes.size())) : 0);
        archive_write_header(a, entry);
        // With a declared size of 5000 and the 2 bytes "{}", libarchive fills the entry up with
        // 4998 zero bytes, so the archive itself stays well formed.
        if (body) archive_write_data(a, e.bytes.data(), e.bytes.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    return file;
}

TEST(BundleArchive, PacksTheSameBytesForTheSameFilesAndReadsThemBack) {
    bundletest::TempFolder tmp;
    const std::string one = bundletest::LevelBundle(3);
    EXPECT_EQ(one, bundletest::LevelBundle(3)) << "a bundle's digest must depend on its files only";
    const auto file = tmp.path / "b";
    std::ofstream(file, std::ios::binary) << one;
    std::string error;
    auto files = BundleArchive::Read(file, {}, &error);
    ASSERT_TRUE(files) << error;
    // Three levels give three level files and three replays.
    ASSERT_EQ(files->size(), 6u);
    EXPECT_EQ((*files)[0].name, "M2N01.json");
    // LevelBundle hands over level and replay in turn, so in that order index 3 would be the
    // replay of M2N02. Finding M2N01's there shows the levels listed ahead of the replays.
    EXPECT_EQ((*files)[3].name, "replays/M2N01.hard.json");

    ASSERT_TRUE(BundleArchive::Unpack(file, tmp.path / "out", {}, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(tmp.path / "out" / "M2N03.json"));
    EXPECT_TRUE(std::filesystem::exists(tmp.path / "out" / "replays" / "M2N03.hard.json"));

    EXPECT_FALSE(BundleArchive::Pack({{"../M2N01.json", "{}"}}, &error));
    EXPECT_FALSE(BundleArchive::Pack({{"run.sh", "echo"}}, &error));
}

TEST(BundleArchive, RefusesWholeAnyArchiveCarryingMoreThanLevelData) {
    // The limits are set so that one case trips one of them: 1202 bytes pass the 1000 per entry,
    // two entries of 802 pass the total of 1500 while each fits, and four entries pass 3.
    BundleArchive::Limits small;
    small.maxEntryBytes = 1000;
    small.maxTotalBytes = 1500;
    small.maxEntries = 3;
    const std::string big(1200, ' ');
    const struct {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"absolute path", {{"/tmp/M2N01.json"}}},
        {"climbing path", {{"../M2N01.json"}}},
        {"climbing inside", {{"replays/../../M2N01.json"}}},
        {"dot name", {{".M2N01.json"}}},
        {"deep folder", {{"a/b/M2N01.json"}}},
        {"symbolic link", {{"M2N01.json", "", AE_IFLNK, "/etc/passwd"}}},
        {"hard link", {{"M2N01.json"}, {"M2N02.json", "", AE_IFREG, "", "/etc/passwd"}}},
        {"character device", {{"M2N01.json", "", AE_IFCHR}}},
        {"fifo", {{"M2N01.json", "", AE_IFIFO}}},
        {"folder", {{"levels/", "", AE_IFDIR}}},
        {"code", {{"libgame.so", "\x7f" "ELF"}}},
        {"script", {{"M2N01.sh", "#!/bin/sh"}}},
        {"not json", {{"M2N01.json", "#!/bin/sh\nrm -rf /"}}},
        {"declared too large", {{"M2N01.json", "{}", AE_IFREG, "", "", 5000}}},
        {"entry too large", {{"M2N01.json", "\"" + big + "\""}}},
        {"total too large", {{"M2N01.json", "\"" + std::string(800, ' ') + "\""}, {"M2N02.json", "\"" + std::string(800, ' ') + "\""}}},
        {"too many entries", {{"A.json"}, {"B.json"}, {"C.json"}, {"D.json"}}},
        {"twice", {{"M2N01.json"}, {"M2N01.json"}}},
    };
    for (const auto& c : cases) {
        bundletest::TempFolder tmp;
        const auto file = Craft(tmp.path, c.entries);
        std::string error;
        EXPECT_FALSE(BundleArchive::Unpack(file, tmp.path / "out", small, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(tmp.path / "out")) << c.what << ": nothing is left behind";
        // The absolute path case would write here if its name were followed, outside the folder
        // that is cleaned up.
        EXPECT_FALSE(std::filesystem::exists("/tmp/M2N01.json")) << c.what;
    }
    // The same limits take a small honest bundle.
    bundletest::TempFolder tmp;
    std::string error;
    // Three entries reach the limit of 3 without passing it. The folder "replays" is accepted,
    // while "levels/" above is not.
    EXPECT_TRUE(BundleArchive::Unpack(Craft(tmp.path, {{"replays", "", AE_IFDIR}, {"M2N01.json"}, {"replays/M2N01.easy.json"}}),
                                      tmp.path / "out", small, &error))
        << error;
}

TEST(BundleArchive, RefusesWhatIsNotAnArchive) {
    bundletest::TempFolder tmp;
    std::ofstream(tmp.path / "junk", std::ios::binary) << "this is not a bundle";
    std::string error;
    EXPECT_FALSE(BundleArchive::Read(tmp.path / "junk", {}, &error));
    EXPECT_FALSE(BundleArchive::Read(tmp.path / "missing", {}, &error));
}

}  // namespace
