# SPDX-License-Identifier: MIT
# aarch64 Linux (aarch64-linux-gnu), tests under qemu-aarch64.
set(VELMAR_TRIPLE aarch64-linux-gnu)
set(VELMAR_PROCESSOR aarch64)
set(VELMAR_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
