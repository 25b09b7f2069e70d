// bundletool: packs level files and their proof replays into downloadable bundles, checks and lists them,
// and serves a folder of bundles over plain HTTP on this machine for trying the download by hand.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>
#include <httplib.h>

#include "engine/core/Log.h"
#include "engine/platform/BundleArchive.h"
#include "engine/platform/BundleManifest.h"
#include "engine/platform/BundleService.h"
#include "engine/platform/MemoryBundleTransport.h"
#include "frontend/BundleSettings.h"
#include "level/LevelLoader.h"

namespace fs = std::filesystem;

namespace {

// Errors go to stderr so that stdout carries only results, and the returned 1 lets a command end
// with "return Fail(...)".
int Fail(const std::string& message) {
    std::cerr << "bundletool: " << message << '\n';
    return 1;
}

// Nothing means the file couldn't be opened; an empty file gives an empty string instead. Binary
// mode keeps the bytes exact, since Pack takes a bundle's size and digest from what was read here.
std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool WriteFile(const fs::path& file, const std::string& bytes) {
    // The suffix goes on a copy of the whole name ("manifest.json" becomes "manifest.json.tmp"),
    // so the temporary lies in the same folder and the rename needn't cross file systems.
    const fs::path temporary = fs::path(file) += ".tmp";
    {
        // The inner block ends the stream's life, which flushes and closes the file before it is
        // renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    // Readers of the final name meet the old file or the new one, not one half written. With an
    // error code a failed rename gives false rather than an exception.
    fs::rename(temporary, file, ec);
    return !ec;
}

// Pack and Verify both find their folder through this, so they agree on the layout: "srv" and "7"
// give "srv/vok/7".
fs::path VersionFolder(const fs::path& out, const std::string& version) { return out / "vok" / version; }

// With no manifest in the folder yet, this gives an empty one of the asked version, which is how
// the first pack into a new folder starts.
engine::BundleManifest ReadManifest(const fs::path& folder, const std::string& version, std::string* error) {
    engine::BundleManifest manifest;
    manifest.version = version;
    if (auto text = ReadFile(folder / "manifest.json")) {
        if (auto read = engine::BundleManifest::Parse(*text, error)) manifest = *read;
    }
    return manifest;
}

// Each level file with the proof replays beside it ("replays/CODE.*.json").
int Pack(const fs::path& out, const std::string& name, const std::string& version,
         const std::vector<std::string>& levels) {
    // Checked before any level is read, because the name becomes a file name inside the version
    // folder.
    if (!engine::BundleManifest::ValidName(name)) return Fail("--name: letters, digits, '_' or '-' only");
    std::vector<engine::BundleArchive::File> files;
    for (const std::string& file : levels) {
        std::string error;
        auto level = LevelLoader::Load(file, &error);
        if (!level) return Fail(error);
        const fs::path path(file);
        // A file "AB.json" must hold the code "AB": the replays below are looked up by the code,
        // so it has to agree with the name people see.
        if (level->code != path.stem().string())
            return Fail(file + ": code: expected \"" + path.stem().string() + "\", the file's name");
        // Only the file name is kept, so levels lie at the top of the archive and replays under
        // "replays/". Verify relies on this, as it looks for levels at the top only.
        files.push_back({path.filename().string(), *ReadFile(path)});
        std::error_code ec;
        std::vector<fs::path> replays;
        // The error code makes a missing "replays" folder an empty listing, so a level without
        // replays still packs.
        for (const auto& entry : fs::directory_iterator(path.parent_path() / "replays", ec)) {
            const std::string replay = entry.path().filename().string();
            // The dot ends the code: for level "AB", "AB.run.json" matches but "ABC.run.json"
            // doesn't.
            if (replay.rfind(level->code + ".", 0) == 0 && entry.path().extension() == ".json")
                replays.push_back(entry.path());
        }
        for (const auto& replay : replays) files.push_back({"replays/" + replay.filename().string(), *ReadFile(replay)});
    }
    std::string error;
    auto bytes = engine::BundleArchive::Pack(std::move(files), &error);
    if (!bytes) return Fail(error);
    const fs::path folder = VersionFolder(out, version);
    std::error_code ec;
    fs::create_directories(folder, ec);
    engine::BundleManifest manifest = ReadManifest(folder, version, &error);
    // A manifest that was read carries the version written in it. When that differs from the
    // folder's, its entries are dropped and the list starts again.
    if (manifest.version != version) manifest = {version, {}};
    engine::BundleManifest::Entry entry{name, bytes->size(), engine::BundleArchive::Sha256(*bytes), {}};
    entry.hash = entry.sha256.substr(0, 32);
    // The bundle is written before the manifest, so a failure here leaves the manifest as it was
    // and it never announces a bundle that wasn't written.
    if (!WriteFile(folder / name, *bytes)) return Fail("couldn't write " + (folder / name).string());
    manifest.Put(entry);
    if (!WriteFile(folder / "manifest.json", manifest.Dump())) return Fail("couldn't write the manifest");
    std::cout << name << ": " << levels.size() << " levels, " << entry.size << " bytes, sha-256 " << entry.sha256
              << '\n';
    return 0;
}

// Every bundle the manifest lists: its size and digest, its entries, and every level in it.
int Verify(const fs::path& out, const std::string& version) {
    const fs::path folder = VersionFolder(out, version);
    // Read directly rather than through ReadManifest, whose empty manifest for a missing file
    // would pass here as nothing to check.
    auto text = ReadFile(folder / "manifest.json");
    if (!text) return Fail("no manifest at " + (folder / "manifest.json").string());
    std::string error;
    auto manifest = engine::BundleManifest::Parse(*text, &error);
    if (!manifest) return Fail(error);
    // The process id keeps two checks running at once out of each other's unpacked files.
    const fs::path scratch = fs::temp_directory_path() / ("bundletool-" + std::to_string(::getpid()));
    engine::BundleService::Options options;
    options.cacheFolder = scratch;
    options.contentVersion = version;
    // Install below is handed each bundle as a file on disk, so an empty in-memory transport is
    // enough.
    engine::BundleService service(std::make_unique<engine::MemoryBundleTransport>(), options);
    int failures = 0;
    for (const auto& entry : manifest->bundles) {
        // A bundle that fails is counted and skipped, so one run reports on all the others too.
        if (!service.Install(folder / entry.name, entry, &error)) {
            std::cerr << "bundletool: " << error << '\n';
            ++failures;
            continue;
        }
        int levels = 0;
        for (const auto& file : fs::directory_iterator(service.CachedFolder(entry.name))) {
            // "bundle.json" sits beside the levels but isn't one; replays lie a folder deeper,
            // which this listing doesn't enter.
            if (file.path().extension() != ".json" || file.path().filename() == "bundle.json") continue;
            if (!LevelLoader::Load(file.path(), &error)) {
                std::cerr << "bundletool: " << entry.name << ": " << error << '\n';
                ++failures;
            }
            ++levels;
        }
        std::cout << entry.name << ": ok, " << levels << " levels\n";
    }
    std::error_code ec;
    // A scratch folder that can't be removed doesn't change the result of the check.
    fs::remove_all(scratch, ec);
    return failures == 0 ? 0 : 1;
}

// One entry a line, its name and its size in bytes with a tab between, easy to cut apart in a
// shell.
int List(const fs::path& bundle) {
    std::string error;
    auto files = engine::BundleArchive::Read(bundle, {}, &error);
    if (!files) return Fail(error);
    for (const auto& f : *files) std::cout << f.name << '\t' << f.bytes.size() << '\n';
    return 0;
}

// Blocks until the server stops. The port is bound before the address is printed, so the line
// shows the real one even for port 0.
int Serve(const fs::path& folder, int port) {
    httplib::Server server;
    if (!server.set_mount_point("/", folder.string())) return Fail(folder.string() + ": not a folder");
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::cout << req.method << ' ' << req.path << ' ' << res.status << std::endl;
    });
    // Port 0: any free port (the line below says which).
    if (port == 0) port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
    // Both ways of binding give a negative port on failure, so this one test covers them.
    if (port <= 0) return Fail("couldn't listen on 127.0.0.1");
    std::cout << "Serving " << folder.string() << " at http://127.0.0.1:" << port
              << " (put {\"baseAddress\": \"http://127.0.0.1:" << port << "\"} in the data folder's "
              << BundleSettings::kSettingsFile << ")" << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs, checks, lists and serves downloadable level bundles.", "bundletool"};
    // Exactly one subcommand must be given, so once the other three are ruled out at the end of
    // main, "serve" is what remains.
    app.require_subcommand(1);
    std::string version = BundleSettings::kContentVersion;
    // This option belongs to the program, not to a subcommand, so it goes before it: "bundletool
    // --content-version 7 verify DIR".
    app.add_option("--content-version", version, "content version (default " + version + ")");

    // The options write into these variables during the parse, so they must live in main until it
    // is over.
    std::string out, name;
    std::vector<std::string> levels;
    auto* pack = app.add_subcommand("pack", "pack level files (and their proof replays) into DIR/vok/VERSION/NAME, "
                                            "and enter it in that folder's manifest.json");
    pack->add_option("--out", out, "the server folder")->required();
    pack->add_option("--name", name, "the bundle's name (scenesm2m3, scenesm4m5)")->required();
    pack->add_option("levels", levels, "level files");

    // Shared by "verify" and "serve", which can't both run in one call.
    std::string folder;
    auto* verify = app.add_subcommand("verify", "check every bundle of DIR/vok/VERSION against its manifest");
    verify->add_option("dir", folder, "the server folder")->required();

    std::string bundle;
    auto* list = app.add_subcommand("list", "list the files of one bundle");
    list->add_option("bundle", bundle, "a bundle file")->required();

    int port = 8622;
    auto* serve = app.add_subcommand("serve", "serve DIR over http on 127.0.0.1 (for trying downloads by hand)");
    serve->add_option("dir", folder, "the server folder")->required();
    serve->add_option("--port", port, "the port (0: any free one)")->check(CLI::Range(0, 65535));

    // The macro returns from main on a bad command line, and also after printing --help.
    CLI11_PARSE(app, argc, argv);
    engine::Log::SetQuiet(true);
    if (*pack) return Pack(out, name, version, levels);
    if (*verify) return Verify(folder, version);
    if (*list) return List(bundle);
    return Serve(folder, port);
}
