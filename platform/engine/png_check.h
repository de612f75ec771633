#pragma once
// Whether a file holds a whole PNG image, told from its chunk headers alone: the signature, the image
// header first, every chunk inside the file, image data enough for the picture's size, and the end
// chunk. A cut file fails; the compressed data itself is checked only when the image is decoded.

#include <cstddef>
#include <cstdint>
#include <functional>

// Reads the file's bytes [offset, offset + count); false when it cannot.
using FileBytes = std::function<bool(size_t offset, size_t count, uint8_t* out)>;

// The bytes of a file held in memory.
FileBytes BytesIn(const uint8_t* data, size_t size);

// The picture's size from the signature and the image header that open the file, without the rest.
bool PngHeaderSize(const FileBytes& read, int* width, int* height);

// The picture's size, from the image header, when the file of fileSize bytes is whole.
bool PngIsWhole(const FileBytes& read, size_t fileSize, int* width, int* height);
