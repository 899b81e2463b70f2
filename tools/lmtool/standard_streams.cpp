/*
 * Lets commands treat "-" and a file path alike when they read or write. Input comes either from a
 * whole-file read or from a bounded loop over stdin, and landmark input is decoded on top of that.
 * Every failure leaves as a std::runtime_error, so callers need not inspect a Result.
 */
#include "standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "common/text.h"

namespace vandor::lmtool {

std::string inputName(const std::string &arg)
{
    return isStandardStream(arg) ? std::string("standard input") : arg;
}

Bytes readInput(const std::string &arg)
{
    if (!isStandardStream(arg)) {
        Result<Bytes> bytes = readWholeFile(pathFromText(arg));
        if (!bytes)
            throw std::runtime_error(bytes.error().message());
        return std::move(bytes).value();
    }
    // Read a block at a time, so that memory follows what arrives; one byte past the limit is
    // enough to know that the input is too long.
    Bytes bytes;
    constexpr std::size_t kBlock = 1 << 16;
    while (true) {
        const std::size_t at = bytes.size();
        // At the top of the loop `at` never exceeds the limit, so the subtraction cannot wrap and
        // at least one byte is requested. At exactly the limit the request is 1 byte: end of input
        // accepts the data, one more byte refuses it.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, kStandardInputLimit + 1 - at));
        bytes.resize(at + want);
        const std::size_t got = std::fread(bytes.data() + at, 1, want, stdin);
        bytes.resize(at + got);
        // fread returns less than asked only at the end of input or on an error, and ferror tells
        // the two apart.
        if (got < want) {
            if (std::ferror(stdin))
                throw std::runtime_error(std::string("standard input: ") + std::strerror(errno));
            break;
        }
        if (bytes.size() > kStandardInputLimit)
            throw std::runtime_error("standard input: longer than " +
                                     std::to_string(kStandardInputLimit >> 20) + " MiB");
    }
    return bytes;
}

LoadedLandmarks readLandmarkInput(const std::string &arg)
{
    Result<LoadedLandmarks> loaded = isStandardStream(arg)
                                         ? decodeLandmarkFile(readInput(arg), inputName(arg))
                                         : loadLandmarkFile(pathFromText(arg));
    if (!loaded)
        throw std::runtime_error(loaded.error().message());
    return std::move(loaded).value();
}

void writeOutput(const std::string &arg, std::span<const std::uint8_t> bytes)
{
    if (!isStandardStream(arg)) {
        const Result<void> written = writeFileAtomically(pathFromText(arg), bytes);
        if (!written)
            throw std::runtime_error(written.error().message());
        return;
    }
    // Flushed at once because fwrite may only fill the buffer, and a failed write has to be thrown
    // from here.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw std::runtime_error(std::string("standard output: ") + std::strerror(errno));
}

} // namespace vandor::lmtool
