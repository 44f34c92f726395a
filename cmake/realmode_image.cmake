# The real-mode driver image MCGA640.DRV, from the same driver sources as the
# native core: each compiled with g++ -m16 (the flags of
# tools/freestanding-check.sh), the start of the image and the entry stubs
# generated from the entry table, the entry code in GNU as, linked by
# driver/image/realmode/image.ld and packed into an MS-DOS executable by
# tools/pack_image.cpp. The packer also writes image/image_layout.h, the
# image's sizes, for the native build, and image/image_symbols.h for tests.
#
# In: MCGA_DRIVER_SOURCES. Out: target mcga640_image, MCGA_IMAGE_FILE,
# MCGA_GENERATED_DIR (include root of image/image_layout.h).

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

set(MCGA_IMAGE_OBJECTS)
foreach(src ${MCGA_IMAGE_HEAD} ${MCGA_REALMODE_ASM_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  set(obj ${MCGA_IMAGE_DIR}/obj/asm_${name}.o)
  add_custom_command(
    OUTPUT ${obj}
    COMMAND ${MCGA_AS} --32 -o ${obj} ${src}
    DEPENDS ${src}
    VERBATIM)
  list(APPEND MCGA_IMAGE_OBJECTS ${obj})
endforeach()
foreach(src ${MCGA_DRIVER_SOURCES} ${MCGA_REALMODE_CXX_SOURCES})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(REPLACE "/" "_" name ${rel})
  set(obj ${MCGA_IMAGE_DIR}/obj/${name}.o)
  add_custom_command(
    OUTPUT ${obj}
    COMMAND ${CMAKE_CXX_COMPILER} ${MCGA_IMAGE_CXX_FLAGS} -I${CMAKE_SOURCE_DIR}/driver
            -MD -MF ${obj}.d -MT ${obj} -c ${src} -o ${obj}
    DEPENDS ${src}
    DEPFILE ${obj}.d
    COMMENT "Compiling ${rel} for the real-mode image"
    VERBATIM)
  list(APPEND MCGA_IMAGE_OBJECTS ${obj})
endforeach()

set(MCGA_IMAGE_ELF ${MCGA_IMAGE_DIR}/mcga640.elf)
add_custom_command(
  OUTPUT ${MCGA_IMAGE_ELF}
  COMMAND ${MCGA_LD} -m elf_i386 -T ${MCGA_IMAGE_SCRIPT} -Map=${MCGA_IMAGE_DIR}/mcga640.map
          -o ${MCGA_IMAGE_ELF} ${MCGA_IMAGE_OBJECTS}
  DEPENDS ${MCGA_IMAGE_OBJECTS} ${MCGA_IMAGE_SCRIPT}
  COMMENT "Linking the driver image"
  VERBATIM)
add_custom_command(
  OUTPUT ${MCGA_IMAGE_FILE} ${MCGA_IMAGE_LAYOUT} ${MCGA_IMAGE_SYMBOLS}
  COMMAND mcga640_pack_image ${MCGA_IMAGE_ELF} ${MCGA_IMAGE_FILE} ${MCGA_IMAGE_LAYOUT} ${MCGA_IMAGE_SYMBOLS}
  DEPENDS mcga640_pack_image ${MCGA_IMAGE_ELF}
  COMMENT "Packing MCGA640.DRV"
  VERBATIM)
add_custom_target(mcga640_image ALL DEPENDS ${MCGA_IMAGE_FILE} ${MCGA_IMAGE_LAYOUT} ${MCGA_IMAGE_SYMBOLS})
