# Options every target of Vescat is compiled with, so that no compiler's default changes what
# the calculations give.
#
# Text: the sources are UTF-8 and the program's narrow literals are meant as UTF-8. Qt adds
# /utf-8 only to the targets that link it; the Qt-free core holds the media names, "类外" and
# the chart captions, and read in a Chinese or Western code page they would be other characters.
#
# Arithmetic: no fused multiply-add contraction (an FMA rounds once where the formula rounds
# twice, which moves a volume in its last bit on FMA hardware, an ARM Mac among it), and on 32-bit
# x86 the SSE2 unit instead of the x87 one, whose 80-bit intermediates move chart positions and
# turn an underflowing p·V into a category.
if(MSVC)
  # Visual Studio 2022 (17.0 on) contracts only under /fp:contract, which /fp:precise leaves off.
  add_compile_options(/utf-8 /fp:precise)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options(/arch:SSE2)
  endif()
else()
  add_compile_options(-finput-charset=UTF-8 -fexec-charset=UTF-8 -ffp-contract=off)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|x86_64|AMD64|amd64)$")
    add_compile_options(-msse2 -mfpmath=sse)
  endif()
endif()

# windows.h, should any file include it, without its min and max macros and the rarely used
# headers (platform/Dialog.h answers for the names it shares with the rest).
if(WIN32)
  add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)
endif()
