# SPDX-License-Identifier: MIT
# Install rules, the CMake package, the pkg-config file and the Debian
# packages.  Included from the top-level CMakeLists.txt after the targets.
# Each file belongs to an install component, and each component makes one
# Debian package:
#
# LIBDIR is lib, or on Debian and its derivatives lib/MULTIARCH (see the
# top-level CMakeLists.txt).
#
#   runtime (libvelmar0)     lib/libvelmar.so.MAJOR -> .MAJOR.MINOR.PATCH
#   dev (libvelmar-dev)      include/velmar/velmar_subrl.h, velmar_complex.h,
#                            velmar_version.h
#                            lib/libvelmar.a, lib/libvelmar.so -> .so.MAJOR
#                            lib/cmake/velmar/  find_package(velmar):
#                              velmar::velmar (shared), velmar::velmar_static
#                            lib/pkgconfig/velmar.pc
#   tools (velmar-tools)     bin/velmar (installed from tools/velmar)
#                            share/man/man1/velmar.1.gz
#   license                  share/doc/velmar/LICENSE (make install only:
#                            each package has its copyright file instead)

include(CMakePackageConfigHelpers)

set(VELMAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/velmar)

install(FILES include/velmar/velmar_subrl.h include/velmar/velmar_complex.h
  ${CMAKE_CURRENT_BINARY_DIR}/include/velmar/velmar_version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmar
  COMPONENT dev)

install(TARGETS velmar velmar_shared
  EXPORT velmarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

install(EXPORT velmarTargets
  NAMESPACE velmar::
  DESTINATION ${VELMAR_CMAKE_DIR}
  COMPONENT dev)

configure_package_config_file(cmake/velmarConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/velmarConfig.cmake
  INSTALL_DESTINATION ${VELMAR_CMAKE_DIR})
# Before 1.0 each minor version may change the interface, so only the same
# MAJOR.MINOR satisfies a request: find_package(velmar 0.1) takes 0.1.x,
# refuses 0.0 and 0.2.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/velmarConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/velmarConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/velmarConfigVersion.cmake
  DESTINATION ${VELMAR_CMAKE_DIR}
  COMPONENT dev)

# The manual page of velmar, with the version filled in, compressed as
# Debian wants it (man reads it so everywhere).
configure_file(cmake/velmar.1.in ${CMAKE_CURRENT_BINARY_DIR}/man/velmar.1 @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/man/velmar.1
  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/man/velmar.1.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the manual page failed")
endif()
if(VELMAR_BUILD_TOOLS)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/velmar.1.gz
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
endif()
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT license)

# velmar.pc names the prefix that is installed into, which is known only at
# install time (cmake --install --prefix, or /usr for the Debian package),
# so it is written then.
install(CODE "
  set(VELMAR_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
  set(VELMAR_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(VELMAR_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(VELMAR_PC_VERSION \"${PROJECT_VERSION}\")
  set(VELMAR_PC_DESCRIPTION \"${PROJECT_DESCRIPTION}\")
  set(pc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/velmar.pc\")
  message(STATUS \"Installing: \${pc}\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/cmake/velmar.pc.in\" \"\${pc}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc}\")
" COMPONENT dev)

# The test of an installed copy: install into a temporary prefix, then build
# a C program through pkg-config and a C++ program through find_package.
# It runs what it builds and reads it with ldd, so it is for native builds
# (with the evaluator) only.
if(VELMAR_BUILD_TESTS AND VELMAR_BUILD_TOOLS AND NOT CMAKE_CROSSCOMPILING)
  if(VELMAR_PLATFORM_HAS_EXPL)
    set(VELMAR_FORWARDS 0)
  else()
    set(VELMAR_FORWARDS 1)
  endif()
  add_test(NAME consumer
    COMMAND env CC=${CMAKE_C_COMPILER} CXX=${CMAKE_CXX_COMPILER}
      sh ${CMAKE_CURRENT_SOURCE_DIR}/tests/consumer/run.sh
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/consumer ${PROJECT_VERSION} ${VELMAR_FORWARDS}
      --install ${CMAKE_BINARY_DIR})
  set_tests_properties(consumer PROPERTIES TIMEOUT 300)
endif()

# The Debian packages (make package): Debian's split of a library, so that
# a program linking velmar pulls in neither the evaluator nor MPFR.
#   libvelmar0     the shared library
#   libvelmar-dev  header, static library, CMake and pkg-config files;
#                  depends on libvelmar0 of the same version
#   velmar-tools   the evaluator (static velmar, shared MPFR)
# All install under /usr; run-time dependencies come from dpkg-shlibdeps.
# The Maintainer field is VELMAR_MAINTAINER, "Name <address>" on one line.
# A refused value is not kept: the cache goes back to the last accepted one
# (at first the default), so that the next configure, with no value or a
# good one, works.
set(VELMAR_MAINTAINER_DEFAULT "Velmar developers <maintainers@velmar-math.org>")
set(VELMAR_MAINTAINER "${VELMAR_MAINTAINER_DEFAULT}" CACHE STRING
  "Maintainer field of the Debian packages: Name <address>")
if(NOT VELMAR_MAINTAINER MATCHES "^[^<>\n\r\t]*[^<>\n\r\t ] <[^<>@ \n\r\t]+@[^<>@ \n\r\t]+>$")
  set(refused "${VELMAR_MAINTAINER}")
  if(DEFINED VELMAR_MAINTAINER_ACCEPTED)
    set(kept "${VELMAR_MAINTAINER_ACCEPTED}")
  else()
    set(kept "${VELMAR_MAINTAINER_DEFAULT}")
  endif()
  set(VELMAR_MAINTAINER "${kept}" CACHE STRING
    "Maintainer field of the Debian packages: Name <address>" FORCE)
  message(FATAL_ERROR "VELMAR_MAINTAINER must read 'Name <address>' on one line, not '${refused}' "
    "(the build directory keeps '${kept}')")
endif()
set(VELMAR_MAINTAINER_ACCEPTED "${VELMAR_MAINTAINER}" CACHE INTERNAL "The last VELMAR_MAINTAINER accepted")

# Each package carries /usr/share/doc/PACKAGE/copyright in Debian's
# machine-readable format, made from LICENSE.  Only the packages install
# them (EXCLUDE_FROM_ALL keeps them out of make install).
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE VELMAR_LICENSE)
if(NOT VELMAR_LICENSE MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no 'Copyright (c) ...' line followed by the licence text")
endif()
set(VELMAR_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(REPLACE "\n" "\n " VELMAR_LICENSE_TEXT " ${CMAKE_MATCH_2}")
string(REPLACE "\n \n" "\n .\n" VELMAR_LICENSE_TEXT "${VELMAR_LICENSE_TEXT}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${VELMAR_COPYRIGHT_HOLDER}
License: Expat
${VELMAR_LICENSE_TEXT}
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmar)
set(CPACK_PACKAGE_VENDOR "Velmar")
set(CPACK_PACKAGE_CONTACT "${VELMAR_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)

# Each description is its synopsis line, then paragraphs (CPack indents
# them for the control file).
set(VELMAR_ABOUT "The complex kernels _cchshl (cosh and sinh in one call), _redupil
(reduction modulo pi) and _ctansl (the denominator series of complex tan
and cot) of the Velmar math library, on binary64 doubles, with results
defined to the bit.")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvelmar0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "binary64 complex kernels of the Velmar math library
${VELMAR_ABOUT}

This package holds the shared library.")
# The shlibs file (libvelmar 0 libvelmar0 (>= VERSION)) for the packages
# built against it, and the ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_BINARY_DIR}/debian/triggers)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvelmar-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libvelmar0 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "binary64 complex kernels of the Velmar math library - development files
${VELMAR_ABOUT}

This package holds the C and C++ header, the static library and the files
for CMake (find_package(velmar)) and pkg-config (velmar.pc).")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME velmar-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION math)
set(CPACK_DEBIAN_TOOLS_DESCRIPTION "evaluator of the Velmar math library's complex kernels
${VELMAR_ABOUT}

This package holds the velmar command, which evaluates the kernels, shows
each result with its bit pattern and measures their accuracy against MPFR.")
# Read by cpack itself: keeps the project's summary from being put before
# each package's own synopsis.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack-project.cmake)

# Each package's changelog.Debian.gz: one entry for this version, dated
# with the release (VELMAR_RELEASE_DATE, kept with the version).
set(VELMAR_RELEASE_DATE "Thu, 31 Dec 2026 12:00:00 +0000")
configure_file(cmake/changelog.Debian.in ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian
  OUTPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of the Debian changelog failed")
endif()

foreach(component runtime dev tools)
  string(TOUPPER ${component} c)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/debian/copyright
    ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${c}_PACKAGE_NAME}
    COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
# libvelmar0 gets "Multi-Arch: same" once made (CPack has no such field).
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/cmake/deb-multiarch.cmake)
# As a subproject the packaging is the parent's: CPack's settings are one
# per build tree, so they are made only at the top level.
if(VELMAR_IS_TOP_LEVEL)
  include(CPack)
endif()
