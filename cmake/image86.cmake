# The driver image MCGA640.DRV, 8086 code written in NASM under driver86/:
# the include file of tables and constants is generated from the C++ headers
# by tools/gen_image86.cpp, then one `nasm -f bin` writes the whole file,
# MS-DOS header and relocation table included, with a listing and a map
# beside it. tools/image_layout.cpp reads the map into image/image_layout.h
# and image/image_symbols.h, the image's sizes and data offsets for the
# native build.
#
# Out: target mcga640_image, MCGA_IMAGE_FILE, MCGA_GENERATED_DIR (include
# root of image/image_layout.h); target mcga640_record_image,
# MCGA_RECORD_IMAGE_FILE (the recording image).

find_program(MCGA_NASM nasm REQUIRED)

set(MCGA_IMAGE86_DIR ${CMAKE_BINARY_DIR}/image86)
set(MCGA_IMAGE86_FILE ${CMAKE_BINARY_DIR}/MCGA640.DRV)
set(MCGA_IMAGE86_GENERATED ${MCGA_IMAGE86_DIR}/image86_gen.inc)
file(MAKE_DIRECTORY ${MCGA_IMAGE86_DIR})

add_executable(mcga640_gen_image86 ${CMAKE_SOURCE_DIR}/tools/gen_image86.cpp)
target_include_directories(mcga640_gen_image86 PRIVATE ${CMAKE_SOURCE_DIR}/driver)

add_custom_command(
  OUTPUT ${MCGA_IMAGE86_GENERATED}
  COMMAND mcga640_gen_image86 ${MCGA_IMAGE86_GENERATED}
  # The generator also reads two tables from these sources as text.
  DEPENDS mcga640_gen_image86 ${CMAKE_SOURCE_DIR}/driver/lines/bus_line.cpp ${CMAKE_SOURCE_DIR}/driver/screen/cursor.cpp
  COMMENT "Generating the tables of the 8086 image"
  VERBATIM)

# Assembles driver86/image/image86.asm into `out`, with the listing
# `stem`.lst and the map mcga86.map in `dir` (where the host looks for an
# image's map); further arguments are NASM options (-DMCGA_RECORD).
# The include files found while assembling: NASM's -MD lists only the main
# file, so a separate -M pass writes them into `stem`.d.
set(MCGA_NASM_INCLUDES -I${CMAKE_SOURCE_DIR}/driver86/ -I${MCGA_IMAGE86_DIR}/)
function(mcga_assemble_image out dir stem comment)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${MCGA_NASM} -f bin ${ARGN} ${MCGA_NASM_INCLUDES} -M -MF ${dir}/${stem}.d -MT ${out}
            ${CMAKE_SOURCE_DIR}/driver86/image/image86.asm
    COMMAND ${MCGA_NASM} -f bin -Werror ${ARGN} ${MCGA_NASM_INCLUDES}
            -dMAP_FILE=mcga86.map -l ${dir}/${stem}.lst
            -o ${out} ${CMAKE_SOURCE_DIR}/driver86/image/image86.asm
    DEPENDS ${CMAKE_SOURCE_DIR}/driver86/image/image86.asm ${MCGA_IMAGE86_GENERATED}
    DEPFILE ${dir}/${stem}.d
    # NASM's map directive takes no quoted file name, so the map is named
    # relative to the folder NASM runs in, and a build path with spaces works.
    WORKING_DIRECTORY ${dir}
    COMMENT "${comment}"
    VERBATIM)
endfunction()

mcga_assemble_image(${MCGA_IMAGE86_FILE} ${MCGA_IMAGE86_DIR} mcga86 "Assembling the driver image MCGA640.DRV")
add_custom_target(mcga640_image86 ALL DEPENDS ${MCGA_IMAGE86_FILE})
set(MCGA_IMAGE_FILE ${MCGA_IMAGE86_FILE})

# The image's sizes and the offset of its DriverState, from the map, for the
# native build (its resident size and its memory layout follow the image).
set(MCGA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(MCGA_IMAGE_LAYOUT ${MCGA_GENERATED_DIR}/image/image_layout.h)
set(MCGA_IMAGE_SYMBOLS ${MCGA_GENERATED_DIR}/image/image_symbols.h)
file(MAKE_DIRECTORY ${MCGA_GENERATED_DIR}/image)
add_executable(mcga640_image_layout ${CMAKE_SOURCE_DIR}/tools/image_layout.cpp)
add_custom_command(
  OUTPUT ${MCGA_IMAGE_LAYOUT} ${MCGA_IMAGE_SYMBOLS}
  COMMAND mcga640_image_layout ${MCGA_IMAGE86_DIR}/mcga86.map ${MCGA_IMAGE86_FILE} ${MCGA_IMAGE_LAYOUT} ${MCGA_IMAGE_SYMBOLS}
  DEPENDS mcga640_image_layout ${MCGA_IMAGE86_FILE}
  COMMENT "Reading the sizes of MCGA640.DRV from its map"
  VERBATIM)
add_custom_target(mcga640_image ALL DEPENDS ${MCGA_IMAGE_LAYOUT} ${MCGA_IMAGE_SYMBOLS})

# The recording image MCGA640R.DRV: the same sources assembled with
# MCGA_RECORD (driver86/record/call_recorder.asm), in a folder of its own
# with its listing and map in image86/ beside it, where the host looks for
# an image's map. Built with the plain one; the host finds it through
# record_image_path() (host/lib/log/replay.h).
#
# Out: target mcga640_record_image, MCGA_RECORD_IMAGE_FILE.
set(MCGA_RECORD_IMAGE86_DIR ${CMAKE_BINARY_DIR}/record/image86)
set(MCGA_RECORD_IMAGE86_FILE ${CMAKE_BINARY_DIR}/record/MCGA640R.DRV)
file(MAKE_DIRECTORY ${MCGA_RECORD_IMAGE86_DIR})
mcga_assemble_image(${MCGA_RECORD_IMAGE86_FILE} ${MCGA_RECORD_IMAGE86_DIR} mcga86r
                    "Assembling the recording driver image MCGA640R.DRV" -DMCGA_RECORD)
add_custom_target(mcga640_record_image ALL DEPENDS ${MCGA_RECORD_IMAGE86_FILE})
add_dependencies(mcga640_image mcga640_record_image)
set(MCGA_RECORD_IMAGE_FILE ${MCGA_RECORD_IMAGE86_FILE})
