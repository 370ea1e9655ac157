# 32-bit ARM with hardware floating point (Raspberry Pi OS 32-bit, Debian armhf), run under
# qemu-user on other machines.
set(DURVO_DEB_ARCH armhf)
set(DURVO_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
