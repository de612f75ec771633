#pragma once
// Pictures made for the picture decoder's tests and its fuzz seeds: sound PNGs in each colour type and bit
// depth, sound JPEGs written in each way that libjpeg writes, and damaged pictures of the kinds that cost a decoder most: cut short, corrupted, or
// declaring a size their data can never fill.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include <jpeglib.h>  // needs size_t and FILE declared first

struct PngWay {
  int colorType;
  int bitDepth;
};

// Every colour type in every bit depth that it takes.
std::vector<PngWay> PngWays();

// A picture of width x height whose samples run through the bit depth's range, with transparency where
// the type takes it; empty if libpng fails.
std::vector<uint8_t> WritePng(const PngWay& way, bool interlaced, int width, int height);

struct JpegWay {
  const char* name;
  J_COLOR_SPACE space;
  int components;
  std::function<void(jpeg_compress_struct*)> settings;  // after libjpeg's defaults
};

// One of each way libjpeg writes a picture.
std::vector<JpegWay> JpegWays();

// A picture of width x height with edges and gradients, so that every table and block kind has work.
std::vector<uint8_t> WriteJpeg(const JpegWay& way, int width, int height);

// The file's first `keep` bytes, with its frame header then set to declare side x side pixels.
std::vector<uint8_t> JpegCutDeclaring(const std::vector<uint8_t>& jpeg, size_t keep, int side);

// The file with bytes in the middle of its first scan's data overwritten, its length kept.
std::vector<uint8_t> JpegWithCorruptScan(const std::vector<uint8_t>& jpeg);

// A whole PNG of one-bit grey, side x side pixels, whose image data is a zlib header and `dataBytes` of
// noise: enough bytes that deflate could fill the picture, yet nothing a decoder can inflate for long.
std::vector<uint8_t> NoisyOneBitPng(int side, size_t dataBytes, bool interlaced);

// The PNG with its image data cut to its first `keep` bytes, in one chunk: the file stays whole.
std::vector<uint8_t> PngWithImageDataCut(const std::vector<uint8_t>& png, size_t keep);

// The bytes of a file's first part.
std::vector<uint8_t> FirstPart(const std::vector<uint8_t>& bytes, size_t keep);
