// Saves what the screen shows (under Wine: the virtual desktop) as a BMP file, so that
// a failed end-to-end test leaves a picture of the moment it failed.
#include <windows.h>

#include <vector>

#include "e2e/driver.h"
#include "e2e/win32/text.h"
#include "platform/win32/handle.h"
#include "toolkit/win32/handle.h"

namespace e2e {

// Each failing step returns false instead of throwing.
bool SaveScreenshot(const std::string& path) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0) return false;

  // A ClientDc of no window is the screen that the copy reads from.
  const tk::win32::ClientDc screen(nullptr);
  if (!screen.Get()) return false;
  const tk::win32::MemoryDc memory;
  const tk::win32::BitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  if (!memory.Get() || !bitmap) return false;
  // The bitmap is selected out again before GetDIBits, which needs a bitmap that no DC holds.
  HGDIOBJ previous = SelectObject(memory.Get(), bitmap.Get());
  bool copied = BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), 0, 0, SRCCOPY) != FALSE;
  SelectObject(memory.Get(), previous);
  if (!copied) return false;

  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up rows, as a BMP file stores them
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Each row is padded to a multiple of 4 bytes: a width of 1001 gives 3003 bytes of pixels and a
  // stride of 3004.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  std::vector<BYTE> pixels(static_cast<size_t>(stride) * static_cast<size_t>(height));
  if (!GetDIBits(memory.Get(), bitmap.Get(), 0, static_cast<UINT>(height), pixels.data(),
                 reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS))
    return false;

  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  // The pixels begin right after the two headers, at 14 + 40 = 54 bytes in.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());

  // A path starting with / maps to drive Z:, and an existing file is replaced.
  os::win32::FileHandle out(CreateFileW(Widen(WindowsPath(path)).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return false;
  DWORD written = 0;
  // A write counts only if all its bytes went out; && stops at the first failure.
  bool ok = WriteFile(out.Get(), &file, sizeof file, &written, nullptr) && written == sizeof file;
  ok = ok && WriteFile(out.Get(), &info, sizeof info, &written, nullptr) && written == sizeof info;
  ok = ok && WriteFile(out.Get(), pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr) &&
       written == pixels.size();
  return ok;
}

}  // namespace e2e
