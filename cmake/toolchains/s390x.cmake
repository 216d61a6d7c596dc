# SPDX-License-Identifier: MIT
# s390x Linux (s390x-linux-gnu), tests under qemu-s390x.
set(VELMAR_TRIPLE s390x-linux-gnu)
set(VELMAR_PROCESSOR s390x)
set(VELMAR_QEMU s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
