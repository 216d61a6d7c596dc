# SPDX-License-Identifier: MIT
# ppc64le Linux (powerpc64le-linux-gnu), tests under qemu-ppc64le.
set(VELMAR_TRIPLE powerpc64le-linux-gnu)
set(VELMAR_PROCESSOR ppc64le)
set(VELMAR_QEMU ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
