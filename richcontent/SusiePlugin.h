#pragma once
// The interface of the image plug-ins the program loads on Linux: shared objects named
// "*.spi" (any case) in the folder the user named, each exporting these C functions (the
// published Susie plug-in interface, with Linux types):
//
//   int32_t GetPluginInfo(int32_t infono, char* buf, int32_t buflen);
//       0: the version text ("00IN" picture import, "00AM" archive, ...), 1: the plug-in's
//       name, 2n+2: a file pattern ("*.xyz"), 2n+3: its description; returns the length
//       written, 0 past the last.
//   int32_t IsSupported(const char* filename, intptr_t head);
//       head points to the file's first 2048 bytes (zero-filled past the end of a shorter
//       file); 1 when the plug-in reads the file.
//   int32_t GetPictureInfo(const char* buf, int32_t len, uint32_t flag, SusiePictureInfo* info);
//   int32_t GetPicture(const char* buf, int32_t len, uint32_t flag, void** info, void** bits,
//                      SusieProgress progress, intptr_t data);
//       With flag 0, buf is a file-system path (UTF-8) and len the offset of the picture's data
//       in the file. *info receives a Windows BITMAPINFO (header and colour table), *bits the
//       pixel rows (bottom-up unless the height is negative); both blocks are allocated with
//       malloc by the plug-in and freed by the program, which reads them strictly (a header
//       that lies gives no picture). 0 success, 1 cancelled by the progress function, other
//       values failures.
//   GetPreview, GetArchiveInfo, GetFileInfo, GetFile, ConfigurationDlg: looked up, not called.
//
// Every `long` of the published interface is 32 bits; the IsSupported argument and the handles
// are pointer-sized. Only import plug-ins (version "00IN" and "00IM") are kept.
#include <cstdint>

#pragma pack(push, 1)
// PictureInfo, packed: position and size, densities, depth, and a malloc'd text block (or
// null), which the program frees.
struct SusiePictureInfo {
    std::int32_t left;
    std::int32_t top;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t x_density;
    std::uint16_t y_density;
    std::int16_t colorDepth;
    void* hInfo;
};
#pragma pack(pop)

extern "C" {
typedef std::int32_t (*SusieProgress)(std::int32_t nNum, std::int32_t nDenom, std::intptr_t lData);
typedef std::int32_t (*SusieGetPluginInfo)(std::int32_t infono, char* buf, std::int32_t buflen);
typedef std::int32_t (*SusieIsSupported)(const char* filename, std::intptr_t head);
typedef std::int32_t (*SusieGetPictureInfo)(const char* buf, std::int32_t len, std::uint32_t flag,
                                            SusiePictureInfo* info);
typedef std::int32_t (*SusieGetPicture)(const char* buf, std::int32_t len, std::uint32_t flag,
                                        void** info, void** bits, SusieProgress progress,
                                        std::intptr_t data);
}
