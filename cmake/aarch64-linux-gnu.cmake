# Cross-building for arm64 on a Debian x86-64 machine (`make test-arm64`):
# Debian's cross compiler, the arm64 Qt and libjpeg installed beside the
# native ones through multiarch, and the host's moc, uic and rcc.
# Programs built here run under qemu-user, so CTest can run the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and packages from lib/aarch64-linux-gnu only; never the host's.
set(CMAKE_FIND_ROOT_PATH /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools are the host's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Programs run with the multiarch arm64 loader and C library, the ones the
# arm64 Qt was installed with; the cross toolchain's own copy can be of
# another Debian revision, and a loader and C library that differ hang.
# The program is built with branch protection, whose pointer authentication
# codes qemu computes by default with the architecture's own cipher, in
# software: that doubles the tests' time. Its implementation-defined one
# still signs and checks every return address, at a fraction of the cost.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L / -cpu max,pauth-impdef=on)
