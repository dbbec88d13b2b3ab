# SPDX-License-Identifier: MIT
# The hardening of optimised builds, as distributions build their packages: a
# position-independent program, stack protection and clash probes, control-flow
# protection, fortified libc calls and read-only relocations bound at start.
#
# GRUMBOLT_HARDEN is on by default and off under the sanitizers and the fuzzer, whose
# own instrumentation clashes with some of these (fortified calls hide the accesses
# AddressSanitizer checks). The fortified calls need an optimised build: a Debug
# build without sanitizers gets the rest.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(GRUMBOLT_SANITIZE OR GRUMBOLT_FUZZ)
  set(grumbolt_harden_default OFF)
else()
  set(grumbolt_harden_default ON)
endif()
option(GRUMBOLT_HARDEN "Build with the distributions' hardening flags (PIE, stack protector, fortify, relro, now)"
       ${grumbolt_harden_default})

if(GRUMBOLT_HARDEN AND (GRUMBOLT_SANITIZE OR GRUMBOLT_FUZZ))
  message(STATUS "Hardening: left out under the sanitizers and the fuzzer")
elseif(GRUMBOLT_HARDEN)

  # A flag the compiler or the machine lacks (-fcf-protection is x86 only) is left
  # out with a note rather than failing the build.
  check_pie_supported(OUTPUT_VARIABLE grumbolt_pie_output LANGUAGES CXX)
  if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  else()
    message(STATUS "Hardening: the compiler cannot link a position-independent program")
  endif()

  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "GRUMBOLT_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      target_compile_options(grumbolt_options INTERFACE ${flag})
    else()
      message(STATUS "Hardening: the compiler does not take ${flag}; left out")
    endif()
  endforeach()

  # Level 3 also checks the sizes the compiler knows only at run time (gcc 12, clang 16).
  if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
     OR (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 16))
    set(grumbolt_fortify_level 3)
  else()
    set(grumbolt_fortify_level 2)
  endif()
  # -U first: a compiler that sets a level of its own would otherwise warn of a redefinition.
  target_compile_options(grumbolt_options INTERFACE
                         "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${grumbolt_fortify_level}>")

  target_link_options(grumbolt_options INTERFACE -Wl,-z,relro,-z,now)

  # The instructions these flags add (end-branch marks, canaries) move every loop of
  # the program to another place in memory, and where a hot loop starts within a
  # 64-byte fetch line changes its speed by some percent either way: the delay-0 loop
  # fell from 0.89 to 0.84 of the bare rules by that alone. Loop heads aligned to the
  # line keep them where they are wherever the code before them ends.
  check_cxx_compiler_flag(-falign-loops=64 GRUMBOLT_HAS_ALIGN_LOOPS)
  if(GRUMBOLT_HAS_ALIGN_LOOPS)
    target_compile_options(grumbolt_options INTERFACE "$<$<NOT:$<CONFIG:Debug>>:-falign-loops=64>")
  endif()
endif()
