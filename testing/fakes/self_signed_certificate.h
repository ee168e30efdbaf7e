#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace vq::testing::fakes {

struct X509Deleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// A P-256 key and a certificate for 127.0.0.1 signed with it, made at test time.
struct SelfSignedCertificate {
    std::unique_ptr<X509, X509Deleter> certificate;
    std::unique_ptr<EVP_PKEY, KeyDeleter> key;
};

[[nodiscard]] SelfSignedCertificate make_self_signed_certificate();

}  // namespace vq::testing::fakes
