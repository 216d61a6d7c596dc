# SPDX-License-Identifier: MIT
# Install rules, the CMake package, the pkg-config file and the Debian
# package.  Included from the top-level CMakeLists.txt after the targets.
#
#   include/velmar/velmar_subrl.h
#   lib/libvelmar.a, lib/libvelmar.so -> libvelmar.so.MAJOR -> .MAJOR.MINOR.PATCH
#   lib/cmake/velmar/      find_package(velmar): velmar::velmar (shared),
#                          velmar::velmar_static
#   lib/pkgconfig/velmar.pc
#   bin/velmar             (installed from tools/velmar)

include(CMakePackageConfigHelpers)

set(VELMAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/velmar)

install(FILES lib/libm/complex/velmar_subrl.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmar)

install(TARGETS velmar velmar_shared
  EXPORT velmarTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(EXPORT velmarTargets
  NAMESPACE velmar::
  DESTINATION ${VELMAR_CMAKE_DIR})

configure_package_config_file(cmake/velmarConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/velmarConfig.cmake
  INSTALL_DESTINATION ${VELMAR_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/velmarConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/velmarConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/velmarConfigVersion.cmake
  DESTINATION ${VELMAR_CMAKE_DIR})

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
")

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

# The Debian package (make package): one package with the library, the
# header, the CMake and pkg-config files and the evaluator, installed under
# /usr.  Its run-time dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmar)
set(CPACK_PACKAGE_VENDOR "Velmar")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "binary64 complex kernels of the Velmar math library, and the velmar evaluator")
set(CPACK_PACKAGE_DESCRIPTION
  "The complex kernels _cchshl, _redupil and _ctansl as a static and a shared
library, C and C++ header, CMake package (find_package(velmar)), pkg-config
file (velmar.pc), and the velmar command that evaluates the kernels.")
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "Velmar developers <velmar@example.org>")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
include(CPack)
