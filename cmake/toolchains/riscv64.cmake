# SPDX-License-Identifier: MIT
# riscv64 Linux (riscv64-linux-gnu), tests under qemu-riscv64.
set(VELMAR_TRIPLE riscv64-linux-gnu)
set(VELMAR_PROCESSOR riscv64)
set(VELMAR_QEMU riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
