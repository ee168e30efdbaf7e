/*
 * Lets a test publish, offer and download updates without a network. The constructor makes the
 * keys, sets up the routes, binds a port and starts the server thread; a test checks ready()
 * before it goes on. The usual order is publish_archive() and then offer(), because the manifest
 * takes the signature stored at that moment. Test and server threads share the manifest, archive,
 * signature and body, and mutex_ guards them.
 */
#pragma once

// A local update site for tests: a minisign key pair made for the run (never
// stored beyond the test's folder), a signed archive and the update manifest,
// served over HTTP on 127.0.0.1.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace vq::fw::testing {

// Returns the status of std::system, where 0 means success. The redirection is added at the end,
// so it covers a single command, not a chain of them.
inline int run_quietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// Single quotes make the shell take spaces and '$' literally; the path itself must not contain a
// single quote.
inline std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

class LocalUpdateSite {
  public:
    // How "/body" answers: these chunk sizes, with or without a content length.
    // `before_chunk` runs on the server's thread before each chunk is written and
    // may block to hold the download at that point.
    struct Body {
        // Sizes must be above zero: an empty chunk would not move the offset on, and the chunks
        // after it would not be reached.
        std::vector<std::size_t> chunks;
        // When false, the answer uses chunked transfer and the client is not told the total size.
        bool with_length = true;
        std::function<void(std::size_t index)> before_chunk;
    };

    // Everything lives under `folder`; false from ready() when minisign is missing.
    explicit LocalUpdateSite(std::filesystem::path folder) : folder_(std::move(folder)) {
        // An early return leaves ready_ false and no thread started, and the destructor copes with
        // that.
        if (run_quietly("command -v minisign") != 0) return;
        if (run_quietly("minisign -G -W -f -p " + quoted(folder_ / "key.pub") + " -s " +
                        quoted(folder_ / "key.sec")) != 0) {
            return;
        }
        // Counts requests for any route, known or not; Unhandled lets the normal routing go on.
        server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
            ++requests_;
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server_.Get("/latest.json", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            // The text is copied into the response, so the lock is not needed while it is sent.
            res.set_content(manifest_, "application/json");
        });
        server_.Get("/update.tar.gz", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(archive_, "application/gzip");
        });
        server_.Get("/body", [this](const httplib::Request&, httplib::Response& res) { serve_body(res); });
        // Binding here, before the thread starts, means that url() has the real port once the
        // constructor is done.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ready_ = true;
    }
    ~LocalUpdateSite() { stop(); }
    LocalUpdateSite(const LocalUpdateSite&) = delete;
    LocalUpdateSite& operator=(const LocalUpdateSite&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    // May be called early to take the site offline; the destructor's second call then finds no
    // thread to join. A before_chunk that still blocks must be released first, since the join
    // waits for running requests.
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    [[nodiscard]] std::string url(const std::string& route) const {
        return "http://127.0.0.1:" + std::to_string(port_) + route;
    }
    // Gives the whole key file with its comment line, not just the key line.
    [[nodiscard]] std::string public_key() const { return vq::testing::read_text_file(folder_ / "key.pub"); }
    [[nodiscard]] int requests() const { return requests_.load(); }

    // Packs the folder `tree` into a .tar.gz, signs it and serves it; answers its signature.
    std::string publish_archive(const std::filesystem::path& tree) {
        auto archive = folder_ / "update.tar.gz";
        // With -C and "." the archive holds paths relative to the tree, not the tree's own folder.
        // If either command fails, the result is empty and the archive served before stays in
        // place.
        if (run_quietly("tar -czf " + quoted(archive) + " -C " + quoted(tree) + " .") != 0 ||
            run_quietly("minisign -S -s " + quoted(folder_ / "key.sec") + " -m " + quoted(archive)) != 0) {
            return {};
        }
        // Locked only after the slow commands, so requests are not held up by them. Archive and
        // signature change under the same lock and stay a pair.
        std::lock_guard lock(mutex_);
        archive_ = vq::testing::read_text_file(archive);
        signature_ = vq::testing::read_text_file(folder_ / "update.tar.gz.minisig");
        return signature_;
    }
    // Serves other bytes than those signed.
    void replace_archive_bytes(std::string bytes) {
        // signature_ is left alone, so it no longer matches what is served.
        std::lock_guard lock(mutex_);
        archive_ = std::move(bytes);
    }
    [[nodiscard]] std::string archive_bytes() const {
        std::lock_guard lock(mutex_);
        return archive_;
    }

    // Offers `version` for the Linux key; the URL and signature default to the published archive.
    void offer(const std::string& version, std::optional<std::string> notes = std::nullopt,
               std::optional<std::string> url = std::nullopt,
               std::optional<std::string> signature = std::nullopt) {
        // The mutex is not recursive, so nothing called below may lock it; url() only reads the
        // port. It is called through this-> because the parameter hides it.
        std::lock_guard lock(mutex_);
        nlohmann::json entry = {{"url", url.value_or(this->url("/update.tar.gz"))},
                                {"signature", signature.value_or(signature_)}};
        // The doubled braces around the platform entry make it an object with one key; a single
        // pair would become an array of two.
        nlohmann::json manifest = {{"version", version},
                                   {"pub_date", "2025-01-01T00:00:00Z"},
                                   {"platforms", {{"linux-x86_64", entry}}}};
        // Without notes the key is left out of the manifest, not set to null.
        if (notes) manifest["notes"] = *notes;
        manifest_ = manifest.dump();
    }
    // The text is served as it stands, so it can also be invalid JSON.
    void set_manifest_text(std::string text) {
        std::lock_guard lock(mutex_);
        manifest_ = std::move(text);
    }
    void set_body(Body body) {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
    }

  private:
    void serve_body(httplib::Response& res) {
        // Works on a copy, so before_chunk may block without holding the mutex, and a later
        // set_body() does not alter a download under way.
        Body body;
        {
            std::lock_guard lock(mutex_);
            body = body_;
        }
        std::size_t length = 0;
        for (auto chunk : body.chunks) length += chunk;
        // Finds the chunk that starts at the given offset. With chunks of 3 and 5 bytes, offset 0
        // writes the first, offset 3 the second, and offset 8 matches none and ends the body. The
        // lambda holds its own copy of the body because the library calls it after serve_body()
        // has returned.
        auto write_chunk_at = [body](std::size_t offset, httplib::DataSink& sink) {
            std::size_t start = 0;
            for (std::size_t index = 0; index < body.chunks.size(); ++index) {
                if (start == offset) {
                    if (body.before_chunk) body.before_chunk(index);
                    std::string data(body.chunks[index], 'u');
                    return sink.write(data.data(), data.size());
                }
                start += body.chunks[index];
            }
            sink.done();
            return true;
        };
        if (body.with_length) {
            res.set_content_provider(
                length, "application/octet-stream",
                [write_chunk_at](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    return write_chunk_at(offset, sink);
                });
        } else {
            // With no length announced, the end of the body is known only through sink.done().
            res.set_chunked_content_provider("application/octet-stream",
                                             [write_chunk_at](std::size_t offset, httplib::DataSink& sink) {
                                                 return write_chunk_at(offset, sink);
                                             });
        }
    }

    std::filesystem::path folder_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    bool ready_ = false;
    // Atomic because server threads count while the test reads, without taking mutex_.
    std::atomic<int> requests_{0};
    // Mutable so that the const archive_bytes() can lock it.
    mutable std::mutex mutex_;
    // Valid JSON without any version, served until the first offer().
    std::string manifest_ = "{}";
    std::string archive_;
    // Belongs to the archive published last and is the default for offer(); empty before that.
    std::string signature_;
    Body body_;
};

}  // namespace vq::fw::testing
