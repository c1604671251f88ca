# busrun_embed_content(data_dir output): writes `output`, the source of ContentData::EmbeddedFile,
# holding every data_dir/*.json. Each file becomes a byte array (no literal length limits);
# editing one re-runs the configure step, which rewrites the source only when its text changed.
function(busrun_embed_content data_dir output)
  file(GLOB CONTENT_FILES CONFIGURE_DEPENDS ${data_dir}/*.json)
  if(NOT CONTENT_FILES)
    message(FATAL_ERROR "No content files in ${data_dir}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CONTENT_FILES})
  set(EMBEDDED_ARRAYS "")
  set(EMBEDDED_TABLE "")
  set(index 0)
  foreach(content_file IN LISTS CONTENT_FILES)
    get_filename_component(content_name ${content_file} NAME)
    file(READ ${content_file} content_hex HEX)
    string(REGEX REPLACE "(................................)" "\\1\n" content_hex "${content_hex}")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," content_bytes "${content_hex}")
    # A closing 0 keeps an empty file a valid array; it is not part of the text.
    string(APPEND EMBEDDED_ARRAYS "const unsigned char kFile${index}[] = {\n${content_bytes}0x00};\n")
    string(APPEND EMBEDDED_TABLE "    {\"${content_name}\", kFile${index}, sizeof(kFile${index}) - 1},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(CONFIGURE OUTPUT ${output} @ONLY CONTENT [=[
// Generated from scenes/data by cmake/EmbedContent.cmake; edit the data files instead.
#include "scenes/ContentData.h"

#include <cstddef>

namespace scenes {

namespace {

@EMBEDDED_ARRAYS@
struct EmbeddedText {
    std::string_view name;
    const unsigned char* bytes;
    std::size_t size;
};

const EmbeddedText kFiles[] = {
@EMBEDDED_TABLE@};

} // namespace

std::string_view ContentData::EmbeddedFile(std::string_view name) {
    for (const EmbeddedText& file : kFiles)
        if (file.name == name) return std::string_view(reinterpret_cast<const char*>(file.bytes), file.size);
    return {};
}

} // namespace scenes
]=])
endfunction()
