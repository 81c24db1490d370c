# FindMbedTLS
# Mbed TLS's crypto library: headers, library and static archive of one and
# the same version. Defines MbedTLS::mbedcrypto (shared where there is one),
# MbedTLS::mbedcrypto_static (the archive, when present) and MbedTLS_VERSION.
#
# Where they come from, first match wins:
#   1. named: MbedTLS_INCLUDE_DIR and MbedTLS_CRYPTO_LIBRARY (shared or
#      static); the archive, unless MbedTLS_CRYPTO_STATIC_LIBRARY names it,
#      only from the named library's folder;
#   2. Mbed TLS 3's own CMake package (MbedTLSConfig.cmake), under
#      MbedTLS_ROOT or CMAKE_PREFIX_PATH first;
#   3. a search under MbedTLS_ROOT, then the system (Debian's 2.28 ships no
#      CMake package).
# The version in the headers is then compared with the one each library
# reports, and a mismatch stops the configure naming both.
include(FindPackageHandleStandardArgs)

# Reads MBEDTLS_VERSION_NUMBER and MBEDTLS_VERSION_STRING from the headers
# under INCLUDE_DIR (build_info.h in 3.x, version.h in 2.x).
function(_mbedtls_header_version include_dir number_var string_var)
  set(header "${include_dir}/mbedtls/build_info.h")
  if(NOT EXISTS "${header}")
    set(header "${include_dir}/mbedtls/version.h")
  endif()
  file(STRINGS "${header}" lines REGEX "^#define[ \t]+MBEDTLS_VERSION_(NUMBER|STRING)[ \t]")
  string(REGEX MATCH "MBEDTLS_VERSION_NUMBER[ \t]+(0x[0-9A-Fa-f]+)" _ "${lines}")
  set(${number_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  string(REGEX MATCH "MBEDTLS_VERSION_STRING[ \t]+\"([0-9.]+)\"" _ "${lines}")
  set(${string_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The version LIBRARY itself reports: mbedtls_version_get_number() run
# against INCLUDE_DIR; in a cross build without an emulator, the version
# string the library carries. Empty when neither tells.
function(_mbedtls_library_version library include_dir out_var)
  set(${out_var} "" PARENT_SCOPE)
  if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
    set(dir "${CMAKE_BINARY_DIR}/CMakeFiles/FindMbedTLS")
    file(WRITE "${dir}/version.c" [=[
#include <stdio.h>
#include <mbedtls/version.h>
int main(void) { printf("MBEDTLS_LIBRARY_VERSION=0x%08X\n", mbedtls_version_get_number()); return 0; }
]=])
    try_run(run_result compile_result "${dir}/build" "${dir}/version.c"
      CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${include_dir}"
      LINK_LIBRARIES "${library}"
      COMPILE_OUTPUT_VARIABLE compile_output
      RUN_OUTPUT_VARIABLE run_output)
    unset(run_result CACHE)
    unset(compile_result CACHE)
    if(run_output MATCHES "MBEDTLS_LIBRARY_VERSION=(0x[0-9A-F]+)")
      set(${out_var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
      return()
    endif()
    message(FATAL_ERROR "FindMbedTLS: cannot call mbedtls_version_get_number() from ${library} "
                        "with the headers in ${include_dir}:\n${compile_output}${run_output}")
  endif()
  file(STRINGS "${library}" found REGEX "[Mm]bed TLS [0-9]+\\.[0-9]+\\.[0-9]+" LIMIT_COUNT 1)
  if(found MATCHES "[Mm]bed TLS ([0-9]+)\\.([0-9]+)\\.([0-9]+)")
    math(EXPR number "(${CMAKE_MATCH_1} << 24) | (${CMAKE_MATCH_2} << 16) | (${CMAKE_MATCH_3} << 8)"
         OUTPUT_FORMAT HEXADECIMAL)
    set(${out_var} "${number}" PARENT_SCOPE)
  endif()
endfunction()

function(_mbedtls_version_text number out_var)
  math(EXPR major "(${number} >> 24) & 255")
  math(EXPR minor "(${number} >> 16) & 255")
  math(EXPR patch "(${number} >> 8) & 255")
  set(${out_var} "${major}.${minor}.${patch}" PARENT_SCOPE)
endfunction()

set(_mbedtls_named OFF)
if(MbedTLS_INCLUDE_DIR OR MbedTLS_CRYPTO_LIBRARY)
  set(_mbedtls_named ON)
endif()

if(NOT _mbedtls_named AND NOT TARGET MbedTLS::mbedcrypto)
  find_package(MbedTLS 3 CONFIG QUIET NO_CMAKE_PACKAGE_REGISTRY NO_CMAKE_SYSTEM_PACKAGE_REGISTRY)
endif()

if(TARGET MbedTLS::mbedcrypto AND MbedTLS_CONFIG)
  # Mbed TLS's own package: take its libraries and headers as they are.
  get_target_property(MbedTLS_INCLUDE_DIR MbedTLS::mbedcrypto INTERFACE_INCLUDE_DIRECTORIES)
  list(GET MbedTLS_INCLUDE_DIR 0 MbedTLS_INCLUDE_DIR)
  get_target_property(MbedTLS_CRYPTO_LIBRARY MbedTLS::mbedcrypto LOCATION)
  if(TARGET MbedTLS::mbedcrypto_static)
    get_target_property(MbedTLS_CRYPTO_STATIC_LIBRARY MbedTLS::mbedcrypto_static LOCATION)
  else()
    get_target_property(_mbedtls_type MbedTLS::mbedcrypto TYPE)
    if(_mbedtls_type STREQUAL "STATIC_LIBRARY")
      set(MbedTLS_CRYPTO_STATIC_LIBRARY "${MbedTLS_CRYPTO_LIBRARY}")
    endif()
  endif()
  set(_mbedtls_source "the CMake package in ${MbedTLS_DIR}")
else()
  find_path(MbedTLS_INCLUDE_DIR NAMES mbedtls/version.h)
  find_library(MbedTLS_CRYPTO_LIBRARY NAMES mbedcrypto)
  # The archive beside the library in use, never one from elsewhere: a
  # change of library drops an archive found for the previous one.
  if(MbedTLS_CRYPTO_LIBRARY)
    get_filename_component(_mbedtls_library_dir "${MbedTLS_CRYPTO_LIBRARY}" DIRECTORY)
    if(DEFINED _MbedTLS_STATIC_FOUND_BESIDE AND
       NOT _MbedTLS_STATIC_FOUND_BESIDE STREQUAL _mbedtls_library_dir)
      unset(MbedTLS_CRYPTO_STATIC_LIBRARY CACHE)
    endif()
    find_library(MbedTLS_CRYPTO_STATIC_LIBRARY NAMES libmbedcrypto.a
      PATHS "${_mbedtls_library_dir}" NO_DEFAULT_PATH)
    set(_MbedTLS_STATIC_FOUND_BESIDE "${_mbedtls_library_dir}" CACHE INTERNAL
        "Folder of the library MbedTLS_CRYPTO_STATIC_LIBRARY was looked for beside")
  endif()
  set(_mbedtls_source "MbedTLS_INCLUDE_DIR and MbedTLS_CRYPTO_LIBRARY")
endif()

if(MbedTLS_INCLUDE_DIR AND MbedTLS_CRYPTO_LIBRARY)
  _mbedtls_header_version("${MbedTLS_INCLUDE_DIR}" _mbedtls_header_number MbedTLS_VERSION)
  set(_mbedtls_libraries "${MbedTLS_CRYPTO_LIBRARY}")
  if(MbedTLS_CRYPTO_STATIC_LIBRARY)
    list(APPEND _mbedtls_libraries "${MbedTLS_CRYPTO_STATIC_LIBRARY}")
    list(REMOVE_DUPLICATES _mbedtls_libraries)
  endif()
  foreach(_mbedtls_library IN LISTS _mbedtls_libraries)
    _mbedtls_library_version("${_mbedtls_library}" "${MbedTLS_INCLUDE_DIR}" _mbedtls_library_number)
    if(NOT _mbedtls_library_number)
      message(WARNING "FindMbedTLS: ${_mbedtls_library} tells no version; "
                      "it is taken to be the headers' ${MbedTLS_VERSION}")
    elseif(NOT _mbedtls_library_number EQUAL _mbedtls_header_number)
      _mbedtls_version_text("${_mbedtls_library_number}" _mbedtls_library_text)
      message(FATAL_ERROR "FindMbedTLS: the Mbed TLS headers and library do not match:\n"
        "  headers ${MbedTLS_INCLUDE_DIR}: Mbed TLS ${MbedTLS_VERSION}\n"
        "  library ${_mbedtls_library}: Mbed TLS ${_mbedtls_library_text}\n"
        "(from ${_mbedtls_source}). Name headers and library of one installation: "
        "-DMbedTLS_ROOT=PREFIX, or MbedTLS_INCLUDE_DIR with MbedTLS_CRYPTO_LIBRARY.")
    endif()
  endforeach()
endif()

find_package_handle_standard_args(MbedTLS
  REQUIRED_VARS MbedTLS_CRYPTO_LIBRARY MbedTLS_INCLUDE_DIR
  VERSION_VAR MbedTLS_VERSION)

if(MbedTLS_FOUND AND NOT TARGET MbedTLS::mbedcrypto)
  add_library(MbedTLS::mbedcrypto UNKNOWN IMPORTED)
  set_target_properties(MbedTLS::mbedcrypto PROPERTIES
    IMPORTED_LOCATION "${MbedTLS_CRYPTO_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MbedTLS_INCLUDE_DIR}")
endif()
if(MbedTLS_FOUND AND MbedTLS_CRYPTO_STATIC_LIBRARY AND NOT TARGET MbedTLS::mbedcrypto_static)
  add_library(MbedTLS::mbedcrypto_static STATIC IMPORTED)
  set_target_properties(MbedTLS::mbedcrypto_static PROPERTIES
    IMPORTED_LOCATION "${MbedTLS_CRYPTO_STATIC_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${MbedTLS_INCLUDE_DIR}")
endif()
mark_as_advanced(MbedTLS_INCLUDE_DIR MbedTLS_CRYPTO_LIBRARY MbedTLS_CRYPTO_STATIC_LIBRARY MbedTLS_DIR)
