# This machine's host with Clang and LLVM's C++ library (libc++) in place
# of GCC and libstdc++. CORRESPONDS_CLANG names the compiler when it is not
# plain clang++.
if(DEFINED ENV{CORRESPONDS_CLANG})
  set(CMAKE_CXX_COMPILER $ENV{CORRESPONDS_CLANG})
else()
  find_program(CMAKE_CXX_COMPILER NAMES clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14 REQUIRED)
endif()
# Compiles and links: CMake passes the C++ flags to the link too.
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
