// Turns the built front end into a C++ source that links every file into the
// executable, Brotli-compressed. Compressed blobs are cached by content hash in
// the output folder, so a rebuild only recompresses files that changed.
//
// usage: vq_embed_assets <input-dir> <output.cpp> <cache-dir> [--quality N] [--namespace ns]

#include <brotli/encode.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string url_path;
    std::string original;
    std::string compressed;
    std::string sha256_base64;
    std::string sha256_hex;
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

bool write_file_if_changed(const fs::path& path, const std::string& content) {
    if (fs::exists(path) && read_file(path) == content) return true;
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) return false;
    }
    fs::rename(tmp, path);
    return true;
}

void sha256(const std::string& data, std::string& base64, std::string& hex) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
    unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int length = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
    base64.assign(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length));
    static const char* digits = "0123456789abcdef";
    hex.clear();
    for (unsigned char byte : digest) {
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0xF]);
    }
}

std::string compress(const std::string& data, int quality) {
    std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
    if (size == 0) size = data.size() + 1024;
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                               reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("brotli compression failed");
    }
    out.resize(size);
    return out;
}

// Brotli at the top quality runs at about a megabyte a second, so a clean build
// compresses the front end on every core, largest files first so that no core is
// left with a big file at the end. Only the compression is shared out: the cache
// is written afterwards from one thread, as two files may hold the same bytes.
void compress_all(std::vector<Entry*>& pending, int quality) {
    std::sort(pending.begin(), pending.end(),
              [](const Entry* a, const Entry* b) { return a->original.size() > b->original.size(); });
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (std::size_t i = next++; i < pending.size() && !failed; i = next++) {
            try {
                pending[i]->compressed = compress(pending[i]->original, quality);
            } catch (...) {
                failed = true;
            }
        }
    };
    std::size_t count = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, pending.size() + 1);
    std::vector<std::thread> workers;
    for (std::size_t i = 1; i < count; ++i) workers.emplace_back(work);
    work();
    for (auto& worker : workers) worker.join();
    if (failed) throw std::runtime_error("brotli compression failed");
}

std::string cpp_string_literal(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: vq_embed_assets <input-dir> <output.cpp> <cache-dir> [--quality N] [--function name]\n";
        return 2;
    }
    fs::path input = argv[1];
    fs::path output = argv[2];
    fs::path cache = argv[3];
    int quality = 11;
    std::string function_name = "vq_embedded_assets";
    for (int i = 4; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--quality") quality = std::stoi(argv[i + 1]);
        if (flag == "--function") function_name = argv[i + 1];
    }

    try {
        fs::create_directories(cache);
        std::vector<Entry> entries;
        if (fs::is_directory(input)) {
            for (const auto& item : fs::recursive_directory_iterator(input)) {
                if (!item.is_regular_file()) continue;
                Entry entry;
                entry.url_path = "/" + fs::relative(item.path(), input).generic_string();
                entry.original = read_file(item.path());
                sha256(entry.original, entry.sha256_base64, entry.sha256_hex);
                entries.push_back(std::move(entry));
            }
        }
        auto cached_path = [&](const Entry& entry) {
            return cache / (entry.sha256_hex + ".q" + std::to_string(quality) + ".br");
        };
        std::vector<Entry*> pending;
        for (auto& entry : entries) {
            if (fs::exists(cached_path(entry)))
                entry.compressed = read_file(cached_path(entry));
            else
                pending.push_back(&entry);
        }
        compress_all(pending, quality);
        for (const Entry* entry : pending) write_file_if_changed(cached_path(*entry), entry->compressed);
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.url_path < b.url_path; });

        // The blob goes through .incbin: far faster to compile than a byte array.
        std::string blob;
        std::vector<std::size_t> offsets;
        for (const auto& entry : entries) {
            offsets.push_back(blob.size());
            blob += entry.compressed;
        }
        fs::path blob_path = output;
        blob_path.replace_extension(".bin");
        write_file_if_changed(blob_path, blob);

        std::ostringstream src;
        src << "// Generated by vq_embed_assets. Do not edit.\n"
            << "#include \"framework/assets/embedded_asset.h\"\n\n"
            << "#include <array>\n#include <cstdint>\n\n"
            << "__asm__(\".section .rodata\\n\"\n"
            << "        \".balign 16\\n\"\n"
            << "        \".global " << function_name << "_blob\\n\"\n"
            << "        \"" << function_name << "_blob:\\n\"\n"
            << "        \".incbin \\\"" << fs::absolute(blob_path).generic_string() << "\\\"\\n\"\n"
            << "        \".byte 0\\n\"\n"
            << "        \".previous\\n\");\n\n"
            << "extern \"C\" const std::uint8_t " << function_name << "_blob[];\n\n"
            << "namespace {\n"
            << "const std::array<vq::fw::EmbeddedAsset, " << entries.size() << "> kAssets{{\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto& entry = entries[i];
            src << "    {" << cpp_string_literal(entry.url_path) << ", {" << function_name << "_blob + " << offsets[i]
                << ", " << entry.compressed.size() << "}, " << entry.original.size() << ", "
                << cpp_string_literal(entry.sha256_base64) << "},\n";
        }
        src << "}};\n}  // namespace\n\n"
            << "vq::fw::AssetTable " << function_name << "() { return vq::fw::AssetTable(kAssets); }\n";
        if (!write_file_if_changed(output, src.str())) {
            std::cerr << "vq_embed_assets: cannot write " << output << "\n";
            return 1;
        }
        std::cout << "embedded " << entries.size() << " assets (" << blob.size() << " compressed bytes)\n";
    } catch (const std::exception& error) {
        std::cerr << "vq_embed_assets: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
