// A stand-in for UxTheme.dll, as someone might drop it into a Downloads
// folder beside the program: loaded into a process, it leaves the file
// "planted-dll-loaded" beside itself, the sign that its code ran there. It
// exports the function that the program once imported from the real one, so
// that a program bound to it by its import table starts and runs with it.
#include <windows.h>

#include <cwchar>
#include <iterator>

extern "C" __declspec(dllexport) HRESULT WINAPI
    SetWindowTheme(HWND /*window*/, LPCWSTR /*subAppName*/, LPCWSTR /*subIdList*/) {
  return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason != DLL_PROCESS_ATTACH) {
    return TRUE;
  }
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return TRUE;
  }
  // The marker in place of the DLL's own name.
  constexpr wchar_t kMarker[] = L"planted-dll-loaded";
  wchar_t* separator = std::wcsrchr(path, L'\\');
  if (separator == nullptr ||
      static_cast<std::size_t>(std::end(path) - (separator + 1)) < std::size(kMarker)) {
    return TRUE;
  }
  std::wcscpy(separator + 1, kMarker);
  const HANDLE marker =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) {
    CloseHandle(marker);
  }
  return TRUE;
}
