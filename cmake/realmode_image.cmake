# The real-mode driver image MCGA640.DRV, from the same driver sources as the
# native core: each compiled with g++ -m16 (the flags of
# tools/freestanding-check.sh), the start of the image and the entry stubs
# generated from the entry table, the entry code in GNU as, linked by
# driver/image/realmode/image.ld and packed into an MS-DOS executable by
# tools/pack_image.cpp. The packer also writes image/image_layout.h, the
# image's sizes, for the native build, and image/image_symbols.h for tests.
#
# In: MCGA_DRIVER_SOURCES. Out: target mcga640_image, MCGA_IMAGE_FILE,
# MCGA_GENERATED_DIR (include root of image/image_layout.h); target
# mcga640_record_image, MCGA_RECORD_IMAGE_FILE (the recording image).

find_program(MCGA_AS as REQUIRED)
find_program(MCGA_LD ld REQUIRED)

set(MCGA_IMAGE_DIR ${CMAKE_BINARY_DIR}/image)
set(MCGA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(MCGA_IMAGE_FILE ${CMAKE_BINARY_DIR}/MCGA640.DRV)
set(MCGA_IMAGE_LAYOUT ${MCGA_GENERATED_DIR}/image/image_layout.h)
set(MCGA_IMAGE_SYMBOLS ${MCGA_GENERATED_DIR}/image/image_symbols.h)
set(MCGA_IMAGE_SCRIPT ${CMAKE_SOURCE_DIR}/driver/image/realmode/image.ld)
file(MAKE_DIRECTORY ${MCGA_IMAGE_DIR}/obj ${MCGA_GENERATED_DIR}/image)

set(MCGA_IMAGE_CXX_FLAGS
  -m16 -march=i386 -ffreestanding -nostdinc++ -fno-exceptions -fno-rtti -fno-pic
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -mgeneral-regs-only -fno-stack-protector
  -fno-ident -std=c++20 -Os -Wall -Wextra -Werror -DMCGA_REALMODE=1)

file(GLOB_RECURSE MCGA_REALMODE_CXX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/driver/*/realmode/*.cpp)
file(GLOB_RECURSE MCGA_REALMODE_ASM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/driver/*/realmode/*.s)

# Host tools: the generator of the image's start and the packer.
add_executable(mcga640_gen_image_head ${CMAKE_SOURCE_DIR}/tools/gen_image_head.cpp)
target_include_directories(mcga640_gen_image_head PRIVATE ${CMAKE_SOURCE_DIR}/driver)
add_executable(mcga640_pack_image ${CMAKE_SOURCE_DIR}/tools/pack_image.cpp)

set(MCGA_IMAGE_HEAD ${MCGA_IMAGE_DIR}/image_head.s)
add_custom_command(
  OUTPUT ${MCGA_IMAGE_HEAD}
  COMMAND mcga640_gen_image_head ${MCGA_IMAGE_HEAD}
  DEPENDS mcga640_gen_image_head
  COMMENT "Generating the start of the driver image and the entry stubs"
  VERBATIM)

# One real-mode image from the driver sources: TARGET builds FILE, with the
# objects, ELF and map in DIR and the extra compile definitions DEFS. The
# plain image has none; the recording image MCGA640R.DRV has MCGA_RECORD.
function(mcga_realmode_image target file dir layout symbols defs)
  file(MAKE_DIRECTORY ${dir}/obj)
  set(objects)
  foreach(src ${MCGA_IMAGE_HEAD} ${MCGA_REALMODE_ASM_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    set(obj ${dir}/obj/asm_${name}.o)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${MCGA_AS} --32 -o ${obj} ${src}
      DEPENDS ${src}
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  foreach(src ${MCGA_DRIVER_SOURCES} ${MCGA_REALMODE_CXX_SOURCES})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    string(REPLACE "/" "_" name ${rel})
    set(obj ${dir}/obj/${name}.o)
    add_custom_command(
      OUTPUT ${obj}
      COMMAND ${CMAKE_CXX_COMPILER} ${MCGA_IMAGE_CXX_FLAGS} ${defs} -I${CMAKE_SOURCE_DIR}/driver
              -MD -MF ${obj}.d -MT ${obj} -c ${src} -o ${obj}
      DEPENDS ${src}
      DEPFILE ${obj}.d
      COMMENT "Compiling ${rel} for the real-mode image ${target}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()

  get_filename_component(stem ${file} NAME_WE)
  string(TOLOWER ${stem} stem)
  set(elf ${dir}/${stem}.elf)
  add_custom_command(
    OUTPUT ${elf}
    COMMAND ${MCGA_LD} -m elf_i386 -T ${MCGA_IMAGE_SCRIPT} -Map=${dir}/${stem}.map -o ${elf} ${objects}
    DEPENDS ${objects} ${MCGA_IMAGE_SCRIPT}
    COMMENT "Linking the driver image ${target}"
    VERBATIM)
  add_custom_command(
    OUTPUT ${file} ${layout} ${symbols}
    COMMAND mcga640_pack_image ${elf} ${file} ${layout} ${symbols}
    DEPENDS mcga640_pack_image ${elf}
    COMMENT "Packing ${file}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file} ${layout} ${symbols})
endfunction()

mcga_realmode_image(mcga640_image ${MCGA_IMAGE_FILE} ${MCGA_IMAGE_DIR} ${MCGA_IMAGE_LAYOUT} ${MCGA_IMAGE_SYMBOLS} "")

# The recording image: the same sources, and a log of every call. Its own
# sizes are of no use to the native build and stay in its folder.
set(MCGA_RECORD_IMAGE_DIR ${CMAKE_BINARY_DIR}/image-record)
set(MCGA_RECORD_IMAGE_FILE ${CMAKE_BINARY_DIR}/MCGA640R.DRV)
mcga_realmode_image(mcga640_record_image ${MCGA_RECORD_IMAGE_FILE} ${MCGA_RECORD_IMAGE_DIR}
  ${MCGA_RECORD_IMAGE_DIR}/image_layout.h ${MCGA_RECORD_IMAGE_DIR}/image_symbols.h "-DMCGA_RECORD=1")
