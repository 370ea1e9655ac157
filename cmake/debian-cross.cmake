# Cross-building with Debian's cross toolchains (crossbuild-essential-ARCH) against the
# ARCH libraries installed beside the machine's own (dpkg --add-architecture). The
# toolchain file of an architecture sets DURVO_DEB_ARCH and includes this one.
set(CMAKE_SYSTEM_NAME Linux)
execute_process(
  COMMAND dpkg-architecture -a${DURVO_DEB_ARCH} -qDEB_HOST_GNU_TYPE OUTPUT_VARIABLE durvo_gnu_type
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY ERROR_QUIET)
execute_process(
  COMMAND dpkg-architecture -a${DURVO_DEB_ARCH} -qDEB_HOST_MULTIARCH OUTPUT_VARIABLE durvo_multiarch
  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY ERROR_QUIET)
execute_process(
  COMMAND dpkg-architecture -a${DURVO_DEB_ARCH} -qDEB_HOST_GNU_CPU
  OUTPUT_VARIABLE CMAKE_SYSTEM_PROCESSOR OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL
                                         ANY ERROR_QUIET)
set(CMAKE_C_COMPILER ${durvo_gnu_type}-gcc)
set(CMAKE_CXX_COMPILER ${durvo_gnu_type}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${durvo_multiarch})
# Debian's multiarch paths: the target's libraries under /usr/lib/TRIPLET, never the
# machine's own.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${durvo_multiarch}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# Programs of the target are run (by ctest, by the tests that start the program) through
# qemu-user where the machine cannot run them itself; the architecture's file names the
# emulator. They are loaded by the target's own C library of the machine's multiarch
# paths (libc6:ARCH), whose loader and libc.so.6 come from one build: the cross
# toolchain's copy under /usr/TRIPLET is of another revision, and its loader with the
# multiarch libc.so.6 loops for ever in the first pthread_create. "-L /" is no prefix, and
# keeps a QEMU_LD_PREFIX of the environment out.
if(DURVO_QEMU)
  find_program(DURVO_QEMU_PROGRAM ${DURVO_QEMU} NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${DURVO_QEMU_PROGRAM} -L /)
endif()
