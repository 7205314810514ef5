# The language and the arithmetic of every build of the project: the
# workbench's (Linux and Windows) and the fuzz target's.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Every output byte follows from exact IEEE arithmetic: no fused multiply-add,
# no fast-math, and never the x87 unit's extended precision on 32-bit x86.
add_compile_options(-ffp-contract=off -fno-fast-math)
if(EMSCRIPTEN)
  # WebAssembly's floating point is IEEE without extended precision, and its
  # 128-bit SIMD has no fused multiply-add. Exceptions carry std::bad_alloc,
  # which is how an allocation that does not fit reports itself.
  add_compile_options(-msimd128 -fexceptions)
  add_link_options(-fexceptions)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_options(-msse2 -mfpmath=sse)
endif()
