# nlohmann-json for the Windows cross build: the host's headers, seen through a folder that holds
# nothing else, so that the host's /usr/include never comes before the MinGW headers.
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_vandor_json_include ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${_vandor_json_include})
  if(NOT EXISTS ${_vandor_json_include}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${_vandor_json_include}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
                        INTERFACE_INCLUDE_DIRECTORIES ${_vandor_json_include})
endif()
set(nlohmann_json_FOUND TRUE)
