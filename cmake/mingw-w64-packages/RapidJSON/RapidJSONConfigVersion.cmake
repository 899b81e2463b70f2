# The version of the host's RapidJSON, which the Windows cross build uses.
include(/usr/share/cmake/RapidJSON/RapidJSONConfigVersion.cmake)
