# 64-bit ARM (Raspberry Pi OS 64-bit, Debian arm64), run under qemu-user on other machines.
set(DURVO_DEB_ARCH arm64)
set(DURVO_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
