# The version of the host's nlohmann-json, which the Windows cross build uses.
include(/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake)
