// Adds a certificate to the local machine's trusted root certificates, as an
// administrator would for a server of his own: processes started after this
// one trust servers that present it.
//   trustcert CERTIFICATE.der
#include "base/UniqueHandle.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct CertificateStoreTraits {
    using Type = HCERTSTORE;
    static bool IsValid(Type store) { return store != nullptr; }
    static void Close(Type store) { CertCloseStore(store, 0); }
};

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: trustcert CERTIFICATE.der\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> der{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (der.empty()) {
        std::fprintf(stderr, "no certificate in %s\n", argv[1]);
        return 1;
    }
    const UniqueResource<CertificateStoreTraits> store(
        CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, "ROOT"));
    if (!store) {
        std::fprintf(stderr, "opening the root store: error %lu\n", GetLastError());
        return 1;
    }
    if (!CertAddEncodedCertificateToStore(store.get(), X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()),
                                          CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
        std::fprintf(stderr, "adding the certificate: error %lu\n", GetLastError());
        return 1;
    }
    return 0;
}
