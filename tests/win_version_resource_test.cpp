// The version resource of both Windows programs (Explorer's Details tab): the version that the
// programs themselves name, as numbers and as text, and each program's own names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/win_host.h"
#include "tests/child.h"
#include "toolkit/program_options.h"

namespace {

// The block holds the raw resource and numbers is a copy of its fixed part. Text searches the
// block, so ReadVersionResource must have filled it first.
struct VersionResource {
  VS_FIXEDFILEINFO numbers{};
  std::vector<char> block;

  // A text of the resource's US English, Unicode string table; "" when it has none.
  std::string Text(const wchar_t* name) const {
    std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    // The call sets value to point into the block and copies nothing, so the text must be copied
    // out while the block lives. The length counts the closing null character too, hence length -
    // 1 below; a length of 0 is turned away here because the unsigned subtraction would wrap.
    if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return "";
    return platform::Narrow(std::wstring(static_cast<wchar_t*>(value), length - 1));
  }
};

bool ReadVersionResource(const std::string& program, VersionResource* resource) {
  std::wstring path = platform::Widen(program);
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  if (size == 0) return false;
  // The block must have its full size before the next call, which writes up to size bytes into it.
  resource->block.resize(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, resource->block.data())) return false;
  void* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(resource->block.data(), L"\\", &fixed, &length)) return false;
  // The query for "\\" yields the fixed part at the root of the resource. It is copied, so numbers
  // does not depend on the block afterwards.
  resource->numbers = *static_cast<VS_FIXEDFILEINFO*>(fixed);
  return true;
}

TEST(WindowsVersionResourceTest, BothProgramsCarryTheVersionTheyName) {
  const std::string version(toolkit::ProgramVersion());  // "2.10 Gamma-1"
  std::size_t dot = version.find('.');
  // std::stoul stops at the first character that is no digit, so "2.10 Gamma-1" gives major 2 from
  // "2" and minor 10 from "10 Gamma-1".
  DWORD major = std::stoul(version.substr(0, dot));
  DWORD minor = std::stoul(version.substr(dot + 1));
  for (const auto& [program, name] : {std::pair{program_testing::PloverBinary(), "plover"},
                                      std::pair{program_testing::KestrelBinary(), "kestrel"}}) {
    SCOPED_TRACE(name);
    VersionResource resource;
    ASSERT_TRUE(ReadVersionResource(program, &resource)) << GetLastError();
    // The high 16 bits hold the major number and the low 16 bits the minor: 2.10 is 0x0002000A.
    EXPECT_EQ(resource.numbers.dwFileVersionMS, (major << 16) | minor);
    EXPECT_EQ(resource.numbers.dwFileVersionLS, 0u);
    EXPECT_EQ(resource.numbers.dwProductVersionMS, (major << 16) | minor);
    EXPECT_EQ(resource.numbers.dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(resource.Text(L"FileVersion"), version);
    EXPECT_EQ(resource.Text(L"ProductVersion"), version);
    EXPECT_EQ(resource.Text(L"ProductName"), "ftn-tools");
    EXPECT_EQ(resource.Text(L"OriginalFilename"), std::string(name) + ".exe");
    // A search backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the rest of the description open.
    EXPECT_EQ(resource.Text(L"FileDescription").rfind(std::string(name) + ", the ", 0), 0u);
  }
}

}  // namespace
