#include "objects/lo_file.h"

#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "common/file_io.h"
#include "common/template_folder.h"
#include "common/text.h"
#include "objects/object_types.h"

namespace vandor {

namespace fs = std::filesystem;

void loObj::encode(std::uint8_t *out) const
{
    out[0] = category;
    out[1] = subtype;
    out[2] = unk;
    putF32(out + 3, y);
    putF32(out + 7, x);
    std::memcpy(out + 11, rest.data(), rest.size());
}

loObj loObj::decode(const std::uint8_t *in)
{
    loObj obj;
    obj.category = in[0];
    obj.subtype = in[1];
    obj.unk = in[2];
    obj.y = getF32(in + 3);
    obj.x = getF32(in + 7);
    std::memcpy(obj.rest.data(), in + 11, obj.rest.size());
    return obj;
}

bool operator==(const loObj &a, const loObj &b)
{
    std::uint8_t ea[loObj::kSize];
    std::uint8_t eb[loObj::kSize];
    a.encode(ea);
    b.encode(eb);
    return std::memcmp(ea, eb, loObj::kSize) == 0;
}

Result<TLOtab> loadLoFile(const fs::path &path)
{
    Result<InputFile> file = InputFile::open(path);
    if (!file)
        return file.error();

    // Only what the count asks for is read: the header, then the objects it names.
    Result<Bytes> bytes = file->readUpTo(TLOtab::kHeaderSize);
    if (!bytes)
        return bytes.error();
    // A short header means the file has already ended: there is nothing after it to read.
    if (bytes->size() == TLOtab::kHeaderSize) {
        const std::size_t count = getU16(bytes->data() + TLOtab::kCountOffset);
        const Result<Bytes> body = file->readUpTo(count * loObj::kSize);
        if (!body)
            return body.error();
        bytes->insert(bytes->end(), body->begin(), body->end());
    }
    return decodeLoFile(*bytes);
}

TLOtab decodeLoFile(std::span<const std::uint8_t> bytes)
{
    TLOtab table;
    const std::size_t headerBytes = std::min(bytes.size(), TLOtab::kHeaderSize);
    std::copy_n(bytes.begin(), headerBytes, table.header.begin());
    // Without both count bytes the count is undefined; such a file has no objects.
    if (headerBytes < TLOtab::kCountOffset + 2) {
        table.header[TLOtab::kCountOffset] = 0;
        table.header[TLOtab::kCountOffset + 1] = 0;
    }

    // The objects the file does not hold, or holds only in part, are zero bytes from its end on.
    const std::size_t count = table.objCount();
    std::vector<std::uint8_t> body(count * loObj::kSize, 0);
    if (bytes.size() > TLOtab::kHeaderSize)
        std::copy_n(bytes.begin() + TLOtab::kHeaderSize,
                    std::min(body.size(), bytes.size() - TLOtab::kHeaderSize), body.begin());
    table.objs.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        table.objs.push_back(loObj::decode(body.data() + i * loObj::kSize));
    return table;
}

std::optional<fs::path> loFilePath(const fs::path &exeFolder, const std::optional<std::string> &templateEntry,
                                   const std::string &name)
{
    // The name comes from the list file or the user's typing: it must stay a name inside the
    // folder (joining an absolute path would replace the folder, and a zero byte would cut the
    // name short when it reaches the system).
    if (name.empty() || name.find('\0') != std::string::npos || fs::path(name).has_root_path())
        return std::nullopt;
    std::optional<fs::path> found = findNoCase(templateFolderPath(exeFolder, templateEntry), name);
    // A symbolic link that leads nowhere is no file: it is "not found" like a missing one (a link
    // that cannot be followed at all, a loop, stays an error of the read).
    std::error_code ec;
    if (found && (fs::is_directory(*found, ec) || (!fs::exists(*found, ec) && !ec)))
        return std::nullopt;
    return found;
}

std::string loListLine(std::size_t i, const loObj &obj)
{
    return realToText(static_cast<long double>(i) + 1, 2, 0) + " x:" + realToText(obj.x, 5, 0) +
           " y:" + realToText(obj.y, 5, 0) + " " + hexByte(obj.category) + " " + hexByte(obj.subtype) + " " +
           loTypeName(obj.category, obj.subtype);
}

std::vector<std::string> loListLines(const TLOtab &table)
{
    std::vector<std::string> lines;
    lines.reserve(table.objs.size());
    for (std::size_t i = 0; i < table.objs.size(); ++i)
        lines.push_back(loListLine(i, table.objs[i]));
    return lines;
}

LoLoadOutcome loadSelectedLoFile(const fs::path &exeFolder, const std::optional<std::string> &templateEntry,
                                 const std::optional<std::string> &selectedItem)
{
    LoLoadOutcome outcome;
    if (!selectedItem) {
        outcome.kind = LoLoadOutcome::Kind::NoSelection;
        return outcome;
    }
    const std::optional<fs::path> path = loFilePath(exeFolder, templateEntry, *selectedItem);
    if (!path) {
        outcome.kind = LoLoadOutcome::Kind::NotFound;
        outcome.message = "Lo file not found:" + *selectedItem;
        return outcome;
    }
    Result<TLOtab> loaded = loadLoFile(*path);
    if (!loaded) {
        outcome.kind = LoLoadOutcome::Kind::Failed;
        outcome.error = loaded.error();
        return outcome;
    }
    outcome.kind = LoLoadOutcome::Kind::Loaded;
    outcome.table = std::move(loaded).value();
    outcome.lines = loListLines(outcome.table);
    return outcome;
}

} // namespace vandor
