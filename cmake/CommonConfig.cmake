# One place for the language level, the warnings, the floating-point rules
# and the version that every target of the project shares: link
# `tarvelin_options` to get them.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

add_library(tarvelin_options INTERFACE)
# Every quoted include is written from the project root
# ("engine/alignment/fasta_reader.h"), so that it names the layer it reaches.
target_include_directories(tarvelin_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(tarvelin_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  # Reports must be reproducible to the last printed digit on every machine:
  # no fused multiply-add, no reassociation, floats stay floats.
  -ffp-contract=off -fno-fast-math)
# Our own builds stop at the first warning; a distribution's build of a
# release, with a newer compiler that warns about more, does not.
if(TARVELIN_WERROR)
  target_compile_options(tarvelin_options INTERFACE -Werror)
endif()
# The one version number, as the programs show it.
target_compile_definitions(tarvelin_options INTERFACE TARVELIN_VERSION="${PROJECT_VERSION}")

if(TARVELIN_SANITIZE)
  target_compile_options(tarvelin_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(tarvelin_options INTERFACE -fsanitize=address,undefined)
endif()

# `make fuzz`: a clang build whose code is instrumented for libFuzzer's
# coverage; the fuzz targets add the fuzzer's own main.
option(TARVELIN_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)
if(TARVELIN_FUZZ)
  target_compile_options(tarvelin_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
