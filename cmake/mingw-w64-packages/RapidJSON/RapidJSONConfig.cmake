# RapidJSON for the Windows cross build: the host's headers (it is header-only), seen through a
# folder that holds nothing else, so that the host's /usr/include never comes before the MinGW
# headers.
set(_vandor_rapidjson_include ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_vandor_rapidjson_include})
if(NOT EXISTS ${_vandor_rapidjson_include}/rapidjson)
  file(CREATE_LINK /usr/include/rapidjson ${_vandor_rapidjson_include}/rapidjson SYMBOLIC)
endif()
set(RAPIDJSON_INCLUDE_DIRS ${_vandor_rapidjson_include})
set(RapidJSON_FOUND TRUE)
