# FindMbedTLS
# Debian's libmbedtls-dev ships neither a CMake package nor a pkg-config file.
# Defines MbedTLS::mbedcrypto (the library as found: shared where there is
# one), MbedTLS::mbedcrypto_static (the static archive, when present) and
# MbedTLS_VERSION.
include(FindPackageHandleStandardArgs)

find_path(MbedTLS_INCLUDE_DIR NAMES mbedtls/version.h)
find_library(MbedTLS_CRYPTO_LIBRARY NAMES mbedcrypto)
find_library(MbedTLS_CRYPTO_STATIC_LIBRARY NAMES libmbedcrypto.a)

if(MbedTLS_INCLUDE_DIR AND EXISTS "${MbedTLS_INCLUDE_DIR}/mbedtls/build_info.h")
  set(_mbedtls_version_header "${MbedTLS_INCLUDE_DIR}/mbedtls/build_info.h")
elseif(MbedTLS_INCLUDE_DIR)
  set(_mbedtls_version_header "${MbedTLS_INCLUDE_DIR}/mbedtls/version.h")
endif()
if(_mbedtls_version_header)
  file(STRINGS "${_mbedtls_version_header}" _mbedtls_version_line
       REGEX "^#define[ \t]+MBEDTLS_VERSION_STRING[ \t]+\"[0-9.]+\"")
  string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" MbedTLS_VERSION "${_mbedtls_version_line}")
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
mark_as_advanced(MbedTLS_INCLUDE_DIR MbedTLS_CRYPTO_LIBRARY MbedTLS_CRYPTO_STATIC_LIBRARY)
