# SPDX-License-Identifier: MIT
# Cross build for a Linux target with Debian's cross toolchain, the tests
# run under qemu-user.  Included by the per-target files, which set
#   VELMAR_TRIPLE       the GNU triple, e.g. aarch64-linux-gnu
#   VELMAR_PROCESSOR    CMAKE_SYSTEM_PROCESSOR, e.g. aarch64
#   VELMAR_QEMU         the qemu-user name of the target, e.g. aarch64
# VELMAR_CROSS_CC=clang (on the cmake line) builds with Clang for the
# triple instead of the cross GCC; Clang then uses that GCC's headers,
# libraries and linker.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${VELMAR_PROCESSOR})

if(VELMAR_CROSS_CC STREQUAL "clang")
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${VELMAR_TRIPLE})
  set(CMAKE_CXX_COMPILER_TARGET ${VELMAR_TRIPLE})
else()
  set(CMAKE_C_COMPILER ${VELMAR_TRIPLE}-gcc)
  set(CMAKE_CXX_COMPILER ${VELMAR_TRIPLE}-g++)
endif()

# Headers and libraries of the target only (/usr/TRIPLE); programs of the
# host.  A package the target lacks (MPFR) is then not found, rather than
# the host's taken by mistake.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMAR_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's programs run under qemu-user with the target's loader and
# libraries from /usr/TRIPLE: ctest and the test discovery start them
# through this.
find_program(VELMAR_QEMU_PROGRAM NAMES qemu-${VELMAR_QEMU}-static qemu-${VELMAR_QEMU})
if(VELMAR_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMAR_QEMU_PROGRAM} -L /usr/${VELMAR_TRIPLE})
endif()

# The checks that CMake compiles on the way see the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMAR_CROSS_CC)
