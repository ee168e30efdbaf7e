/*
 * Makes a fresh P-256 key and a short-lived certificate for the loopback address, signed with that
 * same key. The fields are filled in first and the signature comes last, because it covers all of
 * them. The returned struct owns both objects, and they are freed on the error paths as well.
 */
#include "self_signed_certificate.h"

#include <openssl/x509v3.h>

#include <stdexcept>

namespace vq::testing::fakes {

SelfSignedCertificate make_self_signed_certificate() {
    SelfSignedCertificate made{std::unique_ptr<X509, X509Deleter>(X509_new()),
                               std::unique_ptr<EVP_PKEY, KeyDeleter>(EVP_EC_gen("P-256"))};
    X509* certificate = made.certificate.get();
    if (certificate == nullptr || !made.key) throw std::runtime_error("could not make a test certificate");
    // Versions count from zero, so 2 means X.509 v3, which extensions require.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting an hour in the past allows for small clock differences; the end is 24 hours from
    // now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name, as in any self-signed certificate.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    // Clients match an IP address against the alternative name, so the common name alone would not
    // do.
    if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1")) {
        // The certificate takes a copy of the extension, so the original is freed here.
        X509_add_ext(certificate, san, -1);
        X509_EXTENSION_free(san);
    }
    X509_set_pubkey(certificate, made.key.get());
    if (X509_sign(certificate, made.key.get(), EVP_sha256()) == 0) throw std::runtime_error("could not sign");
    return made;
}

}  // namespace vq::testing::fakes
