#!/usr/bin/env python3
"""Reads what Windows reads of a program before it runs it: the PE header,
the import table and the manifest (with Debian's pefile).

Usage:
  pe_marks.py program QUORVANE.EXE
      the protections in DllCharacteristics (ASLR with high entropy, DEP,
      terminal-server aware), the stack protector's run-time, an import
      table that names only Windows' known DLLs and no delay-loaded DLL, a
      manifest that asks for the rights of the user who starts the program
      (asInvoker), one file of at most 256 KiB
  pe_marks.py installer SETUP.EXE
      an installer whose manifest says it draws itself at the display's own
      scale (DPI aware) and asks for no more than the user's rights
"""
import os
import sys
import xml.etree.ElementTree as ElementTree

import pefile

# The known DLLs of Windows 10 and 11 (the KnownDLLs key under
# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager, on x64), which
# Windows maps from its system folder only, plus ntdll, which it maps into
# every process itself. Any other DLL that the import table names Windows
# would look for in the program's own folder first.
KNOWN_DLLS = {
    "advapi32", "clbcatq", "combase", "comdlg32", "coml2", "difxapi", "gdi32", "gdiplus",
    "imagehlp", "imm32", "kernel32", "msctf", "msvcrt", "normaliz", "nsi", "ntdll", "ole32",
    "oleaut32", "psapi", "rpcrt4", "sechost", "setupapi", "shcore", "shell32", "shlwapi",
    "user32", "wldap32", "ws2_32",
}
PROGRAM_MARKS = {
    "HIGH_ENTROPY_VA": pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA"],
    "DYNAMIC_BASE": pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE"],
    "NX_COMPAT": pefile.DLL_CHARACTERISTICS["IMAGE_DLLCHARACTERISTICS_NX_COMPAT"],
    "TERMINAL_SERVER_AWARE": pefile.DLL_CHARACTERISTICS[
        "IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE"
    ],
}
MAX_PROGRAM_SIZE = 256 * 1024
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
WINDOWS_SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"

failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def manifest(pe):
    """The manifest resource (RT_MANIFEST) as an XML element, or None."""
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return None
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            continue
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                data = pe.get_data(entry.OffsetToData, entry.Size)
                return ElementTree.fromstring(data)
    return None


def execution_levels(root):
    return [
        element.get("level")
        for element in root.iter()
        if element.tag in (ASM_V1 + "requestedExecutionLevel", ASM_V3 + "requestedExecutionLevel")
    ]


def check_program(path):
    pe = pefile.PE(path)
    characteristics = pe.OPTIONAL_HEADER.DllCharacteristics
    for name, bit in PROGRAM_MARKS.items():
        expect(
            characteristics & bit, "DllCharacteristics 0x%04x lacks %s" % (characteristics, name)
        )

    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
    imports = sorted(entry.dll.decode().lower() for entry in entries)
    expect(imports, "no import table")
    unknown = [dll for dll in imports if dll.removesuffix(".dll") not in KNOWN_DLLS]
    expect(not unknown, "imports DLLs that are not Windows' known DLLs: %s" % ", ".join(unknown))
    delayed = [entry.dll.decode() for entry in getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])]
    expect(not delayed, "delay-loads %s" % ", ".join(delayed))
    # The stack protector's run-time, linked in, draws its guard at start-up
    # from CryptGenRandom, which nothing else of the program calls: without
    # it no function of the program is protected.
    functions = {
        (entry.dll.decode().lower(), (function.name or b"").decode())
        for entry in entries
        for function in entry.imports
    }
    expect(
        ("advapi32.dll", "CryptGenRandom") in functions,
        "no stack protector: CryptGenRandom, which draws its guard, is not imported",
    )

    root = manifest(pe)
    expect(root is not None, "no manifest")
    if root is not None:
        levels = execution_levels(root)
        expect(levels == ["asInvoker"], "manifest's requested execution levels: %s" % levels)

    size = os.path.getsize(path)
    expect(size <= MAX_PROGRAM_SIZE, "%d bytes, more than %d" % (size, MAX_PROGRAM_SIZE))
    return "DllCharacteristics 0x%04x, imports %s, asInvoker, %d bytes" % (
        characteristics,
        " ".join(imports),
        size,
    )


def check_installer(path):
    root = manifest(pefile.PE(path))
    expect(root is not None, "no manifest")
    if root is None:
        return ""
    aware = [
        (element.text or "").strip().lower()
        for element in root.iter(WINDOWS_SETTINGS_2005 + "dpiAware")
    ]
    expect(aware == ["true"], "manifest's dpiAware: %s" % aware)
    levels = execution_levels(root)
    expect(levels == ["asInvoker"], "manifest's requested execution levels: %s" % levels)
    return "DPI aware, asInvoker"


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("program", "installer"):
        raise SystemExit(__doc__)
    kind, path = sys.argv[1:]
    summary = (check_program if kind == "program" else check_installer)(path)
    for failure in failures:
        print("FAIL: %s: %s" % (path, failure), file=sys.stderr)
    if failures:
        sys.exit(1)
    print("PASS: %s" % summary)


main()
