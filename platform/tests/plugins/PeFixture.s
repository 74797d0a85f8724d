# Code of the PE fixture: an entry exported by name and the DLL entry. Never run.
    .text
    .globl FixtureEntry
FixtureEntry:
    xor %eax, %eax
    ret
    .globl DllEntry
DllEntry:
    mov $1, %eax
    ret
    .section .drectve
    .ascii " -export:FixtureEntry"
