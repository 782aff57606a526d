/*
 * Turns a key file into public keys: the file is opened through the link checks of its own folder,
 * read as a stream from that same handle, and parsed as PEM text, whose refusal becomes the
 * exception.
 */
#include "win32/P256PublicKeyFile.h"

#include "base/PemBlock.h"
#include "base/PlatformError.h"
#include "win32/FolderContainment.h"
#include "win32/HandleInputBuffer.h"

#include <istream>

std::vector<P256PublicKey> ReadP256PublicKeyFile(const std::string& fileName)
{
    // C:\keys\a.pem gives the folder C:\keys; a path with forward slashes only is refused.
    const std::size_t slash = fileName.rfind('\\');
    if (slash == std::string::npos)
        throw PlatformError("the key file " + fileName + " has no folder");
    UniqueHandle file = FolderContainment(fileName.substr(0, slash)).OpenToRead(fileName);
    if (!file)
        throw PlatformError("the key file " + fileName + " cannot be opened, error " + std::to_string(GetLastError()));
    HandleInputBuffer buffer(std::move(file));
    std::istream in(&buffer);
    // One byte beyond the bound tells a text that is too long.
    std::string text(kMaxPemText + 1, '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    // A shorter file sets the stream's fail state, as expected here; gcount tells how much
    // arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::vector<P256PublicKey> keys;
    const std::string refusal = ReadP256PublicKeysPem(text, keys);
    if (!refusal.empty())
        throw PlatformError("the key file " + fileName + " holds no P-256 public key: " + refusal);
    return keys;
}
