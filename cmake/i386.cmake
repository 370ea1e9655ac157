# 32-bit x86 (Debian i386, old PCs). Its programs run on an amd64 machine as they are.
set(DURVO_DEB_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
