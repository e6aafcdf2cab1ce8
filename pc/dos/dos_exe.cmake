# The DOS build's toolchain pieces: compile flags for real-mode objects;
# add_dos_elf, which links objects and screens with our linker script; and
# add_dos_exe, which packs the result into an MZ .EXE with our header writer.

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE DOS_COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

# Only the compiler's own headers (stdint.h, stddef.h) are visible: no libc.
set_property(GLOBAL PROPERTY DOS_COMPILE_FLAGS
  -m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -nostdlib
  -fno-pic -fno-pie -fno-asynchronous-unwind-tables -fno-stack-protector
  -nostdinc -isystem ${DOS_COMPILER_INCLUDE} -Os)

# Real-mode compile flags for an object library.
function(dos_target_flags target)
  get_property(flags GLOBAL PROPERTY DOS_COMPILE_FLAGS)
  target_compile_options(${target} PRIVATE ${flags})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# add_dos_elf(<name> OBJECTS <object libraries>
#             SCREENS <symbol> <raw image> ... [DEPENDS <targets>])
# Links <name>.elf; the target's DOS_ELF property names it. Each screen goes
# whole into a paragraph-aligned section of its own; its symbol is the far
# reference to it. A screen may be longer than a segment: its rows are
# reached by segment arithmetic (pc_far_add).
function(add_dos_elf name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "OBJECTS;SCREENS;DEPENDS")
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(sections "")
  set(screen_objects "")
  set(screens ${ARG_SCREENS})
  while(screens)
    list(POP_FRONT screens symbol image)
    set(section .screen.${symbol})
    set(object ${work}/${symbol}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND ${CMAKE_OBJCOPY} -I binary -O elf32-i386 -B i386 --strip-all
              --rename-section .data=${section},alloc,load,readonly,data,contents
              ${image} ${object}
      DEPENDS ${image} ${ARG_DEPENDS}
      COMMENT "Screen ${symbol} for ${name}")
    list(APPEND screen_objects ${object})
    string(APPEND sections
      "  ${section} ALIGN(16) : { KEEP(*(${section})) }\n"
      "  ${symbol} = ABSOLUTE(ADDR(${section}) << 12);\n")
  endwhile()
  set(DOS_SCREEN_SECTIONS "${sections}")
  set(script ${work}/${name}.ld)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/dos.ld.in ${script} @ONLY)

  set(objects "")
  foreach(lib ${ARG_OBJECTS})
    list(APPEND objects $<TARGET_OBJECTS:${lib}>)
  endforeach()
  set(elf ${work}/${name}.elf)
  add_custom_command(OUTPUT ${elf}
    COMMAND ${CMAKE_LINKER} -m elf_i386 -nostdlib --emit-relocs -z noexecstack
            --no-warn-rwx-segments -T ${script} -o ${elf} ${objects} ${screen_objects}
    DEPENDS ${ARG_OBJECTS} ${objects} ${screen_objects} ${script}
    COMMAND_EXPAND_LISTS
    COMMENT "Linking ${name}.elf for real mode")
  add_custom_target(${name} ALL DEPENDS ${elf})
  set_target_properties(${name} PROPERTIES DOS_ELF ${elf})
endfunction()

# add_dos_exe(<name> OUTPUT <file.EXE> <arguments of add_dos_elf>)
# Links and packs; the target's DOS_EXE property names the .EXE.
function(add_dos_exe name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT" "")
  add_dos_elf(${name}_elf ${ARG_UNPARSED_ARGUMENTS})
  get_target_property(elf ${name}_elf DOS_ELF)
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND dusk-exe ${elf} ${ARG_OUTPUT}
    DEPENDS dusk-exe ${elf} ${name}_elf
    COMMENT "Packing ${ARG_OUTPUT}")
  add_custom_target(${name} ALL DEPENDS ${ARG_OUTPUT})
  set_target_properties(${name} PROPERTIES DOS_ELF ${elf} DOS_EXE ${ARG_OUTPUT})
endfunction()
