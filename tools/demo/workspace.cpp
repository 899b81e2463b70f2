#include "demo/workspace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/file_io.h"
#include "demo/bmp_writer.h"
#include "demo/landmark_sets.h"
#include "demo/lo_layouts.h"
#include "demo/map_picture.h"
#include "landmarks/landmark_file.h"
#include "landmarks/template_folders.h"
#include "objects/lo_file_list.h"

namespace vandor::demo {

namespace fs = std::filesystem;

namespace {

const char *const kMapComments[] = {
    "Demo: Marne and Champagne, end of 1917",   "Demo: Flanders and Artois, end of 1917",
    "Demo: Verdun and the Woevre, end of 1917", "Demo: Lorraine, Vosges and Alsace, end of 1917",
    "Demo: Island training area on the Brie",
};
const char *const kSpringComment = "Demo: Flanders after the Lys offensive, spring 1918";
const char *const kEditedCopyComment = "Demo: Marne, a modder's edited copy";

void rename(lmRec &r, const std::string &name)
{
    r.name.fill('\0');
    std::copy_n(name.begin(), std::min(name.size(), r.name.size() - 1), r.name.begin());
}

// Writes each file under a temporary name in its folder and renames it into place, so a file
// is either whole or absent. Unlike the editor's saves the data is not synced to the disk
// first: the workspace can always be generated again, and syncing 180 MB of pictures would
// make the first start of the editor slow.
Result<void> writeReplacing(const fs::path &path, const Bytes &data)
{
    const fs::path temporary = path.string() + ".lmdemo-tmp";
    {
        std::FILE *f = std::fopen(temporary.c_str(), "wb");
        if (!f)
            return Error{path.string(), systemErrorText(errno)};
        const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
        const int writeErr = errno;
        const bool closed = std::fclose(f) == 0;
        if (!written || !closed) {
            const int err = !written ? writeErr : errno;
            fs::remove(temporary);
            return Error{path.string(), systemErrorText(err)};
        }
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary);
        return Error{path.string(), ec.message()};
    }
    return {};
}

class Writer {
public:
    explicit Writer(fs::path root) : root_(std::move(root)) {}

    Result<void> bytes(const fs::path &relative, const Bytes &data)
    {
        Result<void> r = writeReplacing(root_ / relative, data);
        if (r)
            summary_.files.push_back(relative);
        return r;
    }
    // Text lines each ended by CR LF, as the editor's own text files.
    Result<void> lines(const fs::path &relative, const std::vector<std::string> &text)
    {
        Bytes data;
        for (const std::string &line : text) {
            data.insert(data.end(), line.begin(), line.end());
            data.push_back('\r');
            data.push_back('\n');
        }
        return bytes(relative, data);
    }
    // A template, encoded by the editor's own landmark file writer.
    Result<void> landmarks(const fs::path &relative, const std::vector<lmRec> &records, const char *comment)
    {
        lmT set = makeLandmarkSet(records);
        return bytes(relative, encodeLandmarkFile(set, comment));
    }
    WorkspaceSummary &summary() { return summary_; }

private:
    fs::path root_;
    WorkspaceSummary summary_;
};

Result<void> makeFolder(const fs::path &path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        return Error{path.string(), ec.message()};
    return {};
}

std::string layoutFileName(const LayoutId &id)
{
    return loFileName(id.kind, id.lotype, id.lonum);
}

} // namespace

Result<WorkspaceSummary> generateWorkspace(const fs::path &programFolder)
{
    const fs::path defaults = kDefaultTemplateFolder;
    const fs::path spring = kSpringTemplateFolder;
    const fs::path edited = kEditedCopyFolder;
    for (const fs::path &folder :
         {programFolder, programFolder / defaults, programFolder / spring, programFolder / edited})
        if (Result<void> r = makeFolder(folder); !r)
            return r.error();
    Writer out(programFolder);

    // Map pictures, and the templates that go with them.
    const FrontLine front1917 = FrontLine::endOf1917();
    const FrontLine island = FrontLine::islandExercise();
    std::vector<std::vector<lmRec>> landmarkSets;
    for (int map = 0; map < kMapCount; ++map) {
        const MapPlan plan = planMap(map, map == kIslandMap ? island : front1917);
        if (Result<void> r = out.bytes(mapPictureName(map), encodeBmp24(drawMapPicture(plan))); !r)
            return r.error();
        Result<std::vector<lmRec>> landmarks = buildLandmarks(plan);
        if (!landmarks)
            return landmarks.error();
        Result<std::vector<lmRec>> brigades = buildBrigades(plan);
        if (!brigades)
            return brigades.error();
        const fs::path brigadeFile = defaults / ("brigade" + std::to_string(map) + ".mbf");
        if (Result<void> r = out.landmarks(brigadeFile, *brigades, kMapComments[map]); !r)
            return r.error();
        out.summary().brigadeCounts.push_back(brigades->size());
        out.summary().landmarkCounts.push_back(landmarks->size());
        landmarkSets.push_back(std::move(*landmarks));
    }

    // LO files: every layout in LMdefault; the landmark layouts again in Spring1918, which is a
    // template folder of its own and is read without LMdefault.
    std::vector<std::string> listed;
    for (const LayoutId &id : allLayouts()) {
        const Bytes file = encodeLoFile(layoutObjects(id));
        const std::string name = layoutFileName(id);
        if (Result<void> r = out.bytes(defaults / name, file); !r)
            return r.error();
        if (id.kind == LandmarkKind::Landmarks)
            if (Result<void> r = out.bytes(spring / name, file); !r)
                return r.error();
        listed.push_back(name);
    }
    std::sort(listed.begin(), listed.end());
    if (Result<void> r = out.lines(std::string(kLoFileListName), listed); !r)
        return r.error();

    // Flanders in spring 1918: the same ground, the sides taken from the new front.
    {
        const MapPlan plan = planMap(1, FrontLine::spring1918());
        Result<std::vector<lmRec>> landmarks = buildLandmarks(plan);
        if (!landmarks)
            return landmarks.error();
        if (Result<void> r = out.landmarks(spring / "lndmrks1.mlf", *landmarks, kSpringComment); !r)
            return r.error();
    }

    // The Marne set as a modder sent it back.
    if (Result<void> r =
            out.landmarks(edited / "lndmrks0.mlf", editedCopy(landmarkSets[0]), kEditedCopyComment);
        !r)
        return r.error();

    // The landmark templates last, Marne's at the very end: when it is there, all is there.
    for (int map = kMapCount - 1; map >= 0; --map) {
        const fs::path file = defaults / ("lndmrks" + std::to_string(map) + ".mlf");
        if (Result<void> r =
                out.landmarks(file, landmarkSets[static_cast<std::size_t>(map)], kMapComments[map]);
            !r)
            return r.error();
    }
    return std::move(out.summary());
}

std::vector<lmRec> editedCopy(std::vector<lmRec> records)
{
    if (records.size() < 8)
        return records;
    records[1].ncord += 0.05f;
    records[1].ecord -= 0.08f;
    records[4].ncord -= 0.1f;
    rename(records[2], records[2].nameText() + " (rebuilt)");
    rename(records[7], "Ferme " + records[7].nameText());
    records[3].side = records[3].side == 0 ? 1 : 0;
    records[5].ncord = -records[5].ncord;
    records[5].ecord = -records[5].ecord;
    lmRec added = records[0];
    added.id = static_cast<std::uint16_t>(records.size() + 1);
    added.ncord -= 0.04f;
    added.ecord += 0.06f;
    rename(added, "Forward airfield");
    records.push_back(added);
    return records;
}

} // namespace vandor::demo
