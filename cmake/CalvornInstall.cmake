# Installation and Debian packages.
#   cmake --install BUILD [--prefix DIR]   header, library with its SONAME
#                                          links, the tool, CMake package,
#                                          pkg-config file, manual pages
#   (cd BUILD && cpack -G DEB)             libcalvorn1, libcalvorn-dev,
#                                          calvorn-tools
# Only the library target is installed and exported: calvorn_internal, the
# object library the tests link, stays in the build tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CALVORN_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Calvorn")

install(TARGETS calvorn EXPORT CalvornTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT runtime NAMELINK_COMPONENT development
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development)
install(FILES "${PROJECT_SOURCE_DIR}/include/calvorn.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)

install(EXPORT CalvornTargets NAMESPACE Calvorn::
  DESTINATION "${CALVORN_CMAKE_DIR}" COMPONENT development)
configure_package_config_file(cmake/CalvornConfig.cmake.in
  "${PROJECT_BINARY_DIR}/CalvornConfig.cmake"
  INSTALL_DESTINATION "${CALVORN_CMAKE_DIR}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/CalvornConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/CalvornConfig.cmake" "${PROJECT_BINARY_DIR}/CalvornConfigVersion.cmake"
  DESTINATION "${CALVORN_CMAKE_DIR}" COMPONENT development)

# calvorn.pc is written when installing, so that it names the prefix the
# tree is installed under (cmake --install --prefix, or /usr for the
# packages), whatever was configured.
install(CODE "
  get_filename_component(CALVORN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  set(CALVORN_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CALVORN_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  foreach(dir CALVORN_PC_LIBDIR CALVORN_PC_INCLUDEDIR)
    if(NOT IS_ABSOLUTE \"\${\${dir}}\")
      set(\${dir} \"\\\${prefix}/\${\${dir}}\")
    endif()
  endforeach()
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/cmake/calvorn.pc.in\" \"${PROJECT_BINARY_DIR}/pkgconfig/calvorn.pc\" @ONLY)
" COMPONENT development)
install(FILES "${PROJECT_BINARY_DIR}/pkgconfig/calvorn.pc"
  DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT development)

# Manual pages, compressed as Debian ships them (-n: no time stamp inside).
function(calvorn_manual_page page section component)
  set(gz "${PROJECT_BINARY_DIR}/man/${page}.gz")
  add_custom_command(OUTPUT "${gz}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
    COMMAND gzip -9nc "${PROJECT_SOURCE_DIR}/man/${page}" > "${gz}"
    DEPENDS "${PROJECT_SOURCE_DIR}/man/${page}" VERBATIM)
  add_custom_target(calvorn-man-${page} ALL DEPENDS "${gz}")
  install(FILES "${gz}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}" COMPONENT ${component})
endfunction()
calvorn_manual_page(calvorn.3 3 development)

# The licence and Mbed TLS's notice go wherever the library goes: beside the
# DLL in the build tree (what a Windows host ships), share/doc/calvorn in an
# installed tree. The Debian packages carry both in their copyright file
# instead, so this component is not packaged.
set(CALVORN_NOTICES "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/packaging/THIRD-PARTY-NOTICES")
if(WIN32)
  file(COPY ${CALVORN_NOTICES} DESTINATION "${PROJECT_BINARY_DIR}/src")
endif()
install(FILES ${CALVORN_NOTICES} DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/calvorn" COMPONENT notices)

if(TARGET calvorn-cli)
  # Finds the library beside it wherever the tree is installed.
  file(RELATIVE_PATH _calvorn_bin_to_lib "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${CMAKE_INSTALL_LIBDIR}")
  set_target_properties(calvorn-cli PROPERTIES INSTALL_RPATH "$ORIGIN/${_calvorn_bin_to_lib}")
  install(TARGETS calvorn-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tools)
  calvorn_manual_page(calvorn.1 1 tools)
  # Where bash-completion looks for a command's completion, by its name.
  install(FILES "${PROJECT_SOURCE_DIR}/tools/completion/calvorn.bash"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME calvorn COMPONENT tools)
endif()

if(NOT UNIX OR APPLE)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME calvorn)
set(CPACK_PACKAGE_VENDOR "Calvorn")
set(CPACK_PACKAGE_CONTACT "Calvorn developers <calvorn@calvorn.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cryptographic services behind nine C functions")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
if(TARGET calvorn-cli)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcalvorn1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "Calvorn cryptographic services library\n RSA (PKCS#1 v1.5, OAEP and PSS with SHA-256), AES-ECB, SHA-1, SHA-256\n and CRC-16 behind nine plain C functions.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcalvorn-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "Calvorn cryptographic services library - development files\n The header, the CMake package (find_package(Calvorn)) and calvorn.pc.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME calvorn-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
  "Calvorn cryptographic services - command-line tool\n Key records from PEM/DER keys, digests, CRC-16, AES and RSA with the\n calvorn library.")
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)

# Each package's /usr/share/doc/<package>: copyright and changelog.
set(CALVORN_DEB_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
string(TIMESTAMP CALVORN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(packaging/debian/changelog.in "${PROJECT_BINARY_DIR}/debian/changelog.Debian" @ONLY)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz"
  COMMAND gzip -9nc "${PROJECT_BINARY_DIR}/debian/changelog.Debian" > "${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz"
  DEPENDS "${PROJECT_BINARY_DIR}/debian/changelog.Debian" VERBATIM)
add_custom_target(calvorn-deb-changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz")
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES packaging/debian/copyright "${PROJECT_BINARY_DIR}/debian/changelog.Debian.gz"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME}" COMPONENT ${component})
endforeach()
# The library's links are made by dpkg's ldconfig trigger.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/triggers")

# Runtime dependencies from the binaries themselves; the packages' own
# relations (libcalvorn1 (= version)) from the component dependencies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${PROJECT_BINARY_DIR}/src")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

include(CPack)
