#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/BundleArchive.h"
#include "engine/platform/BundleManifest.h"
#include "engine/platform/BundleService.h"

namespace bundletest {

// A fresh folder per case, removed after it.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        std::random_device r;
        path = std::filesystem::temp_directory_path() / ("bundles-test-" + std::to_string(r()) + std::to_string(r()));
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A bundle of n small levels with a proof replay each (the level text need not be a playable level here).
inline std::string LevelBundle(int levels, const std::string& tag = "a") {
    std::vector<engine::BundleArchive::File> files;
    // Digits that do not compress, so that the bundle is about as large as real levels make it.
    std::minstd_rand noise(static_cast<unsigned>(levels));
    for (int i = 1; i <= levels; ++i) {
        std::string pad(4000, '0');
        for (char& c : pad) c = static_cast<char>('0' + noise() % 10);
        const std::string code = "M2N0" + std::to_string(i);
        files.push_back({code + ".json", "{\"code\": \"" + code + "\", \"tag\": \"" + tag + "\", \"pad\": \"" +
                                             pad + "\"}"});
        files.push_back({"replays/" + code + ".hard.json", "{\"fps\": 50, \"events\": []}"});
    }
    return *engine::BundleArchive::Pack(files, nullptr);
}

inline engine::BundleManifest::Entry EntryOf(const std::string& name, const std::string& bytes) {
    const std::string sha = engine::BundleArchive::Sha256(bytes);
    return {name, bytes.size(), sha, sha.substr(0, 32)};
}

inline std::string ManifestOf(const std::vector<engine::BundleManifest::Entry>& entries,
                              const std::string& version = "622") {
    engine::BundleManifest m{version, entries};
    return m.Dump();
}

// Polls as a frame loop would, until the service settles or the deadline passes; answers the polls.
inline int Settle(engine::BundleService& service, double seconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int polls = 0;
    while (service.GetState() == engine::BundleService::State::Working && std::chrono::steady_clock::now() < until) {
        service.Poll();
        ++polls;
        if (service.GetState() == engine::BundleService::State::Working)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
}

inline bool InitAndLoad(engine::BundleService& service, const std::string& bundle) {
    if (!service.BeginInit()) return false;
    Settle(service);
    if (service.GetState() != engine::BundleService::State::Ready) return false;
    if (!service.BeginLoad(bundle)) return false;
    Settle(service);
    return service.GetState() == engine::BundleService::State::Ready;
}

}  // namespace bundletest
