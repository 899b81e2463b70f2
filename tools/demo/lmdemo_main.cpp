// lmdemo OUTDIR: writes the demo workspace (map pictures, templates, LO files) into OUTDIR,
// the folder of the editor program.
#include <cstdio>

#include "common/file_io.h"
#include "demo/workspace.h"
#include "geometry/calibration.h"

// Exits with 2 on wrong usage, 1 when generating fails and 0 on success, so scripts can tell the
// cases apart. Messages about failures go to stderr, the summary to stdout.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: lmdemo OUTDIR\n"
                             "writes the demo workspace (map pictures, LMdefault and Spring1918 templates,\n"
                             "LO files, lofile-list.txt) into OUTDIR, the folder of the editor program\n");
        return 2;
    }
    // Called before generateWorkspace, because the setting has to be in place when the files are
    // written.
    vandor::ignoreFileSizeSignal();
    const auto result = vandor::demo::generateWorkspace(argv[1]);
    if (!result) {
        std::fprintf(stderr, "lmdemo: %s\n", result.error().message().c_str());
        return 1;
    }
    const auto &summary = *result;
    std::printf("lmdemo: wrote %zu files into %s\n", summary.files.size(), argv[1]);
    // Both count arrays are indexed by map number, so they need kMapCount elements each.
    for (int map = 0; map < vandor::kMapCount; ++map)
        std::printf("  map %d: %zu landmarks, %zu brigades\n", map,
                    summary.landmarkCounts[static_cast<std::size_t>(map)],
                    summary.brigadeCounts[static_cast<std::size_t>(map)]);
    return 0;
}
