# SPDX-License-Identifier: MIT
# i686 Linux (i686-linux-gnu), tests under qemu-i386.
set(VELMAR_TRIPLE i686-linux-gnu)
set(VELMAR_PROCESSOR i686)
set(VELMAR_QEMU i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
